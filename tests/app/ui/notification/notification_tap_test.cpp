#include <gtest/gtest.h>

#include <QTest>

#include "eventually.h"
#include "../../notifications/notification_test_support.h"
#include "../shell/shell_test_support.h"
#include "shell/notification_bootstrap.h"
#include "session_bus.h"

namespace tarvano::notifications {
namespace {

using routing::test::settle;

// The desktop's notification server on a real session bus: a notification
// posted by the app, clicked there, opens its screen in the running shell.
class NotificationTapTest : public routing::test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_TRUE(bus.isUp());
    server = std::make_unique<tarvano::test::FakeNotificationServer>(bus.connect("server"));
    ASSERT_TRUE(server->registerOnBus());
    client = std::make_shared<FreedesktopNotifications>(bus.connect("client"));
    harness.presenterInUse = client;
    harness.install(*container);
  }
  void TearDown() override {
    bootstrap.reset();
    ShellFixture::TearDown();
  }

  // Clicks the notification the server shows with this title.
  void click(int ourId, const QString& summary) {
    ASSERT_EVENTUALLY(client->isShown(ourId));
    const auto it = std::find_if(server->shown.rbegin(), server->shown.rend(),
                                 [&](const auto& n) { return n.summary == summary; });
    ASSERT_NE(it, server->shown.rend());
    server->click(it->id);
  }

  // Where "/home" lands for this user (the shell may redirect it).
  QString homeLocation() {
    const QString before = router().location();
    router().go("/home");
    settle();
    const QString home = router().location();
    router().go(before);
    settle();
    return home;
  }

  tarvano::test::SessionBus bus;
  std::unique_ptr<tarvano::test::FakeNotificationServer> server;
  std::shared_ptr<FreedesktopNotifications> client;
  test::NotificationHarness harness{"Asia/Kolkata", {2026, 3, 2, 10, 0}};
  std::unique_ptr<NotificationBootstrap> bootstrap;
};

TEST_F(NotificationTapTest, AClickedReminderOpensItsRoute) {
  showRouter(1200, 800);
  setUser(true);
  settle();
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  bootstrap->start();
  EXPECT_TRUE(bootstrap->started());
  router().go("/home");
  settle();
  // Taken once: finding it navigates, which must not race the taps below.
  const QString home = router().location();

  // A report that failed arms its reminder; a day later it shows.
  container->read(engagement::lifecycleTriggersProvider)->arm(engagement::LifecycleTrigger::reportUnfinished);
  harness.clock->advance(Duration::days(2));
  // With it the day series that fell due meanwhile, their latest day each.
  EXPECT_GE(harness.service().deliverDue(), 1);
  click(oneShotId(3), "Your report didn't finish");
  ASSERT_EVENTUALLY_EQ(router().location(), QString("/kundali"));

  harness.service().showNow("Talk it through", NotificationChannel::relationship, "Today's Relationship Advice");
  click(immediateId(NotificationChannel::relationship), "Today's Relationship Advice");
  ASSERT_EVENTUALLY_EQ(router().location(), QString("/horoscope"));

  // A verse tap without a verse to open stays on home.
  harness.service().showNow("Verse", NotificationChannel::geeta, "Bhagavad Gita • Ch 2, V 47");
  click(immediateId(NotificationChannel::geeta), "Bhagavad Gita • Ch 2, V 47");
  ASSERT_EVENTUALLY_EQ(router().location(), home);
}

TEST_F(NotificationTapTest, PayloadsWithoutAChannelChangeNothing) {
  showRouter(1200, 800);
  setUser(true);
  settle();
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  router().go("/muhurta");
  settle();
  for (const char* payload : {"", "weekly_digest#x"}) bootstrap->handlePayload(payload);
  settle();
  EXPECT_EQ(router().location(), "/muhurta");
  bootstrap->handlePayload("lifecycle#comeBack");
  settle();
  EXPECT_EQ(router().location(), homeLocation());
  bootstrap->handlePayload("daily_horoscope");
  settle();
  EXPECT_EQ(router().location(), "/horoscope");
}

}  // namespace
}  // namespace tarvano::notifications
