#include "services/ai/ai_function_request.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

#include "services/ai/ai_errors.h"

namespace tarvano::ai {

namespace {

// Qt stops reading the socket when this much waits unread, so a server
// faster than the reader waits for it instead of filling the memory.
constexpr qint64 kReadBuffer = 64 * 1024;

}  // namespace

AiFunctionRequest::AiFunctionRequest(QNetworkAccessManager* http, QUrl url, std::optional<QString> token,
                                     nlohmann::ordered_json body, AiRequestLimits limits, Listener listener,
                                     QObject* parent)
    : QObject(parent),
      http_(http),
      url_(std::move(url)),
      token_(std::move(token)),
      payload_(QByteArray::fromStdString(body.dump())),
      limits_(limits),
      listener_(std::move(listener)) {
  idle_.setSingleShot(true);
  idle_.setInterval(limits_.idleTimeoutMs);
  connect(&idle_, &QTimer::timeout, this, [this] {
    fail(std::make_exception_ptr(AiNetworkError("The AI server sent nothing for a while: the request timed out")));
  });
  whole_.setSingleShot(true);
  whole_.setInterval(limits_.wholeTimeoutMs);
  connect(&whole_, &QTimer::timeout, this, [this] {
    fail(std::make_exception_ptr(AiLimitError("The answer took longer than an answer may: the request was stopped")));
  });
  nextTurn_.setSingleShot(true);
  nextTurn_.setInterval(0);
  connect(&nextTurn_, &QTimer::timeout, this, &AiFunctionRequest::pump);
}

AiFunctionRequest::~AiFunctionRequest() {
  ended_ = true;
  cancel();
}

void AiFunctionRequest::start() {
  if (!http_ || !url_.isValid() || (url_.scheme() != QLatin1String("http") && url_.scheme() != QLatin1String("https"))) {
    // Posted, so the listener never runs inside start().
    QTimer::singleShot(0, this, [this] { fail(std::make_exception_ptr(AiNetworkError("No AI server is set up"))); });
    return;
  }
  QNetworkRequest request(url_);
  if (token_ && !token_->isEmpty()) request.setRawHeader("authorization", "Bearer " + token_->toUtf8());
  request.setRawHeader("content-type", "application/json");
  request.setRawHeader("accept", "text/event-stream");
  // Our own timers are the time limits: Qt's transfer time-out would cut a
  // long answer while bytes keep coming.
  request.setTransferTimeout(0);
  reply_ = http_->post(request, payload_);
  reply_->setReadBufferSize(kReadBuffer);
  // A request with a body starts on the next turn of the loop, and Qt's
  // network thread never hears of a buffer size set before that start: it
  // is set again once the request is under way, before any answer comes.
  QTimer::singleShot(0, reply_, [reply = reply_.data()] { reply->setReadBufferSize(kReadBuffer); });
  connect(reply_, &QNetworkReply::readyRead, this, &AiFunctionRequest::pump);
  connect(reply_, &QNetworkReply::finished, this, &AiFunctionRequest::onFinished);
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    if (reply_) status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  });
  idle_.start();
  whole_.start();
}

void AiFunctionRequest::dropReply() {
  idle_.stop();
  whole_.stop();
  nextTurn_.stop();
  if (reply_) {
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void AiFunctionRequest::cancel() {
  if (!ended_) deleteLater();
  ended_ = true;
  dropReply();
}

void AiFunctionRequest::onFinished() {
  replyFinished_ = true;
  pump();
}

qint64 AiFunctionRequest::heldBytes() const {
  return (reply_ ? reply_->bytesAvailable() : 0) + qint64(reader_.bufferedBytes());
}

void AiFunctionRequest::pump() {
  // A listener that spins the event loop must not read the reply twice.
  if (ended_ || !reply_ || pumping_) return;
  pumping_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{pumping_};
  QElapsedTimer turn;
  turn.start();
  if (status_ == 0) status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // The text of every slice read in this turn goes to the listener in one
  // call: a piece then costs the reader's microseconds, not a turn of the
  // window's loop, so reading keeps up with the network.
  std::string text;
  const auto handOn = [this, &text] {
    if (!text.empty() && listener_.onPiece) listener_.onPiece(text);
  };
  bool more = false;
  while (!ended_ && reply_ && !reader_.sawStop()) {
    qint64 slice = kSliceBytes;
    if (status_ == 200) {
      // The answer is read up to its cap and what it says until there is
      // handed on; a byte beyond the cap ends it.
      const qint64 room = limits_.maxAnswerBytes - received_;
      if (room <= 0) {
        if (reply_->bytesAvailable() <= 0) break;
        handOn();
        fail(std::make_exception_ptr(
            AiLimitError("The answer grew larger than an answer may: the request was stopped")));
        return;
      }
      slice = std::min(slice, room);
    }
    const QByteArray bytes = reply_->read(slice);
    if (bytes.isEmpty()) break;
    // Bytes waiting in the reply's buffer came from the server too.
    idle_.start();
    received_ += bytes.size();
    if (status_ != 200) {
      errorBody_.append(bytes.left(kMaxErrorBody - errorBody_.size()));
      // A refusal says what it has to say in its first bytes.
      if (errorBody_.size() >= kMaxErrorBody) {
        fail(std::make_exception_ptr(AiServiceException(status_, errorBody_.toStdString())));
        return;
      }
    } else {
      try {
        for (const std::string& piece : reader_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
          text += piece;
        }
      } catch (const ai_chat::SseError& e) {
        // What was read before the fault, in this slice too, stays with the
        // listener.
        for (const std::string& piece : e.piecesBefore()) text += piece;
        handOn();
        fail(std::current_exception());
        return;
      } catch (...) {
        handOn();
        fail(std::current_exception());
        return;
      }
    }
    if (turn.elapsed() >= kTurnBudgetMs) {
      more = true;
      break;
    }
  }
  handOn();
  if (ended_ || !reply_) return;
  // The stop event ends the answer, whether or not the server closes.
  if (reader_.sawStop()) {
    complete();
    return;
  }
  if (more) {
    // The rest in the next turn, after the window had its share.
    nextTurn_.start();
    return;
  }
  if (replyFinished_) conclude();
}

void AiFunctionRequest::conclude() {
  QNetworkReply* reply = reply_;
  idle_.stop();
  whole_.stop();
  reply_ = nullptr;
  reply->disconnect(this);
  reply->deleteLater();
  if (status_ == 0) status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status_ != 0 && status_ != 200) {
    fail(std::make_exception_ptr(AiServiceException(status_, errorBody_.toStdString())));
    return;
  }
  if (reply->error() != QNetworkReply::NoError) {
    fail(std::make_exception_ptr(AiNetworkError("Connection closed: " + reply->errorString().toStdString())));
    return;
  }
  try {
    reader_.finish();
  } catch (...) {
    fail(std::current_exception());
    return;
  }
  complete();
}

void AiFunctionRequest::complete() {
  if (ended_) return;
  ended_ = true;
  dropReply();
  deleteLater();
  if (listener_.onDone) listener_.onDone();
}

void AiFunctionRequest::fail(std::exception_ptr error) {
  if (ended_) return;
  ended_ = true;
  dropReply();
  deleteLater();
  if (listener_.onError) listener_.onError(std::move(error));
}

}  // namespace tarvano::ai
