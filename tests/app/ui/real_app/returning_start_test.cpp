// A returning user's start: the first run done, the app started again. The
// kept session is read from the keychain, which answers later and from a
// thread of its own; everything that reading sets off (the account state,
// the home page it rebuilds) must happen on the window's thread. Any Qt
// warning of an object used from another thread fails the test.

#include <QTest>

#include <cstdlib>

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
// runs: every read fails, on the keychain's thread.
TEST_F(ReturningStartTest, TheAppStartsAgainWithTheRealKeychainAndNoSecretService) {
  tarvano::test::SessionBus bus;
  ASSERT_TRUE(bus.isUp());
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8().constData(), 1);
  auto keychain = std::make_shared<secrets::KeychainSecretStore>(QStringLiteral("Tarvano Astrology test"));
  adjustEnvironment = [keychain](startup::StartupEnvironment& env) { env.secrets = keychain; };
  returnAfterTheFirstRun();
  EXPECT_FALSE(container().notifier(accounts::authProvider).remembersSession())
      << "without a secret service the session lives in memory only";
}

}  // namespace
}  // namespace tarvano::real_app
