#pragma once

// The Ask-AI bar floating over the home page: eight suggested questions, a
// history button, and a question field with its send button. A question
// opens the chat about the user's own chart; without a chart the bar asks
// for the birth details first.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "app_export.h"
#include "features/home/home_hooks.h"

class QAbstractButton;
class QPlainTextEdit;

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::home_ui {

class RoundIconButton;

class APP_EXPORT AskAiBar : public QWidget {
 public:
  AskAiBar(providers::ProviderContainer& container, std::function<void(const home::AskAiRequest&)> openChat,
           std::function<void()> addDetails, QWidget* parent);

  static constexpr int kMaxWidth = 640;

  // Sends the text, or the field's text when none is given.
  void send(const QString* text = nullptr);
  void openChat();
  QPlainTextEdit* field() const { return field_; }
  QAbstractButton* sendButton() const;
  QAbstractButton* historyButton() const;
  QList<QAbstractButton*> suggestions() const { return chips_; }
  bool isSending() const { return sending_; }
  // The prompt to add birth details, while it is shown.
  QWidget* createKundaliPrompt() const { return prompt_; }
  // Told when the bar's height changes (the page places it again).
  void setOnResized(std::function<void()> onResized) { onResized_ = std::move(onResized); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showCreateKundaliPrompt();
  void setSending(bool sending);

  providers::ProviderContainer& container_;
  std::function<void(const home::AskAiRequest&)> openChat_;
  std::function<void()> addDetails_;
  QPlainTextEdit* field_;
  RoundIconButton* send_;
  RoundIconButton* history_;
  QList<QAbstractButton*> chips_;
  QPointer<QWidget> prompt_;
  std::function<void()> onResized_;
  bool sending_ = false;
};

}  // namespace tarvano::home_ui
