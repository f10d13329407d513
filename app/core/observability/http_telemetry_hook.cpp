/*
 * Turns a QNetworkReply into HttpTelemetryInterceptor calls without taking part in the exchange.
 * Watching a reply reports its request at once, then waits for the finished signal and reports
 * either a response or an error. The request description is built once and copied into the
 * handler, so both reports carry the same method, URL, headers and body.
 */
#include "core/observability/http_telemetry_hook.h"

#include <QMetaEnum>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

namespace tarvano::observability {

nlohmann::ordered_json HttpTelemetryHook::bodyValue(const QByteArray& body) {
  if (body.isEmpty()) return nullptr;
  const std::string text = body.toStdString();
  // The false argument makes malformed JSON come back as a discarded value instead of an
  // exception. The text [1,2] parses but is no object, so it is returned as plain text.
  auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (!parsed.is_discarded() && parsed.is_object()) return parsed;
  return text;
}

std::string HttpTelemetryHook::failureKind(QNetworkReply::NetworkError error) {
  const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
  // valueToKey gives null for a value without an enumerator; the number then stands in for the
  // name.
  return key ? key : std::to_string(static_cast<int>(error));
}

QByteArray HttpTelemetryHook::verbOf(const QNetworkReply* reply) {
  switch (reply->operation()) {
    case QNetworkAccessManager::HeadOperation: return "HEAD";
    case QNetworkAccessManager::GetOperation: return "GET";
    case QNetworkAccessManager::PutOperation: return "PUT";
    case QNetworkAccessManager::PostOperation: return "POST";
    case QNetworkAccessManager::DeleteOperation: return "DELETE";
    // Requests sent with a custom verb, such as PATCH, carry it in this attribute.
    default: return reply->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
  }
}

HttpRequestInfo HttpTelemetryHook::requestInfo(const QNetworkRequest& request, const QByteArray& verb,
                                               const QByteArray& body) {
  HttpRequestInfo info;
  info.method = verb.toStdString();
  info.url = request.url().toString(QUrl::FullyEncoded).toStdString();
  for (const QByteArray& name : request.rawHeaderList()) {
    info.headers[name.toStdString()] = request.rawHeader(name).toStdString();
  }
  info.body = bodyValue(body);
  return info;
}

void HttpTelemetryHook::watch(QNetworkReply* reply, const QByteArray& requestBody) {
  if (!reply) return;
  const HttpRequestInfo info = requestInfo(reply->request(), verbOf(reply), requestBody);
  HttpTelemetryInterceptor::onRequest(info);
  QPointer<QNetworkReply> guarded(reply);
  // With the reply as context object, the connection ends when the reply is destroyed.
  QObject::connect(reply, &QNetworkReply::finished, reply, [guarded, info] {
    if (!guarded) return;
    const QVariant status = guarded->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Qt also reports HTTP statuses such as 404 as errors, so those take the path below with a
    // status and a body.
    if (guarded->error() == QNetworkReply::NoError) {
      HttpTelemetryInterceptor::onResponse(info, status.toInt());
      return;
    }
    std::optional<HttpResponseInfo> response;
    // The status is invalid when no HTTP answer came, as with an unknown host, and the response
    // then stays empty. Peeking leaves the bytes for the reply's owner.
    if (status.isValid()) response = HttpResponseInfo{status.toInt(), bodyValue(guarded->peek(guarded->bytesAvailable()))};
    const std::string kind = failureKind(guarded->error());
    try {
      HttpTelemetryInterceptor::onError(info, response, kind,
                                        LoggedError("QNetworkReply::NetworkError", guarded->errorString().toStdString()));
    } catch (...) {
      // A failed capture must not break the reply's other handlers.
    }
  });
}

}  // namespace tarvano::observability
