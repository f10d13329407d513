/*
 * Sends one request with a JSON, raw or empty body and turns its outcome into an HttpAnswer.
 * sendJson builds the request, hands it to the manager and returns a future, which the reply's
 * finished handler resolves later. An answer that grows past the size cap is aborted while it
 * arrives, and a flag shared by the two handlers tells that abort from a time-out.
 */
#include "core/network/json_http.h"

#include <QBuffer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QTimer>

#include <memory>

#include "core/network/resilient_http.h"

namespace tarvano::network {

nlohmann::ordered_json HttpAnswer::json() const {
  return nlohmann::ordered_json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

// The status is not looked at here, so this suits only answers whose hasResponse() is false. A
// time-out gets the unreachable text.
QString HttpAnswer::noAnswerText() const {
  if (notConfigured) return QString::fromLatin1(kServerNotSetUpText);
  if (tooLarge) return QString::fromLatin1(kServerUnreadableText);
  return QString::fromLatin1(kServerUnreachableText);
}

QFuture<HttpAnswer> sendJson(QNetworkAccessManager* http, const JsonRequest& request) {
  auto promise = std::make_shared<QPromise<HttpAnswer>>();
  promise->start();
  const auto finish = [promise](HttpAnswer answer) {
    promise->addResult(std::move(answer));
    promise->finish();
  };
  if (!http || !request.url.isValid() ||
      (request.url.scheme() != QLatin1String("https") && request.url.scheme() != QLatin1String("http"))) {
    HttpAnswer answer;
    answer.transportError = http ? QStringLiteral("The backend address is not a web address")
                                 : QStringLiteral("No HTTP client");
    answer.notConfigured = true;
    // The answer is complete already, but the event loop delivers it, so this path resolves after
    // the return as a real reply does.
    QTimer::singleShot(0, [finish, answer] { finish(answer); });
    return promise->future();
  }

  QNetworkRequest qreq(request.url);
  qreq.setTransferTimeout(request.timeoutMs);
  // The transfer time-out restarts with every byte; the whole request ends
  // at the same mark too.
  ResilientHttp::setDeadline(qreq, request.timeoutMs);
  qreq.setRawHeader("Accept", "application/json");
  // setRawHeader replaces a header of the same name, so a caller can override Accept. The content
  // type is set further down and wins over one given here when there is a body.
  for (const auto& [name, value] : request.headers) qreq.setRawHeader(name, value);
  QByteArray payload;
  if (request.body) {
    qreq.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    payload = QByteArray::fromStdString(request.body->dump());
  } else if (!request.rawContentType.isEmpty()) {
    qreq.setHeader(QNetworkRequest::ContentTypeHeader, request.rawContentType);
    payload = request.rawBody;
  }
  // The buffer must live for as long as the reply reads from it. The reply does not exist yet, so
  // the buffer starts without a parent and is handed over right after sending.
  auto* buffer = new QBuffer();
  buffer->setData(payload);
  buffer->open(QIODevice::ReadOnly);
  QNetworkReply* reply = http->sendCustomRequest(qreq, request.verb, buffer);
  buffer->setParent(reply);

  auto tooLarge = std::make_shared<bool>(false);
  const qint64 cap = request.maxBodyBytes;
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, cap](qint64 received, qint64) {
    // With the default cap of 1 << 20, 1048576 bytes pass and one more aborts the reply.
    if (received > cap && !*tooLarge) {
      *tooLarge = true;
      // finished is emitted from within abort(), so the flag must already be set for the handler
      // below.
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, tooLarge, finish] {
    reply->deleteLater();
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (*tooLarge) {
      // A status of 200 may have come before the cut. Clearing it makes hasResponse() false, so a
      // partial answer is not taken for a whole one.
      answer.status = 0;
      answer.tooLarge = true;
      answer.transportError = QStringLiteral("The answer was too large");
    } else {
      answer.body = reply->readAll();
      // An aborted reply reports OperationCanceledError whatever stopped it, so other cancels set
      // timedOut as well.
      answer.timedOut = reply->error() == QNetworkReply::OperationCanceledError ||
                        reply->error() == QNetworkReply::TimeoutError;
      // Headers that came before the time ran out make no whole answer.
      if (ResilientHttp::timedOut(reply)) {
        answer.status = 0;
        answer.body.clear();
      }
      // A 404 also sets reply->error(), but it is an answer, so its transportError stays empty.
      if (answer.status == 0) {
        answer.transportError = answer.timedOut ? QStringLiteral("The request timed out") : reply->errorString();
      }
    }
    finish(std::move(answer));
  });
  return promise->future();
}

}  // namespace tarvano::network
