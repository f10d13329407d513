// What the app asks the server as its screens open, through its own
// start-up, sign-in and routes against the fake backend: each thing a
// screen shows once, however many holders start its load at once (the
// chart saved then computed, the cart's first read and the sign-in's sync),
// nothing a person did not ask for (the horoscope page before a sign is
// chosen), and nothing for an account that signs out; a sign-in that a
// sign-out overtook stays ended.

#include <QTest>

#include <map>

#include "../../store/store_test_support.h"
#include "core/secrets/secret_store.h"
#include "providers/auth_providers/auth_providers.h"
#include "real_app_fixture.h"
#include "repos/auth_repository.h"
#include "routing/navigation_rail.h"
#include "ui/home/horoscope_page.h"

namespace tarvano::real_app {
namespace {

using store::test::FakeReply;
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

  bool signedIn() { return settledAs(accounts::AuthState::authenticated); }
  bool settledAs(accounts::AuthState state) {
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    return !s.isLoading() && s.valueOrNull() && *s.valueOrNull() == state;
  }
  accounts::AuthNotifier& auth() { return container().notifier(accounts::authProvider); }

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

// The horoscope page asks for nothing until a sign is chosen, and then for
// each of that sign's three days once.
TEST_F(ScreenRequestsTest, TheHoroscopePageAsksOnlyForTheSignChosenOncePerDay) {
  start();
  finishFirstRun();
  const auto asked = [&] {
    std::map<std::pair<QString, QString>, int> byDay;
    for (const FakeRequest& r : server.backend.to("/functions/v1/horoscope/day")) {
      ++byDay[{r.query.queryItemValue(QStringLiteral("sign")), r.query.queryItemValue(QStringLiteral("day"))}];
    }
    return byDay;
  };
  auto* rail = window->findChild<routing::CustomNavigationRail*>();
  ASSERT_NE(rail, nullptr);
  QTest::mouseClick(rail->tileFor(routing::HomeScreen::horoscope), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return dynamic_cast<home_ui::HoroScopePage*>(page()) != nullptr; }));
  QTest::qWait(500);
  settle();
  EXPECT_TRUE(asked().empty()) << asked().size() << " asked before a sign was chosen";
  QAbstractButton* leo = button(QStringLiteral("signTile_leo"));
  ASSERT_NE(leo, nullptr);
  QTest::mouseClick(leo, Qt::LeftButton);
  QTest::qWait(800);
  settle();
  const std::map<std::pair<QString, QString>, int> once{
      {{"5", "today"}, 1}, {{"5", "tomorrow"}, 1}, {{"5", "yesterday"}, 1}};
  EXPECT_EQ(asked(), once);
}

// An account that signs out is asked nothing more for: the diary neither
// fetches its rows at the sign-out nor, the session gone, with the public
// key after it; whether the diary was open or not.
TEST_F(ScreenRequestsTest, NothingIsAskedForAnAccountThatSignsOut) {
  server.backend.reply("GET /rest/v1/pooja_bookings", 200, "[]");
  server.backend.reply("GET /rest/v1/pooja_name_list", 200, "[]");
  const auto diaryAsks = [&] {
    std::vector<FakeRequest> all = server.backend.to("/rest/v1/pooja_bookings");
    for (const FakeRequest& r : server.backend.to("/rest/v1/pooja_name_list")) all.push_back(r);
    return all;
  };
  start();
  finishFirstRun();
  for (const bool diaryOpen : {false, true}) {
    SCOPED_TRACE(diaryOpen ? "the diary opened" : "the diary never opened");
    container().notifier(accounts::authProvider).login("a@b.com", "secret1");
    ASSERT_TRUE(waitUntil([&] { return signedIn(); }));
    if (diaryOpen) {
      go(QStringLiteral("/calendar-crm"));
      // Its pass of the signed-in account: both lists.
      ASSERT_TRUE(waitUntil([&] { return diaryAsks().size() >= 2; }));
      go(QStringLiteral("/home"));
    }
    QTest::qWait(500);
    settle();
    const std::size_t before = diaryAsks().size();
    QFuture<void> out = container().notifier(accounts::authProvider).logout();
    ASSERT_TRUE(waitUntil([&] { return out.isFinished(); }));
    QTest::qWait(1000);
    settle();
    EXPECT_EQ(diaryAsks().size(), before) << "asked at or after the sign-out";
    for (const FakeRequest& r : diaryAsks()) EXPECT_EQ(r.header("authorization"), "Bearer access-1") << r.path.toStdString();
  }
}

// A sign-out while a sign-in reads the profile ends that sign-in for good:
// the profile that comes after it signs nobody in.
TEST_F(ScreenRequestsTest, ASignOutWhileTheProfileIsReadEndsTheSignIn) {
  server.backend.reply("POST /functions/v1/auth/email-verify-otp", 200, "{}");
  server.backend.reply("POST /functions/v1/auth/signup-supabase", 200, "{}");
  start();
  finishFirstRun();
  // The profile comes late, as from a slow server.
  server.backend.on("GET /functions/v1/auth/profile", [this](const FakeRequest&) {
    FakeReply reply{200, server.backend.profile};
    reply.delayMs = 700;
    return reply;
  });
  struct Case {
    const char* name;
    std::function<QFuture<void>()> signIn;
  };
  const std::vector<Case> cases{
      {"password", [this] { return auth().login(QStringLiteral("a@b.com"), QStringLiteral("secret1")); }},
      {"code", [this] {
         return auth().verifyOTP(QStringLiteral("a@b.com"), QStringLiteral("123456"), QStringLiteral("secret1"),
                                 QStringLiteral("Asha"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t asked = server.backend.to(QStringLiteral("/functions/v1/auth/profile")).size();
    const int late = server.backend.lateAnswers;
    QFuture<void> signIn = c.signIn();
    ASSERT_TRUE(waitUntil([&] { return server.backend.to(QStringLiteral("/functions/v1/auth/profile")).size() > asked; }));
    QFuture<void> signOut = auth().logout();
    ASSERT_TRUE(waitUntil([&] { return signOut.isFinished() && signIn.isFinished() && server.backend.lateAnswers > late; }));
    settle();
    QTest::qWait(200);
    settle();
    EXPECT_TRUE(settledAs(accounts::AuthState::unauthenticated));
    EXPECT_FALSE(container().read(accounts::isLoggedInProvider));
    // No one's profile stands.
    const models::AstrologyUserPtr left = container().read(accounts::astrologyUserProvider);
    EXPECT_TRUE(!left || left->id.empty()) << left->id << " " << left->email;
  }
}

// A browser sign-in keeps nothing of itself once it ended, however it ended.
TEST_F(ScreenRequestsTest, ABrowserSignInKeepsNothingOfItselfOnceItEnded) {
  start();
  finishFirstRun();
  accounts::AuthRepository& repository = *container().read(accounts::authRepositoryProvider);
  repository.setUrlOpener([](const QUrl&) { return true; });
  const int before = accounts::AuthNotifier::liveOAuthWaiters();
  // Signed in through the callback, then out again.
  auth().loginWithGoogle();
  ASSERT_TRUE(repository.completeOAuth(QUrl(QStringLiteral("com.orvelle.tarvanoastrology://login-callback?code=good-code"))));
  ASSERT_TRUE(waitUntil([&] { return settledAs(accounts::AuthState::authenticated); }));
  QFuture<void> out = auth().logout();
  ASSERT_TRUE(waitUntil([&] { return out.isFinished(); }));
  // Refused in the browser.
  QFuture<void> refused = auth().loginWithApple();
  repository.completeOAuth(QUrl(QStringLiteral("com.orvelle.tarvanoastrology://login-callback?error=access_denied")));
  ASSERT_TRUE(waitUntil([&] { return refused.isFinished(); }));
  settle();
  EXPECT_EQ(accounts::AuthNotifier::liveOAuthWaiters(), before);
}

}  // namespace
}  // namespace tarvano::real_app
