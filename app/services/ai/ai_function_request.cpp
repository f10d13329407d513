#include "services/ai/ai_function_request.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "services/ai/ai_errors.h"

namespace tarvano::ai {

AiFunctionRequest::AiFunctionRequest(QNetworkAccessManager* http, QUrl url, std::optional<QString> token,
                                     nlohmann::ordered_json body, int idleTimeoutMs, Listener listener,
                                     QObject* parent)
    : QObject(parent),
      http_(http),
      url_(std::move(url)),
      token_(std::move(token)),
      payload_(QByteArray::fromStdString(body.dump())),
      listener_(std::move(listener)) {
  idle_.setSingleShot(true);
  idle_.setInterval(idleTimeoutMs);
  connect(&idle_, &QTimer::timeout, this, [this] {
    timedOut_ = true;
    if (reply_) reply_->abort();
  });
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
  // The idle timer below is the only time limit: a long answer must not be
  // cut while bytes keep coming.
  request.setTransferTimeout(0);
  reply_ = http_->post(request, payload_);
  connect(reply_, &QNetworkReply::readyRead, this, &AiFunctionRequest::onReadyRead);
  connect(reply_, &QNetworkReply::finished, this, &AiFunctionRequest::onFinished);
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    if (reply_) status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  });
  idle_.start();
}

void AiFunctionRequest::dropReply() {
  idle_.stop();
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

void AiFunctionRequest::onReadyRead() {
  if (ended_ || !reply_) return;
  idle_.start();
  if (status_ == 0) status_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QByteArray bytes = reply_->readAll();
  if (status_ != 200) {
    if (errorBody_.size() < kMaxErrorBody) errorBody_.append(bytes.left(kMaxErrorBody - errorBody_.size()));
    return;
  }
  try {
    for (const std::string& piece : reader_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
      if (ended_) return;
      if (listener_.onPiece) listener_.onPiece(piece);
    }
  } catch (...) {
    fail(std::current_exception());
  }
}

void AiFunctionRequest::onFinished() {
  if (ended_ || !reply_) return;
  if (reply_->isOpen()) onReadyRead();
  if (ended_ || !reply_) return;
  idle_.stop();
  QNetworkReply* reply = reply_;
  reply_ = nullptr;
  reply->deleteLater();
  if (status_ == 0) status_ = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (timedOut_) {
    fail(std::make_exception_ptr(AiNetworkError("The AI server sent nothing for a while: the request timed out")));
    return;
  }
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
  ended_ = true;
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
