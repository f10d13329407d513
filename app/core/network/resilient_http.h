#pragma once

#include <QNetworkAccessManager>

#include "app_export.h"

class QObject;
class QNetworkReply;
class QNetworkRequest;

namespace tarvano::network {

// An HTTP client whose idle connections are closed after 3 seconds and
// whose connection attempts give up after 15 seconds (the reply is then
// aborted and connectTimedOut(reply) is true). Once connected, a request runs
// as long as its own transfer time-out allows, and never longer than its
// whole deadline: a server that trickles a byte now and then would
// otherwise keep a transfer time-out from ever running out. With
// `withTelemetry`, every request and reply is recorded by
// HttpTelemetryInterceptor.
class APP_EXPORT ResilientNetworkAccessManager : public QNetworkAccessManager {
  Q_OBJECT

 public:
  static constexpr int kIdleConnectionSeconds = 3;
  static constexpr int kConnectTimeoutMs = 15000;
  // The whole deadline of a request that sets none of its own.
  static constexpr int kRequestDeadlineMs = 60000;

  explicit ResilientNetworkAccessManager(bool withTelemetry, QObject* parent = nullptr);

  // Tests: a shorter connection time-out.
  void setConnectTimeoutMs(int ms) { connectTimeoutMs_ = ms; }
  int connectTimeoutMs() const { return connectTimeoutMs_; }
  // Tests: a shorter whole deadline; a request's own deadline
  // (ResilientHttp::setDeadline) applies when it is shorter still.
  void setRequestDeadlineMs(int ms) { requestDeadlineMs_ = ms; }
  int requestDeadlineMs() const { return requestDeadlineMs_; }

 protected:
  QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

 private:
  bool withTelemetry_;
  int connectTimeoutMs_ = kConnectTimeoutMs;
  int requestDeadlineMs_ = kRequestDeadlineMs;
};

// The one factory of the app's HTTP clients. The caller owns the client.
class APP_EXPORT ResilientHttp {
 public:
  // A plain client with the time-outs above.
  static ResilientNetworkAccessManager* createHttpClient(QObject* parent = nullptr);
  // The client of the interceptor-based requests (accounts): the same
  // time-outs, every exchange recorded by the HTTP telemetry.
  static ResilientNetworkAccessManager* createDioAdapter(QObject* parent = nullptr);
  // The basic request and response client handed to the backend client.
  static ResilientNetworkAccessManager* createPackageHttpClient(QObject* parent = nullptr);

  // Whether the reply was aborted because it could not connect in time.
  static bool connectTimedOut(const QNetworkReply* reply);
  // Whether the reply was aborted because it could not connect, or could
  // not finish, in time.
  static bool timedOut(const QNetworkReply* reply);
  // The whole deadline of one request, from the moment it is sent.
  static void setDeadline(QNetworkRequest& request, int ms);
};

}  // namespace tarvano::network
