/*
 * Streams chat answers, remedies and a sectioned report about one chart from the AI backend. A
 * question or report section is first embedded over the network and scored against a local book
 * index; the passages found go into the system prompt, which is then posted as a streaming
 * request. Remedies skip the retrieval. A StreamHandle shared by the callbacks carries
 * cancellation through these steps, and each step checks it before going on. The chat history
 * grows when an answer or report completes, so a failed or cancelled one leaves no trace in it.
 */
#include "services/ai/kundali_chat_service.h"

#include <QNetworkAccessManager>
#include <QTimer>

#include <cmath>

#include "core/async/future_steps.h"
#include "core/network/json_http.h"
#include "features/ai_chat/ai_prompts.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_sections.h"
#include "features/transits/transit_timeline.h"
#include "repos/background_work.h"
#include "services/ai/ai_errors.h"
#include "services/ai/ai_function_request.h"
#include "text/utf16.h"
#include "time/clock.h"

namespace tarvano::ai {

using ai_chat::Json;

// The flag is set first and works alone while no request exists yet, such as during retrieval.
// Later callbacks check it, so the listener hears neither a completion nor an error after a
// cancel.
void StreamHandle::cancel() {
  cancelled_ = true;
  if (request_) request_->cancel();
}

namespace {

// Strips outer spaces and trailing slashes, so a configured "base// " becomes "base" and the path
// constants can be appended directly.
QString trimmedBase(QString url) {
  url = url.trimmed();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  return url;
}

std::int64_t nowMs(const AiServiceConfig& c) {
  return (c.clock ? c.clock->now() : SystemClock().now()).millisecondsSinceEpoch();
}

}  // namespace

// --- LocalRagService

LocalRagService::LocalRagService(TokenProvider tokens, AiServiceConfig config, QObject* parent)
    : QObject(parent), tokens_(std::move(tokens)), config_(std::move(config)) {}

// Derives the topics from the query's own words; report sections call retrieve directly because
// they bring their topics with them.
void LocalRagService::smartRetrieve(const std::string& query, std::size_t k, Done done) {
  retrieve(query, k, ai_chat::classifyTopics(query), std::move(done));
}

// Embeds the query on the backend, then scores the vector locally. A failed embedding, an index
// that can't be loaded and a wrong dimension all end in done with an empty list and a null error,
// so callers go on without book context. An exception thrown while scoring is passed on as an
// error instead.
void LocalRagService::retrieve(const std::string& query, std::size_t k, const std::vector<std::string>& topics,
                               Done done) {
  network::JsonRequest request;
  request.verb = "POST";
  request.url = QUrl(trimmedBase(config_.backendUrl) + QString::fromLatin1(ai_chat::kEmbedPath));
  // The token is asked for at each request instead of being kept here; a missing or empty one
  // sends no authorization header.
  const std::optional<QString> token = tokens_ ? tokens_() : std::nullopt;
  if (token && !token->isEmpty()) request.headers.append({"authorization", "Bearer " + token->toUtf8()});
  request.body = Json{{"text", query}};
  request.timeoutMs = config_.embedTimeoutMs;
  QPointer<LocalRagService> self(this);
  network::sendJson(config_.http, request).then(this, [self, k, topics, done](const network::HttpAnswer& answer) {
    if (!self) return;
    std::vector<double> vector;
    std::string why;
    if (!answer.hasResponse()) {
      why = answer.transportError.toStdString();
    } else if (answer.status != 200) {
      why = "Embed error: " + answer.body.toStdString();
    } else {
      const Json json = answer.json();
      if (json.is_object() && json.contains("values") && json["values"].is_array()) {
        for (const Json& v : json["values"]) {
          // A component that is not finite would make every score NaN.
          if (!v.is_number() || !std::isfinite(v.get<double>())) {
            // One bad component discards the whole vector, since dropping just that one would
            // shift the rest: [0.1, null, 0.3] ends up empty and is reported as holding no values.
            vector.clear();
            break;
          }
          vector.push_back(v.get<double>());
        }
      }
      if (vector.empty()) why = "the embedding answer holds no values";
    }
    if (!why.empty()) {
      if (self->config_.devLog) {
        self->config_.devLog("LocalRagService embed failed — answering without book context: " + why);
      }
      done({}, nullptr);
      return;
    }
    self->score(vector, k, topics, done);
  });
}

// The caller passes the flag for its kind of problem, so each kind is logged once per service and
// not again for every question or report section.
void LocalRagService::logOnce(bool& logged, const std::string& line) {
  if (logged) return;
  logged = true;
  if (config_.devLog) config_.devLog(line);
}

// Hands over the index, loading it on first use. With the index in memory, ready runs inside this
// call; otherwise it runs later, when the load settles.
void LocalRagService::withIndex(IndexReady ready) {
  if (index_) {
    ready(index_, nullptr);
    return;
  }
  waiting_.push_back(std::move(ready));
  // The first waiter starts the load and later ones just join the list, so several retrievals at
  // once share one load.
  if (waiting_.size() > 1) return;
  const std::string asset = config_.bookIndexAsset;
  const std::string copy = config_.bookIndexCopy;
  // The quick check and the reading of every vector take a while for a big
  // index: not on the window's thread.
  repos::whenSettled<std::shared_ptr<const ai_chat::BookIndex>>(
      repos::runInBackground<std::shared_ptr<const ai_chat::BookIndex>>(
          [asset, copy] { return std::shared_ptr<const ai_chat::BookIndex>(ai_chat::BookIndex::install(asset, copy)); }),
      this, [this](std::exception_ptr error, std::optional<std::shared_ptr<const ai_chat::BookIndex>> index) {
        // A failure is not kept: the next retrieval tries again.
        if (index) index_ = *index;
        // The list is emptied before the callbacks run. After a failed load, a callback that asks
        // again then becomes the first waiter of a new list and starts a new load, instead of
        // queueing behind one that has already ended.
        std::vector<IndexReady> waiting = std::move(waiting_);
        waiting_.clear();
        for (IndexReady& ready : waiting) ready(index_, error);
      });
}

void LocalRagService::score(const std::vector<double>& vector, std::size_t k, const std::vector<std::string>& topics,
                            Done done) {
  withIndex([this, vector, k, topics, done](std::shared_ptr<const ai_chat::BookIndex> index, std::exception_ptr error) {
    if (!index) {
      // The error may be null if the load ended without an index or an exception; describeFailure
      // then gives "unknown error".
      logOnce(loggedUnavailable_,
              "LocalRagService book index unavailable — answering without book context: " + describeFailure(error));
      done({}, nullptr);
      return;
    }
    // Vectors of different lengths can't be compared: a 3-component embedding against a
    // 4-component index is answered with no passages. An empty index passes this check whatever
    // its dimension.
    if (index->size() > 0 && index->dimension() != vector.size()) {
      logOnce(loggedDimension_, "LocalRagService embedding has " + std::to_string(vector.size()) +
                                    " components, the book index " + std::to_string(index->dimension()) +
                                    " — answering without book context");
      done({}, nullptr);
      return;
    }
    try {
      done(index->retrieve(vector, k, topics), nullptr);
    } catch (...) {
      done({}, std::current_exception());
    }
  });
}

// Drops this service's share of the index. A callback already holding the pointer keeps its own,
// and a later retrieval loads the index again.
void LocalRagService::dispose() { index_.reset(); }

// --- KundaliChatService

KundaliChatService::KundaliChatService(TokenProvider tokens, ai_chat::KundaliData kundali, AiServiceConfig config,
                                       QObject* parent)
    : QObject(parent), tokens_(std::move(tokens)), kundali_(std::move(kundali)), config_(std::move(config)) {
  // Built from the members, as the parameters of the same meaning were moved from in the
  // initializer list. The parent given here ties its lifetime to this service.
  rag_ = new LocalRagService(tokens_, config_, this);
}

KundaliChatService::~KundaliChatService() = default;

void KundaliChatService::dispose() { rag_->dispose(); }

QUrl KundaliChatService::functionUrl(const char* path) const {
  return QUrl(trimmedBase(config_.backendUrl) + QString::fromLatin1(path));
}

// Opens one streaming request and ties it to the handle. Each callback is wrapped in a check of
// the handle, so a cancelled stream stays silent even if the request still has something to
// report.
void KundaliChatService::send(const std::shared_ptr<StreamHandle>& handle, const char* path, Json body,
                              std::function<void(const std::string&)> onPiece, std::function<void()> onDone,
                              std::function<void(std::exception_ptr)> onError) {
  // The stream runs until it ends or is cancelled, whether or not its
  // caller keeps the handle.
  AiFunctionRequest::Listener listener;
  listener.onPiece = [handle, onPiece](const std::string& piece) {
    if (!handle->isCancelled()) onPiece(piece);
  };
  listener.onDone = [handle, onDone] {
    if (!handle->isCancelled()) onDone();
  };
  listener.onError = [handle, onError](std::exception_ptr e) {
    if (!handle->isCancelled()) onError(std::move(e));
  };
  // The request deletes itself once it completes, fails or is cancelled. Being a child of this
  // service, it also goes when the service does, and its destructor ends it without calling the
  // listener.
  auto* request = new AiFunctionRequest(config_.http, functionUrl(path), tokens_ ? tokens_() : std::nullopt,
                                        std::move(body),
                                        AiRequestLimits{config_.idleTimeoutMs, config_.wholeTimeoutMs,
                                                        config_.maxAnswerBytes},
                                        std::move(listener), this);
  // Set before the start so that a cancel can abort the connection. In a report, each section's
  // request replaces the one before it here.
  handle->request_ = request;
  request->start();
}

// Sizes are in UTF-16 units, not bytes. A store that throws is logged and swallowed, because
// bookkeeping must not turn a finished answer into a failure.
void KundaliChatService::recordChat(std::size_t inputChars, std::size_t outputChars) {
  if (!config_.usageBox) return;
  try {
    ai_chat::recordChatQuery(*config_.usageBox, std::int64_t(inputChars), std::int64_t(outputChars), nowMs(config_));
  } catch (const std::exception& e) {
    if (config_.devLog) config_.devLog(std::string("AI usage not recorded: ") + e.what());
  }
}

// Retrieves passages, builds the prompt, streams the answer and then records it. With
// continuePartial the model gets the text of an unfinished answer to carry on from, and the
// listener receives just the new part.
std::shared_ptr<StreamHandle> KundaliChatService::askStream(const std::string& question, const std::string& language,
                                                            std::optional<std::string> continuePartial,
                                                            StreamListener listener) {
  auto handle = std::make_shared<StreamHandle>();
  QPointer<KundaliChatService> self(this);
  // A partial of nothing but spaces and line breaks counts as none, so the question is answered
  // from the start.
  const bool continuing = continuePartial && continuePartial->find_first_not_of(" \t\r\n") != std::string::npos;
  rag_->smartRetrieve(question, std::size_t(ai_chat::passageCountFor(question)),
                      [self, h = handle, question, language, continuePartial, continuing, listener](
                          std::vector<ai_chat::RagChunk> chunks, std::exception_ptr error) {
                        // A cancel during retrieval has no request to abort; without this check
                        // the answer would still be requested and paid for in time and traffic.
                        if (!self || h->isCancelled()) return;
                        if (error) {
                          listener.onError(error);
                          return;
                        }
                        const ai_chat::PromptInputs in{self->kundali_, self->gochar_, self->timeline_.get(),
                                                       self->config_.clock ? self->config_.clock->now()
                                                                           : SystemClock().now()};
                        const std::string system = ai_chat::answerSystemPrompt(
                            in, ai_chat::formatForPrompt(chunks), question, language);
                        self->lastSystem_ = system;
                        // The history still ends with the previous exchange, because this question
                        // is added to it on completion. It is therefore passed separately.
                        Json messages = ai_chat::answerMessages(self->history_, question,
                                                                continuing ? &*continuePartial : nullptr);
                        auto received = std::make_shared<std::string>();
                        self->send(
                            h, ai_chat::kAnswerPath,
                            ai_chat::requestBody(ai_chat::kAnswerMaxTokens, system, std::move(messages)),
                            [received, listener](const std::string& piece) {
                              *received += piece;
                              listener.onPiece(piece);
                            },
                            [self, received, question, continuing, continuePartial, system, listener] {
                              if (self) {
                                const DateTime now =
                                    self->config_.clock ? self->config_.clock->now() : SystemClock().now();
                                self->history_.emplace_back(question, "user", now);
                                // History keeps the joined text as a single answer: a partial "The
                                // Moon" and a received " is strong" are stored as "The Moon is
                                // strong".
                                self->history_.emplace_back(continuing ? *continuePartial + *received : *received,
                                                            "assistant", now);
                                // Usage counts the newly received text alone: with a partial of
                                // 400 units and 100 received, 100 is recorded as output while the
                                // history entry holds 500. The input figure covers the system
                                // prompt and question, not the earlier messages.
                                self->recordChat(text::utf16Length(system) + text::utf16Length(question),
                                                 text::utf16Length(*received));
                              }
                              listener.onDone();
                            },
                            listener.onError);
                      });
  return handle;
}

// Needs no retrieval, since the question and the answer it follows up are written into the system
// prompt. That prompt is built during this call, so later changes to the service's data don't
// affect it. The exchange is counted as usage but not added to the history.
std::shared_ptr<StreamHandle> KundaliChatService::askRemediesStream(const std::string& question,
                                                                    const std::string& answer,
                                                                    const std::string& language,
                                                                    StreamListener listener) {
  auto handle = std::make_shared<StreamHandle>();
  const ai_chat::PromptInputs in{kundali_, gochar_, timeline_.get(),
                                 config_.clock ? config_.clock->now() : SystemClock().now()};
  const std::string system = ai_chat::remediesSystemPrompt(in, question, answer, language);
  lastSystem_ = system;
  auto received = std::make_shared<std::string>();
  QPointer<KundaliChatService> self(this);
  // Posted, so no piece reaches the listener before this returns.
  QTimer::singleShot(0, this, [self, handle, system, received, listener] {
    if (!self || handle->isCancelled()) return;
    self->send(
        handle, ai_chat::kAnswerPath,
        ai_chat::requestBody(ai_chat::kRemediesMaxTokens, system,
                             Json::array({Json{{"role", "user"}, {"content", ai_chat::kRemediesRequest}}})),
        [received, listener](const std::string& piece) {
          *received += piece;
          listener.onPiece(piece);
        },
        [self, system, received, listener] {
          if (self) self->recordChat(text::utf16Length(system), text::utf16Length(*received));
          listener.onDone();
        },
        listener.onError);
  });
  return handle;
}

// State of one report, kept alive by the callbacks that hold it between sections. The shared
// prompt block is built once and reused, section is the index being worked on, and buffer collects
// what will go into the history.
struct KundaliChatService::ReportRun {
  std::shared_ptr<StreamHandle> handle;
  StreamListener listener;
  std::string language;
  std::string shared;
  int startSection = 0;
  int section = 0;
  std::string buffer;

  bool live() const { return !handle->isCancelled(); }
  // With keep false the piece is shown but left out of the buffer, as with the header and closing
  // lines. The listener may cancel from inside onPiece, so callers check live() before they go on.
  void put(const std::string& piece, bool keep) {
    if (keep) buffer += piece;
    listener.onPiece(piece);
  }
};

// Starts a report at a given section, which allows one that stopped midway to be resumed.
std::shared_ptr<StreamHandle> KundaliChatService::generateReportStream(const std::string& language, int startSection,
                                                                       StreamListener listener) {
  auto run = std::make_shared<ReportRun>();
  run->handle = std::make_shared<StreamHandle>();
  run->listener = std::move(listener);
  run->language = language;
  // A negative start is taken as 0. Starting at 2 leaves out the header and begins with the third
  // section, since indexes count from 0.
  run->startSection = std::max(0, startSection);
  run->section = run->startSection;
  const ai_chat::PromptInputs in{kundali_, gochar_, timeline_.get(),
                                 config_.clock ? config_.clock->now() : SystemClock().now()};
  run->shared = ai_chat::reportSharedSystemBlock(in, language);
  QPointer<KundaliChatService> self(this);
  QTimer::singleShot(0, this, [self, run] {
    if (!self || !run->live()) return;
    if (run->startSection == 0) {
      for (const std::string& line : ai_chat::reportHeaderPieces(self->kundali_)) {
        run->put(line, false);
        if (!run->live()) return;
      }
    }
    self->runSection(run);
  });
  return run->handle;
}

// Does one section, then calls itself from that section's completion, so sections are requested
// strictly in turn and their text arrives in order. An error ends the run: no further section
// starts, and neither history nor usage is written.
void KundaliChatService::runSection(const std::shared_ptr<ReportRun>& run) {
  if (!run->live()) return;
  if (run->section >= ai_chat::kReportSectionCount) {
    for (const std::string& line : ai_chat::reportClosingPieces()) {
      run->put(line, false);
      if (!run->live()) return;
    }
    const DateTime now = config_.clock ? config_.clock->now() : SystemClock().now();
    history_.emplace_back(ai_chat::kReportQuestion, "user", now);
    // For a resumed report this holds the sections of this run, not those sent before it.
    history_.emplace_back(run->buffer, "assistant", now);
    if (config_.usageBox) {
      try {
        const auto out = std::int64_t(text::utf16Length(run->buffer));
        // The input figure isn't measured but taken as half the output, rounded up: 1001 units out
        // gives 501 in. The section count likewise covers this run, from its start section on.
        ai_chat::recordReportRun(*config_.usageBox, (out + 1) / 2, out,
                                 ai_chat::kReportSectionCount - run->startSection, nowMs(config_));
      } catch (const std::exception& e) {
        if (config_.devLog) config_.devLog(std::string("AI usage not recorded: ") + e.what());
      }
    }
    // Comes last, so a listener that asks a new question from here already finds the report in the
    // history.
    run->listener.onDone();
    return;
  }
  const ai_chat::ReportSection& section = ai_chat::reportSections()[std::size_t(run->section)];
  // Markers and title are kept in the buffer too, so the stored report has the same section
  // structure as the streamed one.
  run->put(ai_chat::sectionStartMarker(section.title, section.houses), true);
  if (!run->live()) return;
  run->put(ai_chat::sectionTitleLine(section.title), true);
  if (!run->live()) return;
  QPointer<KundaliChatService> self(this);
  // Searches with the section's own prompt and topics and a fixed 10 passages, where a chat
  // question gets its number from passageCountFor.
  rag_->retrieve(std::string(section.prompt), 10, section.topics,
                 [self, run](std::vector<ai_chat::RagChunk> chunks, std::exception_ptr error) {
                   if (!self || !run->live()) return;
                   if (error) {
                     run->listener.onError(error);
                     return;
                   }
                   // Read anew for each section, unlike the shared block, which keeps the moment
                   // the report was started.
                   const ai_chat::PromptInputs in{self->kundali_, self->gochar_, self->timeline_.get(),
                                                  self->config_.clock ? self->config_.clock->now()
                                                                      : SystemClock().now()};
                   const std::string block =
                       ai_chat::reportSectionSystemBlock(in, run->section, ai_chat::formatForPrompt(chunks));
                   self->lastSystem_ = block;
                   self->send(
                       run->handle, ai_chat::kReportPath,
                       ai_chat::requestBody(ai_chat::kReportMaxTokens, ai_chat::reportSystem(run->shared, block),
                                            ai_chat::reportMessages(run->section)),
                       [run](const std::string& piece) { run->put(piece, true); },
                       [self, run] {
                         if (!self || !run->live()) return;
                         run->put(ai_chat::sectionEndPiece(), true);
                         ++run->section;
                         // A cancel made while the end piece was handed on is caught by the check
                         // at the top of runSection.
                         self->runSection(run);
                       },
                       run->listener.onError);
                 });
}

}  // namespace tarvano::ai
