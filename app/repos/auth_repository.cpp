/*
 * Carries each account operation as one HTTP call to a backend function or one call of the backend
 * client's sign-in, and returns a future whose failure is an exception. Function calls are built
 * by request(), sent with network::sendJson and judged by status in a continuation; signup then
 * chains a password sign-in to get a token. The browser sign-in comes in two halves:
 * startDesktopOAuth leaves a promise in oauthWait_, and the callback, the timer, a newer sign-in
 * or the destructor settles it through endOAuthWait. displayText turns the resulting exceptions
 * into sentences for a screen.
 */
#include "repos/auth_repository.h"

#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrlQuery>

#include "core/async/future_steps.h"
#include "core/network/backend_client.h"
#include "core/network/json_http.h"
#include "core/observability/startup_trace.h"
#include "features/accounts/auth_protocol.h"
#include "observability/app_logger.h"

namespace tarvano::accounts {

using network::HttpAnswer;
using observability::AppLogger;
using observability::StartupTrace;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kTag = "auth";

std::string bodyText(const HttpAnswer& answer) { return answer.body.toStdString(); }

// Being [[noreturn]], it can end a lambda that must return a value, as in softDeleteAccount, with
// no return after it.
[[noreturn]] void failWith(const std::string& message) { throw AccountException(message); }

// The 2xx rule: 200 succeeds; another 2xx, a refused call and a call without
// an answer fail with the body's message or the fallback.
void expect200(const HttpAnswer& answer, const char* fallback) {
  if (answer.status == 200) return;
  // Asked before the body is read: without an answer there is no server message to extract, so the
  // reason of the missing answer is told instead of the fallback.
  if (!answer.hasResponse()) failWith(answer.noAnswerText().toStdString());
  failWith(extractErrorFromBody(bodyText(answer), fallback));
}

// The rule that reads every answer below 500: `ok` statuses succeed, the
// others fail with the body's message or the fallback.
void expectBelow500(const HttpAnswer& answer, std::initializer_list<int> ok, const char* fallback) {
  // Only membership in ok counts: with {200, 201} a 201 returns here, though expect200 would fail
  // it, while a 204 and a 404 both go on to the throw.
  for (const int status : ok) {
    if (answer.status == status) return;
  }
  if (!answer.hasResponse()) failWith(answer.noAnswerText().toStdString());
  failWith(extractErrorFromBody(bodyText(answer), fallback));
}

// The code requests, the code check, signup, login and password reset pass the address through
// here, so one address typed in two ways reaches the backend in the same form at each step.
QString normalized(const QString& email) { return QString::fromStdString(normalizeEmail(email.toStdString())); }

// Marks "<label> took <ms>ms" in the start-up trace when it goes.
struct TraceTimer {
  // The clock starts at construction, and the mark is written by the call of finish().
  explicit TraceTimer(std::string label) : label(std::move(label)) { clock.start(); }
  void finish() const { StartupTrace::mark(label + " took " + std::to_string(clock.elapsed()) + "ms"); }
  std::string label;
  QElapsedTimer clock;
};

}  // namespace

// The base class is initialised before the members, so what() is built from body while it is still
// whole; only then is body moved into body_.
TransientAuthException::TransientAuthException(int statusCode, std::string body)
    : std::runtime_error("TransientAuthException(statusCode: " + std::to_string(statusCode) + ", body: " + body + ")"),
      statusCode_(statusCode),
      body_(std::move(body)) {}

namespace {
// A failure always reads as one: a blank message gives the general sentence.
QString nonBlank(const char* message, const QString& general) {
  // Trimming serves the test alone; a message that has text is returned with its spaces as they
  // were.
  const QString text = QString::fromUtf8(message);
  return text.trimmed().isEmpty() ? general : text;
}
}  // namespace

QString displayText(const std::exception_ptr& error) {
  const QString general = QString::fromLatin1(kSomethingWentWrongText);
  // std::rethrow_exception must not be given a null pointer, so that case is answered before the
  // try.
  if (!error) return general;
  try {
    std::rethrow_exception(error);
  } catch (const AccountException& e) {
    return nonBlank(e.what(), general);
  } catch (const network::BackendAuthError& e) {
    return nonBlank(e.what(), general);
  } catch (const AuthExpiredException&) {
    // The what() of this exception is just its type name, so a fixed sentence stands in for it.
    return QString::fromLatin1(kSessionEndedText);
  } catch (const TransientAuthException& e) {
    // Without an answer the body holds the sentence of why none came.
    return e.statusCode() == 0 && !e.body().empty() ? QString::fromStdString(e.body())
                                                    : QString::fromLatin1(kProfileUnavailableText);
  } catch (...) {
    // Takes, for one, the std::invalid_argument that getUser throws when the profile is not a JSON
    // object.
    return general;
  }
}

// One browser sign-in in progress: the promise that startDesktopOAuth chains the code exchange on,
// and the timer that limits the wait. endOAuthWait stops the timer and settles the promise, once.
struct AuthRepository::OAuthWait {
  QPromise<QString> code;
  QTimer timer;
};

// Both clients are kept as QPointers and not owned. They read as null once deleted, which is why
// the methods test backend_ before they use it.
AuthRepository::AuthRepository(network::BackendClient* backend, QNetworkAccessManager* http, QObject* parent)
    : QObject(parent), backend_(backend), http_(http) {
  opener_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

AuthRepository::~AuthRepository() {
  // Gives a sign-in that is still waiting an error that says why it ended, rather than dropping
  // its promise unfinished.
  if (oauthWait_) endOAuthWait(std::make_exception_ptr(AccountException("The sign-in was cancelled.")), {});
}

// Joins the parts as they are: "auth/profile" becomes the base followed by
// /functions/v1/auth/profile, so the configured url must not end in a slash. Without a backend
// client the base is empty and the address has no host.
QUrl AuthRepository::functionUrl(const char* path) const {
  const QString base = backend_ ? backend_->settings().url : QString();
  return QUrl(base + QStringLiteral("/functions/v1/") + QLatin1String(path));
}

namespace {

// Picks the verb from what is given: a body or a token makes a POST, neither makes a GET. An empty
// token means no Authorization header at all.
network::JsonRequest request(QUrl url, std::optional<Json> body, const QString& token = {}) {
  network::JsonRequest r;
  r.verb = body || !token.isEmpty() ? "POST" : "GET";
  r.url = std::move(url);
  r.body = std::move(body);
  r.timeoutMs = AuthRepository::kTimeoutMs;
  if (!token.isEmpty()) r.headers.append({"Authorization", "Bearer " + token.toUtf8()});
  return r;
}

}  // namespace

QFuture<models::AstrologyUserPtr> AuthRepository::getUser(const QString& token) {
  AppLogger::d("Getting user from server", kTag);
  network::JsonRequest r = request(functionUrl("auth/profile"), std::nullopt, token);
  // The token has made request() choose POST, but the profile is read with GET, so the verb is set
  // again here.
  r.verb = "GET";
  return async::then<models::AstrologyUserPtr>(
      network::sendJson(http_, r), this, [](QFuture<HttpAnswer> done) -> models::AstrologyUserPtr {
        const HttpAnswer answer = done.result();
        // Tested before the 401: a missing answer or a 5xx says nothing about the session, so it
        // must not end it. A 503, for example, becomes a TransientAuthException with status 503.
        if (!answer.hasResponse() || answer.status >= 500) {
          const std::string why = answer.hasResponse()
                                      ? "The server answered with status " + std::to_string(answer.status)
                                      : answer.transportError.toStdString();
          AppLogger::d(why, kTag);
          // The two texts differ on purpose of use: the log has the raw transport error, while the
          // exception carries noAnswerText(), which displayText shows as it stands when the status
          // is 0.
          throw TransientAuthException(answer.status,
                                       answer.hasResponse() ? why : answer.noAnswerText().toStdString());
        }
        if (answer.status == 401) throw AuthExpiredException();
        // The remaining statuses, a 404 or even a 204, also count as transient and keep the body;
        // only a 401 means that the user must sign in again.
        if (answer.status != 200) throw TransientAuthException(answer.status, bodyText(answer));
        const Json json = answer.json();
        if (!json.is_object()) throw std::invalid_argument("The profile answer is not a JSON object");
        models::AstrologyUserPtr user = models::AstrologyUser::fromJson(json);
        AppLogger::d("User fetched successfully", kTag);
        return user;
      });
}

QFuture<void> AuthRepository::sendOTP(const QString& email) {
  const Json body{{"email", normalized(email).toStdString()}};
  return async::then<void>(network::sendJson(http_, request(functionUrl("auth/otpgen-signup"), body)), this,
                           [](QFuture<HttpAnswer> done) {
                             expect200(done.result(), "Failed to Send OTP");
                             AppLogger::d("OTP sent successfully", kTag);
                           });
}

// The future yields true or fails; it does not yield false. A wrong code therefore has to be
// handled as an AccountException, not as a result.
QFuture<bool> AuthRepository::verifyOTP(const QString& email, const QString& otp) {
  const Json body{{"email", normalized(email).toStdString()}, {"otp", otp.toStdString()}};
  return async::then<bool>(network::sendJson(http_, request(functionUrl("auth/email-verify-otp"), body)), this,
                           [](QFuture<HttpAnswer> done) {
                             expect200(done.result(), "Failed to Verify OTP");
                             AppLogger::d("OTP verified successfully", kTag);
                             return true;
                           });
}

// Works in two steps: the signup function takes the new account, then a password sign-in with the
// same address obtains the token. If the second step fails, the signup call has already succeeded,
// so a failed future does not mean that no account was made.
QFuture<QString> AuthRepository::signupWithSupabase(const QString& email, const QString& password,
                                                    const QString& displayName, const QString& otp) {
  const QString address = normalized(email);
  const Json body{{"email", address.toStdString()},
                  {"password", password.toStdString()},
                  {"displayName", displayName.toStdString()},
                  {"otp", otp.toStdString()}};
  // The answer arrives later, when this object may be gone. The continuation tests self, and the
  // client behind it, before it starts the sign-in.
  QPointer<AuthRepository> self(this);
  return async::then<QString>(
      network::sendJson(http_, request(functionUrl("auth/signup-supabase"), body)), this,
      [self, address, password](QFuture<HttpAnswer> done) -> QFuture<QString> {
        const HttpAnswer answer = done.result();
        if (!answer.isSuccess()) {
          AppLogger::d("Signup error: " + bodyText(answer), kTag);
          if (!answer.hasResponse()) failWith(answer.noAnswerText().toStdString());
          failWith(extractErrorFromBody(bodyText(answer), "Failed to signup"));
        }
        if (!self || !self->backend_) failWith("Failed to signup");
        return async::then<QString>(self->backend_->auth().signInWithPassword(address, password), self,
                                    [](QFuture<network::BackendSession> signedIn) {
                                      try {
                                        const network::BackendSession session = signedIn.result();
                                        // An empty token must not leave here as a success:
                                        // request() would drop the Authorization header for it,
                                        // and later calls would go out unsigned.
                                        if (session.accessToken.isEmpty()) failWith("Failed to signup");
                                        return session.accessToken;
                                      } catch (const network::BackendAuthError& e) {
                                        AppLogger::d(std::string("Supabase signin-after-signup error: ") + e.what(),
                                                     kTag);
                                        // Keeps the backend's words but changes the type, so
                                        // callers meet an AccountException. A throw from one
                                        // handler is not caught by the handlers beside it, so this
                                        // goes straight to the future.
                                        failWith(e.what());
                                      } catch (const AccountException&) {
                                        throw;
                                      } catch (...) {
                                        failWith("Failed to signup");
                                      }
                                    });
      });
}

QFuture<QString> AuthRepository::loginWithSupabase(const QString& email, const QString& password) {
  // Reported through the future, not thrown, so callers have one place to handle failures.
  if (!backend_) return async::failed<QString>(std::make_exception_ptr(AccountException(network::kServerNotSetUpText)));
  return async::then<QString>(backend_->auth().signInWithPassword(normalized(email), password), this,
                              [](QFuture<network::BackendSession> signedIn) {
                                try {
                                  const network::BackendSession session = signedIn.result();
                                  if (session.accessToken.isEmpty()) failWith("Failed to login");
                                  return session.accessToken;
                                } catch (const network::BackendAuthError& e) {
                                  AppLogger::d(std::string("Supabase login error: ") + e.what(), kTag);
                                  failWith(e.what());
                                } catch (const AccountException&) {
                                  // Passes on the empty-token failure from the try block.
                                  // AccountException is a std::exception too, so without this
                                  // clause the next one would log it and throw it anew.
                                  throw;
                                } catch (const std::exception& e) {
                                  AppLogger::d(std::string("Login error: ") + e.what(), kTag);
                                  failWith("Failed to login");
                                }
                              });
}

QFuture<void> AuthRepository::sendResetOtp(const QString& email) {
  // Uses the same function as sendOTP; the purpose field is what tells a reset request from a
  // signup one.
  const Json body{{"email", normalized(email).toStdString()}, {"purpose", "reset"}};
  return async::then<void>(network::sendJson(http_, request(functionUrl("auth/otpgen-signup"), body)), this,
                           [](QFuture<HttpAnswer> done) { expect200(done.result(), "Failed to send OTP"); });
}

QFuture<void> AuthRepository::resetPassword(const QString& email, const QString& otp, const QString& newPassword) {
  const Json body{{"email", normalized(email).toStdString()},
                  {"otp", otp.toStdString()},
                  {"newPassword", newPassword.toStdString()}};
  return async::then<void>(network::sendJson(http_, request(functionUrl("auth/reset-password"), body)), this,
                           [](QFuture<HttpAnswer> done) {
                             expectBelow500(done.result(), {200, 201}, "Failed to reset password");
                           });
}

// Needs the session's token as well as the emailed code: the token travels in the Authorization
// header, the rest in the body.
QFuture<void> AuthRepository::linkAccount(const QString& email, const QString& otp, const QString& password,
                                          const QString& token) {
  const Json body = linkAccountBody(email.toStdString(), otp.toStdString(), password.toStdString());
  return async::then<void>(network::sendJson(http_, request(functionUrl("auth/link-account"), body, token)), this,
                           [](QFuture<HttpAnswer> done) {
                             expectBelow500(done.result(), {200, 201}, "Failed to link account");
                           });
}

// Sends no body, so it is the token that makes request() choose POST; the token must not be empty.
// As with verifyOTP, the result is true or an exception.
QFuture<bool> AuthRepository::softDeleteAccount(const QString& token) {
  return async::then<bool>(
      network::sendJson(http_, request(functionUrl("auth/soft-delete"), std::nullopt, token)), this,
      [](QFuture<HttpAnswer> done) {
        const HttpAnswer answer = done.result();
        if (answer.status == 200) {
          AppLogger::d("Account deleted successfully", kTag);
          return true;
        }
        AppLogger::d("Failed to delete account: " + bodyText(answer), kTag);
        if (!answer.hasResponse()) failWith(answer.noAnswerText().toStdString());
        failWith(extractMsg(bodyText(answer), "Failed to delete account"));
      });
}

QFuture<void> AuthRepository::startGoogleOAuth() { return startDesktopOAuth(QStringLiteral("google")); }

QFuture<void> AuthRepository::startAppleOAuth() { return startDesktopOAuth(QStringLiteral("apple")); }

// The order matters: the older wait is ended first, then the new one is stored and its timer
// started, and only then is the browser opened, so a callback finds its wait however soon it
// comes. The exchange is chained last, which loses nothing because the future keeps an outcome
// that is already there.
QFuture<void> AuthRepository::startDesktopOAuth(const QString& provider) {
  if (!backend_ || !backend_->isConfigured()) {
    return async::failed<void>(std::make_exception_ptr(network::BackendAuthError(network::kServerNotSetUpText)));
  }
  // A sign-in still waiting for its callback is given up: only the newest
  // one can receive it.
  if (oauthWait_) endOAuthWait(std::make_exception_ptr(network::BackendAuthError("The sign-in was cancelled.")), {});
  const QUrl address = backend_->auth().getOAuthSignInUrl(provider, QString::fromLatin1(kOAuthRedirect));
  StartupTrace::mark("oauth: opening browser");
  auto wait = std::make_shared<OAuthWait>();
  wait->code.start();
  QFuture<QString> code = wait->code.future();
  oauthWait_ = wait;
  // Without a time limit a browser closed by the user would leave the
  // sign-in pages busy for good.
  wait->timer.setSingleShot(true);
  connect(&wait->timer, &QTimer::timeout, this, [this, wait] {
    // Compares identity, not just presence: a timeout may end only the sign-in it was started for,
    // not a newer one that has taken its place.
    if (oauthWait_ == wait) {
      endOAuthWait(std::make_exception_ptr(network::BackendAuthError("The browser sign-in timed out.")), {});
    }
  });
  wait->timer.start(browserWaitMs_);
  if (!opener_ || !opener_(address)) {
    // Ends the wait at once instead of after the full limit, three minutes by default. There is no
    // early return: the future already holds this error, and the continuation below passes it on.
    endOAuthWait(std::make_exception_ptr(network::BackendAuthError("The browser could not be opened.")), {});
  }
  auto roundTrip = std::make_shared<TraceTimer>("oauth: browser round trip");
  QPointer<AuthRepository> self(this);
  return async::then<void>(code, this, [self, roundTrip](QFuture<QString> received) -> QFuture<void> {
    // Comes before result(), which throws after a timeout or a cancelled sign-in, so the time is
    // marked for those endings too.
    roundTrip->finish();
    const QString value = received.result();
    if (!self || !self->backend_) throw network::BackendAuthError("The sign-in was cancelled.");
    auto exchange = std::make_shared<TraceTimer>("oauth: exchangeCodeForSession");
    return async::then<void>(self->backend_->auth().exchangeCodeForSession(value), self,
                             [exchange](QFuture<network::BackendSession> session) {
                               exchange->finish();
                               // The session is already finished here; the call is made because it
                               // rethrows a stored exception. Without it a failed exchange would
                               // end as a successful sign-in.
                               session.waitForFinished();
                             });
  });
}

bool AuthRepository::completeOAuth(const QUrl& callback) {
  // An address of another scheme leaves the wait untouched. A callback that comes after the
  // timeout finds no wait and gets false.
  if (!oauthWait_ || callback.scheme() != QLatin1String(kOAuthScheme)) return false;
  std::vector<std::pair<std::string, std::string>> query;
  // Full decoding turns escapes such as %2F back into the characters they stand for, so the code
  // is exchanged in its plain form.
  for (const auto& [key, value] : QUrlQuery(callback).queryItems(QUrl::FullyDecoded)) {
    query.emplace_back(key.toStdString(), value.toStdString());
  }
  const OAuthCallback read = readOAuthCallback(query);
  if (read.error) {
    endOAuthWait(std::make_exception_ptr(network::BackendAuthError(*read.error)), {});
  } else {
    // Relies on readOAuthCallback setting code whenever it leaves error empty.
    endOAuthWait(nullptr, QString::fromStdString(*read.code));
  }
  // True even when the callback carried an error: the address was meant for this sign-in and has
  // been used up.
  return true;
}

// The single way a wait ends. An error wins over code, which is then ignored, and a call with
// nothing waiting does nothing.
void AuthRepository::endOAuthWait(std::exception_ptr error, const QString& code) {
  // Taken out of the member before the promise is settled: finishing it can set off code that
  // starts another sign-in, which must find oauthWait_ empty and keep the wait it stores there.
  const std::shared_ptr<OAuthWait> wait = std::move(oauthWait_);
  oauthWait_.reset();
  if (!wait) return;
  wait->timer.stop();
  if (error) {
    wait->code.setException(error);
  } else {
    wait->code.addResult(code);
  }
  // Comes after the outcome is set, since finishing is what lets the chained exchange run.
  wait->code.finish();
}

}  // namespace tarvano::accounts
