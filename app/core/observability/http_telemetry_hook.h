#pragma once

#include <QByteArray>
#include <QNetworkReply>

#include <string>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "observability/http_telemetry.h"

class QNetworkRequest;

namespace tarvano::observability {

// Feeds HttpTelemetryInterceptor from Qt Network. Qt has no interceptor
// chain, so the hook only observes: it never alters, delays or reads away a
// request or reply.
class APP_EXPORT HttpTelemetryHook {
 public:
  // Records the request now and its response or failure when the reply
  // finishes. Call it right after creating the reply, before connecting the
  // owner's own handlers, so the response body can still be peeked at.
  static void watch(QNetworkReply* reply, const QByteArray& requestBody = {});

  static HttpRequestInfo requestInfo(const QNetworkRequest& request, const QByteArray& verb,
                                     const QByteArray& body);
  // Empty gives null; a JSON object gives the map; anything else the text.
  static nlohmann::ordered_json bodyValue(const QByteArray& body);
  // The failure kind's text: the NetworkError enumerator ("TimeoutError").
  static std::string failureKind(QNetworkReply::NetworkError error);
  static QByteArray verbOf(const QNetworkReply* reply);
};

}  // namespace tarvano::observability
