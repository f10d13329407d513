#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

#include "app_export.h"

class QNetworkAccessManager;

namespace tarvano::secrets {
class SecretStore;
}

namespace tarvano::network {

// The backend's session: what its sign-in answers hold.
struct APP_EXPORT BackendSession {
  QString accessToken;
  QString refreshToken;
  qint64 expiresAt = 0;  // seconds since the epoch; 0 when unknown
  QString userId;
};

// A refused or failed sign-in of the backend's auth interface; what() is
// the backend's own message.
class APP_EXPORT BackendAuthError : public std::runtime_error {
 public:
  explicit BackendAuthError(const std::string& message, int status = 0)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

struct APP_EXPORT AuthEvent {
  enum class Kind { signedIn, signedOut, tokenRefreshed };
  Kind kind = Kind::signedIn;
  std::optional<BackendSession> session;
};

// The backend's auth interface: password and OAuth (PKCE) sign-in, sign-out,
// the current session, which it keeps in the secret store and refreshes
// before it expires, and the events of its changes. UI thread.
class APP_EXPORT BackendAuth : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimeoutMs = 30000;
  // The session is refreshed this long before it expires.
  static constexpr int kRefreshMarginSeconds = 60;
  // ... but never sooner than this from now: a short session, or a clock
  // that runs ahead, must not make the refresh run again and again.
  static constexpr int kMinRefreshDelaySeconds = 30;
  // After failed refreshes the next waits twice as long each time, up to
  // this.
  static constexpr int kMaxRefreshBackoffSeconds = 1800;
  static constexpr const char* kSessionItem = "backend_session";

  BackendAuth(QString baseUrl, QString anonKey, QNetworkAccessManager* http, QObject* parent = nullptr);

  // Where the session is kept between runs; without one it lives in memory.
  void setSessionStore(std::shared_ptr<secrets::SecretStore> store);
  // Reads the kept session. One that expires soon (or has expired) is
  // taken as it is and refreshed behind it: the future does not wait for
  // the network. A failed read leaves the client without a session.
  QFuture<void> restoreSession();
  // Finishes when the refresh that restoreSession started has ended (at
  // once when none runs); never fails.
  QFuture<void> refreshSettled() const;

  const std::optional<BackendSession>& currentSession() const { return session_; }
  // The current session's access token, or none.
  std::optional<QString> accessToken() const;

  QFuture<BackendSession> signInWithPassword(const QString& email, const QString& password);
  // Forgets the local session at once (and tells signedOut), then asks the
  // backend to end it; the future fails when the backend could not be told.
  QFuture<void> signOut();

  // The provider's sign-in address with a fresh PKCE challenge; the
  // verifier stays here for exchangeCodeForSession.
  QUrl getOAuthSignInUrl(const QString& provider, const QString& redirectTo);
  QFuture<BackendSession> exchangeCodeForSession(const QString& code);
  QFuture<BackendSession> refreshSession();

  // What the refresh timer runs: a refresh whose failure puts the next
  // try further off.
  QFuture<void> runScheduledRefresh();
  // How long until the scheduled refresh, or -1 when none is scheduled.
  int refreshDueInMs() const;

  // Tests: the clock of expiry decisions, in seconds since the epoch.
  void setClockForTesting(std::function<qint64()> now) { now_ = std::move(now); }

 Q_SIGNALS:
  void authStateChange(const tarvano::network::AuthEvent& event);

 private:
  QFuture<BackendSession> tokenRequest(const QString& grantType, const QByteArray& body, AuthEvent::Kind kind);
  void adopt(const BackendSession& session, AuthEvent::Kind kind);
  void persist();
  void scheduleRefresh();
  void scheduleRetry();

  QString baseUrl_;
  QString anonKey_;
  QPointer<QNetworkAccessManager> http_;
  std::shared_ptr<secrets::SecretStore> store_;
  std::optional<BackendSession> session_;
  QString codeVerifier_;
  QTimer refreshTimer_;
  int failedRefreshes_ = 0;
  quint64 signOuts_ = 0;
  QFuture<void> pendingRefresh_;
  std::function<qint64()> now_;
};

}  // namespace tarvano::network
