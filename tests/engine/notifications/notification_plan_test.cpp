/*
 * Checks how notifications are planned, from the stored preferences to the identifiers and texts
 * that get scheduled. Preferences supply the wanted times, the delivery plan spaces them around
 * each other and around the horoscope push, and the schedule functions turn a time into a run of
 * dated entries. Signatures then tell whether a run already scheduled still fits. Times of day
 * travel as minutes since midnight, so 540 is 9:00, and zones are passed in explicitly, which lets
 * one case cover several offsets.
 */
#include <gtest/gtest.h>

#include "features/notifications/delivery_plan.h"
#include "features/notifications/notification_channel.h"
#include "features/notifications/notification_preferences.h"
#include "features/notifications/notification_schedule.h"
#include "storage/memory_box.h"
#include "time/time_zone.h"

namespace tarvano::notifications {
namespace {

using C = NotificationChannel;

// The payload splits at the first "#", so "daily_muhurta#a#b" keeps "a#b" as its detail. The two
// halves are read independently: an unknown channel still yields its detail, and an empty detail
// counts as none.
TEST(NotificationChannelTest, PayloadsResolveToChannelAndDetail) {
  struct Case {
    const char* payload;
    std::optional<C> channel;
    std::optional<std::string> detail;
  };
  const Case cases[] = {
      {"daily_geeta#2.47", C::geeta, "2.47"},
      {"lifecycle#", C::lifecycle, std::nullopt},
      {"lifecycle#comeBack", C::lifecycle, "comeBack"},
      {"daily_nudge", C::dailyNudge, std::nullopt},
      {"weekly_digest#x", std::nullopt, "x"},
      {"", std::nullopt, std::nullopt},
      {"daily_muhurta#a#b", C::muhurta, "a#b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    EXPECT_EQ(channelFromPayload(c.payload), c.channel);
    EXPECT_EQ(detailFromPayload(c.payload), c.detail);
  }
}

// A stored hour is enough to mark a channel as customised. The minute missing beside it comes from
// the channel's default, so hour 8 gives 8:30 for geeta. Switching a channel off does not touch
// customisedTimes.
TEST(NotificationPreferencesTest, EmptyBoxGivesDefaultsAndAnHourKeyAloneCustomises) {
  auto box = storage::makeMemoryBox("notification_prefs");
  const NotificationPreferences first = NotificationPreferences::read(*box);
  EXPECT_TRUE(first.masterEnabled);
  for (const ChannelInfo& info : kChannels) {
    EXPECT_TRUE(first.isEnabled(info.channel));
    EXPECT_EQ(first.timeFor(info.channel), (TimeOfDay{info.defaultHour, info.defaultMinute}));
  }
  EXPECT_TRUE(first.customisedTimes.empty());

  box->put("geetaHour", 8);
  box->put("relationshipEnabled", false);
  const NotificationPreferences read = NotificationPreferences::read(*box);
  EXPECT_EQ(read.customisedTimes, std::set<C>{C::geeta});
  EXPECT_EQ(read.timeFor(C::geeta), (TimeOfDay{8, 30}));
  EXPECT_FALSE(read.isEnabled(C::relationship));
}

TimeZone zone(const char* name) { return TimeZone::find(name); }

// Noon is the current moment for the plan; it matters because the zone's offset at that moment
// places the horoscope push.
DeliveryPlan planAt(const NotificationPreferences& prefs, const char* zoneName, int y, int mo, int d) {
  const TimeZone local = zone(zoneName);
  return buildDeliveryPlan(prefs, local.instantFromLocal(y, mo, d, 12, 0), local);
}

// India reserves minute 480 for the horoscope push, and deliveries keep 45 minutes apart.
// chartEvent wants 570, only 30 after dailyNudge at 540, so it moves by 15 to 585. The other
// defaults are already far enough apart.
TEST(DeliveryPlanTest, DefaultTimesInIndiaSpaceAroundTheHoroscopePush) {
  const DeliveryPlan plan = planAt(NotificationPreferences{}, "Asia/Kolkata", 2026, 3, 2);
  const std::map<C, int> expected{{C::muhurta, 420}, {C::dailyNudge, 540}, {C::chartEvent, 585},
                                  {C::lifecycle, 660}, {C::geeta, 750},    {C::relationship, 1140}};
  EXPECT_EQ(plan.minutes, expected);
  EXPECT_EQ(plan.shifts, (std::map<C, int>{{C::chartEvent, 15}}));
  // The horoscope has no entry in the plan, so timeFor hands back the fallback given; for
  // chartEvent the planned 9:45 wins over it.
  EXPECT_EQ(plan.timeFor(C::horoscope, {9, 0}), (TimeOfDay{9, 0}));
  EXPECT_EQ(plan.timeFor(C::chartEvent, {9, 30}), (TimeOfDay{9, 45}));
  EXPECT_EQ(plan.shiftFor(C::chartEvent), 15);
  EXPECT_EQ(plan.shiftFor(C::geeta), std::nullopt);
}

TEST(DeliveryPlanTest, HoroscopePushFollowsTheLocalOffsetAcrossAClockChange) {
  struct Case {
    const char* zone;
    int month;
    int reserved;
  };
  // Berlin in winter (UTC+1) and summer (UTC+2), New York in winter
  // (UTC-5), UTC, India.
  const Case cases[] = {{"Europe/Berlin", 1, 210}, {"Europe/Berlin", 7, 270}, {"America/New_York", 1, 1290},
                        {"UTC", 1, 150},           {"Asia/Kolkata", 1, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " month " + std::to_string(c.month));
    const TimeZone local = zone(c.zone);
    const DateTime now = local.instantFromLocal(2026, c.month, 15, 12, 0);
    const int localOffset = int(local.offsetAt(now).inMinutes());
    // The expected minutes fit 480 - 330 + local offset, wrapped to one day. Berlin in winter
    // gives 480 - 330 + 60 = 210; New York gives 480 - 330 - 300 = -150, which wraps to 1290.
    EXPECT_EQ(horoscopePushLocalMinutes(330, localOffset), c.reserved);
    // Only the horoscope on: a movable request at the reserved minute moves.
    NotificationPreferences prefs;
    // With the other channels off, the reserved push is the one thing geeta can clash with.
    for (const ChannelInfo& info : kChannels) prefs = prefs.withEnabled(info.channel, false);
    prefs = prefs.withEnabled(C::horoscope, true).withEnabled(C::geeta, true);
    prefs = prefs.withTime(C::geeta, TimeOfDay::fromMinutes(c.reserved));
    const DeliveryPlan plan = buildDeliveryPlan(prefs, now, local);
    // A move may not end after 1260, which is 21:00. Berlin's 210 becomes 255, but New York's 1290
    // would become 1335, so it stays where it was.
    EXPECT_EQ(plan.minutes.at(C::geeta), c.reserved + 45 <= 1260 ? c.reserved + 45 : c.reserved);
  }
}

// The third field of a request says whether it may move. A movable one jumps to 45 minutes after
// the delivery it clashes with and is then tested again. Moving 500 clear of 480 gives 525, which
// is too close to 530, so it ends at 575 with a shift of 75. In the first case dailyNudge is
// listed first yet geeta keeps 540, so the order of the list does not decide.
TEST(DeliveryPlanTest, PlannerRules) {
  struct Case {
    const char* name;
    std::vector<DeliveryRequest> requests;
    std::vector<int> reserved;
    std::map<C, int> minutes;
    std::map<C, int> shifts;
  };
  const Case cases[] = {
      {"same minute: the lower slot keeps it",
       {{C::dailyNudge, 540, true}, {C::geeta, 540, true}},
       {},
       {{C::geeta, 540}, {C::dailyNudge, 585}},
       {{C::dailyNudge, 45}}},
      {"a customised clash stays; a later movable one is spaced from both",
       {{C::geeta, 490, false}, {C::dailyNudge, 500, true}},
       {480},
       {{C::geeta, 490}, {C::dailyNudge, 535}},
       {{C::dailyNudge, 35}}},
      {"a move past 21:00 keeps the requested minute",
       {{C::geeta, 1240, false}, {C::relationship, 1250, true}},
       {},
       {{C::geeta, 1240}, {C::relationship, 1250}},
       {}},
      {"a move to exactly 21:00 is taken",
       {{C::geeta, 1215, false}, {C::relationship, 1230, true}},
       {},
       {{C::geeta, 1215}, {C::relationship, 1260}},
       {{C::relationship, 30}}},
      {"moving past one taken minute into the next keeps moving",
       {{C::dailyNudge, 500, true}},
       {480, 530},
       {{C::dailyNudge, 575}},
       {{C::dailyNudge, 75}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DeliveryPlan plan = planDeliveries(c.requests, c.reserved);
    EXPECT_EQ(plan.minutes, c.minutes);
    EXPECT_EQ(plan.shifts, c.shifts);
  }
}

// With nothing planned, a lookup still answers with the caller's own time.
TEST(DeliveryPlanTest, MasterOffPlansNothing) {
  NotificationPreferences prefs;
  prefs.masterEnabled = false;
  const DeliveryPlan plan = planAt(prefs, "Asia/Kolkata", 2026, 3, 2);
  EXPECT_TRUE(plan.minutes.empty());
  EXPECT_EQ(plan.timeFor(C::geeta, {12, 30}), (TimeOfDay{12, 30}));
}

// The expected days fit (56 - reserved) / perDay, rounded down, with perDay counted as at least 1
// and the result at least 1. So 52 / 3.56 gives 14, 56 / 3 gives 18, and a rate of 0.5 with 4
// reserved gives 52, not 104.
TEST(NotificationScheduleTest, DaysPerSeries) {
  struct Case {
    int reserved;
    double perDay;
    int days;
  };
  const Case cases[] = {{4, 3.56, 14}, {0, 0.5, 56}, {60, 1, 1}, {0, 0.1, 56}, {4, 0.5, 52}, {0, 0.06, 56},
                        {56, 1, 1},    {0, 3, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.reserved) + " " + std::to_string(c.perDay));
    EXPECT_EQ(seriesDaysFor(c.reserved, c.perDay), c.days);
    // A series range holds 400 identifiers, so a longer series would run into the next channel's
    // range.
    EXPECT_LE(seriesDaysFor(c.reserved, c.perDay), 400);
  }
  NotificationPreferences all;
  EXPECT_DOUBLE_EQ(expectedPerDay(all), 3.56);
  // The lifecycle channel reserves 4 places: with it on, muhurta gets 52 days, while chartEvent on
  // its own gets 56.
  EXPECT_EQ(refreshSeriesDays(all), 14);
  NotificationPreferences onlyMuhurta;
  for (const ChannelInfo& info : kChannels) onlyMuhurta = onlyMuhurta.withEnabled(info.channel, false);
  EXPECT_EQ(refreshSeriesDays(onlyMuhurta.withEnabled(C::muhurta, true).withEnabled(C::lifecycle, true)), 52);
  EXPECT_EQ(refreshSeriesDays(onlyMuhurta.withEnabled(C::chartEvent, true)), 56);
}

// Ranges are half open: 101999 is the last identifier of dailyNudge, and 102000 is already
// outside.
TEST(NotificationScheduleTest, IdentifierScheme) {
  EXPECT_EQ(seriesRange(C::dailyNudge), (std::pair<int, int>{101600, 102000}));
  EXPECT_TRUE(inSeriesRange(C::dailyNudge, 101999));
  EXPECT_FALSE(inSeriesRange(C::dailyNudge, 102000));
  EXPECT_FALSE(inSeriesRange(C::dailyNudge, 101599));
  EXPECT_EQ(immediateId(C::dailyNudge), 1004);
  EXPECT_EQ(immediateId(C::horoscope), 1001);
  EXPECT_EQ(immediateId(C::lifecycle), 1008);
  EXPECT_EQ(oneShotId(3), 103203);
  // The last series range ends where the one-shots begin.
  EXPECT_LE(seriesRange(C::chartEvent).second, kOneShotBaseId);
}

// At exactly 9:00 the 9:00 slot counts as passed, so the series starts the next day; at 8:59 it
// still starts today. Offsets count from the first day of the series, which is why 2 February has
// offset 2 and not 3.
TEST(NotificationScheduleTest, SeriesDaysStartTomorrowOnceTheTimeHasPassed) {
  const TimeZone india = zone("Asia/Kolkata");
  const auto days = seriesDays(india.instantFromLocal(2026, 1, 30, 9, 0), {9, 0}, 3, india);
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(dateKey(days[0].date), "2026-01-31");
  EXPECT_EQ(dateKey(days[1].date), "2026-02-01");
  EXPECT_EQ(dateKey(days[2].date), "2026-02-02");
  EXPECT_EQ(days[2].offset, 2);
  EXPECT_TRUE(days[0].when.isAtSameMomentAs(india.instantFromLocal(2026, 1, 31, 9, 0)));
  const auto early = seriesDays(india.instantFromLocal(2026, 1, 30, 8, 59), {9, 0}, 1, india);
  EXPECT_EQ(dateKey(early[0].date), "2026-01-30");
}

TEST(NotificationScheduleTest, SeriesKeepsItsWallTimeAcrossTheBerlinClockChange) {
  const TimeZone berlin = zone("Europe/Berlin");
  // Clocks go forward on 29 March 2026 at 02:00.
  const auto days = seriesDays(berlin.instantFromLocal(2026, 3, 27, 10, 0), {9, 0}, 4, berlin);
  ASSERT_EQ(days.size(), 4u);
  for (const SeriesDay& day : days) {
    const LocalFields wall = berlin.localFields(day.when);
    EXPECT_EQ(wall.hour, 9);
    EXPECT_EQ(wall.minute, 0);
  }
  EXPECT_EQ(dateKey(days[0].date), "2026-03-28");
  // 9:00 on 28 March is 08:00 UTC and 9:00 on 29 March is 07:00 UTC, hence 23 hours. Adding 24
  // hours per day would drift to 10:00.
  EXPECT_EQ(days[1].when.difference(days[0].when).inHours(), 23);
}

// A stored record is the signature plus a posted count. With a count of 0, or one that can't be
// read, a matching signature is enough. With 9 posted, something must also still be pending, or
// the series has to be built again. A changed signature, a missing count or no record at all means
// it is not current.
TEST(NotificationScheduleTest, SeriesCurrentRule) {
  const std::string sig = "2026-03-02|7:0|amanta|14";
  const auto pending = [](bool v) { return [v] { return v; }; };
  EXPECT_TRUE(isSeriesCurrent(withPostedCount(sig, 0), sig, pending(false)));
  EXPECT_TRUE(isSeriesCurrent(sig + "|posted=x", sig, pending(false)));
  EXPECT_TRUE(isSeriesCurrent(withPostedCount(sig, 9), sig, pending(true)));
  EXPECT_FALSE(isSeriesCurrent(withPostedCount(sig, 9), sig, pending(false)));
  EXPECT_FALSE(isSeriesCurrent(withPostedCount("2026-03-03|7:0|amanta|14", 0), sig, pending(true)));
  EXPECT_FALSE(isSeriesCurrent(sig, sig, pending(true)));
  EXPECT_FALSE(isSeriesCurrent(std::nullopt, sig, pending(true)));
  EXPECT_EQ(muhurtaSignature(LocalFields{2026, 3, 2}, {7, 0}, "amanta", 14), sig);
  // An absent input is written as "-", so the positions of the others stay fixed.
  ChartInputs inputs{1, 4, 1, std::nullopt, "Saturn", "0.25"};
  EXPECT_EQ(inputs.signature(), "1/4/1/-/Saturn/0.25");
  EXPECT_EQ(chartEventSignature(LocalFields{2026, 3, 2}, {9, 30}, inputs.signature(), 14),
            "2026-03-02|9:30|1/4/1/-/Saturn/0.25|14");
}

// Runs of spaces, tabs and line breaks collapse to one space. A blank verse keeps its own chapter
// and number in the title but takes the ready-made body; with no verse at all, the second argument
// supplies the title's numbers.
TEST(NotificationScheduleTest, VerseNotificationTexts) {
  EXPECT_EQ(verseNotification(VerseOfDay{2, 47, "  You have a right\n\tto action  "}, {1, 1}),
            (SeriesEntry{"Bhagavad Gita • Ch 2, V 47", "You have a right to action"}));
  EXPECT_EQ(verseNotification(VerseOfDay{2, 47, " \n "}, {1, 1}).body, kVerseReadyBody);
  EXPECT_EQ(verseNotification(std::nullopt, {3, 5}),
            (SeriesEntry{"Bhagavad Gita • Ch 3, V 5", std::string(kVerseReadyBody)}));
  const std::string long218 = std::string(218, 'a') + " b c";  // 222 characters
  const std::string clamped = clampNotificationBody(long218, kVerseReadyBody);
  // The cut leaves no space before the ellipsis. A body of exactly 220 characters is not cut.
  EXPECT_EQ(clamped, std::string(218, 'a') + "…");
  EXPECT_EQ(clampNotificationBody(std::string(220, 'a'), kVerseReadyBody), std::string(220, 'a'));
}

}  // namespace
}  // namespace tarvano::notifications
