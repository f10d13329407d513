#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "features/muhurta/muhurta_presentation.h"
#include "features/muhurta/muhurta_repository.h"
#include "time/time_zone.h"

namespace tarvano::muhurta {
namespace {

using E = MuhurtaEventType;

const TimeZone& kolkata() {
  static const TimeZone zone = TimeZone::find("Asia/Kolkata");
  return zone;
}
ZonedTime ist(int y, int mo, int d, int h, int mi = 0) { return ZonedTime::fromLocal(kolkata(), y, mo, d, h, mi); }

MuhurtaWindow window(MuhurtaPeriod period, int startHour, int endHour, double score) {
  MuhurtaWindow w;
  w.period = period;
  w.start = ist(2026, 12, 14, startHour);
  w.end = ist(2026, 12, 14, endHour);
  w.scoreValue = score;
  w.score = scoreClass(score);
  w.nakshatra = "Rohini";
  w.tithi = "Panchami";
  w.moonSign = "Taurus";
  return w;
}

MuhurtaDay dayOn(int y, int m, int d) {
  MuhurtaDay day;
  day.date = DateTime(y, m, d);
  return day;
}

TEST(MuhurtaPresentation, TimesAreTheZonesOwnWallClockWhateverTheDeviceZone) {
  const std::string before = DateTime::deviceZoneName();
  DateTime::setDeviceZone("America/New_York");
  EXPECT_EQ(formatClock(ist(2026, 12, 14, 6, 58)), "6:58 AM");
  EXPECT_EQ(formatClock(ist(2026, 12, 14, 17, 43)), "5:43 PM");
  EXPECT_EQ(formatClock(ist(2026, 12, 14, 0, 5)), "12:05 AM");
  EXPECT_EQ(formatClock(ist(2026, 12, 14, 12, 0)), "12:00 PM");
  EXPECT_EQ(formatClockRange(ist(2026, 12, 14, 9), ist(2026, 12, 14, 10)), "9:00 AM \u2013 10:00 AM");
  DateTime::setDeviceZone(before);
}

TEST(MuhurtaPresentation, DateTexts) {
  const DateTime d(2026, 12, 14);
  EXPECT_EQ(dayCardDate(d), "14 Dec 2026 (Mon)");
  EXPECT_EQ(detailDate(d), "Monday, 14 December 2026");
  EXPECT_EQ(monthYearLong(d), "December 2026");
  EXPECT_EQ(monthYearShort(d), "Dec 2026");
}

TEST(MuhurtaPresentation, MonthFilterBoundsStepsAndClamps) {
  const MuhurtaMonthBounds b = scanMonthBounds(DateTime(2026, 12, 14, 15, 30));
  EXPECT_EQ(b.first, DateTime(2026, 12, 1));
  EXPECT_EQ(b.last, DateTime(2027, 11, 1));
  const std::vector<DateTime> months = filterMonths(b);
  ASSERT_EQ(months.size(), 12u);
  EXPECT_EQ(monthYearShort(months.front()), "Dec 2026");
  EXPECT_EQ(monthYearShort(months.back()), "Nov 2027");

  EXPECT_EQ(addMonths(DateTime(2026, 12, 1), 1), DateTime(2027, 1, 1));
  EXPECT_EQ(addMonths(DateTime(2027, 1, 1), -1), DateTime(2026, 12, 1));
  EXPECT_EQ(addMonths(DateTime(2026, 3, 31), -14), DateTime(2025, 1, 1));
  // A filter left from an earlier month reads as the nearest bound.
  EXPECT_EQ(clampMonth(DateTime(2026, 10, 1), b), b.first);
  EXPECT_EQ(clampMonth(DateTime(2028, 2, 1), b), b.last);
  EXPECT_EQ(clampMonth(DateTime(2027, 3, 17), b), DateTime(2027, 3, 1));
  EXPECT_TRUE(isSameMonth(DateTime(2026, 12, 31, 23), b.first));
  EXPECT_FALSE(isSameMonth(DateTime(2025, 12, 1), b.first));
}

TEST(MuhurtaPresentation, SummaryTexts) {
  struct Case {
    std::size_t n;
    bool loading, hasMore;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{{0, true, true, "Scanning\u2026"},
                                         {0, false, false, "No Auspicious Days"},
                                         {10, false, true, "First 10 Auspicious Days"},
                                         {10, true, true, "First 10 Auspicious Days"},
                                         {3, false, false, "3 Auspicious Days"},
                                         {1, false, false, "1 Auspicious Day"},
                                         {1, true, true, "First 1 Auspicious Day"}}) {
    EXPECT_EQ(scanSummaryText(c.n, c.loading, c.hasMore), c.text) << c.n;
  }
  EXPECT_EQ(scanErrorText(std::make_exception_ptr(std::runtime_error("ephemeris file missing"))),
            "Failed to scan Muhurtas:\nephemeris file missing");
}

TEST(MuhurtaPresentation, MonthHeadersOnlyForTheWholeYear) {
  const std::vector<MuhurtaDay> days = {dayOn(2026, 12, 14), dayOn(2026, 12, 20), dayOn(2027, 1, 3)};
  using K = MuhurtaListRow::Kind;
  const std::vector<MuhurtaListRow> year = muhurtaListRows(days, true, true);
  ASSERT_EQ(year.size(), 6u);
  EXPECT_EQ(year[0].kind, K::monthHeader);
  EXPECT_EQ(year[0].caption, "December 2026");
  EXPECT_EQ(year[2].dayIndex, 1u);
  EXPECT_EQ(year[3].caption, "January 2027");
  EXPECT_EQ(year[5].kind, K::loadMore);

  const std::vector<MuhurtaListRow> month = muhurtaListRows(days, false, false);
  ASSERT_EQ(month.size(), 3u);
  for (const MuhurtaListRow& r : month) EXPECT_EQ(r.kind, K::day);
}

TEST(MuhurtaPresentation, TopWindowsAreTheTwoBestInTimeOrder) {
  using P = MuhurtaPeriod;
  MuhurtaDay day;
  day.windows = {window(P::morning, 9, 10, 8.0), window(P::midday, 12, 13, 8.25), window(P::afternoon, 15, 16, 7.5)};
  std::vector<MuhurtaWindow> top = topWindows(day);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].period, P::morning);
  EXPECT_EQ(top[1].period, P::midday);

  day.windows.erase(day.windows.begin() + 1);  // midday trimmed away
  top = topWindows(day);
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].period, P::morning);
  EXPECT_EQ(top[1].period, P::afternoon);

  // Equal scores keep their time order: the earlier two win.
  day.windows = {window(P::morning, 9, 10, 5), window(P::midday, 12, 13, 5), window(P::afternoon, 15, 16, 5)};
  top = topWindows(day);
  EXPECT_EQ(top[1].period, P::midday);

  EXPECT_EQ(sunrisePanchangLine(day.windows[0]), "Rohini  \u2022  Panchami  \u2022  Moon in Taurus");
}

TEST(MuhurtaPresentation, ChipStripShowsThreeAndCountsTheRest) {
  std::vector<AuspiciousDay> days;
  for (int i = 0; i < 5; ++i) days.push_back({"Day " + std::to_string(i), AuspiciousDayCategory::panchang, ""});
  const AuspiciousChipStrip five = auspiciousChipStrip(days);
  EXPECT_EQ(five.shown.size(), 3u);
  EXPECT_EQ(five.moreText(), "+2 more");
  days.resize(3);
  EXPECT_EQ(auspiciousChipStrip(days).moreText(), "");
}

TEST(MuhurtaPresentation, SearchMatchesLabelOrDescriptionIgnoringCase) {
  const auto labels = [](std::string_view q) {
    std::vector<std::string> out;
    for (E e : matchingMuhurtaEvents(muhurtaEventsByPopularity(), q)) out.emplace_back(label(e));
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(labels("wedding"), V{});
  EXPECT_EQ(labels("VIVAH"), V{"Marriage"});
  EXPECT_EQ(labels("shop"), V{"Shop Opening"});
  EXPECT_EQ(labels("pu"), (V{"Vehicle Purchase", "Vastu Shanti", "Bhoomi Pujan"}));
  EXPECT_EQ(labels(" mar"), V{});  // not trimmed
  EXPECT_EQ(labels("").size(), 11u);
  EXPECT_EQ(labels("")[3], "Mundan");
  EXPECT_EQ(labels("")[4], "Vastu Shanti");
}

TEST(MuhurtaPresentation, JaapGoalInMalas) {
  for (auto [count, goal] : std::vector<std::pair<std::int64_t, int>>{
           {108, 1}, {162, 2}, {1008, 9}, {27, 1}, {0, 1}, {-500, 1}, {54, 1}, {53, 1}, {270, 3}}) {
    EXPECT_EQ(jaapGoalMalas(count), goal) << count;
  }
}

TEST(MuhurtaPresentation, NextMidnightIsTheNextLocalDate) {
  const std::string before = DateTime::deviceZoneName();
  DateTime::setDeviceZone("Asia/Kolkata");
  EXPECT_EQ(nextLocalMidnight(DateTime(2026, 12, 31, 23, 59, 59)), DateTime(2027, 1, 1));
  EXPECT_EQ(nextLocalMidnight(DateTime(2026, 12, 14)), DateTime(2026, 12, 15));
  DateTime::setDeviceZone(before);
}

}  // namespace
}  // namespace tarvano::muhurta
