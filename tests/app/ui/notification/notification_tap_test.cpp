#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/types.h>

#include "eventually.h"
#include "../../notifications/notification_test_support.h"
#include "../shell/shell_test_support.h"
#include "features/home/daily_content.h"
#include "features/home/home_backend.h"
#include "prefs/prefs_store.h"
#include "shell/notification_bootstrap.h"
#include "session_bus.h"
#include "signal_process.h"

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

// The notifications the server has been asked to show, by title.
QStringList shownTitles(const tarvano::test::FakeNotificationServer& server) {
  QStringList titles;
  for (const auto& n : server.shown) titles << n.summary;
  return titles;
}

TEST_F(NotificationTapTest, ARemindersThatFellDueWhileClosedIsDroppedAndTheComeBackOneMovesOn) {
  showRouter(1200, 800);
  setUser(true);
  settle();
  // The last run: the series planned and the come-back reminders armed.
  harness.refresh();
  container->read(engagement::lifecycleTriggersProvider)->arm(engagement::LifecycleTrigger::comeBack);
  container->read(engagement::lifecycleTriggersProvider)->arm(engagement::LifecycleTrigger::reportUnfinished);
  // Twenty days closed: both reminders and every planned day fell due.
  harness.clock->advance(Duration::days(20));
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  bootstrap->start();
  // What does show (the series' latest days) has reached the server...
  ASSERT_EVENTUALLY(!server->shown.empty());
  QTest::qWait(200);
  // ...and no reminder written for a user who was away.
  const QStringList titles = shownTitles(*server);
  EXPECT_FALSE(titles.contains("It's been a couple of weeks")) << titles.join(", ").toStdString();
  EXPECT_FALSE(titles.contains("Your report didn't finish")) << titles.join(", ").toStdString();
  // The come-back reminder counts from this opening.
  bool comeBackAhead = false;
  for (const auto& n : harness.service().pendingRequests()) {
    if (n.id == oneShotId(0)) comeBackAhead = n.when.isAfter(harness.clock->now().add(Duration::days(13)));
    EXPECT_NE(n.id, oneShotId(3)) << "the unfinished-report reminder stayed pending";
  }
  EXPECT_TRUE(comeBackAhead);
}

TEST_F(NotificationTapTest, ComingToTheFrontPlansAgainOnlyOnANewDay) {
  showRouter(1200, 800);
  setUser(true);
  settle();
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  bootstrap->start();
  harness.settle();
  QSignalSpy planned(&harness.scheduler(), &NotificationScheduler::refreshed);
  const auto activate = [] {
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    settle();
  };
  for (int i = 0; i < 5; ++i) activate();
  harness.settle();
  EXPECT_EQ(planned.size(), 0);
  // The next morning the days ahead move on by one.
  harness.clock->advance(Duration::days(1));
  activate();
  harness.settle();
  EXPECT_EQ(planned.size(), 1);
  activate();
  harness.settle();
  EXPECT_EQ(planned.size(), 1);
}

TEST_F(NotificationTapTest, AskingWhetherAServerIsThereNeverWaitsOnTheBus) {
  ASSERT_EVENTUALLY(client->isAvailable());
  // A bus that stops answering: the question is answered at once with what
  // the bus said last, not after the bus's own time-out.
  ASSERT_TRUE(tarvano::test::signalProcess(bus.pid(), SIGSTOP));
  const bool answer = client->isAvailable();
  const bool again = client->isAvailable();
  tarvano::test::signalProcess(bus.pid(), SIGCONT);
  EXPECT_TRUE(answer);
  EXPECT_TRUE(again);
}

TEST_F(NotificationTapTest, ATapDuringTheFirstRunOpensItsScreenWhenTheFirstRunEnds) {
  showRouter(1200, 800);
  setUser(false);
  settle();
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  router().go("/home");
  settle();
  const QString slides = router().location();
  ASSERT_TRUE(slides.startsWith("/onboarding")) << slides.toStdString();
  harness.service().showNow("Talk it through", NotificationChannel::relationship, "Today's Relationship Advice");
  click(immediateId(NotificationChannel::relationship), "Today's Relationship Advice");
  QTest::qWait(100);
  // The slides stay in front while they run.
  EXPECT_EQ(router().location(), slides);
  setUser(true);
  ASSERT_EVENTUALLY_EQ(router().location(), QString("/horoscope"));
}

TEST_F(NotificationTapTest, AVerseTapWithTodaysVerseCachedOpensItsCard) {
  auto prefs = std::make_shared<prefs::MemoryPrefsStore>();
  prefs->setString("gita_daily_2026-03-02",
                   home::GitaVerse{2, 47, "", std::nullopt, "You have a right to your work alone.", ""}.toJson().dump());
  test::pin(*container, home::homePrefsProvider, std::shared_ptr<prefs::PrefsStore>(prefs));
  showRouter(1200, 800);
  setUser(true);
  settle();
  // The deep links the start-up gives.
  useHomeDeepLinks(*container, window.get());
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  bootstrap->start();
  harness.service().showNow("Verse", NotificationChannel::geeta, "Bhagavad Gita • Ch 2, V 47");
  click(immediateId(NotificationChannel::geeta), "Bhagavad Gita • Ch 2, V 47");
  QWidget* card = nullptr;
  ASSERT_EVENTUALLY((card = window->findChild<QWidget*>("wisdomFullScreen")) && card->isVisible());
  auto* translation = card->findChild<QLabel*>("fullScreenTranslation");
  ASSERT_NE(translation, nullptr);
  EXPECT_TRUE(translation->text().contains("You have a right to your work alone."));
  routing::test::saveShot(window->grab().toImage(), "verse_deep_link.png");
}

TEST_F(NotificationTapTest, AHoroscopeTapWithoutTodaysTextLandsOnTheHoroscopePage) {
  showRouter(1200, 800);
  setUser(true);
  settle();
  // No Moon sign: today's horoscope is none.
  useHomeDeepLinks(*container, window.get());
  bootstrap = std::make_unique<NotificationBootstrap>(*container, window.get());
  router().go("/muhurta");
  settle();
  bootstrap->handlePayload("daily_horoscope");
  ASSERT_EVENTUALLY_EQ(router().location(), QString("/horoscope"));
  EXPECT_EQ(window->findChild<QWidget*>("horoscopeFullScreen"), nullptr);
}

}  // namespace
}  // namespace tarvano::notifications
