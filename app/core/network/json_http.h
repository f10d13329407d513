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

// What one JSON request came back with. Never a failure: a request that got
// no answer has status 0 and the transport's error text.
struct APP_EXPORT HttpAnswer {
  int status = 0;
  QByteArray body;
  QString transportError;  // empty when an HTTP answer arrived
  bool timedOut = false;

  bool hasResponse() const { return status != 0; }
  bool isSuccess() const { return status >= 200 && status < 300; }
  // The body as JSON; a discarded value when it is not JSON.
  nlohmann::ordered_json json() const;
};

struct APP_EXPORT JsonRequest {
  QByteArray verb = "GET";
  QUrl url;
  QList<QPair<QByteArray, QByteArray>> headers;
  std::optional<nlohmann::ordered_json> body;  // sent as application/json
  int timeoutMs = 30000;
  // Answers longer than this are cut off and count as a transport error.
  qint64 maxBodyBytes = 1 << 20;
};

// Sends the request on `http`; the future finishes on the UI thread's event
// loop, never before this call returns. Neither the request body nor the
// answer is logged.
APP_EXPORT QFuture<HttpAnswer> sendJson(QNetworkAccessManager* http, const JsonRequest& request);

}  // namespace tarvano::network
