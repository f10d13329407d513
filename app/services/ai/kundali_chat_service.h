#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/ai_chat/book_index.h"
#include "features/ai_chat/kundali_chat_mapper.h"

class QNetworkAccessManager;

namespace tarvano {
class Clock;
}
namespace tarvano::storage {
class Box;
}
namespace tarvano::transits {
struct TransitTimeline;
}

namespace tarvano::ai {

class AiFunctionRequest;

using TokenProvider = std::function<std::optional<QString>()>;

// Where the AI services reach the backend and the book index, and their
// limits; tests shorten the time-outs and point them at a fake server.
struct APP_EXPORT AiServiceConfig {
  QString backendUrl;
  QNetworkAccessManager* http = nullptr;  // not owned
  std::string bookIndexAsset;             // the shipped book_index.db
  std::string bookIndexCopy;              // its copy among the user's files
  int idleTimeoutMs = 60000;              // no byte of a stream for this long
  int wholeTimeoutMs = 300000;            // one stream from its request to its end
  qint64 maxAnswerBytes = 4 * 1024 * 1024;  // bytes of one streamed answer
  int embedTimeoutMs = 15000;
  std::shared_ptr<const Clock> clock;
  std::shared_ptr<storage::Box> usageBox;  // "ai_usage"; none: not counted
  std::function<void(const std::string&)> devLog;
};

// What a stream's listener is told: pieces in order, then done or a failure.
struct APP_EXPORT StreamListener {
  std::function<void(const std::string& piece)> onPiece;
  std::function<void()> onDone;
  std::function<void(std::exception_ptr)> onError;
};

// A running stream; cancel() stops it before the next piece and records
// nothing.
class APP_EXPORT StreamHandle {
 public:
  void cancel();
  bool isCancelled() const { return cancelled_; }

 private:
  friend class KundaliChatService;
  friend class LocalRagService;
  bool cancelled_ = false;
  QPointer<AiFunctionRequest> request_;
};

// The book passages closest to a question: its embedding from the backend's
// "embed_query", compared with every stored vector.
class APP_EXPORT LocalRagService : public QObject {
  Q_OBJECT

 public:
  using Done = std::function<void(std::vector<ai_chat::RagChunk>, std::exception_ptr)>;

  LocalRagService(TokenProvider tokens, AiServiceConfig config, QObject* parent = nullptr);

  // Whatever keeps the passages away gives none, and the answer is asked
  // without them: an embedding failure, an embedding of another dimension
  // than the index's, a book index that cannot be installed or read (each
  // kind logged once).
  void retrieve(const std::string& query, std::size_t k, const std::vector<std::string>& topics, Done done);
  void smartRetrieve(const std::string& query, std::size_t k, Done done);
  void dispose();

 private:
  using IndexReady = std::function<void(std::shared_ptr<const ai_chat::BookIndex>, std::exception_ptr)>;
  void score(const std::vector<double>& vector, std::size_t k, const std::vector<std::string>& topics, Done done);
  // The index, installed and checked off the window's thread at first use.
  void withIndex(IndexReady ready);
  void logOnce(bool& logged, const std::string& line);

  TokenProvider tokens_;
  AiServiceConfig config_;
  std::shared_ptr<const ai_chat::BookIndex> index_;
  std::vector<IndexReady> waiting_;  // while the index loads
  bool loggedUnavailable_ = false;
  bool loggedDimension_ = false;
};

// The AI client of one chart summary: the answer, remedies and detailed
// report streams, and the recent exchanges sent along as context.
class APP_EXPORT KundaliChatService : public QObject {
  Q_OBJECT

 public:
  KundaliChatService(TokenProvider tokens, ai_chat::KundaliData kundali, AiServiceConfig config,
                     QObject* parent = nullptr);
  ~KundaliChatService() override;

  const ai_chat::KundaliData& kundaliData() const { return kundali_; }
  const QString& backendUrl() const { return config_.backendUrl; }
  const std::vector<ai_chat::ChatMessage>& history() const { return history_; }
  void clearHistory() { history_.clear(); }
  void setGocharPlanets(ai_chat::Json planets) { gochar_ = std::move(planets); }
  void setTransitTimeline(std::shared_ptr<const transits::TransitTimeline> timeline) { timeline_ = std::move(timeline); }
  bool hasTransitTimeline() const { return static_cast<bool>(timeline_); }

  std::shared_ptr<StreamHandle> askStream(const std::string& question, const std::string& language,
                                          std::optional<std::string> continuePartial, StreamListener listener);
  std::shared_ptr<StreamHandle> askRemediesStream(const std::string& question, const std::string& answer,
                                                  const std::string& language, StreamListener listener);
  std::shared_ptr<StreamHandle> generateReportStream(const std::string& language, int startSection,
                                                     StreamListener listener);
  void dispose();

  // The system prompt of the last request (tests).
  const std::string& lastSystemPrompt() const { return lastSystem_; }

 private:
  struct ReportRun;
  void runSection(const std::shared_ptr<ReportRun>& run);
  QUrl functionUrl(const char* path) const;
  void send(const std::shared_ptr<StreamHandle>& handle, const char* path, ai_chat::Json body,
            std::function<void(const std::string&)> onPiece, std::function<void()> onDone,
            std::function<void(std::exception_ptr)> onError);
  void recordChat(std::size_t inputChars, std::size_t outputChars);

  TokenProvider tokens_;
  ai_chat::KundaliData kundali_;
  AiServiceConfig config_;
  LocalRagService* rag_;
  std::vector<ai_chat::ChatMessage> history_;
  ai_chat::Json gochar_ = ai_chat::Json::array();
  std::shared_ptr<const transits::TransitTimeline> timeline_;
  std::string lastSystem_;
};

}  // namespace tarvano::ai
