/*
 * Signs in, refreshes and signs out over HTTP and holds the one current session. The three token
 * grants share tokenRequest(), whose successful answer goes through adopt(): it stores the
 * session, arms the refresh timer and emits the event. When the timer fires, a refresh runs that
 * ends in adopt() again or in a retry with a growing delay. signOut() clears the local state first
 * and raises a counter by which a refresh still under way is recognised as outdated.
 */
#include "core/network/backend_auth.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QDateTime>
#include <QPromise>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include "core/async/future_steps.h"
#include "core/network/json_http.h"
#include "core/secrets/secret_store.h"
#include "features/accounts/auth_protocol.h"

namespace tarvano::network {

namespace {

using Json = nlohmann::ordered_json;

// A missing key and a value that is not a string both give an empty string, which callers treat as
// absent.
QString textOf(const Json& json, const char* key) {
  const auto it = json.find(key);
  return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// An access token is the one thing a session cannot lack. With now = 1000 and expires_in = 3600,
// expiresAt becomes 4600; with neither expiry field it stays 0, meaning unknown.
std::optional<BackendSession> sessionFrom(const Json& json, qint64 now) {
  if (!json.is_object()) return std::nullopt;
  BackendSession session;
  session.accessToken = textOf(json, "access_token");
  if (session.accessToken.isEmpty()) return std::nullopt;
  session.refreshToken = textOf(json, "refresh_token");
  // The lifetime counts from our own clock, so a clock that differs from
  // the server's does not make a fresh session look expired; the absolute
  // mark serves when no lifetime is given (and for a kept session).
  if (json.contains("expires_in") && json["expires_in"].is_number()) {
    session.expiresAt = now + json["expires_in"].get<qint64>();
  } else if (json.contains("expires_at") && json["expires_at"].is_number()) {
    session.expiresAt = json["expires_at"].get<qint64>();
  }
  if (json.contains("user") && json["user"].is_object()) session.userId = textOf(json["user"], "id");
  return session;
}

// Writes the absolute expires_at and no expires_in, so sessionFrom() restores the original expiry
// instead of starting the lifetime anew at every launch.
Json sessionJson(const BackendSession& s) {
  Json json = Json::object();
  json["access_token"] = s.accessToken.toStdString();
  json["refresh_token"] = s.refreshToken.toStdString();
  json["expires_at"] = s.expiresAt;
  json["user"] = Json{{"id", s.userId.toStdString()}};
  return json;
}

// The auth interface's own message: "error_description" (older answers),
// then the usual keys.
std::string authMessage(const HttpAnswer& answer, std::string_view fallback) {
  const Json json = answer.json();
  if (json.is_object() && json.contains("error_description") && json["error_description"].is_string()) {
    return json["error_description"].get<std::string>();
  }
  return accounts::extractError(json, fallback);
}

QByteArray base64Url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

BackendAuth::BackendAuth(QString baseUrl, QString anonKey, QNetworkAccessManager* http, QObject* parent)
    : QObject(parent), baseUrl_(std::move(baseUrl)), anonKey_(std::move(anonKey)), http_(http) {
  now_ = [] { return QDateTime::currentSecsSinceEpoch(); };
  // Single shot, because each refresh arms the next one itself, through adopt() on success or
  // scheduleRetry() on failure.
  refreshTimer_.setSingleShot(true);
  connect(&refreshTimer_, &QTimer::timeout, this, [this] { runScheduledRefresh(); });
}

void BackendAuth::setSessionStore(std::shared_ptr<secrets::SecretStore> store) { store_ = std::move(store); }

std::optional<QString> BackendAuth::accessToken() const {
  if (!session_) return std::nullopt;
  return session_->accessToken;
}

QFuture<void> BackendAuth::restoreSession() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  if (!store_) {
    promise->finish();
    return promise->future();
  }
  async::then<void>(store_->read(QString::fromLatin1(kSessionItem)), this, [this, promise](QFuture<std::optional<QString>> done) {
    std::optional<QString> kept;
    try {
      kept = done.result();
    } catch (...) {
    }
    // Parsing without exceptions turns damaged text into a discarded value, which is not an
    // object, so sessionFrom() rejects it like a missing session.
    const std::optional<BackendSession> session =
        kept ? sessionFrom(Json::parse(kept->toStdString(), nullptr, false), now_()) : std::nullopt;
    if (!session) {
      promise->finish();
      return;
    }
    // Set directly and not through adopt(): the session came from the store, so it is not written
    // back, and no authStateChange is emitted. Callers look at currentSession() once the future
    // finishes.
    session_ = session;
    // With now = 1000, a session ending at 1061 is only scheduled, while one ending at 1060 is
    // refreshed at once. An unknown expiry or an empty refresh token also lands here, and
    // scheduleRefresh() then arms no timer.
    if (session->expiresAt == 0 || session->expiresAt > now_() + kRefreshMarginSeconds ||
        session->refreshToken.isEmpty()) {
      scheduleRefresh();
    } else {
      // The start does not wait on the network: the refresh runs behind the
      // kept session. One that fails keeps it (the backend then answers 401
      // and the sign-in state ends it) and is tried again later.
      pendingRefresh_ = runScheduledRefresh();
    }
    promise->finish();
  });
  return promise->future();
}

QFuture<void> BackendAuth::refreshSettled() const {
  // A default-constructed future is not valid, which covers the case where restoreSession()
  // started no refresh.
  if (pendingRefresh_.isValid() && !pendingRefresh_.isFinished()) return pendingRefresh_;
  return async::done();
}

// The returned future succeeds even when the refresh fails, because the failure is absorbed here
// and turned into a retry. The counter must rise before scheduleRetry(), which derives the delay
// from it; a success resets it through adopt().
QFuture<void> BackendAuth::runScheduledRefresh() {
  refreshTimer_.stop();
  return async::then<void>(refreshSession(), this, [this](QFuture<BackendSession> refreshed) {
    try {
      refreshed.waitForFinished();
    } catch (...) {
      ++failedRefreshes_;
      scheduleRetry();
    }
  });
}

int BackendAuth::refreshDueInMs() const { return refreshTimer_.isActive() ? refreshTimer_.remainingTime() : -1; }

QFuture<BackendSession> BackendAuth::tokenRequest(const QString& grantType, const QByteArray& body,
                                                  AuthEvent::Kind kind) {
  auto promise = std::make_shared<QPromise<BackendSession>>();
  promise->start();
  JsonRequest request;
  request.verb = "POST";
  request.url = QUrl(baseUrl_ + QStringLiteral("/auth/v1/token?grant_type=") + grantType);
  request.headers = {{"apikey", anonKey_.toUtf8()}};
  request.body = Json::parse(body.constData(), body.constData() + body.size());
  request.timeoutMs = kTimeoutMs;
  // A count rather than a look at session_: after a sign-out followed by a new sign-in there is a
  // session again, yet the old refresh must not replace it.
  const quint64 generation = signOuts_;
  async::then<void>(sendJson(http_, request), this, [this, promise, kind, generation](QFuture<HttpAnswer> done) {
    const HttpAnswer answer = done.result();
    if (kind == AuthEvent::Kind::tokenRefreshed && generation != signOuts_) {
      // Signed out while the refresh ran: its session must not come back.
      promise->setException(std::make_exception_ptr(BackendAuthError("No session to refresh")));
    } else if (!answer.hasResponse()) {
      promise->setException(std::make_exception_ptr(BackendAuthError(answer.noAnswerText().toStdString())));
    } else if (!answer.isSuccess()) {
      promise->setException(
          std::make_exception_ptr(BackendAuthError(authMessage(answer, "Sign-in failed"), answer.status)));
    } else if (auto session = sessionFrom(answer.json(), now_())) {
      // Adopted before the result is added, so whoever waits on the future finds the session
      // already current.
      adopt(*session, kind);
      promise->addResult(*session);
    } else {
      promise->setException(std::make_exception_ptr(BackendAuthError(kServerUnreadableText)));
    }
    promise->finish();
  });
  return promise->future();
}

QFuture<BackendSession> BackendAuth::signInWithPassword(const QString& email, const QString& password) {
  const Json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
  return tokenRequest(QStringLiteral("password"), QByteArray::fromStdString(body.dump()), AuthEvent::Kind::signedIn);
}

QFuture<BackendSession> BackendAuth::exchangeCodeForSession(const QString& code) {
  const Json body{{"auth_code", code.toStdString()}, {"code_verifier", codeVerifier_.toStdString()}};
  // Each verifier serves a single exchange; the body above already holds its copy.
  codeVerifier_.clear();
  return tokenRequest(QStringLiteral("pkce"), QByteArray::fromStdString(body.dump()), AuthEvent::Kind::signedIn);
}

QFuture<BackendSession> BackendAuth::refreshSession() {
  // Without a refresh token the answer is a future that has already failed, not a throw, so
  // callers handle every failure in one place.
  const QString refreshToken = session_ ? session_->refreshToken : QString();
  if (refreshToken.isEmpty()) {
    QPromise<BackendSession> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(BackendAuthError("No session to refresh")));
    promise.finish();
    return promise.future();
  }
  const Json body{{"refresh_token", refreshToken.toStdString()}};
  return tokenRequest(QStringLiteral("refresh_token"), QByteArray::fromStdString(body.dump()),
                      AuthEvent::Kind::tokenRefreshed);
}

QUrl BackendAuth::getOAuthSignInUrl(const QString& provider, const QString& redirectTo) {
  static constexpr char kUnreserved[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";
  QByteArray verifier;
  for (int i = 0; i < 64; ++i) {
    // The array size counts the terminating null, so one is subtracted; bounded() excludes its
    // upper limit, which keeps the index on the 66 characters. 64 of them fit the 43 to 128 that
    // PKCE allows.
    verifier.append(kUnreserved[QRandomGenerator::system()->bounded(int(sizeof(kUnreserved) - 1))]);
  }
  // A later call replaces the verifier, so only the code from the latest address can be exchanged.
  codeVerifier_ = QString::fromLatin1(verifier);
  // Only the hash travels in the address; the verifier itself is first sent with the code
  // exchange.
  const QByteArray challenge = base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256));
  QUrl url(baseUrl_ + QStringLiteral("/auth/v1/authorize"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("provider"), provider);
  query.addQueryItem(QStringLiteral("redirect_to"), redirectTo);
  query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
  query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("s256"));
  url.setQuery(query);
  return url;
}

QFuture<void> BackendAuth::signOut() {
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  // Copied before the reset, because the logout request still needs the access token.
  const std::optional<BackendSession> ending = session_;
  session_.reset();
  // Makes the answer of a refresh already sent fail in tokenRequest() instead of bringing the
  // session back.
  ++signOuts_;
  refreshTimer_.stop();
  failedRefreshes_ = 0;
  if (store_) store_->remove(QString::fromLatin1(kSessionItem));
  emit authStateChange(AuthEvent{AuthEvent::Kind::signedOut, std::nullopt});
  // With no session there is nothing to end at the backend, but the signedOut event has been
  // emitted all the same.
  if (!ending) {
    promise->finish();
    return promise->future();
  }
  JsonRequest request;
  request.verb = "POST";
  request.url = QUrl(baseUrl_ + QStringLiteral("/auth/v1/logout"));
  request.headers = {{"apikey", anonKey_.toUtf8()}, {"Authorization", "Bearer " + ending->accessToken.toUtf8()}};
  request.timeoutMs = kTimeoutMs;
  async::then<void>(sendJson(http_, request), this, [promise](QFuture<HttpAnswer> done) {
    const HttpAnswer answer = done.result();
    // A failure here reaches the caller only; the local session stays forgotten.
    if (!answer.isSuccess()) {
      const std::string why = answer.hasResponse() ? authMessage(answer, "Sign-out failed")
                                                   : answer.noAnswerText().toStdString();
      promise->setException(std::make_exception_ptr(BackendAuthError(why, answer.status)));
    }
    promise->finish();
  });
  return promise->future();
}

// The order matters: persist() and scheduleRefresh() both read session_, and listeners are told
// last, so they see the new session with its refresh already scheduled.
void BackendAuth::adopt(const BackendSession& session, AuthEvent::Kind kind) {
  session_ = session;
  persist();
  scheduleRefresh();
  emit authStateChange(AuthEvent{kind, session});
}

void BackendAuth::persist() {
  if (!store_ || !session_) return;
  store_->write(QString::fromLatin1(kSessionItem), QString::fromStdString(sessionJson(*session_).dump()));
}

// With expiresAt = 4600 and now = 1000 the timer gets 4600 - 60 - 1000 = 3540 seconds. A session
// already past its margin waits 30 seconds, and one that lasts very long is refreshed after a day,
// which also keeps the milliseconds within an int.
void BackendAuth::scheduleRefresh() {
  refreshTimer_.stop();
  failedRefreshes_ = 0;
  if (!session_ || session_->expiresAt == 0 || session_->refreshToken.isEmpty()) return;
  const qint64 inSeconds = session_->expiresAt - kRefreshMarginSeconds - now_();
  refreshTimer_.start(int(std::clamp<qint64>(inSeconds, kMinRefreshDelaySeconds, 24 * 3600) * 1000));
}

// The caller has already counted the failure, so the first retry waits 60 seconds, then 120, 240,
// 480 and 960; the sixth would be 1920 and is cut to 1800. Doubling stops at the limit, so a long
// run of failures cannot overflow. After a sign-out there is no session and no retry is armed.
void BackendAuth::scheduleRetry() {
  refreshTimer_.stop();
  if (!session_ || session_->refreshToken.isEmpty()) return;
  qint64 seconds = kMinRefreshDelaySeconds;
  for (int i = 0; i < failedRefreshes_ && seconds < kMaxRefreshBackoffSeconds; ++i) seconds *= 2;
  refreshTimer_.start(int(std::min<qint64>(seconds, kMaxRefreshBackoffSeconds) * 1000));
}

}  // namespace tarvano::network
