#include "providers/ai/kundali_chat_provider.h"

#include <chrono>

#include "features/ai_chat/ai_prompts.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_section_parser.h"
#include "features/transits/transit_timeline_cache.h"
#include "localization/pdf_language_names.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/network/connectivity.h"
#include "core/state/provider_container.h"
#include "providers/load_recovery.h"
#include "providers/report_providers/report_providers.h"
#include "repos/background_work.h"
#include "services/ai/ai_errors.h"
#include "services/ai/kundali_chat_service.h"
#include "time/clock.h"

namespace tarvano::ai {

using ai_chat::ChatMessage;
using Clock = std::chrono::steady_clock;

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

ChatMessage assistant(std::string content, DateTime at) { return ChatMessage(std::move(content), "assistant", at); }

int lastIndexWhere(const std::vector<ChatMessage>& list, const std::function<bool(const ChatMessage&)>& test) {
  for (int i = int(list.size()) - 1; i >= 0; --i) {
    if (test(list[std::size_t(i)])) return i;
  }
  return -1;
}

int userBefore(const std::vector<ChatMessage>& list, int index) {
  for (int i = index - 1; i >= 0; --i) {
    if (list[std::size_t(i)].isUser()) return i;
  }
  return -1;
}

}  // namespace

KundaliChatNotifier::KundaliChatNotifier(ai_chat::KundaliData kundali)
    : kundali_(std::move(kundali)), key_(ai_chat::kundaliKeyFor(kundali_.name, kundali_.birthDatetime)) {}

KundaliChatNotifier::~KundaliChatNotifier() {
  *alive_ = false;
  if (running_) running_->cancel();
  if (service_) service_->dispose();
}

KundaliChatService& KundaliChatNotifier::service() {
  if (!service_) {
    service_ = std::make_unique<KundaliChatService>(ref().read(aiTokenProvider), kundali_,
                                                    ref().read(aiServiceConfigProvider));
  }
  return *service_;
}

void KundaliChatNotifier::devLog(const std::string& line) {
  const auto& log = ref().read(aiServiceConfigProvider).devLog;
  if (log) log(line);
}

DateTime KundaliChatNotifier::now() {
  const auto& clock = ref().read(aiServiceConfigProvider).clock;
  return clock ? clock->now() : SystemClock().now();
}

KundaliChatState KundaliChatNotifier::build() {
  // A rebuild (the account signed out) starts afresh: no stream of the
  // earlier conversation runs on, writes or is sent again as history.
  *alive_ = false;
  alive_ = std::make_shared<bool>(true);
  stopRunning();
  if (service_) {
    service_->dispose();
    service_.reset();
  }
  service();
  waitingQuestion_.reset();
  reading_.reset();
  KundaliChatState s;
  std::string text = ai_chat::storedChatHistory(*ref().read(chatHistoryBoxProvider), key_);
  if (!text.empty()) {
    s.historyLoading = true;
    readHistory(std::move(text));
  }
  return s;
}

namespace {

// A stored chat read: its messages, or why its text could not be read.
// Handed over shared, as a future's result is copied out of it.
struct HistoryRead {
  std::vector<ChatMessage> messages;
  std::optional<std::string> failure;
};
using SharedHistoryRead = std::shared_ptr<HistoryRead>;

SharedHistoryRead readStoredHistory(const std::string& text, const DateTime& readTime) {
  auto read = std::make_shared<HistoryRead>();
  try {
    read->messages = ai_chat::parseChatHistory(text, readTime);
  } catch (const std::exception& e) {
    read->failure = e.what();
  }
  return read;
}

}  // namespace

void KundaliChatNotifier::readHistory(std::string text) {
  auto reading = std::make_shared<bool>(true);
  reading_ = reading;
  const DateTime readTime = now();
  auto shared = std::make_shared<const std::string>(std::move(text));
  const QFuture<SharedHistoryRead> parsed = repos::runInBackground<SharedHistoryRead>(
      [shared, readTime] { return readStoredHistory(*shared, readTime); });
  const std::weak_ptr<bool> alive = alive_;
  const std::weak_ptr<bool> current = reading;
  const auto arrived = [this, alive, current, shared, readTime](std::exception_ptr,
                                                                std::optional<SharedHistoryRead> read) {
    if (alive.expired() || current.expired()) return;
    reading_.reset();
    // A worker that never ran: read here, so that no later save writes
    // over the stored chat.
    if (!read || !*read) read = readStoredHistory(*shared, readTime);
    HistoryRead& result = **read;
    if (result.failure) {
      ai_chat::setDamagedChatHistoryAside(*ref().read(chatHistoryBoxProvider), key_, *shared, readTime, *result.failure,
                                          [this](const std::string& line) { devLog(line); });
    }
    KundaliChatState s = state();
    s.historyLoading = false;
    s.messages = std::move(result.messages);
    setState(std::move(s));
    if (waitingQuestion_) ask(*std::exchange(waitingQuestion_, std::nullopt));
  };
  repos::whenSettled<SharedHistoryRead>(parsed, this, arrived);
}

std::string KundaliChatNotifier::language() {
  return std::string(localization::valueName(ref().read(aiReportLanguageProvider)));
}

void KundaliChatNotifier::publish(std::vector<ChatMessage> messages, bool loading, bool streaming) {
  KundaliChatState s;
  s.messages = std::move(messages);
  s.isLoading = loading;
  s.isStreaming = streaming;
  setState(std::move(s));
}

void KundaliChatNotifier::persistHistory() {
  const KundaliChatState& s = state();
  // Not over the stored conversation before it has been read.
  if (s.historyLoading) return;
  std::vector<ChatMessage> stored;
  for (std::size_t i = 0; i < s.messages.size(); ++i) {
    const ChatMessage& m = s.messages[i];
    if (m.content == ai_chat::kLoginRequired) continue;
    if (m.isAssistant() && i + 1 == s.messages.size() && s.isStreaming) {
      if (blank(m.content)) continue;
      // Cut off by the end of the process, it reopens as a paused message.
      ChatMessage paused = assistant(m.content, m.timestamp);
      paused.isReport = m.isReport;
      paused.isPaused = true;
      paused.resumeFromSection = m.isReport ? ai_chat::countCompletedReportSections(m.content) : 0;
      stored.push_back(std::move(paused));
      continue;
    }
    if (m.isAssistant() && blank(m.content)) continue;
    stored.push_back(m);
  }
  try {
    ai_chat::saveChatHistory(*ref().read(chatHistoryBoxProvider), key_, stored);
  } catch (const std::exception& e) {
    devLog(std::string("saveChatHistory failed: ") + e.what());
  }
}

void KundaliChatNotifier::persistReport(const std::string& text) {
  try {
    const auto& clock = ref().read(aiServiceConfigProvider).clock;
    const SystemClock system;
    ai_chat::upsertDetailedReport(*ref().read(savedChatReportsBoxProvider), text, key_, kundali_.name,
                                  "Detailed Report", clock ? *clock : static_cast<const tarvano::Clock&>(system));
  } catch (const std::exception& e) {
    devLog(std::string("persist detailed report failed: ") + e.what());
  }
}

void KundaliChatNotifier::stopRunning() {
  if (running_) {
    running_->cancel();
    running_.reset();
  }
}

void KundaliChatNotifier::prepareContext(bool report, const std::string& question) {
  KundaliChatService& s = service();
  ai_chat::Json planets = ai_chat::Json::array();
  if (!report) {
    try {
      const std::optional<ai_chat::Json> today = ref().read(gocharPlanetsSourceProvider)();
      if (!today) throw std::runtime_error("today's planets are not available");
      for (const auto& p : *today) {
        ai_chat::Json m = ai_chat::Json::object();
        m["name"] = p.value("name", "");
        m["sign"] = p.value("sign", p.value("zodiacSign", ""));
        m["sign_number"] = p.value("sign_number", p.value("zodiacNumber", 0));
        m["nakshatra"] = p.value("nakshatra", "");
        m["is_retrograde"] = p.value("is_retrograde", p.value("isRetrograde", false)) == true;
        planets.push_back(std::move(m));
      }
    } catch (const std::exception& e) {
      devLog(std::string("gocharPlanets fetch failed: ") + e.what());
      planets = ai_chat::Json::array();
    }
  }
  s.setGocharPlanets(planets);
  if (!report && !ai_chat::isTimingQuestion(question)) {
    s.setTransitTimeline(nullptr);
    return;
  }
  try {
    const int mode = ref().read(kundali::ayanmassModeProvider).siderealMode();
    s.setTransitTimeline(ref().read(reports::transitTimelineCacheProvider)
                             ->timelineFor(kundali_.lagnaSignNumber, kundali_.moonSignNumber, mode));
  } catch (const std::exception& e) {
    devLog(std::string("transitTimeline fetch failed: ") + e.what());
    s.setTransitTimeline(nullptr);
  }
}

void KundaliChatNotifier::ask(const std::string& question) {
  if (state().busy()) return;
  if (state().historyLoading) {
    waitingQuestion_ = question;
    return;
  }
  std::vector<ChatMessage> list = state().messages;
  const DateTime at = now();
  list.emplace_back(question, "user", at);
  if (!ref().read(accounts::isLoggedInProvider)) {
    list.push_back(assistant(ai_chat::kLoginRequired, at));
    publish(std::move(list), false, false);
    return;
  }
  const bool report = ai_chat::isReportRequest(question);
  ChatMessage placeholder = assistant("", at);
  placeholder.isReport = report;
  list.push_back(placeholder);
  const std::size_t index = list.size() - 1;
  // Busy before anything is awaited: a second press sends nothing.
  publish(std::move(list), true, true);
  prepareContext(report, question);
  if (report) {
    models::SavedChatReportModelPtr saved;
    try {
      saved = ai_chat::findLatestDetailedReport(*ref().read(savedChatReportsBoxProvider), key_);
    } catch (const std::exception& e) {
      devLog(std::string("KundaliChat error: ") + e.what());
    }
    if (saved) {
      std::vector<ChatMessage> shown = state().messages;
      ChatMessage m = assistant(saved->content, now());
      m.isReport = true;
      shown[index] = m;
      publish(std::move(shown), false, false);
      persistHistory();
      return;
    }
    runReport("", index, 0);
    return;
  }
  streamAnswer(question, index, std::nullopt, true);
}

void KundaliChatNotifier::streamAnswer(const std::string& question, std::size_t index,
                                       std::optional<std::string> partial, bool withRemedies) {
  auto buffer = std::make_shared<std::string>(partial.value_or(""));
  auto lastWrite = std::make_shared<Clock::time_point>(Clock::now());
  std::weak_ptr<bool> alive = alive_;
  StreamListener l;
  l.onPiece = [this, alive, buffer, lastWrite, index, withRemedies](const std::string& piece) {
    if (alive.expired()) return;
    *buffer += piece;
    std::vector<ChatMessage> list = state().messages;
    if (index >= list.size()) return;
    list[index] = assistant(*buffer, now());
    publish(std::move(list), false, true);
    // The continuation writes only at its end.
    if (withRemedies && Clock::now() - *lastWrite >= std::chrono::milliseconds(kPersistEveryMs)) {
      persistHistory();
      *lastWrite = Clock::now();
    }
  };
  l.onDone = [this, alive, buffer, question, withRemedies] {
    if (alive.expired()) return;
    running_.reset();
    publish(state().messages, false, false);
    persistHistory();
    if (!withRemedies) return;
    ref().container().notifier(accounts::authProvider).syncUser();
    if (!blank(*buffer)) appendRemedies(question, *buffer);
    persistHistory();
  };
  l.onError = [this, alive, index, withRemedies](std::exception_ptr error) {
    if (alive.expired()) return;
    running_.reset();
    devLog((withRemedies ? "KundaliChat error: " : "KundaliChat continueAnswer error: ") + describeFailure(error));
    std::vector<ChatMessage> list = state().messages;
    if (index < list.size()) {
      const ChatMessage& last = list[index];
      const std::string partialText =
          last.isAssistant() && last.content != ai_chat::kLoginRequired ? last.content : std::string();
      ChatMessage m = assistant(blank(partialText) ? AiError::from(error).message().toStdString() : partialText,
                                last.timestamp);
      if (blank(partialText)) {
        m.isError = true;
      } else {
        m.isPaused = true;
      }
      list[index] = m;
    }
    publish(std::move(list), false, false);
    persistHistory();
    if (!withRemedies) continueFailed(error, false);
    // An expired session ends the way every other request ends it.
    try {
      std::rethrow_exception(error);
    } catch (const AiServiceException& e) {
      if (e.statusCode() == 401) ref().container().notifier(accounts::authProvider).syncUser();
    } catch (...) {
    }
  };
  running_ = service().askStream(question, language(), std::move(partial), std::move(l));
}

void KundaliChatNotifier::continueFailed(const std::exception_ptr& error, bool report) {
  int status = 0;
  bool network = false;
  try {
    std::rethrow_exception(error);
  } catch (const AiServiceException& e) {
    status = e.statusCode();
  } catch (...) {
    network = AiError::from(error).kind == AiErrorKind::network;
  }
  providers::ProviderContainer& container = ref().container();
  const QString url = service().backendUrl();
  KundaliChatState s = state();
  const bool recoverable = !url.isEmpty() && (network || status >= 500 || status == 429);
  s.continueFailure =
      recoverable ? std::make_exception_ptr(providers::LoadFailedError(providers::LoadFailure::of(
                        status, QUrl(url), container.read(network::connectionProvider))))
                  : error;
  setState(std::move(s));
  if (!recoverable) return;
  std::weak_ptr<bool> alive = alive_;
  providers::reloadWhenBack(container, this, state().continueFailure, [this, alive, report] {
    if (alive.expired() || state().busy()) return;
    report ? continueReport() : continueAnswer();
  });
}

void KundaliChatNotifier::appendRemedies(const std::string& question, const std::string& answer) {
  std::vector<ChatMessage> list = state().messages;
  ChatMessage m = assistant("", now());
  m.isRemedies = true;
  list.push_back(m);
  const std::size_t index = list.size() - 1;
  publish(std::move(list), false, true);
  auto buffer = std::make_shared<std::string>();
  std::weak_ptr<bool> alive = alive_;
  StreamListener l;
  l.onPiece = [this, alive, buffer, index](const std::string& piece) {
    if (alive.expired()) return;
    *buffer += piece;
    std::vector<ChatMessage> list = state().messages;
    if (index >= list.size()) return;
    ChatMessage r = assistant(*buffer, now());
    r.isRemedies = true;
    list[index] = r;
    publish(std::move(list), state().isLoading, true);
  };
  l.onDone = [this, alive] {
    if (alive.expired()) return;
    running_.reset();
    publish(state().messages, false, false);
    persistHistory();
  };
  l.onError = [this, alive, buffer, index](std::exception_ptr error) {
    if (alive.expired()) return;
    running_.reset();
    devLog("Remedies stream failed: " + describeFailure(error));
    std::vector<ChatMessage> list = state().messages;
    if (buffer->empty() && index < list.size()) list.erase(list.begin() + std::ptrdiff_t(index));
    publish(std::move(list), false, false);
    persistHistory();
  };
  running_ = service().askRemediesStream(question, answer, language(), std::move(l));
}

void KundaliChatNotifier::runReport(std::string prefix, std::size_t index, int startSection, bool continuing) {
  auto buffer = std::make_shared<std::string>(std::move(prefix));
  auto completed = std::make_shared<int>(ai_chat::countCompletedReportSections(*buffer));
  auto lastWrite = std::make_shared<Clock::time_point>(Clock::now());
  std::weak_ptr<bool> alive = alive_;
  StreamListener l;
  l.onPiece = [this, alive, buffer, completed, lastWrite, index](const std::string& piece) {
    if (alive.expired()) return;
    *buffer += piece;
    std::vector<ChatMessage> list = state().messages;
    if (index >= list.size()) return;
    ChatMessage m = assistant(*buffer, now());
    m.isReport = true;
    list[index] = m;
    publish(std::move(list), false, true);
    const int done = ai_chat::countCompletedReportSections(*buffer);
    if (done > *completed || Clock::now() - *lastWrite >= std::chrono::milliseconds(kPersistEveryMs)) {
      persistHistory();
      *lastWrite = Clock::now();
      *completed = done;
    }
  };
  l.onDone = [this, alive, buffer] {
    if (alive.expired()) return;
    running_.reset();
    publish(state().messages, false, false);
    persistReport(*buffer);
    persistHistory();
  };
  l.onError = [this, alive, buffer, index, continuing](std::exception_ptr error) {
    if (alive.expired()) return;
    running_.reset();
    devLog("KundaliChat report error: " + describeFailure(error));
    std::vector<ChatMessage> list = state().messages;
    if (index < list.size()) {
      ChatMessage m = assistant(blank(*buffer) ? AiError::from(error).message().toStdString() : *buffer,
                                list[index].timestamp);
      if (blank(*buffer)) {
        m.isError = true;
      } else {
        m.isReport = true;
        m.isPaused = true;
        m.resumeFromSection = ai_chat::countCompletedReportSections(*buffer);
      }
      list[index] = m;
    }
    publish(std::move(list), false, false);
    persistHistory();
    if (continuing) continueFailed(error, true);
  };
  running_ = service().generateReportStream(language(), startSection, std::move(l));
}

// A continuation, retry, cancel or clear while a stream runs stops that
// stream first, so it never writes into a list that changed under it.

void KundaliChatNotifier::continueAnswer() {
  stopRunning();
  std::vector<ChatMessage> list = state().messages;
  const int i = lastIndexWhere(list, [](const ChatMessage& m) { return m.isPaused && !m.isReport; });
  if (i < 0) return;
  const int u = userBefore(list, i);
  const std::string question = u >= 0 ? list[std::size_t(u)].content : std::string();
  const std::string partial = list[std::size_t(i)].content;
  list[std::size_t(i)] = assistant(partial, list[std::size_t(i)].timestamp);
  publish(std::move(list), true, true);
  streamAnswer(question, std::size_t(i), partial, false);
}

void KundaliChatNotifier::continueReport() {
  stopRunning();
  std::vector<ChatMessage> list = state().messages;
  const int i = lastIndexWhere(list, [](const ChatMessage& m) { return m.isPaused && m.isReport; });
  if (i < 0) return;
  const int start = list[std::size_t(i)].resumeFromSection;
  const std::string kept = start < 1 ? std::string() : ai_chat::trimToResumePoint(list[std::size_t(i)].content);
  ChatMessage m = assistant(kept, list[std::size_t(i)].timestamp);
  m.isReport = true;
  list[std::size_t(i)] = m;
  publish(std::move(list), true, true);
  prepareContext(true, ai_chat::kReportQuestion);
  runReport(kept, std::size_t(i), start, true);
}

void KundaliChatNotifier::retry() {
  stopRunning();
  std::vector<ChatMessage> list = state().messages;
  const int e = lastIndexWhere(list, [](const ChatMessage& m) { return m.isError; });
  if (e < 0) return;
  const int u = userBefore(list, e);
  if (u < 0) return;
  const std::string question = list[std::size_t(u)].content;
  list.erase(list.begin() + u, list.begin() + e + 1);
  publish(std::move(list), false, false);
  ask(question);
}

void KundaliChatNotifier::cancelPausedReport() {
  stopRunning();
  std::vector<ChatMessage> list = state().messages;
  const int i = lastIndexWhere(list, [](const ChatMessage& m) { return m.isPaused; });
  if (i < 0) return;
  const ChatMessage old = list[std::size_t(i)];
  ChatMessage m = assistant(old.content, old.timestamp);
  m.isReport = old.isReport;
  list[std::size_t(i)] = m;
  publish(std::move(list), false, false);
  if (old.isReport) persistReport(old.content);
  persistHistory();
}

void KundaliChatNotifier::clearChat() {
  stopRunning();
  // A history still being read is cleared with the rest.
  reading_.reset();
  waitingQuestion_.reset();
  const std::vector<ChatMessage>& list = state().messages;
  const int i = lastIndexWhere(list, [](const ChatMessage& m) { return m.isPaused; });
  if (i >= 0 && list[std::size_t(i)].isReport) persistReport(list[std::size_t(i)].content);
  service().clearHistory();
  try {
    ai_chat::saveChatHistory(*ref().read(chatHistoryBoxProvider), key_, {});
  } catch (const std::exception& e) {
    devLog(std::string("saveChatHistory failed: ") + e.what());
  }
  publish({}, false, false);
}

const providers::ProviderFamily<KundaliChatProvider, ai_chat::KundaliData> kundaliChatProvider(
    "kundaliChatProvider",
    [](const ai_chat::KundaliData& kundali) {
      return KundaliChatProvider(
          "kundaliChatProvider", [kundali] { return std::make_unique<KundaliChatNotifier>(kundali); },
          providers::Lifetime::autoDispose);
    },
    providers::Lifetime::autoDispose);

}  // namespace tarvano::ai
