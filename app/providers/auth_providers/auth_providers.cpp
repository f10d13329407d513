/*
 * Holds the app's sign-in state and moves it through start-up, password, code and browser
 * sign-ins, account linking, sign-out and deletion. A sign-in yields a token, the token fetches
 * the profile, and the profile goes to its box, the token to the secret store and both to the
 * published user. Long steps note the session number before a call and drop the answer if another
 * session has begun meanwhile. Leaving an account ends the backend session, clears local data and
 * collects the steps that failed. The local user profile and the device identity are kept beside
 * this, each with its own box.
 */
#include "providers/auth_providers/auth_providers.h"

#include <atomic>

#include <QTimer>

#include "core/async/future_steps.h"
#include "core/network/backend_client.h"
#include "core/network/resilient_http.h"
#include "core/observability/startup_trace.h"
#include "core/secrets/secret_store.h"
#include "features/accounts/auth_protocol.h"
#include "features/calendar_crm/pooja_diary.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/auth_providers/account_cleanup.h"
#include "providers/custom_place_provider.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "providers/store/pending_payment.h"
#include "providers/store/store_providers.h"
#include "repos/auth_repository.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"
#include "text/ids.h"

namespace tarvano::accounts {

using models::AstrologyUser;
using models::AstrologyUserPtr;
using observability::AppLogger;
using observability::StartupTrace;
using observability::Telemetry;
using providers::Ref;

namespace {

constexpr const char* kTag = "auth";

// The OAuth attempts whose state still exists (AuthNotifier::liveOAuthWaiters).
std::atomic<int> liveOAuthWaiterCount{0};

// A box of any kind needs an adapter for each record type it holds, so the in-memory boxes get the
// adapters of both profile types.
std::shared_ptr<const storage::TypeRegistry> userRecordRegistry() {
  auto registry = std::make_shared<storage::TypeRegistry>();
  registry->registerAdapter(models::userRecordAdapter(models::AstrologyUserAdapter::kTypeId));
  registry->registerAdapter(models::userRecordAdapter(models::UserModelAdapter::kTypeId));
  return registry;
}

// The exception's own text, for the developer log and reports only.
std::string errorText(const std::exception_ptr& error) {
  // Texts meant for the user go through displayText instead.
  return observability::LoggedError::fromException(error).text;
}

// What a sign-in whose profile step failed tells the user: why no answer
// came, or that the account could not be loaded.
QString profileFailureText(const std::exception_ptr& error) {
  // An exception_ptr can only be examined by rethrowing it. A TransientAuthException with status 0
  // keeps its own text; one with status 503, say, leaves the handler without returning and gets
  // the general sentence below, as any other exception does.
  try {
    std::rethrow_exception(error);
  } catch (const TransientAuthException& e) {
    if (e.statusCode() == 0) return displayText(error);
  } catch (...) {
  }
  return QString::fromLatin1(kSignInUndoneText);
}

// Tells whether the stored exception is an E or derived from it, by rethrowing it and seeing which
// handler takes it. The pointer must not be null, since rethrowing a null exception_ptr is
// undefined; refreshProfile therefore tests the failure before it asks.
template <class E>
bool holds(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const E&) {
    return true;
  } catch (...) {
    return false;
  }
}

// What an answer of a session that ended before it came is taken as.
struct SessionEnded : std::runtime_error {
  SessionEnded() : std::runtime_error("the session ended before its answer came") {}
};

void capture(const std::exception_ptr& error, const char* hint) {
  observability::LoggedError logged{"Exception", errorText(error)};
  AppLogger::unawaitedCapture([logged, hint] {
    Telemetry::captureException(logged, {}, hint, nullptr, observability::ServiceLevel::error);
  });
}

}  // namespace

const char* authStateName(AuthState state) {
  switch (state) {
    case AuthState::unknown: return "unknown";
    case AuthState::unauthenticated: return "unauthenticated";
    case AuthState::authenticated: return "authenticated";
    case AuthState::otpSent: return "otpSent";
  }
  // Reached only by a value that matches none of the cases above.
  return "unknown";
}

// The pointer is not owned here and may be null. The users below check it and then carry on as if
// there were no backend session.
const providers::Provider<network::BackendClient*> backendClientProvider(
    "backendClientProvider", [](Ref&) { return network::BackendClient::instance(); });

// The default keeps secrets in memory only, so a token written to it is gone when the process
// ends; wireAccounts puts the device's store in its place.
const providers::Provider<std::shared_ptr<secrets::SessionSecretStore>> secretStoreProvider(
    "secretStoreProvider",
    [](Ref&) { return std::make_shared<secrets::SessionSecretStore>(std::make_shared<secrets::MemorySecretStore>()); });

const providers::Provider<std::shared_ptr<storage::Box>> astrologyUserBoxProvider(
    "astrologyUserBoxProvider", [](Ref&) { return storage::makeMemoryBox(kAstrologyUserBox, storage::BoxKind::any(),
                                                                         userRecordRegistry()); });

const providers::Provider<std::shared_ptr<storage::Box>> userBoxProvider(
    "userBoxProvider",
    [](Ref&) { return storage::makeMemoryBox(kUserBox, storage::BoxKind::any(), userRecordRegistry()); });

const providers::Provider<PurgeTargets> purgeTargetsProvider("purgeTargetsProvider", [](Ref& ref) {
  // Without the store only the boxes of the providers are known.
  PurgeTargets targets;
  // The lookup reads each box provider only when its name is asked for, so building the targets
  // creates no box. It keeps a plain pointer to the container and must not be used after it. An
  // unknown name gives nullptr, and storeBox and deleteFromDisk stay unset here.
  providers::ProviderContainer* container = &ref.container();
  targets.openedBox = [container](const std::string& name) -> std::shared_ptr<storage::Box> {
    if (name == kAstrologyUserBox) return container->read(astrologyUserBoxProvider);
    if (name == kUserBox) return container->read(userBoxProvider);
    if (name == "chat_history") return container->read(ai::chatHistoryBoxProvider);
    if (name == "saved_chat_reports") return container->read(ai::savedChatReportsBoxProvider);
    if (name == "ai_usage") return container->read(ai::aiUsageBoxProvider);
    if (name == store::kAddressesBox) return container->read(store::addressesBoxProvider);
    if (name == store::kLocalCartBox) return container->read(store::localCartBoxProvider);
    return nullptr;
  };
  return targets;
});

// The sign-in code reaches the cart, the diary and the other account data through these functions
// alone, so an override can replace them. A member may be left empty: runHook treats it as already
// done, and the direct calls test it first.
const providers::Provider<AccountHooks> accountHooksProvider("accountHooksProvider", [](Ref&) {
  AccountHooks hooks;
  hooks.clearCart = [](providers::ProviderContainer& c) { c.notifier(store::cartProvider).clearCart(); };
  hooks.syncLocalCartWithRemote = [](providers::ProviderContainer& c) {
    return c.notifier(store::cartProvider).syncLocalCartWithRemote();
  };
  hooks.fetchCartItems = [](providers::ProviderContainer& c) { return c.notifier(store::cartProvider).fetchCartItems(); };
  hooks.clearPoojaDiaryLocalData = calendar_crm::clearPoojaDiaryLocalData;
  hooks.flushPoojaDiary = calendar_crm::flushPoojaDiaryBeforeSignOut;
  hooks.invalidatePurgedHolders = [](providers::ProviderContainer& container) {
    container.invalidate(saved_kundalis::savedPersonalKundaliProvider);
    container.invalidate(saved_kundalis::savedMatchMakingKundaliProvider);
    container.invalidate(user_kundali::userKundaliProvider);
    container.invalidate(kundali::customPlacesProvider);
    // A kept payment of the deleted account goes from memory as from the
    // box; one of another account is read back from the box.
    container.invalidate(store::pendingPaymentProvider);
    forgetAccountHolders(container);
  };
  hooks.clearAccountData = clearSignedOutAccountData;
  return hooks;
});

const providers::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider(
    "authRepositoryProvider", [](Ref& ref) {
      // Read rather than watched, so a change of the backend provider does not by itself rebuild
      // the repository.
      network::BackendClient* backend = ref.read(backendClientProvider);
      // The account calls go through a client that records no bodies: they
      // carry passwords and one-time codes.
      auto* http = network::ResilientHttp::createHttpClient();
      auto repository = std::make_shared<AuthRepository>(backend, http);
      // The repository becomes the client's Qt parent and so its owner: the client is destroyed
      // with the repository and must not be deleted separately.
      http->setParent(repository.get());
      return repository;
    });

const providers::NotifierProvider<AuthNotifier> authProvider("authProvider");

const providers::StateProvider<AstrologyUserPtr> astrologyUserProvider("astrologyUserProvider",
                                                                        [](Ref&) { return AstrologyUser::empty(); });

QString authErrorText(const std::exception_ptr& error) { return displayText(error); }

// Gives nullopt when there is no backend. A value that is present can still be an empty string,
// which is why callers test for both.
std::optional<QString> supabaseAccessToken(providers::ProviderContainer& container) {
  network::BackendClient* backend = container.read(backendClientProvider);
  if (!backend) return std::nullopt;
  return backend->auth().accessToken();
}

// Signed in means one of three things: the state says authenticated without an error, the backend
// holds a non-empty token, or the published user has an id or a token. The token is only read, not
// watched, so the answer is worked out again when the auth state or the user changes, not when the
// token alone does.
const providers::Provider<bool> isLoggedInProvider("isLoggedInProvider", [](Ref& ref) {
  const AuthValue& auth = ref.watch(authProvider);
  const AstrologyUserPtr& user = ref.watch(astrologyUserProvider);
  if (!auth.isError()) {
    if (const AuthState* state = auth.valueOrNull(); state && *state == AuthState::authenticated) return true;
  }
  if (auto token = supabaseAccessToken(ref.container()); token && !token->isEmpty()) return true;
  return user && (!user->id.empty() || !user->token.empty());
});

const providers::StateProvider<bool> appleLinkPromptProvider("appleLinkPromptProvider", [](Ref&) { return false; });
const providers::StateProvider<AuthScreen> authScreenProvider("authScreenProvider",
                                                              [](Ref&) { return AuthScreen::login; });
const providers::StateProvider<bool> passwordProvider("passwordProvider", [](Ref&) { return true; });
const providers::StateProvider<QString> emailProvider("emailProvider", [](Ref&) { return QString(); });
const providers::StateProvider<QString> nameProvider("nameProvider", [](Ref&) { return QString(); });
// Holds a password in clear text, so logout, deleteAccount and the end of the code step in
// verifyOTP each set it back to empty. A new path that ends a sign-in form should do the same.
const providers::StateProvider<QString> passwordTextProvider("passwordTextProvider", [](Ref&) { return QString(); });
const providers::StateProvider<bool> showOTPScreenProvider("showOTPScreenProvider", [](Ref&) { return false; });

// ---------------------------------------------------------------------------
// AuthNotifier

AuthRepository& AuthNotifier::repository() { return *ref().read(authRepositoryProvider); }

// Throws when the provider has no box, which happens if the store did not open it. Callers that
// must go on regardless, such as restore and logout, catch this.
storage::Box& AuthNotifier::box() {
  const std::shared_ptr<storage::Box>& b = ref().read(astrologyUserBoxProvider);
  if (!b) throw std::logic_error("The astrologyUserBox box is not open");
  return *b;
}

network::BackendClient* AuthNotifier::backend() { return ref().read(backendClientProvider); }

bool AuthNotifier::remembersSession() const {
  return ref().read(secretStoreProvider)->remembersSecrets();
}

// Gives nullptr when nothing is stored, when the value is not a record and when the record is of
// another type. It still throws if the box itself is missing. The profile comes without its token,
// which storeProfile strips.
AstrologyUserPtr AuthNotifier::cachedProfile() {
  const storage::Value value = box().get(storage::BoxKey(kProfileKey));
  if (!value.is<storage::RecordPtr>()) return nullptr;
  return std::dynamic_pointer_cast<const AstrologyUser>(value.as<storage::RecordPtr>());
}

void AuthNotifier::storeProfile(const AstrologyUserPtr& profile) {
  // The box holds the profile without its token; the token goes to the
  // secret store.
  box().put(storage::BoxKey(kProfileKey), storage::Value(profile->copyWith(std::string())));
  // The copy in memory lets getToken answer at once, while reading the secret store only gives a
  // future. The two must change together, so the places that drop the token reset this copy as
  // well.
  cachedToken_ = QString::fromStdString(profile->token);
  ref().read(secretStoreProvider)->write(QString::fromLatin1(kTokenItem), *cachedToken_);
}

void AuthNotifier::publish(const AstrologyUserPtr& profile) {
  // A null profile is shown as the empty user, so those who watch the provider see no account
  // rather than a null pointer.
  ref().notifier(astrologyUserProvider).setState(profile ? profile : AstrologyUser::empty());
}

void AuthNotifier::setLoading() {
  AuthValue next = AuthValue::loading();
  // The previous value travels along with the loading state, so screens can keep showing it during
  // the call. The first time there is no state to take it from, hence the test.
  setState(hasState() ? next.copyWithPrevious(state()) : next);
}

// Lets callers chain on a hook without knowing whether it is set: an empty one counts as finished.
QFuture<void> AuthNotifier::runHook(const std::function<QFuture<void>(providers::ProviderContainer&)>& hook) {
  if (!hook) return async::done();
  return hook(ref().container());
}

AuthValue AuthNotifier::build() {
  // Restoring sets the state, which does not exist until build has returned, so it waits for the
  // next turn of the event loop. Until it has an answer the app sees loading.
  QTimer::singleShot(0, this, [this] { restore(); });
  return AuthValue::loading();
}

// Runs in order: the backend restores its session, the saved token is read, then the cached
// profile decides. With a profile and a non-empty token the app shows authenticated at once and
// asks the backend afterwards. If either is lacking, the state stays loading until syncUser has
// answered.
void AuthNotifier::restore() {
  network::BackendClient* client = backend();
  const auto secrets = ref().read(secretStoreProvider);
  // The store has to be in place before restoreSession is called, since that is where the kept
  // session is looked for.
  if (client) client->auth().setSessionStore(secrets);
  QFuture<void> session = client ? client->auth().restoreSession() : async::done();
  auto token = async::then<std::optional<QString>>(session, this, [this, secrets](QFuture<void>) {
    return secrets->read(QString::fromLatin1(kTokenItem));
  });
  async::then<void>(token, this, [this](QFuture<std::optional<QString>> read) -> QFuture<void> {
    // A secret store that cannot be read counts as one without a token. The start can still
    // succeed, because getToken asks the backend's session first.
    try {
      cachedToken_ = read.result();
    } catch (...) {
      cachedToken_.reset();
    }
    AstrologyUserPtr cached;
    std::optional<QString> active;
    // Either call throws if the box is missing. What was not set then stays empty, and the test
    // below takes the slower way over the network instead of failing the start.
    try {
      cached = cachedProfile();
      active = getToken();
    } catch (...) {
    }
    if (!cached || !active || active->isEmpty()) {
      // Without a cached profile the start waits for the network anyway:
      // first for a refresh of a kept session, then for the profile.
      const quint64 session = session_;
      return async::then<void>(sessionRefreshed(), this, [this, session](QFuture<void>) {
        if (!sessionStands(session)) return async::done();
        return async::then<void>(syncUser(), this, [this, session](QFuture<AuthState> done) {
          // A sign-in or sign-out meanwhile has said how the start ends.
          if (sessionStands(session)) setAuth(done.result());
        });
      });
    }
    setAuth(AuthState::authenticated);
    const QString activeToken = *active;
    const quint64 session = session_;
    // The user is published one turn after the state. A sign-in or sign-out may begin in between,
    // so the session is checked again before the cached profile is shown.
    QTimer::singleShot(0, this, [this, cached, activeToken, session] {
      if (sessionStands(session)) publish(cached->copyWith(activeToken.toStdString()));
    });
    QTimer::singleShot(0, this, [this] { refreshSessionInBackground(); });
    return async::done();
  });
}

QFuture<void> AuthNotifier::sessionRefreshed() {
  network::BackendClient* client = backend();
  // Without a backend there is nothing to wait for, so the callers go straight on.
  return client ? client->auth().refreshSettled() : async::done();
}

void AuthNotifier::refreshSessionInBackground() {
  // A kept session that was near its end is being refreshed: the profile
  // call waits for the new token rather than failing with the old one. A
  // sign-out (or another sign-in) meanwhile ends this refresh unheard.
  const quint64 session = session_;
  async::then<void>(async::then<AuthState>(sessionRefreshed(), this,
                                           [this, session](QFuture<void>) -> QFuture<AuthState> {
                                             // The failure only ends the chain early. The step
                                             // below checks the session before it looks at the
                                             // result, so this error is neither logged nor
                                             // reported.
                                             if (!sessionStands(session)) return async::failed<AuthState>(
                                                 std::make_exception_ptr(SessionEnded()));
                                             return syncUser();
                                           }),
                    this, [this, session](QFuture<AuthState> done) {
    if (!sessionStands(session)) return;
    try {
      const AuthState result = done.result();
      const AuthState* shown = state().valueOrNull();
      // Sets the state only if the answer differs from what is shown. After a start from the cache
      // the state is authenticated: a profile call that merely timed out also yields
      // authenticated, so nothing changes, while an expired token yields unauthenticated and is
      // set.
      if (state().isError() || !shown || *shown != result) {
        StartupTrace::mark(std::string("auth: background refresh changed state to ") + authStateName(result));
        setAuth(result);
      }
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      AppLogger::d("Background session refresh failed: " + errorText(error), kTag);
      capture(error, "background session refresh failed");
    }
  });
}

// The backend's own token comes first, as it is the one that gets refreshed. The saved token
// counts only together with a cached profile, so a token left without one signs nobody in. This
// reads the box and can therefore throw.
std::optional<QString> AuthNotifier::getToken() {
  if (auto session = supabaseAccessToken(ref().container()); session && !session->isEmpty()) return session;
  if (cachedProfile() && cachedToken_ && !cachedToken_->isEmpty()) return cachedToken_;
  return std::nullopt;
}

QFuture<AuthState> AuthNotifier::syncUser() {
  // Passes on the state alone. A failure that left the cached profile in use is dropped here;
  // refreshProfile is the way to learn of it.
  return async::then<AuthState>(syncProfile(), this, [](QFuture<SyncOutcome> done) { return done.result().state; });
}

QFuture<void> AuthNotifier::refreshProfile() {
  // Unlike syncUser, this hands the failure to the caller through the returned future. With a
  // cached profile and a failed network call, the state stays as it was and the future still
  // fails, so a screen can say that the refresh did not work.
  return async::then<void>(syncProfile(), this, [this](QFuture<SyncOutcome> done) {
    const SyncOutcome outcome = done.result();
    if (outcome.failure && holds<SessionEnded>(outcome.failure)) return;
    // A session the backend ended is over on every screen, not only on the
    // emptied profile.
    if (outcome.state == AuthState::unauthenticated) setAuth(AuthState::unauthenticated);
    if (outcome.failure) std::rethrow_exception(outcome.failure);
  });
}

// Checks the token against the backend and brings the profile up to date. The outcome carries a
// state and a failure side by side: both are set when the call failed but a cached profile keeps
// the user signed in. It does not set the auth state itself; its callers do.
QFuture<AuthNotifier::SyncOutcome> AuthNotifier::syncProfile() {
  AstrologyUserPtr cached;
  QString token;
  try {
    cached = cachedProfile();
    if (auto session = supabaseAccessToken(ref().container())) {
      token = *session;
    } else if (cached && cachedToken_) {
      token = *cachedToken_;
    }
    // Without a token there is nothing to ask the backend, so what is left of the account locally
    // is cleared and the outcome is an expired session.
    if (token.isEmpty()) {
      cleanUp();
      return async::ready(SyncOutcome{AuthState::unauthenticated, std::make_exception_ptr(AuthExpiredException())});
    }
    AppLogger::d("syncUser active token present (supabase or cached)", kTag);
    // The cached profile is shown while the call is on its way. It was stored without its token,
    // so the one in use is put back first.
    if (cached) publish(cached->copyWith(token.toStdString()));
  } catch (...) {
    AppLogger::d("Error in AuthProvider Build: " + errorText(std::current_exception()), kTag);
    const std::exception_ptr error = std::current_exception();
    // The clean-up touches the same box that may just have failed, so a second error is swallowed
    // and the first one is reported.
    try {
      cleanUp();
    } catch (...) {
    }
    return async::ready(SyncOutcome{AuthState::unknown, error});
  }
  QElapsedTimer* clock = new QElapsedTimer();
  clock->start();
  // Taken before the call and compared when the answer comes.
  const quint64 session = session_;
  return async::then<SyncOutcome>(
      repository().getUser(token), this,
      [this, token, hadCache = static_cast<bool>(cached), clock, session](QFuture<AstrologyUserPtr> done) -> QFuture<SyncOutcome> {
        StartupTrace::mark("auth: getUser took " + std::to_string(clock->elapsed()) + "ms");
        delete clock;
        // The answer of a session that has ended since: neither its profile
        // nor its refusal may touch what the user has now.
        if (!sessionStands(session)) {
          // Reports the state the newer session has now, so a caller that uses the result does not
          // overwrite it with that of the old one. SessionEnded lets refreshProfile tell this case
          // from a real failure.
          const AuthState* now = state().valueOrNull();
          return async::ready(SyncOutcome{now ? *now : AuthState::unauthenticated,
                                          std::make_exception_ptr(SessionEnded())});
        }
        try {
          // The backend's answer is given the token it was fetched with, since the profile is
          // published and stored as one object. If the call failed, result() throws here and the
          // handler below sorts the error.
          const AstrologyUserPtr user = done.result()->copyWith(token.toStdString());
          publish(user);
          storeProfile(user);
          AppLogger::d("Latest User stored in Box", kTag);
          return async::ready(SyncOutcome{AuthState::authenticated, nullptr});
        } catch (...) {
          const std::exception_ptr error = std::current_exception();
          if (holds<AuthExpiredException>(error)) {
            AppLogger::d("Token expired (401) — clearing session", kTag);
            // Only a refused token ends the session. The backend sign-out takes time and the user
            // may sign in again meanwhile, so the session is checked once more before anything
            // local is cleared; otherwise the new account's data would go.
            return async::then<SyncOutcome>(signOutBackend(), this, [this, error, session](QFuture<void>) {
              if (sessionStands(session)) {
                cleanUp();
                forgetAccountData();
              }
              return SyncOutcome{AuthState::unauthenticated, error};
            });
          }
          AppLogger::d(holds<TransientAuthException>(error) ? "Transient auth error in syncUser — keeping cached user: " + errorText(error)
                                          : "Unknown error in syncUser, using cached user: " + errorText(error),
                       kTag);
          // Other errors say nothing about the token, so a user with a cached profile stays signed
          // in: offline with a cache gives authenticated plus the error, offline without one gives
          // unauthenticated plus the error.
          return async::ready(SyncOutcome{hadCache ? AuthState::authenticated : AuthState::unauthenticated, error});
        }
      });
}

// The returned future finishes normally even if the backend refuses or cannot be reached, so the
// local steps chained after it run in either case. waitForFinished does not block here, as the
// future is already finished; it only rethrows a stored error.
QFuture<void> AuthNotifier::signOutBackend() {
  network::BackendClient* client = backend();
  if (!client) return async::done();
  return async::then<void>(client->auth().signOut(), this, [](QFuture<void> done) {
    try {
      done.waitForFinished();
    } catch (...) {
      AppLogger::d("Supabase signOut failed (non-fatal): " + errorText(std::current_exception()), kTag);
    }
  });
}

// The variant for sign-ins: if the profile cannot be read, the new session is undone.
QFuture<void> AuthNotifier::getUser(const QString& token) { return profileStep(token, true); }

// Fetches the profile and sets the state to authenticated or to an error. Errors end up in the
// state, not in the returned future, so callers have to look at the state before they go on, as
// afterProfileStep does. The session number is the one current at the call; a sign-in has begun
// its own before it gets here.
QFuture<void> AuthNotifier::profileStep(const QString& token, bool endSessionOnFailure) {
  setLoading();
  const quint64 session = session_;
  return async::then<void>(repository().getUser(token), this, [this, token, endSessionOnFailure, session](QFuture<AstrologyUserPtr> done) {
    // Signed out (or in as someone else) while the profile was on its way.
    if (!sessionStands(session)) return;
    try {
      const AstrologyUserPtr user = done.result()->copyWith(token.toStdString());
      // Stored before it is published: if the box cannot take the profile, the exception leads to
      // the handler below before any screen has shown the user as signed in.
      storeProfile(user);
      Telemetry::setUser(user->id, user->displayName, user->email);
      publish(user);
      setAuth(AuthState::authenticated);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      // Taken when linking an account, where the user was signed in already. A failed profile call
      // then shows its error and leaves the session and the cached profile alone.
      if (!endSessionOnFailure) {
        setError(error);
        return;
      }
      AppLogger::d("Profile step failed, the sign-in is undone: " + errorText(error), kTag);
      // A sign-in whose profile cannot be read is no sign-in: without this
      // the backend session would show the user as signed in with an empty
      // account page. The backend is told without waiting for it.
      signOutBackend();
      // A failure to clear the cache must not hide the reason of the failed sign-in, which is set
      // right after.
      try {
        forgetProfile();
      } catch (...) {
      }
      setError(std::make_exception_ptr(AccountException(profileFailureText(error).toStdString())));
    }
  });
}

// Fetches the profile without touching the state, the box or the published user. The result is
// nullptr both without a token and after a failed call, so the caller cannot tell the two apart;
// the second is logged.
QFuture<AstrologyUserPtr> AuthNotifier::getUserFromAPI() {
  const std::optional<QString> token = getToken();
  if (!token) return async::ready<AstrologyUserPtr>(nullptr);
  return async::then<AstrologyUserPtr>(repository().getUser(*token), this,
                                       [token](QFuture<AstrologyUserPtr> done) -> AstrologyUserPtr {
                                         try {
                                           return done.result()->copyWith(token->toStdString());
                                         } catch (...) {
                                           AppLogger::d("Error in getUserFromAPI: " +
                                                            errorText(std::current_exception()),
                                                        kTag);
                                           return nullptr;
                                         }
                                       });
}

// A null profile only empties what is shown: the stored profile and the token stay as they are.
// Use forgetProfile to remove those.
void AuthNotifier::updateUser(const AstrologyUserPtr& profile) {
  if (profile) storeProfile(profile);
  publish(profile);
}

// Removes the profile entry and the token but leaves other keys of the box, such as the dismissed
// link prompt. If the entry cannot be deleted, the exception leaves before the token is touched,
// and logout then records the profile step as failed.
void AuthNotifier::forgetProfile() {
  box().deleteKey(storage::BoxKey(kProfileKey));
  // A deleted entry stays in the box file until the file is rewritten:
  // rewrite it now, so nothing of the account stays on disk. A failed
  // rewrite is tried again by the box's own compaction.
  try {
    box().compact();
  } catch (const std::exception& e) {
    AppLogger::w(std::string("The account box could not be rewritten: ") + e.what(), kTag);
  }
  cachedToken_.reset();
  ref().read(secretStoreProvider)->remove(QString::fromLatin1(kTokenItem));
  publish(nullptr);
}

void AuthNotifier::forgetAccountData() {
  // A session the backend ended is a sign-out: the next account to sign in
  // finds nothing of this one's (conversations, reports, usage, addresses).
  const AccountHooks hooks = ref().read(accountHooksProvider);
  if (hooks.clearCart) hooks.clearCart(ref().container());
  if (!hooks.clearAccountData) return;
  // Failed steps are reported for a later try but do not change the auth state here, unlike in
  // finishSignOut.
  const std::vector<std::string> failed = hooks.clearAccountData(ref().container());
  if (!failed.empty()) reportCleanupFailures(ref().container(), failed, kCleanupFailedText);
}

// Empties the whole box, so the note that the link prompt was dismissed goes too, which
// forgetProfile would keep. Any error passes to the caller.
void AuthNotifier::cleanUp() {
  box().clear();
  cachedToken_.reset();
  ref().read(secretStoreProvider)->remove(QString::fromLatin1(kTokenItem));
  publish(nullptr);
}

// Turns a failure into data: the list is empty when the diary was cleared and holds the diary's
// step when it was not. The future itself does not fail for that reason, so the sign-out can go on
// and add further steps to the list.
QFuture<std::vector<std::string>> AuthNotifier::clearDiary() {
  using Steps = std::vector<std::string>;
  return async::then<Steps>(runHook(ref().read(accountHooksProvider).clearPoojaDiaryLocalData), this,
                            [](QFuture<void> diary) -> Steps {
                              try {
                                diary.waitForFinished();
                                return {};
                              } catch (...) {
                                AppLogger::d("The diary could not be cleared: " + errorText(std::current_exception()),
                                             kTag);
                                return {kDiaryCleanupStep};
                              }
                            });
}

// Shared end of logout and deleteAccount. With failed steps the state becomes an error that
// carries the sentence's key, and the callers then return without setting unauthenticated, which
// would overwrite it. An empty list leaves the final state to the caller.
void AuthNotifier::finishSignOut(std::vector<std::string> failed, const char* textKey) {
  try {
    publish(nullptr);
  } catch (...) {
  }
  AppLogger::clearUser();
  reportCleanupFailures(ref().container(), failed, textKey);
  if (!failed.empty()) setError(std::make_exception_ptr(LocalCleanupIncomplete(textKey)));
}

QFuture<void> AuthNotifier::logout() {
  Telemetry::addBreadcrumb("Logout initiated", kTag);
  // The number is not needed here. Beginning a session makes the numbers held by running sign-ins
  // and refreshes outdated, so their late answers cannot sign the user in again.
  beginSession();
  setLoading();
  // Diary edits not yet sent get one last push while the session lasts.
  const QFuture<void> flushed = runHook(ref().read(accountHooksProvider).flushPoojaDiary);
  // Whether the diary could be sent is not looked at: an offline user can still sign out.
  const auto signedOut = async::then<void>(flushed, this, [this](QFuture<void>) { return signOutBackend(); });
  return async::then<void>(signedOut, this, [this](QFuture<void>) -> QFuture<void> {
    // The local session ends whatever the backend said, and every local
    // step runs whatever an earlier one did.
    std::vector<std::string> failed;
    try {
      forgetProfile();
    } catch (...) {
      AppLogger::d("The cached profile could not be removed: " + errorText(std::current_exception()), kTag);
      failed.push_back(kProfileCleanupStep);
      // forgetProfile may have thrown before it reached the token, so the copy in memory is
      // dropped here; otherwise getToken could still return it.
      cachedToken_.reset();
    }
    ref().notifier(passwordTextProvider).setState(QString());
    const AccountHooks hooks = ref().read(accountHooksProvider);
    if (hooks.clearCart) hooks.clearCart(ref().container());
    // The hooks and the list of failures are copied into the step, since this function has
    // returned by the time the diary is done. The step is mutable so that it can add to its copy.
    return async::then<void>(clearDiary(), this, [this, hooks, failed](QFuture<std::vector<std::string>> diary) mutable {
      for (const std::string& step : diary.result()) failed.push_back(step);
      if (hooks.clearAccountData) {
        for (const std::string& step : hooks.clearAccountData(ref().container())) failed.push_back(step);
      }
      finishSignOut(failed, kCleanupFailedText);
      // finishSignOut has already set the error state, and that has to stay.
      if (!failed.empty()) return;
      Telemetry::addBreadcrumb("Logout completed", kTag, nullptr, observability::ServiceLevel::info);
      setAuth(AuthState::unauthenticated);
    });
  });
}

// Runs `next` when the profile step ended in a signed-in state of the
// session that started it; otherwise the profile step's error, or what
// ended the session meanwhile (a sign-out, another sign-in), stays.
QFuture<void> AuthNotifier::afterProfileStep(quint64 session, std::function<QFuture<void>()> next) {
  if (!sessionStands(session)) return async::done();
  const AuthValue& now = state();
  // The profile step reports failure through the state, so this is where a failed one stops the
  // rest of the sign-in.
  if (now.isError()) return async::done();
  return next();
}

// Three calls follow one another: the password check gives a token, getUser turns it into a
// profile, and the local cart is then synchronised. Each stage runs only while the session begun
// here is still the current one. Failures are shown through the state; the returned future just
// tells when the attempt is over.
QFuture<void> AuthNotifier::login(const QString& email, const QString& password) {
  Telemetry::addBreadcrumb("Login attempt started", kTag);
  const quint64 session = beginSession();
  setLoading();
  return async::then<void>(
      repository().loginWithSupabase(email, password), this, [this, session](QFuture<QString> signedIn) -> QFuture<void> {
        // Signed out (or in again) while the password was checked.
        if (!sessionStands(session)) return async::done();
        QString token;
        try {
          token = signedIn.result();
        } catch (...) {
          setError(std::current_exception());
          return async::done();
        }
        return async::then<void>(getUser(token), this, [this, session](QFuture<void>) {
          return afterProfileStep(session, [this] {
            AppLogger::d("User logged in via Supabase Auth", kTag);
            const AccountHooks hooks = ref().read(accountHooksProvider);
            // The outcome of the cart synchronisation is not examined, so a failure there does not
            // undo the sign-in.
            return async::then<void>(runHook(hooks.syncLocalCartWithRemote), this, [this](QFuture<void>) {
              Telemetry::addBreadcrumb("Login successful", kTag, nullptr, observability::ServiceLevel::info);
              setAuth(AuthState::authenticated);
            });
          });
        });
      });
}

// Sends the code and moves the state to otpSent, or to the error. No session begins here;
// verifyOTP begins one when the code is entered.
QFuture<void> AuthNotifier::sendOTP(const QString& email) {
  setLoading();
  return async::then<void>(repository().sendOTP(email), this, [this](QFuture<void> done) {
    try {
      done.waitForFinished();
      setAuth(AuthState::otpSent);
    } catch (...) {
      setError(std::current_exception());
    }
  });
}

QFuture<void> AuthNotifier::verifyOTP(const QString& email, const QString& otp, const QString& password,
                                      const QString& name) {
  const quint64 session = beginSession();
  setLoading();
  return async::then<void>(
      repository().verifyOTP(email, otp), this,
      [this, session, email, otp, password, name](QFuture<bool> checked) -> QFuture<void> {
        if (!sessionStands(session)) return async::done();
        try {
          checked.waitForFinished();
        } catch (...) {
          // The code step stays open after a failed check: endCodeStep is not called, so the code
          // screen and the entered password are still there for another try.
          setError(std::current_exception());
          return async::done();
        }
        Telemetry::addBreadcrumb("Signup attempt started", kTag);
        // Closes the code screen and drops the password. From the sign-up call on, each way out
        // has to run it: an outdated session, a failed sign-up and the end of the profile step.
        const auto endCodeStep = [this] {
          ref().notifier(showOTPScreenProvider).setState(false);
          // The sign-up password is not kept once the code step is over.
          ref().notifier(passwordTextProvider).setState(QString());
        };
        return async::then<void>(
            repository().signupWithSupabase(email, password, name, otp), this,
            [this, session, endCodeStep](QFuture<QString> signedUp) -> QFuture<void> {
              if (!sessionStands(session)) {
                endCodeStep();
                return async::done();
              }
              QString token;
              try {
                token = signedUp.result();
              } catch (...) {
                setError(std::current_exception());
                endCodeStep();
                return async::done();
              }
              return async::then<void>(getUser(token), this, [this, session, endCodeStep](QFuture<void>) {
                // endCodeStep is chained after afterProfileStep, which also returns a finished
                // future when it skips its work. The code screen therefore closes after a failed
                // profile call too, and the error stays in the state.
                return async::then<void>(
                    afterProfileStep(session, [this] {
                      const AccountHooks hooks = ref().read(accountHooksProvider);
                      // The local cart is synchronised before the items are fetched, so that the
                      // fetch can already include what was put in the cart before the sign-up.
                      return async::then<void>(runHook(hooks.syncLocalCartWithRemote), this,
                                               [this, hooks](QFuture<void>) {
                                                 return async::then<void>(
                                                     runHook(hooks.fetchCartItems), this, [this](QFuture<void>) {
                                                       Telemetry::addBreadcrumb("Signup successful", kTag, nullptr,
                                                                                observability::ServiceLevel::info);
                                                       setAuth(AuthState::authenticated);
                                                     });
                                               });
                    }),
                    this, [endCodeStep](QFuture<void>) { endCodeStep(); });
              });
            });
      });
}

// Counts the attempts whose Waiter has not been destroyed yet, so a caller can check that finished
// attempts are let go. The counter is raised and lowered in Waiter's constructor and destructor.
int AuthNotifier::liveOAuthWaiters() { return liveOAuthWaiterCount.load(); }

QFuture<void> AuthNotifier::loginWithGoogle() { return loginWithOAuth(QStringLiteral("Google"), true); }

QFuture<void> AuthNotifier::loginWithApple() { return loginWithOAuth(QStringLiteral("Apple"), false); }

// Signs in through the browser. The token does not come back from the start call but from a
// signedIn event of the backend, so the attempt waits on a promise that the event fulfils or the
// timer fails. After that it goes on as a password sign-in does, with the profile call. The flag
// picks Google or Apple; the label is used for logs and breadcrumbs.
QFuture<void> AuthNotifier::loginWithOAuth(const QString& label, bool google) {
  const std::string name = label.toStdString();
  Telemetry::addBreadcrumb(name + " login started", kTag);
  // The attempt's own state, held by the notifier until the attempt ends
  // (or the next one starts). Its steps, the signal and the timer see it
  // weakly: a step that held it would be kept by the promise or the timer
  // inside it, and so keep it for the process's life.
  struct Waiter {
    Waiter() { ++liveOAuthWaiterCount; }
    ~Waiter() { --liveOAuthWaiterCount; }
    QPromise<QString> token;
    // Set by whichever comes first, the event or the timeout. The other one then sees it and
    // leaves, so the promise is finished only once.
    bool completed = false;
    QMetaObject::Connection subscription;
    QTimer timer;
  };
  auto waiter = std::make_shared<Waiter>();
  // Replacing the pointer releases the attempt before this one, unless one of its steps is running
  // at the moment. Its weak pointers then come up empty and its event and timer handlers do
  // nothing.
  oauthAttempt_ = waiter;
  const std::weak_ptr<Waiter> weakWaiter = waiter;
  waiter->token.start();
  const quint64 session = beginSession();
  setLoading();
  network::BackendClient* client = backend();
  if (client) {
    // Connected before the browser is started, so an event that comes early is not missed. Events
    // of another kind, or without a session, are passed over and the wait goes on.
    waiter->subscription = connect(&client->auth(), &network::BackendAuth::authStateChange, this,
                                   [weakWaiter](const network::AuthEvent& event) {
                                     const std::shared_ptr<Waiter> waiter = weakWaiter.lock();
                                     if (!waiter || waiter->completed ||
                                         event.kind != network::AuthEvent::Kind::signedIn || !event.session) {
                                       return;
                                     }
                                     waiter->completed = true;
                                     waiter->token.addResult(event.session->accessToken);
                                     waiter->token.finish();
                                   });
  }
  // Stops listening and timing, and is called on success and on failure alike. If the attempt has
  // already been replaced, only the trace is flushed.
  const auto finishAll = [this, weakWaiter] {
    if (const std::shared_ptr<Waiter> waiter = weakWaiter.lock()) {
      QObject::disconnect(waiter->subscription);
      waiter->timer.stop();
      // Let go once the step that ended it has returned.
      QTimer::singleShot(0, this, [this, waiter] {
        // A new attempt may have started before this runs; the comparison keeps it from being
        // dropped in place of the old one.
        if (oauthAttempt_ == waiter) oauthAttempt_.reset();
      });
    }
    StartupTrace::flush();
  };
  const auto fail = [this, name, finishAll](const std::exception_ptr& error) {
    AppLogger::d(name + " Login Error: " + errorText(error), kTag);
    capture(error, (name + " login failed").c_str());
    setError(error);
    finishAll();
  };
  QFuture<void> start = google ? repository().startGoogleOAuth() : repository().startAppleOAuth();
  const int waitMs = oauthEventWaitMs_;
  return async::then<void>(start, this, [this, weakWaiter, fail, finishAll, name, waitMs, session](QFuture<void> started) {
    try {
      started.waitForFinished();
    } catch (...) {
      fail(std::current_exception());
      return async::done();
    }
    const std::shared_ptr<Waiter> waiter = weakWaiter.lock();
    // A later attempt took its place.
    if (!waiter) return async::done();
    // The wait is counted from the moment the browser start has finished, not from the user's tap.
    waiter->timer.setSingleShot(true);
    connect(&waiter->timer, &QTimer::timeout, this, [weakWaiter] {
      const std::shared_ptr<Waiter> waiter = weakWaiter.lock();
      if (!waiter || waiter->completed) return;
      waiter->completed = true;
      waiter->token.setException(
          std::make_exception_ptr(network::BackendAuthError("The sign-in did not finish in time. Please try again.")));
      waiter->token.finish();
    });
    // The event may already have arrived while the start was still finishing. Then no timer is
    // needed, and the future below has its token from the beginning.
    if (!waiter->completed) waiter->timer.start(waitMs);
    return async::then<void>(waiter->token.future(), this,
                             [this, fail, finishAll, name, session](QFuture<QString> got) -> QFuture<void> {
                               // Signed out (or in otherwise) while the browser was away.
                               if (!sessionStands(session)) {
                                 // The listener and the timer belong to this attempt and have to
                                 // go even though its result is no longer wanted. The state is
                                 // left alone, since the newer session sets it.
                                 finishAll();
                                 return async::done();
                               }
                               QString token;
                               try {
                                 token = got.result();
                               } catch (...) {
                                 fail(std::current_exception());
                                 return async::done();
                               }
                               auto clock = std::make_shared<QElapsedTimer>();
                               clock->start();
                               return async::then<void>(getUser(token), this, [this, clock, finishAll, name, session](QFuture<void>) {
                                 StartupTrace::mark("login: getUser took " + std::to_string(clock->elapsed()) + "ms");
                                 if (!sessionStands(session)) return finishAll();
                                 // Started without being waited for, so the attempt ends without
                                 // the cart; the password sign-in waits for it.
                                 runHook(ref().read(accountHooksProvider).syncLocalCartWithRemote);
                                 Telemetry::addBreadcrumb(name + " login successful", kTag, nullptr,
                                                          observability::ServiceLevel::info);
                                 finishAll();
                               });
                             });
  });
}

// Deletes the account at the backend first and touches local data only once that has succeeded. A
// refusal or a network error is shown as the state's error and leaves the session and the device's
// data as they were. Afterwards the backend session is ended, the cart and the diary are cleared,
// the boxes are purged and the token is removed.
QFuture<void> AuthNotifier::deleteAccount() {
  beginSession();
  setLoading();
  const auto fail = [this](const std::exception_ptr& error) {
    AppLogger::d("Delete Account Error: " + errorText(error), kTag);
    setError(error);
  };
  std::optional<QString> token;
  // An error while reading the token is treated like a missing one: without a token the backend
  // cannot be asked, so nothing is deleted anywhere.
  try {
    token = getToken();
  } catch (...) {
  }
  if (!token) {
    fail(std::make_exception_ptr(AccountException("No token found")));
    return async::done();
  }
  // Known before the session ends: only this account's payments leave the
  // device with it.
  const AstrologyUserPtr leaving = ref().read(astrologyUserProvider);
  const std::string leavingId = leaving ? leaving->id : std::string();
  return async::then<void>(repository().softDeleteAccount(*token), this, [this, fail, leavingId](QFuture<bool> deleted) {
    try {
      deleted.waitForFinished();
    } catch (...) {
      fail(std::current_exception());
      return async::done();
    }
    // The backend has deleted the account: every local step runs from here
    // on, whatever an earlier one did.
    return async::then<void>(signOutBackend(), this, [this, leavingId](QFuture<void>) -> QFuture<void> {
      const AccountHooks hooks = ref().read(accountHooksProvider);
      if (hooks.clearCart) hooks.clearCart(ref().container());
      return async::then<void>(clearDiary(), this, [this, hooks, leavingId](QFuture<std::vector<std::string>> diary) {
        std::vector<std::string> failed = diary.result();
        // The purge returns the names of the boxes it could not clear, and each becomes a step for
        // a later start. The local cart's step also carries the account's id, because the later
        // run has no signed-in user to take it from and must spare the payments of others.
        for (const std::string& box :
             purgeLocalUserData(leavingAccountTargets(ref().read(purgeTargetsProvider), leavingId),
                                [](const std::string& line) { AppLogger::d(line, kTag); })) {
          failed.push_back(box == store::kLocalCartBox ? localCartCleanupStep(leavingId) : boxCleanupStep(box));
        }
        cachedToken_.reset();
        // A token that cannot be removed is recorded under the profile's step, so it is tried
        // again together with the cached profile.
        try {
          ref().read(secretStoreProvider)->remove(QString::fromLatin1(kTokenItem));
        } catch (...) {
          AppLogger::d("The access token could not be removed: " + errorText(std::current_exception()), kTag);
          failed.push_back(kProfileCleanupStep);
        }
        ref().notifier(passwordTextProvider).setState(QString());
        // What the holders read from the purged boxes goes with them.
        ref().container().invalidate(userProvider);
        if (hooks.invalidatePurgedHolders) hooks.invalidatePurgedHolders(ref().container());
        finishSignOut(failed, kDeletionCleanupFailedText);
        if (!failed.empty()) {
          AppLogger::d("Account deleted, but local data stays until the next start", kTag);
          return;
        }
        setAuth(AuthState::unauthenticated);
        AppLogger::d("Account deleted, local data purged, user logged out", kTag);
      });
    });
  });
}

// Adds an e-mail sign-in to the account in use, with the token it already has. Errors of the link
// itself reach the caller through the returned future and leave the auth state untouched; those of
// the profile call after it appear in the state.
QFuture<void> AuthNotifier::linkAccount(const QString& email, const QString& otp, const QString& password) {
  const std::optional<QString> token = getToken();
  if (!token) return async::failed<void>(std::make_exception_ptr(AccountException("Not signed in")));
  Telemetry::addBreadcrumb("Account link attempt", kTag);
  const QString bearer = *token;
  return async::then<void>(repository().linkAccount(email, otp, password, bearer), this,
                           [this, bearer](QFuture<void> linked) -> QFuture<void> {
                             // Rethrows a failed link, which fails the returned future. The prompt
                             // is then not dismissed and the profile is not read again.
                             linked.waitForFinished();
                             dismissAccountLinkPrompt();
                             // The session is kept if the profile call fails, since the user was
                             // signed in before and the link itself has succeeded.
                             return async::then<void>(profileStep(bearer, false), this, [this](QFuture<void>) {
                               const AccountHooks hooks = ref().read(accountHooksProvider);
                               return async::then<void>(runHook(hooks.syncLocalCartWithRemote), this,
                                                        [](QFuture<void>) {
                                                          Telemetry::addBreadcrumb("Account link successful", kTag,
                                                                                   nullptr,
                                                                                   observability::ServiceLevel::info);
                                                        });
                             });
                           });
}

QFuture<void> AuthNotifier::sendAccountLinkOtp(const QString& email) {
  // The address is normalised first. Unlike sendOTP of this class, this does not touch the auth
  // state, as the user is signed in and must not be moved to otpSent; the caller learns the
  // outcome from the future.
  return repository().sendOTP(QString::fromStdString(normalizeEmail(email.toStdString())));
}

void AuthNotifier::dismissAccountLinkPrompt() {
  ref().notifier(appleLinkPromptProvider).setState(false);
  // Kept in the profile's box, so the choice outlasts a restart but goes when cleanUp or a purge
  // empties that box.
  box().put(storage::BoxKey(kLinkPromptDismissedKey), storage::Value(true));
}

QFuture<void> refreshAccountData(providers::ProviderContainer& container) {
  return container.notifier(authProvider).refreshProfile();
}

// ---------------------------------------------------------------------------
// UserModelNotifier

const providers::NotifierProvider<UserModelNotifier> userProvider("userProvider");

providers::AsyncValue<models::UserModelPtr> UserModelNotifier::build() {
  using V = providers::AsyncValue<models::UserModelPtr>;
  // guard turns an exception into an error value, so a missing or foreign record shows as an error
  // rather than stopping the build. An empty slot is not an error and gives the empty profile.
  return V::guard([this]() -> models::UserModelPtr {
    const std::shared_ptr<storage::Box>& box = ref().read(userBoxProvider);
    const storage::Value value = box->get(storage::BoxKey(kUserKey));
    if (value.isNull()) return models::UserModel::empty();
    if (value.is<storage::RecordPtr>()) {
      if (auto user = std::dynamic_pointer_cast<const models::UserModel>(value.as<storage::RecordPtr>())) return user;
    }
    throw std::runtime_error("The stored local profile is not a UserModel");
  });
}

void UserModelNotifier::updateUser(const models::UserModelPtr& profile) {
  using V = providers::AsyncValue<models::UserModelPtr>;
  // The old profile stays available while the new one is written. The new one becomes the state
  // only after the box has taken it; if the write throws, the state is an error instead.
  setState(V::loading().copyWithPrevious(state()));
  setState(V::guard([&] {
    ref().read(userBoxProvider)->put(storage::BoxKey(kUserKey), storage::Value(profile));
    return profile;
  }));
}

// ---------------------------------------------------------------------------
// DeviceInfoHelper

namespace {
struct DeviceInfoSources {
  DeviceInfoHelper::BoxOpener openBox;
  std::function<prefs::PrefsStore*()> prefs;
};
// Created at the first call and kept for the process, so configure can run at any point of the
// start-up without depending on the order in which globals are set up.
DeviceInfoSources& deviceInfoSources() {
  static DeviceInfoSources sources;
  return sources;
}
}  // namespace

void DeviceInfoHelper::configure(BoxOpener openBox, std::function<prefs::PrefsStore*()> prefs) {
  // Replaces both sources at once. This has to happen before the first getDeviceInfo, which throws
  // while no box opener is set.
  deviceInfoSources() = {std::move(openBox), std::move(prefs)};
}

std::map<std::string, std::string> DeviceInfoHelper::getDeviceInfo() {
  const DeviceInfoSources& sources = deviceInfoSources();
  if (!sources.openBox) throw std::logic_error("The device identity has no store yet");
  const std::shared_ptr<storage::Box> box = sources.openBox();
  // The box is required, but the preferences are not: if their store is absent or throws a
  // standard exception, the identity is worked out with a null pointer in their place.
  if (!box) throw std::runtime_error("The device_info box could not be opened");
  prefs::PrefsStore* prefs = nullptr;
  try {
    prefs = sources.prefs ? sources.prefs() : nullptr;
  } catch (const std::exception& e) {
    AppLogger::d(std::string("Device info: the preferences store is unavailable: ") + e.what(), kTag);
  }
  // The function that makes a random UUID is passed in rather than a finished value, so deviceInfo
  // decides whether one is needed.
  return deviceInfo(*box, prefs, [] { return text::uuidV4(); });
}

}  // namespace tarvano::accounts
