// What the app asks the server as its screens open, through its own
// start-up, sign-in and routes against the fake backend: each thing a
// screen shows once, however many holders start its load at once (the
// chart saved then computed, the cart's first read and the sign-in's sync).

#include <QTest>

#include "../../store/store_test_support.h"
#include "core/secrets/secret_store.h"
#include "providers/auth_providers/auth_providers.h"
#include "real_app_fixture.h"

namespace tarvano::real_app {
namespace {

using store::test::FakeRequest;

// Requests to the backend, by what they ask for.
struct Asked {
  std::size_t horoscope = 0;  // today's, the home card's
  std::size_t cart = 0;
  std::size_t orders = 0;
  bool operator==(const Asked&) const = default;
};

::std::ostream& operator<<(::std::ostream& out, const Asked& a) {
  return out << "horoscope " << a.horoscope << ", cart " << a.cart << ", orders " << a.orders;
}

class ScreenRequestsTest : public RealAppTest {
 protected:
  void SetUp() override {
    RealAppTest::SetUp();
    adjustEnvironment = [this](startup::StartupEnvironment& env) {
      env.backend = {server.backend.url(), QStringLiteral("anon")};
      // The keyring outlives a run, as the desktop's does.
      env.secrets = keychain;
    };
    server.backend.reply("GET /functions/v1/horoscope/day", 200, R"({"horoscope":"A calm, steady day."})");
    server.products = {store::test::productRow("p1", "Rudraksha Mala", 500, 450)};
    server.cart = {{"p1", 1}};
    server.hasCart = true;
  }

  bool signedIn() {
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    return !s.isLoading() && s.valueOrNull() && *s.valueOrNull() == accounts::AuthState::authenticated;
  }

  // What was asked since the last call, once the requests of the step are
  // in.
  Asked askedSince() {
    QTest::qWait(500);
    settle();
    Asked now;
    for (const FakeRequest& r : server.backend.to("/functions/v1/horoscope/day")) {
      now.horoscope += r.query.queryItemValue(QStringLiteral("day")) == QLatin1String("today");
    }
    now.cart = server.backend.to("/functions/v1/cart").size();
    now.orders = server.backend.to("/functions/v1/orders").size();
    const Asked since{now.horoscope - seen_.horoscope, now.cart - seen_.cart, now.orders - seen_.orders};
    seen_ = now;
    return since;
  }

  store::test::StoreBackend server;
  std::shared_ptr<secrets::MemorySecretStore> keychain = std::make_shared<secrets::MemorySecretStore>();
  Asked seen_;
};

TEST_F(ScreenRequestsTest, EachScreenAsksForWhatItShowsOnce) {
  start();
  finishFirstRun();
  EXPECT_EQ(askedSince(), Asked{});
  container().notifier(accounts::authProvider).login("a@b.com", "secret1");
  ASSERT_TRUE(waitUntil([&] { return signedIn(); }));
  EXPECT_EQ(askedSince(), (Asked{0, 1, 0})) << "signed in";
  giveChart();
  EXPECT_EQ(askedSince(), (Asked{1, 0, 0})) << "the chart given";
  struct Step {
    const char* location;
    Asked asked;
  };
  // The cart was loaded at the sign-in; home, built again, asks again.
  const Step firstRun[] = {{"/cart", {}}, {"/my-orders", {0, 0, 1}}, {"/home", {1, 0, 0}}};
  for (const Step& s : firstRun) {
    go(QString::fromLatin1(s.location));
    EXPECT_EQ(askedSince(), s.asked) << s.location;
  }
  // Started again, signed in: home opens first.
  stop();
  start();
  EXPECT_EQ(askedSince(), (Asked{1, 0, 0})) << "started again";
  const Step again[] = {{"/cart", {0, 1, 0}}, {"/my-orders", {0, 0, 1}}};
  for (const Step& s : again) {
    go(QString::fromLatin1(s.location));
    EXPECT_EQ(askedSince(), s.asked) << s.location << " after the restart";
  }
}

}  // namespace
}  // namespace tarvano::real_app
