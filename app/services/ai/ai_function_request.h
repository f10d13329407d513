#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "features/ai_chat/sse_reader.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace tarvano::ai {

// How long and how large one AI answer may be.
struct APP_EXPORT AiRequestLimits {
  int idleTimeoutMs = 60000;    // no byte for this long
  int wholeTimeoutMs = 300000;  // the whole request, however steadily bytes come
  qint64 maxAnswerBytes = 4 * 1024 * 1024;  // bytes of the streamed body
};

// One POST to an AI function, its answer read as server-sent events while
// the bytes arrive. Exactly one of onDone and onError runs, unless the
// request is cancelled first; pieces arrive in order before either. The
// stop event completes the answer and closes the connection. A connection
// that brings no byte for the idle time fails with a time-out; one that
// runs past the whole deadline or the size cap fails with AiLimitError; the
// text received until then, and until an in-band error, is handed on
// first. The reply holds little unread, and the network waits while it is
// full, so memory stays near the cap however fast the server sends. The
// body is read in slices, a few milliseconds of work per turn of the event
// loop, and the text of one turn is handed on in one piece.
class APP_EXPORT AiFunctionRequest : public QObject {
  Q_OBJECT

 public:
  // A refused answer's body is read up to this size.
  static constexpr qint64 kMaxErrorBody = 64 * 1024;
  // Bytes read from the reply at a time, and the work one turn of the event
  // loop does before it lets the window draw.
  static constexpr qint64 kSliceBytes = 4 * 1024;
  static constexpr int kTurnBudgetMs = 4;

  struct Listener {
    std::function<void(const std::string& piece)> onPiece;
    std::function<void()> onDone;
    std::function<void(std::exception_ptr)> onError;
  };

  AiFunctionRequest(QNetworkAccessManager* http, QUrl url, std::optional<QString> token, nlohmann::ordered_json body,
                    AiRequestLimits limits, Listener listener, QObject* parent = nullptr);
  ~AiFunctionRequest() override;

  void start();
  // Aborts without telling the listener anything more.
  void cancel();
  // Bytes of the answer held and not yet read into text: what waits in the
  // reply and the reader's unfinished line or event.
  qint64 heldBytes() const;

 private:
  void onFinished();
  // Reads and hands on what has come, within one turn's budget.
  void pump();
  void conclude();
  void complete();
  void fail(std::exception_ptr error);
  void dropReply();

  QPointer<QNetworkAccessManager> http_;
  QUrl url_;
  std::optional<QString> token_;
  QByteArray payload_;
  AiRequestLimits limits_;
  Listener listener_;
  QTimer idle_;
  QTimer whole_;
  QTimer nextTurn_;
  QPointer<QNetworkReply> reply_;
  ai_chat::SseReader reader_;
  qint64 received_ = 0;
  int status_ = 0;
  QByteArray errorBody_;
  bool replyFinished_ = false;
  bool pumping_ = false;
  bool ended_ = false;
};

}  // namespace tarvano::ai
