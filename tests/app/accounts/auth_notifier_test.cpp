/*
 * Takes the auth notifier through sign-up, sign-in, restart, sign-out, account deletion, linking
 * and browser sign-in, and checks the traces left in the published user, the user box, the
 * keychain, the hooks and the requests the fake backend received. An Installation holds what
 * outlives a run and an AppRun is one run on it, so a further AppRun on the same Installation
 * plays a restart. Tests set the backend's replies first, call the notifier, then wait for the
 * state to settle before reading the rest. The last test stands apart and puts a failing keychain
 * under the session secret store.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts_test_support.h"
#include "core/links/link_dispatcher.h"
#include "providers/auth_providers/account_cleanup.h"
#include "providers/auth_providers/account_wiring.h"
#include "providers/store/pending_payment.h"
#include "providers/store/store_providers.h"

namespace tarvano::accounts::test {
namespace {

using models::AstrologyUser;

class AuthNotifierTest : public ::testing::Test {
 protected:
  void SetUp() override { run.settled(); }

  // Signs in with the pair the fake backend accepts, then empties hookCalls so that later checks
  // see just the hooks that followed. The ASSERT leaves this helper and not the calling test,
  // which goes on after a failure.
  void signIn() {
    run.auth().login("a@b.com", "secret1");
    ASSERT_TRUE(run.is(AuthState::authenticated));
    inst.hookCalls.clear();
  }
  models::AstrologyUserPtr cachedProfile() {
    const storage::Value v = inst.userBox->get(kProfileKey);
    return v.is<storage::RecordPtr>() ? std::dynamic_pointer_cast<const AstrologyUser>(v.as<storage::RecordPtr>())
                                      : nullptr;
  }
  bool keychainHas(const char* item) { return inst.keychain->items().count(item) != 0; }

  // Must stay declared before run: run is built from it, and members are destroyed in reverse
  // order, so the installation outlasts the run that uses it.
  Installation inst;
  AppRun run{inst};
};

TEST_F(AuthNotifierTest, AFreshInstallationStartsSignedOut) {
  EXPECT_TRUE(run.is(AuthState::unauthenticated));
  EXPECT_FALSE(run.container.read(isLoggedInProvider));
  EXPECT_TRUE(inst.backend.to("/functions/v1/auth/profile").empty());
}

TEST_F(AuthNotifierTest, SignUpWithTheEmailedCode) {
  run.container.notifier(passwordTextProvider).setState("secret1");
  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  run.auth().sendOTP(" A@B.com ");
  ASSERT_TRUE(run.is(AuthState::otpSent)) << errorOf(run.state()).toStdString();
  run.container.notifier(showOTPScreenProvider).setState(true);

  // A wrong code keeps the code step and what it needs.
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 400, R"({"msg":"Invalid OTP"})");
  run.auth().verifyOTP(" A@B.com ", "000000", "secret1", "Asha");
  EXPECT_EQ(errorOf(run.settled()), "Invalid OTP");
  EXPECT_TRUE(run.container.read(showOTPScreenProvider));
  EXPECT_EQ(run.container.read(passwordTextProvider), "secret1");

  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 200, "{}");
  inst.backend.reply("POST /functions/v1/auth/signup-supabase", 200, "{}");
  run.auth().verifyOTP(" A@B.com ", "123456", "secret1", "Asha");
  ASSERT_TRUE(run.is(AuthState::authenticated)) << errorOf(run.state()).toStdString();

  // One spelling of the address in all three calls.
  for (const char* path : {"/functions/v1/auth/otpgen-signup", "/functions/v1/auth/email-verify-otp",
                           "/functions/v1/auth/signup-supabase"}) {
    EXPECT_EQ(inst.backend.to(path).back().json().value("email", ""), "a@b.com") << path;
  }
  EXPECT_FALSE(run.container.read(showOTPScreenProvider));
  EXPECT_EQ(run.container.read(passwordTextProvider), "");
  EXPECT_EQ(run.published()->token, "access-1");
  EXPECT_EQ(run.published()->displayName, "Asha");
  ASSERT_NE(cachedProfile(), nullptr);
  // The token is kept apart from the profile: the published user carries access-1, the cached
  // record has an empty token, and the keychain holds the real one.
  EXPECT_EQ(cachedProfile()->token, "");
  EXPECT_EQ(inst.keychain->items().at(kTokenItem), "access-1");
  EXPECT_EQ(inst.hookCalls, (std::vector<std::string>{"syncCart", "fetchCart"}));
  EXPECT_TRUE(run.container.read(isLoggedInProvider));
}

// Here the code is accepted and the account creation refused. Unlike after a wrong code, the code
// step closes and the kept password is wiped, so the user is back at the form.
TEST_F(AuthNotifierTest, AFailedAccountCreationShowsTheFormAgain) {
  run.container.notifier(showOTPScreenProvider).setState(true);
  run.container.notifier(passwordTextProvider).setState("secret1");
  inst.backend.reply("POST /functions/v1/auth/email-verify-otp", 200, "{}");
  inst.backend.reply("POST /functions/v1/auth/signup-supabase", 409, R"({"message":"User exists"})");
  run.auth().verifyOTP("a@b.com", "123456", "secret1", "Asha");
  EXPECT_EQ(errorOf(run.settled()), "User exists");
  EXPECT_FALSE(run.container.read(showOTPScreenProvider));
  EXPECT_EQ(run.container.read(passwordTextProvider), "");
}

TEST_F(AuthNotifierTest, SignInEndsWithTheProfileStepsOutcome) {
  // The password is right but the profile cannot be read: not signed in.
  inst.backend.reply("GET /functions/v1/auth/profile", 500, "down");
  std::vector<std::string> kinds;
  auto listening = run.container.listen(authProvider, [&](const AuthValue& v) {
    kinds.push_back(v.isLoading() ? "loading" : v.isError() ? "error" : authStateName(*v.valueOrNull()));
  });
  auto done = run.auth().login("a@b.com", "secret1");
  ASSERT_TRUE(finish(done));
  EXPECT_TRUE(run.state().isError());
  // The password step succeeded before the profile call failed, so a last kind of authenticated
  // would mean the notifier had settled too early.
  EXPECT_EQ(kinds.back(), "error");
  EXPECT_TRUE(inst.hookCalls.empty());
  EXPECT_EQ(cachedProfile(), nullptr);

  // A wrong password makes no profile call at all.
  const std::size_t profileCalls = inst.backend.to("/functions/v1/auth/profile").size();
  run.auth().login("a@b.com", "nope1");
  EXPECT_EQ(errorOf(run.settled()), "Invalid login credentials");
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/profile").size(), profileCalls);
}

TEST_F(AuthNotifierTest, ARestartKeepsTheSessionWithoutWaitingForTheNetwork) {
  signIn();
  {
    AppRun second(inst);
    second.container.read(authProvider);
    // Signed in from the cache before the profile call answers.
    ASSERT_TRUE(waitUntil([&] { return !second.state().isLoading(); }));
    EXPECT_EQ(*second.state().valueOrNull(), AuthState::authenticated);
    ASSERT_TRUE(waitUntil([&] { return second.published()->id == "u1"; }));
    EXPECT_EQ(second.published()->token, "access-1");
    EXPECT_EQ(second.client->auth().accessToken(), std::optional<QString>("access-1"));
    EXPECT_EQ(second.auth().getToken(), std::optional<QString>("access-1"));
  }
  // The backend has ended the session since: the background check signs out.
  inst.backend.validToken = "access-2";
  AppRun third(inst);
  third.container.read(authProvider);
  // The keychain still holds access-1, which the fake now answers with a 401. The cache can make
  // this run authenticated first, so the wait is for unauthenticated itself and not for the first
  // settled state.
  ASSERT_TRUE(waitUntil([&] {
    const AuthValue& s = third.state();
    return s.valueOrNull() && *s.valueOrNull() == AuthState::unauthenticated;
  }));
  EXPECT_EQ(cachedProfile(), nullptr);
  EXPECT_FALSE(keychainHas(kTokenItem));
  EXPECT_FALSE(third.client->auth().accessToken());
  EXPECT_TRUE(third.published()->id.empty());
}

TEST_F(AuthNotifierTest, AnUnreachableBackendKeepsTheCachedUserSignedIn) {
  signIn();
  inst.backend.reply("GET /functions/v1/auth/profile", 503, "busy");
  AppRun second(inst);
  second.container.read(authProvider);
  // The sign-in made the first profile call, so a second one shows that the restarted run's
  // background check has reached the backend before the state is examined.
  ASSERT_TRUE(waitUntil([&] { return inst.backend.to("/functions/v1/auth/profile").size() >= 2; }));
  ASSERT_TRUE(second.is(AuthState::authenticated));
  EXPECT_NE(cachedProfile(), nullptr);
  EXPECT_EQ(second.published()->id, "u1");
}

TEST_F(AuthNotifierTest, SignOutDropsTheLocalSessionEvenWhenTheBackendFails) {
  signIn();
  // A flag in the same box as the profile. It must survive, which shows that signing out removes
  // chosen keys and does not empty the box, whereas a deletion does empty it.
  inst.userBox->put(kLinkPromptDismissedKey, true);
  run.container.notifier(passwordTextProvider).setState("left over");
  inst.backend.reply("POST /auth/v1/logout", 500, R"({"msg":"down"})");
  run.auth().logout();
  ASSERT_TRUE(run.is(AuthState::unauthenticated));
  EXPECT_FALSE(run.client->auth().accessToken());
  EXPECT_FALSE(keychainHas(kTokenItem));
  EXPECT_FALSE(keychainHas(network::BackendAuth::kSessionItem));
  EXPECT_EQ(cachedProfile(), nullptr);
  EXPECT_TRUE(inst.userBox->get(kLinkPromptDismissedKey).is<bool>());
  EXPECT_TRUE(run.published()->id.empty());
  EXPECT_EQ(run.container.read(passwordTextProvider), "");
  EXPECT_EQ(inst.hookCalls, (std::vector<std::string>{"clearCart", "clearDiary"}));
  EXPECT_FALSE(run.container.read(isLoggedInProvider));
  EXPECT_EQ(inst.backend.to("/auth/v1/logout").size(), 1u);
}

// Gives the per-user boxes one entry in memory, so a purge shows as a box turned empty, and notes
// the names handed to the on-disk deletion.
class DeletionTest : public AuthNotifierTest {
 protected:
  void SetUp() override {
    for (std::string_view name : kPerUserBoxes) {
      const std::string n(name);
      // Neither gets a box here: the first is served from the installation's own userBox, and
      // billingDetails is left unopened so that the purge has to take the on-disk path for one
      // name.
      if (n == "astrologyUserBox" || n == "billingDetails") continue;
      boxes[n] = storage::makeMemoryBox(n);
      boxes[n]->put("k", "v");
    }
    auto* self = this;
    // The override has to be in place before the base SetUp lets the startup run, so that nothing
    // resolves other purge targets first.
    run.container.overrideWith(purgeTargetsProvider, providers::Provider<PurgeTargets>("p", [self](providers::Ref&) {
                                 PurgeTargets t;
                                 t.openedBox = [self](const std::string& n) -> std::shared_ptr<storage::Box> {
                                   if (n == "astrologyUserBox") return self->inst.userBox;
                                   // Null stands for a box that is not open. The count check
                                   // matters, as operator[] on a missing name would insert a null
                                   // pointer that the loops over boxes later dereference.
                                   return self->boxes.count(n) ? self->boxes[n] : nullptr;
                                 };
                                 t.deleteFromDisk = [self](const std::string& n) { self->deletedFiles.push_back(n); };
                                 return t;
                               }));
    AuthNotifierTest::SetUp();
  }
  std::map<std::string, std::shared_ptr<storage::Box>> boxes;
  std::vector<std::string> deletedFiles;
};

TEST_F(DeletionTest, ADeletionPurgesEveryPerUserBoxAndSignsOut) {
  signIn();
  inst.backend.reply("POST /functions/v1/auth/soft-delete", 200, "{}");
  run.auth().deleteAccount();
  ASSERT_TRUE(run.is(AuthState::unauthenticated)) << errorOf(run.state()).toStdString();
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/soft-delete")[0].header("authorization"), "Bearer access-1");
  for (const auto& [name, box] : boxes) EXPECT_TRUE(box->isEmpty()) << name;
  EXPECT_TRUE(inst.userBox->isEmpty());
  EXPECT_EQ(deletedFiles, std::vector<std::string>{"billingDetails"});
  EXPECT_FALSE(keychainHas(kTokenItem));
  EXPECT_FALSE(run.client->auth().accessToken());
  EXPECT_EQ(inst.hookCalls, (std::vector<std::string>{"clearCart", "clearDiary", "invalidate"}));
  EXPECT_TRUE(run.published()->id.empty());
}

// Two ways to stop early. Without a token the call fails before a request is sent. With a 403 the
// request was sent, but the purge must wait for the backend's consent, so profile, token, boxes
// and hooks stay untouched.
TEST_F(DeletionTest, ARefusedOrTokenlessDeletionChangesNothing) {
  run.auth().deleteAccount();
  EXPECT_EQ(errorOf(run.settled()), "No token found");
  EXPECT_TRUE(inst.backend.to("/functions/v1/auth/soft-delete").empty());

  signIn();
  inst.backend.reply("POST /functions/v1/auth/soft-delete", 403, R"({"msg":"Deletion locked"})");
  run.auth().deleteAccount();
  EXPECT_EQ(errorOf(run.settled()), "Deletion locked");
  EXPECT_NE(cachedProfile(), nullptr);
  EXPECT_TRUE(keychainHas(kTokenItem));
  for (const auto& [name, box] : boxes) EXPECT_FALSE(box->isEmpty()) << name;
  EXPECT_TRUE(inst.hookCalls.empty());
}

// The local cart's box goes with a deleted account, but the payments of
// other accounts on the device stay: their money has moved, and only the
// kept record can still place their order. A step left for the next start
// names the account it is for.
TEST_F(DeletionTest, ADeletionTakesOnlyItsOwnPaymentRecords) {
  const auto record = [](const char* paymentId, const char* user) {
    store::PendingPayment p;
    p.paymentId = paymentId;
    p.userId = user;
    p.order = {{"paymentId", paymentId}};
    return storage::Value(store::pendingPaymentText(p));
  };
  storage::Box& cart = *boxes[store::kLocalCartBox];
  // Seven entries: one plain cart entry and six payments. The bare key and the refused keys do not
  // name an account, so the owner can be learnt from the record alone, and the unreadable entry
  // has no owner to be learnt.
  const auto fill = [&] {
    cart.put("k", "v");
    cart.put("pending_payment", record("pay_2", "u2"));
    cart.put("pending_payment:u1", record("pay_1", "u1"));
    cart.put("pending_payment:u3", record("pay_3", "u3"));
    cart.put("pending_payment:refused:pay_R1", record("pay_R1", "u1"));
    cart.put("pending_payment:refused:pay_R2", record("pay_R2", "u2"));
    cart.put("pending_payment:unreadable:1", "{not a payment");
  };
  // What must be left once u1 is deleted: the seven entries less k, pending_payment:u1 and the
  // refused pay_R1. The bare key stays because its record names u2, the unreadable one because
  // nothing ties it to u1.
  const std::vector<std::string> others = {"pending_payment", "pending_payment:u3", "pending_payment:refused:pay_R2",
                                           "pending_payment:unreadable:1"};
  const auto keys = [&] {
    std::vector<std::string> out;
    for (const storage::BoxKey& key : cart.keys()) out.push_back(key.text());
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  fill();
  signIn();
  inst.backend.reply("POST /functions/v1/auth/soft-delete", 200, "{}");
  run.auth().deleteAccount();
  ASSERT_TRUE(run.is(AuthState::unauthenticated)) << errorOf(run.state()).toStdString();
  EXPECT_EQ(keys(), sorted(others));

  struct Case {
    std::string step;
    std::vector<std::string> left;
  };
  std::vector<std::string> everyPayment = others;
  everyPayment.insert(everyPayment.end(), {"pending_payment:u1", "pending_payment:refused:pay_R1"});
  for (const Case& c : {Case{localCartCleanupStep("u1"), others},
                        // Kept before a step named its account: whose is unknown, so every payment stays.
                        Case{boxCleanupStep(store::kLocalCartBox), everyPayment}}) {
    SCOPED_TRACE(c.step);
    fill();
    // Leaves the step behind as a failed clean-up would, then runs what is done with it at the
    // next start. Once it has succeeded the step must no longer be pending, or it would be run
    // again.
    reportCleanupFailures(run.container, {c.step}, kDeletionCleanupFailedText);
    redoPendingLocalCleanup(run.container);
    EXPECT_EQ(keys(), sorted(c.left));
    EXPECT_FALSE(cleanupPending(run.container, c.step));
  }
}

TEST_F(AuthNotifierTest, LinkingSendsTheNormalisedAddressAndFetchesTheProfileAgain) {
  EXPECT_EQ(failureOf(run.auth().linkAccount("a@b.com", "", "pw")), "Not signed in");
  signIn();
  run.container.notifier(appleLinkPromptProvider).setState(true);
  inst.backend.reply("POST /functions/v1/auth/link-account", 200, "{}");
  // The backend now answers with another profile, u0 in place of u1. Seeing u0 published
  // afterwards proves that linking fetched the profile again and did not keep the cached one.
  inst.backend.profile = R"({"_id":"u0","email":"old@b.com","displayName":"Asha Old","key":""})";
  // The second argument, the code, is empty, so the body carries no otp field. The address is
  // trimmed and lowered while the password keeps its spaces.
  ASSERT_EQ(failureOf(run.auth().linkAccount(" A@B.com ", "", " pw ")), "");
  const FakeRequest link = inst.backend.to("/functions/v1/auth/link-account")[0];
  EXPECT_EQ(link.json().dump(), R"({"email":"a@b.com","password":" pw "})");
  EXPECT_EQ(link.header("authorization"), "Bearer access-1");
  EXPECT_FALSE(run.container.read(appleLinkPromptProvider));
  EXPECT_TRUE(inst.userBox->get(kLinkPromptDismissedKey).as<bool>());
  EXPECT_EQ(run.published()->id, "u0");
  EXPECT_EQ(inst.hookCalls, std::vector<std::string>{"syncCart"});

  inst.backend.reply("POST /functions/v1/auth/link-account", 400, R"({"error":"Wrong password"})");
  EXPECT_EQ(failureOf(run.auth().linkAccount("a@b.com", "", "x")), "Wrong password");

  inst.backend.reply("POST /functions/v1/auth/otpgen-signup", 200, "{}");
  ASSERT_EQ(failureOf(run.auth().sendAccountLinkOtp(" Old@B.com")), "");
  EXPECT_EQ(inst.backend.to("/functions/v1/auth/otpgen-signup")[0].json().dump(), R"({"email":"old@b.com"})");
}

TEST_F(AuthNotifierTest, BrowserSignInCompletesThroughTheCallback) {
  run.repository().setUrlOpener([](const QUrl&) { return true; });
  run.auth().loginWithGoogle();
  ASSERT_TRUE(run.state().isLoading());
  ASSERT_TRUE(run.repository().completeOAuth(QUrl("com.orvelle.tarvanoastrology://login-callback?code=good-code")));
  ASSERT_TRUE(run.is(AuthState::authenticated)) << errorOf(run.state()).toStdString();
  EXPECT_EQ(run.published()->token, "access-1");
  // The hooks may finish after the state has turned authenticated, hence the wait. A browser
  // sign-in expects syncCart alone, without the fetchCart that follows the emailed-code sign-up.
  EXPECT_TRUE(waitUntil([&] { return inst.hookCalls == std::vector<std::string>{"syncCart"}; }));

  run.auth().logout();
  ASSERT_TRUE(run.is(AuthState::unauthenticated));
  run.auth().loginWithApple();
  run.repository().completeOAuth(QUrl("com.orvelle.tarvanoastrology://login-callback?error=access_denied"));
  EXPECT_EQ(errorOf(run.settled()), "access_denied");
  EXPECT_FALSE(run.container.read(isLoggedInProvider));
}

// The same link is dispatched twice: it goes unhandled while no flow is waiting and is handled
// once loginWithGoogle has started one.
TEST_F(AuthNotifierTest, TheAppsLinkOfTheCallbackCompletesTheBrowserSignIn) {
  takeOAuthCallbacks(run.container);
  auto dispatcher = run.container.read(links::linkDispatcherProvider);
  dispatcher->start();
  const QString callback = "com.orvelle.tarvanoastrology://login-callback?code=good-code";
  // Nobody waits for it yet.
  EXPECT_FALSE(dispatcher->dispatch(callback).handled);
  run.repository().setUrlOpener([](const QUrl&) { return true; });
  run.auth().loginWithGoogle();
  EXPECT_TRUE(dispatcher->dispatch(callback).handled);
  ASSERT_TRUE(run.is(AuthState::authenticated)) << errorOf(run.state()).toStdString();
}

class FailingKeychain final : public secrets::SecretStore {
 public:
  QFuture<std::optional<QString>> read(const QString&) override { return fail<std::optional<QString>>(); }
  QFuture<void> write(const QString&, const QString&) override { return fail<void>(); }
  QFuture<void> remove(const QString&) override { return fail<void>(); }

 private:
  template <class T>
  QFuture<T> fail() {
    return async::failed<T>(std::make_exception_ptr(secrets::SecretStoreError("No secret service")));
  }
};

// The first failed read switches the store to memory. That is announced once over the two reads
// and two writes, while the loss of a secret is announced at the first write, since a read that
// finds nothing loses nothing.
TEST(SessionWithoutSecretService, SignInWorksForTheRunButIsNotRemembered) {
  secrets::SessionSecretStore store(std::make_shared<FailingKeychain>());
  int told = 0;
  int notRemembered = 0;
  QObject::connect(&store, &secrets::SessionSecretStore::fellBackToMemory, [&] { ++told; });
  QObject::connect(&store, &secrets::SessionSecretStore::secretNotRemembered, [&] { ++notRemembered; });
  auto nothing = store.read("access_token");
  ASSERT_TRUE(finish(nothing));
  EXPECT_FALSE(nothing.result());
  EXPECT_FALSE(store.remembersSecrets());
  EXPECT_EQ(notRemembered, 0);
  store.write("access_token", "t");
  store.write("access_token", "t2");
  auto kept = store.read("access_token");
  ASSERT_TRUE(finish(kept));
  EXPECT_EQ(kept.result(), std::optional<QString>("t2"));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(notRemembered, 1);
}

}  // namespace
}  // namespace tarvano::accounts::test
