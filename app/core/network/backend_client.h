#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "core/network/backend_auth.h"
#include "core/network/json_http.h"

class QNetworkAccessManager;

namespace tarvano::network {

// Where the hosted backend is and the anonymous key its REST interface
// takes. Both come from the build; an empty address means no backend.
struct APP_EXPORT BackendSettings {
  QString url;
  QString anonKey;

  static BackendSettings fromBuild();
  bool isConfigured() const { return !url.trimmed().isEmpty(); }
};

// A failed backend request: what() says why; httpStatus is 0 when no HTTP
// answer came (no connection, time-out, not configured).
class APP_EXPORT BackendError : public std::runtime_error {
 public:
  BackendError(const std::string& message, int httpStatus = 0)
      : std::runtime_error(message), httpStatus_(httpStatus) {}
  int httpStatus() const { return httpStatus_; }

 private:
  int httpStatus_;
};

// Our client of the hosted backend's REST interface. One per process,
// initialised once by the start-up with its HTTP client; sign-in, sessions
// and realtime channels are built on it by the accounts code. UI thread.
class APP_EXPORT BackendClient : public QObject {
  Q_OBJECT

 public:
  // Creates the process-wide client. A second call throws std::logic_error.
  // The client does not own `http`, which must outlive it.
  static BackendClient& initialize(const BackendSettings& settings, QNetworkAccessManager* http);
  // The client, or null before initialize.
  static BackendClient* instance();
  // Tests: forgets the process-wide client.
  static void resetForTesting();

  BackendClient(BackendSettings settings, QNetworkAccessManager* http, QObject* parent = nullptr);

  const BackendSettings& settings() const { return settings_; }
  bool isConfigured() const { return settings_.isConfigured(); }
  // The HTTP client the requests go through; null once it has gone.
  QNetworkAccessManager* http() const;
  // Sign-in, session and its events.
  BackendAuth& auth() { return *auth_; }

  // The rows of `table` with the given columns, at most `limit` of them, as
  // a JSON array. Fails with BackendError when the backend is not
  // configured, cannot be reached, answers with an error, or has not
  // answered within `timeoutMs`.
  QFuture<nlohmann::ordered_json> selectRows(const QString& table, const QString& columns, int limit, int timeoutMs);
  // The same with callbacks; exactly one of them runs, never before this
  // call returns.
  void selectRows(const QString& table, const QString& columns, int limit, int timeoutMs,
                  std::function<void(const nlohmann::ordered_json& rows)> onRows,
                  std::function<void(std::exception_ptr error)> onError);

  // POSTs `body` to the backend function `name` with the bearer token (the
  // anonymous key when empty). Every HTTP status is an answer; no answer in
  // `timeoutMs`, or no backend, is status 0 with the reason.
  QFuture<HttpAnswer> postFunction(const QString& name, const nlohmann::ordered_json& body, const QString& bearer,
                                   int timeoutMs);
  // Inserts one row into `table` as the bearer's user (the anonymous key
  // when empty); answered as postFunction is.
  QFuture<HttpAnswer> insertRow(const QString& table, const nlohmann::ordered_json& row, const QString& bearer,
                                int timeoutMs);

 private:
  QFuture<HttpAnswer> post(const QString& path, const nlohmann::ordered_json& body, const QString& bearer,
                           int timeoutMs, bool minimalReturn);

  BackendSettings settings_;
  QPointer<QNetworkAccessManager> http_;
  BackendAuth* auth_;
};

}  // namespace tarvano::network
