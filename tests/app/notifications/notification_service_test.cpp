/*
 * Drives NotificationService over an in-memory box, a fixed clock and a recording presenter, then
 * FreedesktopNotifications over a session bus. A series goes into the box as one request per day,
 * at the channel's first identifier plus the day's offset; deliverDue() later shows what the clock
 * has passed and removes it. The tests read the box through pendingRequests(), and what was shown
 * or closed through the presenter. Since the state lives in the box, a second service built on it
 * stands for a restarted app. The bus tests wait for an answer before a step that depends on it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <set>

#include "eventually.h"
#include "features/notifications/notification_schedule.h"
#include "notification_test_support.h"
#include "services/desktop_notifications.h"
#include "services/notification_service.h"
#include "session_bus.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;

using test::RecordingPresenter;

// The clock starts at 10:00 on 30 January 2026 in India, so a slot at 09:00 first falls on the
// 31st and the series run over the end of the month.
class NotificationServiceTest : public ::testing::Test {
 protected:
  NotificationServiceTest()
      : zone(TimeZone::find("Asia/Kolkata")),
        clock(std::make_shared<FixedClock>(zone.instantFromLocal(2026, 1, 30, 10, 0))),
        box(storage::makeMemoryBox("local_notifications")),
        presenter(std::make_shared<RecordingPresenter>()) {}

  // Every service made here shares the fixture's box, presenter and clock. Its callbacks hold
  // this, so it must not outlive the fixture.
  std::unique_ptr<NotificationService> makeService(int capacity = NotificationService::kDefaultCapacity) {
    return std::make_unique<NotificationService>(
        box, presenter, clock, [this] { return zone; }, [this](const std::string& line) { log.push_back(line); },
        capacity);
  }

  std::set<int> pendingIds(const NotificationService& service) const {
    std::set<int> ids;
    for (const auto& n : service.pendingRequests()) ids.insert(n.id);
    return ids;
  }

  static NotificationService::EntryFunction everyDay(const std::string& title) {
    return [title](const LocalFields& date) {
      return std::optional<SeriesEntry>(SeriesEntry{title, dateKey(date)});
    };
  }

  // Declared before clock, whose starting time is computed from it in the constructor.
  TimeZone zone;
  std::shared_ptr<FixedClock> clock;
  std::shared_ptr<storage::Box> box;
  std::shared_ptr<RecordingPresenter> presenter;
  std::vector<std::string> log;
};

TEST_F(NotificationServiceTest, SeriesTakesItsIdentifiersAndCancelTakesExactlyItsRange) {
  auto service = makeService();
  // 09:00 has passed at 10:00: the first day is tomorrow, offset 0.
  const SeriesResult nudge = service->scheduleSeries(C::dailyNudge, 3, everyDay("Daily Nudge"), 9, 0);
  EXPECT_EQ(nudge.posted, 3);
  service->scheduleSeries(C::geeta, 2, everyDay("Verse"), 12, 30);
  service->scheduleDaily();
  ASSERT_TRUE(service->scheduleAt(clock->now().add(Duration::days(2)), "b", "comeBack", 0, "t"));
  EXPECT_EQ(pendingIds(*service), (std::set<int>{4, 101600, 101601, 101602, 100800, 100801, 103200}));
  const auto requests = service->pendingRequests();
  const auto first = std::find_if(requests.begin(), requests.end(), [](const auto& n) { return n.id == 101600; });
  ASSERT_NE(first, requests.end());
  EXPECT_EQ(first->body, "2026-01-31");
  EXPECT_EQ(first->payload, "daily_nudge");
  EXPECT_TRUE(first->when.isAtSameMomentAs(zone.instantFromLocal(2026, 1, 31, 9, 0)));
  const auto oneShot = std::find_if(requests.begin(), requests.end(), [](const auto& n) { return n.id == 103200; });
  EXPECT_EQ(oneShot->payload, "lifecycle#comeBack");

  service->cancel(C::dailyNudge);
  // Identifier 4, which scheduleDaily() took, goes together with 101600 to 101602; the verses and
  // the one-shot stay.
  EXPECT_EQ(pendingIds(*service), (std::set<int>{100800, 100801, 103200}));
  EXPECT_TRUE(service->hasPendingSeries(C::geeta));
  EXPECT_FALSE(service->hasPendingSeries(C::dailyNudge));
}

TEST_F(NotificationServiceTest, SkippedDaysKeepTheirOffsetsAndAnEmptySeriesStillCancels) {
  auto service = makeService();
  service->scheduleSeries(C::muhurta, 4, everyDay("x"), 7, 0);
  // No day has an entry, so nothing replaces the four requests from before, and they must still
  // go.
  const SeriesResult none = service->scheduleSeries(
      C::muhurta, 4, [](const LocalFields&) { return std::optional<SeriesEntry>(); }, 7, 0);
  EXPECT_EQ(none.posted, 0);
  EXPECT_EQ(none.skipped, 4);
  EXPECT_FALSE(service->hasPendingSeries(C::muhurta));
  const SeriesResult odd = service->scheduleSeries(
      C::muhurta, 4,
      [](const LocalFields& date) {
        return date.day % 2 == 0 ? std::optional<SeriesEntry>(SeriesEntry{"t", "b"}) : std::nullopt;
      },
      7, 0);
  // 31 Jan, 1, 2, 3 Feb: the 2nd is offset 2.
  EXPECT_EQ(odd.posted, 1);
  // The identifier comes from the day's place in the range, not from the number posted: a posted
  // count would have given 102000.
  EXPECT_EQ(pendingIds(*service), (std::set<int>{102002}));
}

TEST_F(NotificationServiceTest, ARefusedRequestStopsTheSeriesAndSaysSo) {
  auto service = makeService(5);
  const SeriesResult result = service->scheduleSeries(C::relationship, 8, everyDay("r"), 19, 0);
  // The room is full after offsets 0 to 4. The sixth day is refused, the last two are not posted,
  // and the log names the refused offset, 5.
  EXPECT_TRUE(result.refused);
  EXPECT_EQ(result.posted, 5);
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) {
                           return l.rfind("scheduleSeries daily_relationship stopped at day 5: ", 0) == 0;
                         }),
            log.end());
}

// A series planned again replaces the channel's earlier one: days it no
// longer has are gone and closed, its own days carry the new texts, and the
// room it frees counts for the new days.
TEST_F(NotificationServiceTest, ASeriesPlannedAgainReplacesTheChannelsEarlierOne) {
  auto service = makeService(6);
  service->scheduleSeries(C::dailyNudge, 5, everyDay("old"), 9, 0);
  service->scheduleSeries(C::geeta, 1, everyDay("verse"), 12, 30);
  presenter->closed.clear();

  // The list is full here, with five nudges and one verse. Three new days fit only because the old
  // five leave before the new ones are counted.
  const SeriesResult shorter = service->scheduleSeries(C::dailyNudge, 3, everyDay("new"), 9, 0);
  EXPECT_EQ(shorter.posted, 3);
  EXPECT_FALSE(shorter.refused);
  EXPECT_EQ(pendingIds(*service), (std::set<int>{101600, 101601, 101602, 100800}));
  for (const auto& n : service->pendingRequests()) {
    if (inSeriesRange(C::dailyNudge, n.id)) EXPECT_EQ(n.title, "new");
  }
  const std::set<int> closed(presenter->closed.begin(), presenter->closed.end());
  // An identifier that is used again is closed as well, so an old text does not stay on screen
  // under it.
  for (const int id : {101600, 101601, 101602, 101603, 101604}) EXPECT_TRUE(closed.count(id)) << id;

  // Five of six are the verse's and the nudge's own: the nudge may take
  // five days again, not more.
  const SeriesResult longer = service->scheduleSeries(C::dailyNudge, 8, everyDay("newer"), 9, 0);
  EXPECT_EQ(longer.posted, 5);
  EXPECT_TRUE(longer.refused);
  EXPECT_EQ(pendingIds(*service), (std::set<int>{101600, 101601, 101602, 101603, 101604, 100800}));
}

TEST_F(NotificationServiceTest, OneShotAtNowIsSkipped) {
  auto service = makeService();
  // A time equal to now already counts as past; a one-shot has to lie strictly ahead.
  EXPECT_FALSE(service->scheduleAt(clock->now(), "b", "comeBack", 0, "t"));
  EXPECT_EQ(log.back(), "scheduleAt lifecycle slot 0 is in the past — skipped");
  EXPECT_TRUE(service->pendingRequests().empty());
}

TEST_F(NotificationServiceTest, DueItemsShowOnceAndOnlyTheLatestDayOfASeries) {
  {
    // The inner scope ends this service before the clock moves, so the second one knows just what
    // the box kept.
    auto service = makeService();
    service->scheduleSeries(C::dailyNudge, 5, everyDay("Daily Nudge"), 9, 0);
    service->scheduleAt(clock->now().add(Duration::days(2)), "Come back", "comeBack", 0, "Hello");
  }
  // The app was closed for three days and a half.
  clock->advance(Duration::hours(84));
  auto service = makeService();
  // 84 hours on it is 22:00 on 2 February. Four requests are due: the nudges of 31 January, 1 and
  // 2 February and the one-shot of 1 February at 10:00. The two older nudges are dropped without
  // being shown, so the count is 2.
  EXPECT_EQ(service->deliverDue(), 2);
  ASSERT_EQ(presenter->shown.size(), 2u);
  // The one-shot was due on 1 February and the nudge on the 2nd, and they are shown in that order.
  EXPECT_EQ(presenter->shown[0].id, 103200);
  EXPECT_EQ(presenter->shown[1].id, 101602);
  EXPECT_EQ(presenter->shown[1].body, "2026-02-02");
  EXPECT_EQ(pendingIds(*service), (std::set<int>{101603, 101604}));
  // A second start shows nothing again.
  EXPECT_EQ(makeService()->deliverDue(), 0);
  EXPECT_EQ(service->nextDue()->millisecondsSinceEpoch(),
            zone.instantFromLocal(2026, 2, 3, 9, 0).millisecondsSinceEpoch());
}

TEST_F(NotificationServiceTest, ImmediatePostsUseTheirIdentifiersAndPassFailuresOn) {
  auto service = makeService();
  EXPECT_TRUE(service->showNow("b", C::horoscope, "t").granted);
  service->showNow("b", C::lifecycle, "t");
  // An immediate post has a number of its own for the channel, apart from the series ranges, so it
  // does not take the place of a planned day.
  EXPECT_EQ(presenter->shown[0].id, 1001);
  EXPECT_EQ(presenter->shown[1].id, 1008);
  presenter->available = false;
  EXPECT_FALSE(service->permissionStatus().granted);
  EXPECT_EQ(service->permissionStatus().detail, "unknown");
  EXPECT_THROW(service->showNow("b", C::dailyNudge, "t"), std::runtime_error);
}

TEST_F(NotificationServiceTest, TapsReachListenersInOrderUntilRemoved) {
  auto service = makeService();
  std::vector<std::string> heard;
  const int first = service->addTapListener([&](const std::string& p) { heard.push_back("1:" + p); });
  service->addTapListener([&](const std::string& p) { heard.push_back("2:" + p); });
  presenter->tap("daily_geeta");
  service->removeTapListener(first);
  presenter->tap("chart_event");
  EXPECT_EQ(heard, (std::vector<std::string>{"1:daily_geeta", "2:daily_geeta", "2:chart_event"}));
}

// The desktop's own server on a real session bus: shown, replaced, closed
// and clicked.
TEST(DesktopNotificationsTest, ShowsReplacesClosesAndHearsClicksOverTheSessionBus) {
  tarvano::test::SessionBus bus;
  ASSERT_TRUE(bus.isUp());
  tarvano::test::FakeNotificationServer server(bus.connect("server"));
  FreedesktopNotifications client(bus.connect("client"));
  // No server has registered on the bus yet.
  EXPECT_FALSE(client.isAvailable());
  ASSERT_TRUE(server.registerOnBus());
  // Asked behind the answer: the server is seen a turn or two later.
  ASSERT_EVENTUALLY(client.isAvailable());

  QSignalSpy taps(&client, &NotificationPresenter::tapped);
  client.show(1004, "Daily Nudge", "Stretch", "daily_nudge");
  ASSERT_EVENTUALLY_EQ(server.shown.size(), std::size_t(1));
  EXPECT_EQ(server.shown[0].summary, "Daily Nudge");
  EXPECT_TRUE(server.shown[0].actions.contains("default"));
  // The server's identifier comes with its reply. Without this wait the second show could go out
  // before the client knows which notification to replace.
  ASSERT_EVENTUALLY(client.isShown(1004));
  // The same identifier again replaces what the server shows.
  client.show(1004, "Daily Nudge", "Breathe", "daily_nudge");
  ASSERT_EVENTUALLY_EQ(server.shown.size(), std::size_t(2));
  EXPECT_EQ(server.shown[1].replaces, server.shown[0].id);

  client.show(103203, "Report", "Try again", "lifecycle#reportUnfinished");
  ASSERT_EVENTUALLY_EQ(server.shown.size(), std::size_t(3));
  ASSERT_EVENTUALLY(client.isShown(103203));
  server.click(server.shown[2].id);
  ASSERT_EVENTUALLY_EQ(taps.size(), 1);
  EXPECT_EQ(taps[0][0].toString(), "lifecycle#reportUnfinished");

  client.close(1004);
  ASSERT_EVENTUALLY_EQ(server.closed.size(), std::size_t(1));
  // A replacement keeps the server's identifier, so closing 1004 names the one from the first
  // show.
  EXPECT_EQ(server.closed[0], server.shown[0].id);
}

// A body from the server (a horoscope, a verse) goes as text: escaped for
// a server that reads markup in it, as it is for one that does not.
TEST(DesktopNotificationsTest, ABodyGoesAsTextWhetherOrNotTheServerReadsMarkup) {
  const QString sent = QStringLiteral("<b>Calm</b> & steady");
  // With markup, the angle brackets and the ampersand go out as entities; without it the text is
  // unchanged, or the user would read the entities literally.
  const struct {
    bool markup;
    QString body;
  } servers[] = {{true, QStringLiteral("&lt;b&gt;Calm&lt;/b&gt; &amp; steady")}, {false, sent}};
  for (const auto& s : servers) {
    SCOPED_TRACE(s.markup);
    tarvano::test::SessionBus bus;
    ASSERT_TRUE(bus.isUp());
    tarvano::test::FakeNotificationServer server(bus.connect("server"));
    // The fake server offers body-markup unless it is removed, and this has to happen before the
    // client can ask.
    if (!s.markup) server.capabilities.removeAll(QStringLiteral("body-markup"));
    ASSERT_TRUE(server.registerOnBus());
    FreedesktopNotifications client(bus.connect("client"));
    ASSERT_EVENTUALLY(client.isAvailable());
    client.show(1004, "Daily Horoscope", "First", "horoscope");
    ASSERT_EVENTUALLY(client.isShown(1004));
    client.show(1004, "Daily Horoscope", sent, "horoscope");
    ASSERT_EVENTUALLY_EQ(server.shown.size(), std::size_t(2));
    EXPECT_EQ(server.shown[1].body, s.body);
    EXPECT_EQ(server.shown[1].summary, "Daily Horoscope");
  }
}

}  // namespace
}  // namespace tarvano::notifications
