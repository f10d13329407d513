#pragma once

#include <QPointer>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/ai_chat/kundali_chat_mapper.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::ai {

class KundaliChatService;
class StreamHandle;

struct KundaliChatState {
  std::vector<ai_chat::ChatMessage> messages;
  bool isLoading = false;    // a request started and no piece of it came yet
  bool isStreaming = false;  // an answer, remedies or report stream runs
  // Why the last Continue stopped again (providers::LoadFailedError when
  // the network or the server was away: it continues by itself when they
  // are back), or null.
  std::exception_ptr continueFailure;
  // The stored conversation is still being read (off the window's thread):
  // messages holds nothing yet, and a question asked meanwhile waits for it.
  bool historyLoading = false;
  bool busy() const { return isLoading || isStreaming; }
};

// The conversation about one chart, its streams and its stored copy in
// "chat_history" (the only writer of that box).
class APP_EXPORT KundaliChatNotifier : public providers::Notifier<KundaliChatState> {
 public:
  static constexpr int kPersistEveryMs = 2500;

  explicit KundaliChatNotifier(ai_chat::KundaliData kundali);
  ~KundaliChatNotifier() override;

  KundaliChatState build() override;

  // Refused while a stream runs, so a second press sends nothing.
  void ask(const std::string& question);
  void continueAnswer();
  void continueReport();
  void retry();
  void cancelPausedReport();
  void clearChat();

  const std::string& kundaliKey() const { return key_; }
  KundaliChatService& service();

 private:
  void publish(std::vector<ai_chat::ChatMessage> messages, bool loading, bool streaming);
  // Reads the stored text of a long chat on a worker; the messages come in
  // as the next state, then the question that waited for them is asked.
  void readHistory(std::string text);
  void persistHistory();
  void persistReport(const std::string& text);
  void stopRunning();
  std::string language();
  DateTime now();
  void prepareContext(bool report, const std::string& question);
  void streamAnswer(const std::string& question, std::size_t index, std::optional<std::string> partial,
                    bool withRemedies);
  void appendRemedies(const std::string& question, const std::string& answer);
  void runReport(std::string prefix, std::size_t index, int startSection, bool continuing = false);
  // After a Continue failed: says why, and continues again by itself when
  // the failure was the network's or the server's.
  void continueFailed(const std::exception_ptr& error, bool report);
  void devLog(const std::string& line);

  ai_chat::KundaliData kundali_;
  std::string key_;
  std::unique_ptr<KundaliChatService> service_;
  std::shared_ptr<StreamHandle> running_;
  // The question asked while the history was read.
  std::optional<std::string> waitingQuestion_;
  // The history being read; a clear or a rebuild lets it go.
  std::shared_ptr<bool> reading_;
  // Guards callbacks that outlive the notifier.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

using KundaliChatProvider = providers::NotifierProvider<KundaliChatNotifier>;
// Every screen on one chart shares one conversation; it goes when the last
// screen closes.
extern APP_EXPORT const providers::ProviderFamily<KundaliChatProvider, ai_chat::KundaliData> kundaliChatProvider;

}  // namespace tarvano::ai
