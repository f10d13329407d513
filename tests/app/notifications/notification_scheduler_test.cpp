/*
 * Checks how a re-plan turns preferences, the delivery plan and the saved chart into pending
 * requests. A scheduler test builds a NotificationHarness, changes its switches, chart or clock,
 * runs a refresh and reads the outcome from the pending requests, the stored series signatures and
 * the scan counters. A preference setter starts a re-plan by itself, so tests that look at the
 * plan after one call settle() first. The later tests cover the setters, the one-shot lifecycle
 * reminders and the default texts.
 */
#include <gtest/gtest.h>

#include "features/daily_rotation/daily_rotation.h"
#include "notification_test_support.h"
#include "storage/box.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;
using test::NotificationHarness;

std::optional<std::string> stored(storage::Box& box, const char* key) {
  const storage::Value v = box.get(storage::BoxKey(key));
  if (!v.is<std::string>()) return std::nullopt;
  return v.as<std::string>();
}

// Every switch on, default times, in India: the plan's slots, and 14 days
// for every series.
TEST(NotificationSchedulerTest, EverySwitchOnInIndiaPlansFourteenDaysAtThePlannedTimes) {
  // At 06:00 the slots at 07:00, 09:45 and 12:30 are all still ahead, so the first date of these
  // series is today, 2 March.
  NotificationHarness h("Asia/Kolkata", {2026, 3, 2, 6, 0});
  h.giveChart();
  const DeliveryPlan& plan = h.container->read(deliveryPlanProvider);
  EXPECT_EQ(plan.minutes.at(C::chartEvent), 585);
  h.refresh();
  const auto counts = h.seriesCounts();
  EXPECT_EQ(counts.at(C::dailyNudge), 14);
  EXPECT_EQ(counts.at(C::relationship), 14);
  EXPECT_EQ(counts.at(C::geeta), 14);
  EXPECT_EQ(counts.at(C::muhurta), 7);  // the even days of 14
  // The harness's chart scan reports one event whatever the number of days asked for, so the other
  // 13 days have no request.
  EXPECT_EQ(counts.at(C::chartEvent), 1);
  EXPECT_EQ(counts.count(C::horoscope), 0u);
  for (const auto& n : h.service().pendingRequests()) {
    const LocalFields wall = h.zone.localFields(n.when);
    if (inSeriesRange(C::chartEvent, n.id)) EXPECT_EQ(wall.hour * 60 + wall.minute, 585);
    if (inSeriesRange(C::muhurta, n.id)) EXPECT_EQ(wall.hour * 60 + wall.minute, 420);
    if (inSeriesRange(C::geeta, n.id)) EXPECT_EQ(wall.hour * 60 + wall.minute, 750);
  }
  // Today's verse from the source; later days the calendar's reference.
  const auto verses = h.service().pendingRequests();
  // Offset 0 is today, the one date the harness's versesForDays answers for; the title carries its
  // chapter 2, verse 47.
  const auto first = std::find_if(verses.begin(), verses.end(), [](const auto& n) { return n.id == seriesId(C::geeta, 0); });
  ASSERT_NE(first, verses.end());
  EXPECT_EQ(first->title, "Bhagavad Gita • Ch 2, V 47");
  // A signature joins the first date, the time without leading zeros, the inputs of the scan, the
  // number of days and the count posted. So 7:0 is 07:00, and posted=7 counts the even dates from
  // 2 to 14 March.
  EXPECT_EQ(stored(*h.prefsBox, "muhurtaSeriesSignature"), "2026-03-02|7:0|amanta|14|posted=7");
  EXPECT_EQ(stored(*h.prefsBox, "chartEventSeriesSignature"), "2026-03-02|9:45|1/4/1/-/Saturn/0.25|14|posted=1");
}

TEST(NotificationSchedulerTest, AnUnchangedRefreshLeavesTheScannedSeriesAlone) {
  NotificationHarness h;
  h.giveChart();
  h.refresh();
  h.refresh();
  // The second refresh finds the same signature with requests still pending, so it keeps both
  // series and runs neither scan.
  EXPECT_EQ(h.auspiciousScans, 1);
  EXPECT_EQ(h.chartScans, 1);
  // Nothing pending any more: posted counts above 0 are not current.
  h.service().cancel(C::muhurta);
  h.refresh();
  EXPECT_EQ(h.auspiciousScans, 2);
  // A new day is a new first date.
  h.clock->advance(Duration::days(1));
  h.refresh();
  EXPECT_EQ(h.chartScans, 2);
}

TEST(NotificationSchedulerTest, ASeriesWhoseRequestsWereRefusedIsPostedAgainNextTime) {
  NotificationHarness h;
  h.giveChart();
  // A full pending list refuses every request.
  for (int i = 0; i < NotificationService::kDefaultCapacity; ++i) {
    // Numbers from 200000 up are outside the series' own identifiers, so re-planning a channel
    // does not remove these entries and free room for its days.
    h.pendingBox->put(storage::BoxKey(200000 + i),
                      storage::Value(storage::ValueMap{{storage::Value("when"), storage::Value(std::int64_t(4e12))}}));
  }
  h.refresh();
  EXPECT_EQ(stored(*h.prefsBox, "muhurtaSeriesSignature"), std::nullopt);
  EXPECT_EQ(stored(*h.prefsBox, "chartEventSeriesSignature"), std::nullopt);
  h.pendingBox->clear();
  h.refresh();
  EXPECT_EQ(h.auspiciousScans, 2);
  EXPECT_EQ(h.seriesCounts().at(C::muhurta), 7);
}

TEST(NotificationSchedulerTest, SwitchesDecideWhatIsPlanned) {
  NotificationHarness h;
  h.refresh();
  // No saved chart: no chart-event series.
  EXPECT_EQ(h.seriesCounts().count(C::chartEvent), 0u);
  // The setter only starts the re-plan; its series follow in later turns of the event loop, so
  // settle() has to run before the counts are read.
  h.prefs().setGeetaEnabled(false);
  h.settle();
  EXPECT_EQ(h.seriesCounts().count(C::geeta), 0u);
  h.prefs().setMasterEnabled(false);
  h.settle();
  EXPECT_TRUE(h.service().pendingRequests().empty());
  EXPECT_TRUE(h.presenter->closedAll);
}

TEST(NotificationSchedulerTest, OnlyChartEventsWithRemindersOffCoverThirtyDays) {
  NotificationHarness h;
  h.giveChart();
  for (const ChannelInfo& info : kChannels) {
    if (info.channel != C::chartEvent) h.prefs().setEnabled(info.channel, false);
  }
  h.settle();
  // refreshSeriesDays gives 56 for these preferences, yet the chart-event signature must say 30:
  // this series keeps a horizon of its own.
  EXPECT_EQ(refreshSeriesDays(h.container->read(notificationPreferencesProvider)), 56);
  // find() returns where the horizon part starts. That has to be 35, the length of the date, time
  // and chart parts before it.
  EXPECT_EQ(stored(*h.prefsBox, "chartEventSeriesSignature")->find("|30|posted="), std::string("2026-03-02|9:30|1/4/1/-/Saturn/0.25").size());
}

// A refresh hands each series over in a turn of its own, and one whose
// container goes (the app closing) between two turns plans nothing more.
TEST(NotificationSchedulerTest, ARefreshPlansASeriesPerTurnAndStopsWithItsContainer) {
  NotificationHarness h;
  h.giveChart();
  bool done = false;
  h.scheduler().refresh([&] { done = true; });
  // refresh() only queues the work, so nothing is pending until the event loop runs.
  EXPECT_TRUE(h.service().pendingRequests().empty());
  QCoreApplication::processEvents();
  const auto afterOneTurn = h.seriesCounts();
  EXPECT_EQ(afterOneTurn.size(), 1u);
  EXPECT_EQ(afterOneTurn.count(C::dailyNudge), 1u);

  // The harness's accessors go through target, which points at the container about to be
  // destroyed. From here on the count is read from the box itself.
  const std::shared_ptr<storage::Box> pending = h.pendingBox;
  const std::size_t planned = pending->length();
  h.container.reset();
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  EXPECT_FALSE(done);
  EXPECT_EQ(pending->length(), planned);
}

TEST(NotificationPreferencesTest, SettersStoreThenPublishAndTheTimeMarksTheChannelCustomised) {
  NotificationHarness h;
  int changes = 0;
  QObject::connect(&h.prefs(), &providers::NotifierBase::changed, [&] { ++changes; });
  h.prefs().setChannelTime(C::chartEvent, {10, 15});
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(h.prefsBox->get("chartEventHour"), storage::Value(10));
  EXPECT_EQ(h.prefsBox->get("chartEventMinute"), storage::Value(15));
  const NotificationPreferences& prefs = h.container->read(notificationPreferencesProvider);
  EXPECT_TRUE(prefs.isCustomised(C::chartEvent));
  // The plan no longer moves it.
  EXPECT_EQ(h.container->read(deliveryPlanProvider).minutes.at(C::chartEvent), 615);
  // The plan holds 615 minutes, 10 * 60 + 15, exactly the chosen time, so there is no shift to
  // report.
  EXPECT_EQ(h.container->read(deliveryPlanProvider).shiftFor(C::chartEvent), std::nullopt);
}

TEST(NotificationPreferencesTest, MasterOnAsksForPermissionBeforeTheReplanAndOffDoesNot) {
  NotificationHarness h;
  const auto asked = [&] {
    return std::count_if(h.log->begin(), h.log->end(),
                         [](const std::string& l) { return l.rfind("requestPermission", 0) == 0; });
  };
  h.prefs().setMasterEnabled(false);
  EXPECT_EQ(asked(), 0);
  h.prefs().setMasterEnabled(true);
  h.settle();
  EXPECT_EQ(asked(), 1);
  const auto permission = std::find_if(h.log->begin(), h.log->end(),
                                       [](const std::string& l) { return l.rfind("requestPermission", 0) == 0; });
  // The search starts at the permission line, so a hit proves that a series was planned after it.
  // Had nobody asked, the search would begin at the end and find none.
  const auto series = std::find_if(permission, h.log->end(),
                                   [](const std::string& l) { return l.rfind("scheduleSeries", 0) == 0; });
  EXPECT_NE(series, h.log->end());
}

std::set<int> oneShots(NotificationHarness& h) {
  std::set<int> ids;
  for (const int id : h.pendingIds()) {
    if (id >= kOneShotBaseId) ids.insert(id);
  }
  return ids;
}

TEST(LifecycleTriggersTest, ArmDisarmAndReapply) {
  NotificationHarness h("Asia/Kolkata", {2026, 3, 3, 15, 0});
  auto triggers = std::dynamic_pointer_cast<LocalLifecycleTriggers>(
      h.container->read(engagement::lifecycleTriggersProvider));
  ASSERT_TRUE(triggers);
  triggers->noteAppOpen();
  // Fourteen days after this open on 3 March, at 11:00 local time. The trigger stores this one
  // time but takes two identifiers, 103200 and 103201.
  const DateTime fire = h.zone.instantFromLocal(2026, 3, 17, 11, 0);
  EXPECT_EQ(h.prefsBox->get("lifecycle_comeBack"), storage::Value(fire.millisecondsSinceEpoch()));
  EXPECT_EQ(oneShots(h), (std::set<int>{103200, 103201}));

  // The chart saved, then its details opened.
  triggers->arm(engagement::LifecycleTrigger::chartUnexplored);
  EXPECT_TRUE(oneShots(h).count(103202));
  triggers->disarm(engagement::LifecycleTrigger::chartUnexplored);
  EXPECT_FALSE(oneShots(h).count(103202));
  EXPECT_FALSE(h.prefsBox->containsKey("lifecycle_chartUnexplored"));
  EXPECT_EQ(h.log->back(), "lifecycle: disarmed chartUnexplored");

  // Reminders off: arming does nothing, disarming still forgets.
  h.prefs().setLifecycleEnabled(false);
  h.settle();
  // Turning the switch off makes the re-plan forget the stored times as well as the requests, so
  // turning it on again does not bring comeBack back.
  EXPECT_FALSE(h.prefsBox->containsKey("lifecycle_comeBack"));
  EXPECT_TRUE(oneShots(h).empty());
  triggers->arm(engagement::LifecycleTrigger::reportUnfinished);
  EXPECT_TRUE(oneShots(h).empty());

  // A stored time that has passed is dropped by the re-plan.
  h.prefs().setLifecycleEnabled(true);
  h.prefsBox->put("lifecycle_longGone", h.clock->now().subtract(Duration::days(1)).millisecondsSinceEpoch());
  h.prefsBox->put("lifecycle_comeBack", fire.millisecondsSinceEpoch());
  h.refresh();
  EXPECT_FALSE(h.prefsBox->containsKey("lifecycle_longGone"));
  EXPECT_TRUE(oneShots(h).count(103200));
  EXPECT_FALSE(oneShots(h).count(103201));
}

// Without a test's own content the nudge and relationship series say the
// day's rotation texts, chosen by the calendar date alone.
TEST(NotificationContentTest, TheDaySeriesSayTheRotationTextsOfTheCalendarDate) {
  providers::ProviderContainer container;
  const NotificationContent& content = container.read(notificationContentProvider);
  ASSERT_TRUE(content.dailyNudgeFor && content.relationshipAdviceFor);
  const LocalFields day{2026, 3, 2, 6, 0};
  EXPECT_EQ(content.dailyNudgeFor(day), std::string(daily_rotation::dailyNudgeFor(DateTime::utc(2026, 3, 2))));
  EXPECT_EQ(content.relationshipAdviceFor(day),
            std::string(daily_rotation::relationshipAdviceFor(DateTime::utc(2026, 3, 2))));
  // Only year, month and day may matter: 23:30 has to give the same text as 06:00, and 3 March a
  // different one.
  const LocalFields lateSameDay{2026, 3, 2, 23, 30};
  EXPECT_EQ(content.dailyNudgeFor(lateSameDay), content.dailyNudgeFor(day));
  EXPECT_NE(content.dailyNudgeFor(LocalFields{2026, 3, 3, 6, 0}), content.dailyNudgeFor(day));
}

}  // namespace
}  // namespace tarvano::notifications
