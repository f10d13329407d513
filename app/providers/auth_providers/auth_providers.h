#pragma once

// The sign-in state and everything that hangs on it: the session restore
// at start-up, the access token for every backend call, sign-in, sign-up,
// browser sign-in, sign-out, account deletion with the local purge, account
// linking, and the small holders the sign-in pages share.

#include <QFuture>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/accounts/device_identity.h"
#include "models/user_records.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"

namespace tarvano::storage {
class Box;
}
namespace tarvano::network {
class BackendClient;
}
namespace tarvano::prefs {
class PrefsStore;
}
namespace tarvano::secrets {
class SessionSecretStore;
}

namespace tarvano::accounts {

class AuthRepository;

enum class AuthState { unknown, unauthenticated, authenticated, otpSent };
APP_EXPORT const char* authStateName(AuthState state);
using AuthValue = providers::AsyncValue<AuthState>;

inline constexpr const char* kAstrologyUserBox = "astrologyUserBox";
inline constexpr const char* kUserBox = "user_box";
inline constexpr const char* kProfileKey = "dezizUserKey";
inline constexpr const char* kLinkPromptDismissedKey = "appleLinkPromptDismissed";
inline constexpr const char* kUserKey = "user";
// The secret store's item of the cached profile's access token.
inline constexpr const char* kTokenItem = "access_token";

// What the sign-in state does to other subsystems' holders; each default
// does nothing. The start-up wires the real ones.
struct APP_EXPORT AccountHooks {
  // CartNotifier.clearCart.
  std::function<void(providers::ProviderContainer&)> clearCart;
  // CartNotifier.syncLocalCartWithRemote and fetchCartItems; never fail.
  std::function<QFuture<void>(providers::ProviderContainer&)> syncLocalCartWithRemote;
  std::function<QFuture<void>(providers::ProviderContainer&)> fetchCartItems;
  // clearPoojaDiaryLocalData.
  std::function<QFuture<void>(providers::ProviderContainer&)> clearPoojaDiaryLocalData;
  // The diary's last push before a sign-out ends the session; never fails.
  std::function<QFuture<void>(providers::ProviderContainer&)> flushPoojaDiary;
  // After the purge of an account deletion: the holders that read the
  // purged boxes load again.
  std::function<void(providers::ProviderContainer&)> invalidatePurgedHolders;
  // The sign-out's clear of the account's data that no other account may
  // see (clearSignedOutAccountData); returns the clean-up steps that failed.
  std::function<std::vector<std::string>(providers::ProviderContainer&)> clearAccountData;
};

// Start-up overrides these four with the real client, store, boxes and purge.
extern APP_EXPORT const providers::Provider<network::BackendClient*> backendClientProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<secrets::SessionSecretStore>> secretStoreProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> astrologyUserBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> userBoxProvider;
extern APP_EXPORT const providers::Provider<PurgeTargets> purgeTargetsProvider;
extern APP_EXPORT const providers::Provider<AccountHooks> accountHooksProvider;

// The one repository of the run (over backendClientProvider).
extern APP_EXPORT const providers::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

class AuthNotifier;
extern APP_EXPORT const providers::NotifierProvider<AuthNotifier> authProvider;
// The published profile (with the token in memory); AstrologyUser::empty()
// when nobody is signed in.
extern APP_EXPORT const providers::StateProvider<models::AstrologyUserPtr> astrologyUserProvider;
extern APP_EXPORT const providers::Provider<bool> isLoggedInProvider;
extern APP_EXPORT const providers::StateProvider<bool> appleLinkPromptProvider;

// The screen holders of the sign-in pages.
enum class AuthScreen { login, signup, resetPassword };
extern APP_EXPORT const providers::StateProvider<AuthScreen> authScreenProvider;
extern APP_EXPORT const providers::StateProvider<bool> passwordProvider;  // true: password hidden
extern APP_EXPORT const providers::StateProvider<QString> emailProvider;
extern APP_EXPORT const providers::StateProvider<QString> nameProvider;
extern APP_EXPORT const providers::StateProvider<QString> passwordTextProvider;
extern APP_EXPORT const providers::StateProvider<bool> showOTPScreenProvider;

// The text a failure of the sign-in state shows as on a screen.
APP_EXPORT QString authErrorText(const std::exception_ptr& error);

// The backend client's current access token, or none.
APP_EXPORT std::optional<QString> supabaseAccessToken(providers::ProviderContainer& container);

class APP_EXPORT AuthNotifier : public providers::Notifier<AuthValue> {


 public:
  // How long a browser sign-in waits for the signed-in event after its
  // start returned.
  static constexpr int kOAuthEventWaitMs = 180000;

  AuthValue build() override;

  QFuture<AuthState> syncUser();
  // syncUser that fails when the profile could not be fetched afresh (the
  // account page's refresh).
  QFuture<void> refreshProfile();
  std::optional<QString> getToken();
  // The profile step of a sign-in: its outcome is the state it sets; never
  // fails. When the profile cannot be fetched the sign-in is undone (the
  // backend session, its tokens and the cached profile go) and the error
  // says so in a sentence.
  QFuture<void> getUser(const QString& token);
  // The profile with the token in it, or null on any failure.
  QFuture<models::AstrologyUserPtr> getUserFromAPI();
  // Caches (with its token item) and publishes the profile; null publishes
  // the empty profile.
  void updateUser(const models::AstrologyUserPtr& profile);
  QFuture<void> logout();
  void cleanUp();

  QFuture<void> login(const QString& email, const QString& password);
  QFuture<void> sendOTP(const QString& email);
  QFuture<void> verifyOTP(const QString& email, const QString& otp, const QString& password, const QString& name);
  QFuture<void> loginWithGoogle();
  QFuture<void> loginWithApple();

  QFuture<void> deleteAccount();

  // Fails with the backend's message (or "Not signed in").
  QFuture<void> linkAccount(const QString& email, const QString& otp, const QString& password);
  QFuture<void> sendAccountLinkOtp(const QString& email);
  void dismissAccountLinkPrompt();

  // False when no secret service answered: the session is then kept for
  // this run only.
  bool remembersSession() const;

  // Tests: a shorter wait for the browser sign-in's event.
  void setOAuthEventWaitMs(int ms) { oauthEventWaitMs_ = ms; }
  // How many OAuth attempts still hold their state (tests: an attempt that
  // ended holds none).
  static int liveOAuthWaiters();

 private:
  AuthRepository& repository();
  storage::Box& box();
  network::BackendClient* backend();
  models::AstrologyUserPtr cachedProfile();
  void storeProfile(const models::AstrologyUserPtr& profile);
  void setLoading();
  void setAuth(AuthState state) { setState(AuthValue::data(state)); }
  void setError(std::exception_ptr error) { setState(AuthValue::error(std::move(error))); }
  void restore();
  void refreshSessionInBackground();
  QFuture<void> sessionRefreshed();
  struct SyncOutcome {
    AuthState state = AuthState::unknown;
    std::exception_ptr failure;  // why the profile was not fetched afresh
  };
  QFuture<SyncOutcome> syncProfile();
  QFuture<void> profileStep(const QString& token, bool endSessionOnFailure);
  // Deletes the cached profile (rewriting the box file) and its token item,
  // and publishes the empty profile.
  void forgetProfile();
  // What a sign-out clears of the account besides its profile, for a
  // session the backend ended.
  void forgetAccountData();
  QFuture<void> signOutBackend();
  QFuture<void> loginWithOAuth(const QString& label, bool google);
  QFuture<void> afterProfileStep(quint64 session, std::function<QFuture<void>()> next);
  void publish(const models::AstrologyUserPtr& profile);
  QFuture<void> runHook(const std::function<QFuture<void>(providers::ProviderContainer&)>& hook);
  // The diary's clear; completes with the clean-up steps that failed.
  QFuture<std::vector<std::string>> clearDiary();
  // The end of a sign-out or deletion: the published profile and the
  // logger's user go; the steps that failed are kept for the next start,
  // said, and make the outcome an error.
  void finishSignOut(std::vector<std::string> failed, const char* textKey);

  // Starts a new session (a sign-in, a sign-out, a deletion): whatever an
  // answer of an earlier one brings is dropped.
  quint64 beginSession() { return ++session_; }
  bool sessionStands(quint64 session) const { return session == session_; }

  std::optional<QString> cachedToken_;
  int oauthEventWaitMs_ = kOAuthEventWaitMs;
  // The browser sign-in under way (its waiter), until it ends.
  std::shared_ptr<void> oauthAttempt_;
  quint64 session_ = 0;
};

// The account page's refresh: runs syncUser and waits for it.
APP_EXPORT QFuture<void> refreshAccountData(providers::ProviderContainer& container);

// The local profile of this installation ("user_box", key "user").
class APP_EXPORT UserModelNotifier : public providers::Notifier<providers::AsyncValue<models::UserModelPtr>> {


 public:
  providers::AsyncValue<models::UserModelPtr> build() override;
  // Stores the profile; a failed write becomes the state, not the caller's.
  void updateUser(const models::UserModelPtr& profile);
};
extern APP_EXPORT const providers::NotifierProvider<UserModelNotifier> userProvider;

// The installation's identity (box "device_info" and the preferences key
// "deviceId"). The start-up configures where both are; until then the
// lookup fails.
class APP_EXPORT DeviceInfoHelper {
 public:
  using BoxOpener = std::function<std::shared_ptr<storage::Box>()>;
  static void configure(BoxOpener openBox, std::function<prefs::PrefsStore*()> prefs);
  static std::map<std::string, std::string> getDeviceInfo();
};

}  // namespace tarvano::accounts
