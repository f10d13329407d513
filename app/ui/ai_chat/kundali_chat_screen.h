#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "providers/ai/kundali_chat_provider.h"
#include "core/state/provider_container.h"

class QVBoxLayout;
class QHBoxLayout;
class QVariantAnimation;

namespace tarvano::ai {

// The bold spans of a message ("**" pairs) as rich text; everything else is
// shown as written.
APP_EXPORT QString boldSpansHtml(const QString& text);
// The phrases of the thinking bubble for a question.
APP_EXPORT QStringList thinkingPhrases(const std::optional<QString>& question);

struct ChatScreenHooks {
  std::function<void()> back;
  std::function<void()> signIn;        // the sign-in page
  std::function<void()> openSettings;  // the AI settings page
  std::function<void()> openHistory;   // the chart's saved reports
  std::function<void()> shown;         // each time the screen comes into view
};

// The AI chat about one chart: the conversation, suggestions and the input.
class APP_EXPORT KundaliChatScreen : public QWidget {
  Q_OBJECT

 public:
  static const QStringList& suggestions();

  KundaliChatScreen(providers::ProviderContainer& container, ai_chat::KundaliData kundali,
                    std::optional<QString> initialQuestion, ChatScreenHooks hooks, QWidget* parent = nullptr);

  QLineEdit* input() const { return input_; }
  QPushButton* sendButton() const { return send_; }
  QWidget* chipsRow() const { return chips_; }
  // The AI-off bar's sentence; empty while AI is on.
  QString aiOffText() const;
  // The text shown in each message item built so far, oldest first (the
  // oldest messages of a long chat get items as it is scrolled up).
  QStringList shownTexts() const;
  // The thinking bubble's phrase; empty while none shows.
  QString thinkingText() const { return thinkingLabel_ ? thinkingLabel_->text() : QString(); }
  // Turns the thinking bubble to its next phrase every 1.6 s.
  QTimer& thinkingTimer() { return thinking_; }
  KundaliChatNotifier& notifier() { return container_.notifier(kundaliChatProvider(kundali_)); }
  // The glide to the list's end after a change while no answer streams.
  QVariantAnimation* endScroll() const { return endScroll_; }
  static constexpr int kEndScrollMs = 200;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void send(std::optional<QString> text = std::nullopt);
  void render();
  QWidget* buildItem(const KundaliChatState& state, std::size_t index);
  bool updateStreamedItem(const KundaliChatState& state, const std::string& oldKey);
  void buildOlder();
  // Queues the older slice while the list is scrolled near its top (or its
  // items do not fill it).
  void buildOlderIfNear();
  void dropItem(QWidget* item);
  static QString shownContent(const ai_chat::ChatMessage& m);
  static QString bubbleHeader(const ai_chat::ChatMessage& m);
  static QString bubbleHtml(const ai_chat::ChatMessage& m, const QString& shown, bool streamingHere);
  int bubbleMaxWidth() const;
  static int naturalBubbleWidth(const ai_chat::ChatMessage& m, const QString& shown, bool streamingHere, bool finished,
                                const QFont& font);
  void fitItems();
  // To the list's end: a jump while an answer streams, else a 200 ms
  // ease-out glide that follows the end if it moves meanwhile.
  void scrollToEnd(bool jump);
  // A glide is queued or running: the list's growth does not pull the
  // view to the end meanwhile.
  bool gliding() const;
  QWidget* reportActions(const std::string& content, QWidget* parent);
  void saveReport(const std::string& content);

  providers::ProviderContainer& container_;
  ai_chat::KundaliData kundali_;
  ChatScreenHooks hooks_;
  providers::ProviderSubscription chat_;
  QLabel* disclaimer_ = nullptr;
  QWidget* disclaimerRow_ = nullptr;
  QLabel* empty_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
  QWidget* aiOff_ = nullptr;
  QLabel* aiOffText_ = nullptr;
  // A question was sent while AI was off: the bar says it was not.
  bool heldBack_ = false;
  QWidget* chips_ = nullptr;
  QLineEdit* input_ = nullptr;
  QPushButton* send_ = nullptr;
  // The most items built at once on open (as many as fill the list twice,
  // up to this), and per slice scrolled up to.
  static constexpr std::size_t kItemsAtOnce = 30;
  static constexpr std::size_t kItemsASlice = 20;
  // items_[k] shows message first_ + k; itemKeys_ has every message.
  std::vector<QWidget*> items_;
  std::vector<std::string> itemKeys_;
  std::size_t first_ = 0;
  std::optional<int> keepFromBottom_;
  bool atEnd_ = false;
  bool olderQueued_ = false;
  QVariantAnimation* endScroll_ = nullptr;
  bool glideQueued_ = false;
  QTimer thinking_;
  QStringList phrases_;
  int phrase_ = 0;
  QPointer<QLabel> thinkingLabel_;
  bool wasStreaming_ = false;
};

}  // namespace tarvano::ai
