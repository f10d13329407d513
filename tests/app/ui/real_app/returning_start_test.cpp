// A returning user's start: the first run done, the app started again. The
// kept session is read from the keychain, which answers later and from a
// thread of its own; everything that reading sets off (the account state,
// the home page it rebuilds) must happen on the window's thread. Any Qt
// warning of an object used from another thread fails the test.

#include <QTest>

#include <cstdlib>

#include "../../accounts/fake_backend.h"
#include "core/secrets/secret_store.h"
#include "keychain_like_store.h"
#include "providers/auth_providers/auth_providers.h"
#include "real_app_fixture.h"
#include "session_bus.h"

namespace tarvano::real_app {
namespace {

class ReturningStartTest : public RealAppTest {
 protected:
  bool authSettled() {
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    return !s.isLoading();
  }

  // The first run, a close, and the start again; it stands on Home once
  // the account state has settled.
  void returnAfterTheFirstRun() {
    start();
    finishFirstRun();
    stop();
    start();
    ASSERT_TRUE(waitUntil([&] { return authSettled(); }, 15000));
    settle();
    // The keychain's late answer has had its turns: still up, on Home.
    QTest::qWait(200);
    settle();
    EXPECT_EQ(router().location(), QStringLiteral("/home"));
    ASSERT_NE(page(), nullptr);
    EXPECT_TRUE(page()->isVisible());
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    ASSERT_TRUE(s.valueOrNull()) << "the start ends signed out, not failed";
    EXPECT_EQ(*s.valueOrNull(), accounts::AuthState::unauthenticated);
  }
};

TEST_F(ReturningStartTest, TheAppStartsAgainWithAKeychainThatAnswersFromItsOwnThread) {
  auto keychain = std::make_shared<tarvano::test::KeychainLikeSecretStore>(20);
  adjustEnvironment = [keychain](startup::StartupEnvironment& env) { env.secrets = keychain; };
  returnAfterTheFirstRun();
}

// The desktop's own keychain on a session bus where no secret service
// runs (the bus is the test's own: a machine's installed secret service is
// not started on it): every read fails, on the keychain's thread.
TEST_F(ReturningStartTest, TheAppStartsAgainWithTheRealKeychainAndNoSecretService) {
  tarvano::test::SessionBus bus;
  ASSERT_TRUE(bus.becomeSessionBus());
  auto keychain = std::make_shared<secrets::KeychainSecretStore>(QStringLiteral("Tarvano Astrology test"));
  adjustEnvironment = [keychain](startup::StartupEnvironment& env) { env.secrets = keychain; };
  returnAfterTheFirstRun();
  EXPECT_FALSE(container().notifier(accounts::authProvider).remembersSession())
      << "without a secret service the session lives in memory only";
}

// Most desktops run gnome-keyring: the real keychain over the real secret
// service keeps the session from one start to the next, and a sign-out
// takes it out of the service.
class KeptSessionTest : public ReturningStartTest {
 protected:
  void SetUp() override {
    ReturningStartTest::SetUp();
    ASSERT_TRUE(bus.becomeSessionBus());
    keyring = std::make_unique<tarvano::test::GnomeKeyring>(bus);
    ASSERT_TRUE(keyring->isUp()) << "gnome-keyring-daemon did not serve org.freedesktop.secrets";
    adjustEnvironment = [this](startup::StartupEnvironment& env) {
      env.backend = {backend.url(), QStringLiteral("anon")};
      // Each start makes its keychain anew, as each run of the program does.
      env.secrets = std::make_shared<secrets::KeychainSecretStore>(kService);
    };
  }
  void TearDown() override {
    ReturningStartTest::TearDown();
    keyring.reset();
  }

  accounts::AuthState settledState() {
    EXPECT_TRUE(waitUntil([&] { return authSettled(); }, 15000));
    settle();
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    return s.valueOrNull() ? *s.valueOrNull() : accounts::AuthState::unauthenticated;
  }
  std::size_t passwordSignIns() const {
    std::size_t n = 0;
    for (const auto& r : backend.to("/auth/v1/token")) {
      if (r.query.queryItemValue("grant_type") == QLatin1String("password")) ++n;
    }
    return n;
  }

  const QString kService = QStringLiteral("Tarvano Astrology keyring test");
  tarvano::test::SessionBus bus;
  std::unique_ptr<tarvano::test::GnomeKeyring> keyring;
  accounts::test::FakeBackend backend;
};

TEST_F(KeptSessionTest, ASignInIsKeptInTheSecretServiceAcrossStartsAndASignOutRemovesIt) {
  start();
  finishFirstRun();
  container().notifier(accounts::authProvider).login("a@b.com", "secret1");
  ASSERT_TRUE(waitUntil([&] { return settledState() == accounts::AuthState::authenticated; }, 15000));
  EXPECT_TRUE(container().notifier(accounts::authProvider).remembersSession());
  settle();
  stop();
  EXPECT_GE(tarvano::test::GnomeKeyring::itemsOf(bus, kService), 1) << "the session is in the secret service";
  const std::size_t signIns = passwordSignIns();

  // Signed in again from the keyring, with no new sign-in.
  start();
  ASSERT_EQ(settledState(), accounts::AuthState::authenticated);
  EXPECT_EQ(passwordSignIns(), signIns);
  EXPECT_EQ(router().location(), QStringLiteral("/home"));

  container().notifier(accounts::authProvider).logout();
  ASSERT_TRUE(waitUntil([&] { return settledState() == accounts::AuthState::unauthenticated; }, 15000));
  ASSERT_TRUE(waitUntil([&] { return tarvano::test::GnomeKeyring::itemsOf(bus, kService) == 0; }, 15000))
      << "the sign-out leaves the session in the secret service";
  stop();

  start();
  EXPECT_EQ(settledState(), accounts::AuthState::unauthenticated);
  EXPECT_EQ(passwordSignIns(), signIns);
}

// The server has ended the kept session meanwhile (a sign-out elsewhere, a
// changed password): the start that reads it from the keyring meets a 401,
// ends signed out, and takes the session out of the secret service, so the
// start after it asks the server nothing with the old token.
TEST_F(KeptSessionTest, ASessionTheServerRefusesAtTheNextStartIsTakenOutOfTheSecretService) {
  start();
  finishFirstRun();
  container().notifier(accounts::authProvider).login("a@b.com", "secret1");
  ASSERT_TRUE(waitUntil([&] { return settledState() == accounts::AuthState::authenticated; }, 15000));
  settle();
  stop();
  ASSERT_GE(tarvano::test::GnomeKeyring::itemsOf(bus, kService), 1);

  backend.validToken = "access-2";
  backend.reply("POST /auth/v1/token", 400, R"({"error":"invalid_grant","error_description":"Refresh Token Not Found"})");
  start();
  EXPECT_EQ(settledState(), accounts::AuthState::unauthenticated);
  EXPECT_FALSE(backend.to("/functions/v1/auth/profile").empty()) << "the kept session was read and tried";
  ASSERT_TRUE(waitUntil([&] { return tarvano::test::GnomeKeyring::itemsOf(bus, kService) == 0; }, 15000))
      << "the refused session stays in the secret service";
  EXPECT_EQ(router().location(), QStringLiteral("/home"));
  stop();

  const std::size_t asked = backend.to("/functions/v1/auth/profile").size();
  start();
  EXPECT_EQ(settledState(), accounts::AuthState::unauthenticated);
  EXPECT_EQ(backend.to("/functions/v1/auth/profile").size(), asked);
}

}  // namespace
}  // namespace tarvano::real_app
