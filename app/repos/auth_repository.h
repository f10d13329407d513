#pragma once

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app_export.h"
#include "features/accounts/auth_protocol.h"
#include "models/user_records.h"

class QNetworkAccessManager;

namespace tarvano::network {
class BackendClient;
}

namespace tarvano::accounts {

// The profile function answered 401: the session is over.
class APP_EXPORT AuthExpiredException : public std::exception {
 public:
  const char* what() const noexcept override { return "AuthExpiredException"; }
};

// Any other failure of the profile function; statusCode is 0 without an
// answer.
class APP_EXPORT TransientAuthException : public std::runtime_error {
 public:
  TransientAuthException(int statusCode, std::string body);
  int statusCode() const { return statusCode_; }
  const std::string& body() const { return body_; }

 private:
  int statusCode_;
  std::string body_;
};

// A failed account operation: what() is a message for the user (the
// backend's own words or a sentence of ours).
class APP_EXPORT AccountException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text a failure shows as on a screen: the message of an account or
// sign-in failure, a sentence for the profile call's failures, and a
// general sentence for anything else (whose text is for developers).
APP_EXPORT QString displayText(const std::exception_ptr& error);

// The redirect of the browser sign-in and its scheme.
inline constexpr const char* kOAuthRedirect = "com.orvelle.tarvanoastrology://login-callback";
inline constexpr const char* kOAuthScheme = "com.orvelle.tarvanoastrology";

// The gateway to the backend's account functions ("/functions/v1/...") and
// to the client's password and browser sign-in. Holds no state beyond its
// HTTP client and the one browser sign-in that may be waiting for its
// callback. UI thread.
class APP_EXPORT AuthRepository : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTimeoutMs = 30000;
  // How long a browser sign-in waits for its callback.
  static constexpr int kBrowserWaitMs = 180000;

  using UrlOpener = std::function<bool(const QUrl&)>;

  // `http` is the client of the function calls (not owned); the backend
  // client gives the address and the sign-in.
  AuthRepository(network::BackendClient* backend, QNetworkAccessManager* http, QObject* parent = nullptr);
  ~AuthRepository() override;

  QFuture<models::AstrologyUserPtr> getUser(const QString& token);
  QFuture<void> sendOTP(const QString& email);
  QFuture<bool> verifyOTP(const QString& email, const QString& otp);
  // The access token of the new session.
  QFuture<QString> signupWithSupabase(const QString& email, const QString& password, const QString& displayName,
                                      const QString& otp);
  QFuture<QString> loginWithSupabase(const QString& email, const QString& password);
  QFuture<void> sendResetOtp(const QString& email);
  QFuture<void> resetPassword(const QString& email, const QString& otp, const QString& newPassword);
  QFuture<void> linkAccount(const QString& email, const QString& otp, const QString& password, const QString& token);
  QFuture<bool> softDeleteAccount(const QString& token);

  // The browser sign-ins: open the provider's page, wait for the callback
  // (completeOAuth) and exchange its code for the backend session.
  QFuture<void> startGoogleOAuth();
  QFuture<void> startAppleOAuth();
  // Hands over an address of the callback scheme. Returns whether a browser
  // sign-in was waiting for it.
  bool completeOAuth(const QUrl& callback);
  bool isWaitingForOAuth() const { return static_cast<bool>(oauthWait_); }

  // How the browser is opened (the desktop's default handler unless set).
  void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }
  // Tests: a shorter wait for the callback.
  void setBrowserWaitMs(int ms) { browserWaitMs_ = ms; }

  network::BackendClient* backend() const { return backend_; }

 private:
  struct OAuthWait;
  QFuture<void> startDesktopOAuth(const QString& provider);
  void endOAuthWait(std::exception_ptr error, const QString& code);
  QUrl functionUrl(const char* path) const;

  QPointer<network::BackendClient> backend_;
  QPointer<QNetworkAccessManager> http_;
  UrlOpener opener_;
  int browserWaitMs_ = kBrowserWaitMs;
  std::shared_ptr<OAuthWait> oauthWait_;
};

}  // namespace tarvano::accounts
