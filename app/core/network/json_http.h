#pragma once

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

#include <nlohmann/json.hpp>

#include "app_export.h"

class QNetworkAccessManager;

namespace tarvano::network {

// What a person is told when a request got no answer: the build names no
// server, or the server could not be reached in time.
inline constexpr const char* kServerNotSetUpText =
    "This copy of the app is not set up with a server, so online features are not available.";
inline constexpr const char* kServerUnreachableText =
    "The server cannot be reached right now. Please check your connection and try again later.";
inline constexpr const char* kServerUnreadableText =
    "The server's answer could not be read. Please try again later.";

// What one JSON request came back with. Never a failure: a request that got
// no answer has status 0 and the transport's error text.
struct APP_EXPORT HttpAnswer {
  int status = 0;
  QByteArray body;
  QString transportError;  // empty when an HTTP answer arrived
  bool timedOut = false;
  bool notConfigured = false;  // no web address to send to
  bool tooLarge = false;

  bool hasResponse() const { return status != 0; }
  bool isSuccess() const { return status >= 200 && status < 300; }
  // The body as JSON; a discarded value when it is not JSON.
  nlohmann::ordered_json json() const;
  // The sentence for a person when no answer came (one of the texts above).
  QString noAnswerText() const;
};

struct APP_EXPORT JsonRequest {
  QByteArray verb = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  std::optional<nlohmann::ordered_json> body;  // sent as application/json
  // Without a JSON body: these bytes, with this content type (a form).
  QByteArray rawBody;
  QByteArray rawContentType;
  int timeoutMs = 30000;
  // Answers longer than this are cut off and count as a transport error.
  qint64 maxBodyBytes = 1 << 20;
};

// Sends the request on `http`; the future finishes on the UI thread's event
// loop, never before this call returns. Neither the request body nor the
// answer is logged.
APP_EXPORT QFuture<HttpAnswer> sendJson(QNetworkAccessManager* http, const JsonRequest& request);

}  // namespace tarvano::network
