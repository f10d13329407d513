#include "core/network/resilient_http.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

#include "core/observability/http_telemetry_hook.h"

namespace tarvano::network {
namespace {

// Enough of a request body for the telemetry's own limit.
constexpr qint64 kBodyPeek = 4096;
constexpr const char* kConnectTimedOut = "tarvanoConnectTimedOut";
constexpr const char* kDeadlinePassed = "tarvanoDeadlinePassed";
// Where a request carries its own whole deadline.
constexpr auto kDeadlineAttribute = static_cast<QNetworkRequest::Attribute>(QNetworkRequest::User + 71);

// Aborts the reply, marked, when it has not finished within ms. abort()
// reports OperationCanceledError; the mark tells a time-out from a cancel.
QTimer* abortWhenDue(QNetworkReply* reply, int ms, const char* mark) {
  auto* timer = new QTimer(reply);
  timer->setSingleShot(true);
  QPointer<QNetworkReply> guarded(reply);
  QObject::connect(timer, &QTimer::timeout, reply, [guarded, mark] {
    if (!guarded || guarded->isFinished()) return;
    guarded->setProperty(mark, true);
    guarded->abort();
  });
  QObject::connect(reply, &QNetworkReply::finished, timer, [timer] { timer->stop(); });
  timer->start(ms);
  return timer;
}

// Aborts the reply when it has not got its request onto a connection in
// time. Once the request is sent (or anything arrives) the watch ends.
void watchConnection(QNetworkReply* reply, int timeoutMs) {
  QTimer* timer = abortWhenDue(reply, timeoutMs, kConnectTimedOut);
  const auto stop = [timer] { timer->stop(); };
  QObject::connect(reply, &QNetworkReply::requestSent, timer, stop);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, timer, stop);
}

// Aborts the reply when it has not finished in time, however steadily
// bytes arrive.
void watchDeadline(QNetworkReply* reply, int deadlineMs) { abortWhenDue(reply, deadlineMs, kDeadlinePassed); }

}  // namespace

ResilientNetworkAccessManager::ResilientNetworkAccessManager(bool withTelemetry, QObject* parent)
    : QNetworkAccessManager(parent), withTelemetry_(withTelemetry) {}

QNetworkReply* ResilientNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                            QIODevice* outgoingData) {
  QNetworkRequest sent(request);
  if (!sent.attribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute).isValid()) {
    sent.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, kIdleConnectionSeconds);
  }
  QByteArray body;
  if (withTelemetry_ && outgoingData && !outgoingData->isSequential()) body = outgoingData->peek(kBodyPeek);
  QNetworkReply* reply = QNetworkAccessManager::createRequest(op, sent, outgoingData);
  if (withTelemetry_) observability::HttpTelemetryHook::watch(reply, body);
  watchConnection(reply, connectTimeoutMs_);
  int deadline = requestDeadlineMs_;
  if (const QVariant own = request.attribute(kDeadlineAttribute); own.isValid() && own.toInt() > 0) {
    deadline = std::min(deadline, own.toInt());
  }
  watchDeadline(reply, deadline);
  return reply;
}

ResilientNetworkAccessManager* ResilientHttp::createHttpClient(QObject* parent) {
  return new ResilientNetworkAccessManager(false, parent);
}

ResilientNetworkAccessManager* ResilientHttp::createDioAdapter(QObject* parent) {
  return new ResilientNetworkAccessManager(true, parent);
}

ResilientNetworkAccessManager* ResilientHttp::createPackageHttpClient(QObject* parent) {
  return createHttpClient(parent);
}

bool ResilientHttp::connectTimedOut(const QNetworkReply* reply) {
  return reply && reply->property(kConnectTimedOut).toBool();
}

bool ResilientHttp::timedOut(const QNetworkReply* reply) {
  return connectTimedOut(reply) || (reply && reply->property(kDeadlinePassed).toBool());
}

void ResilientHttp::setDeadline(QNetworkRequest& request, int ms) { request.setAttribute(kDeadlineAttribute, ms); }

}  // namespace tarvano::network
