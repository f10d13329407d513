#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "features/muhurta/auspicious_day_engine.h"
#include "features/muhurta/muhurta_scanner.h"
#include "muhurta_fixture.h"
#include "time/calendar.h"

namespace tarvano::muhurta {
namespace {

using E = MuhurtaEventType;
using test::ist;
using test::snapshot;

DoshaPeriod period(const ZonedTime& start, const ZonedTime& end, DoshaKind kind = DoshaKind::rahuKaal) {
  return DoshaPeriod{kind, start, end};
}

// --- trimming ---

struct TrimCase {
  const char* what;
  ZonedTime start, end;
  std::vector<DoshaPeriod> periods;
  std::optional<std::pair<ZonedTime, ZonedTime>> expected;
};

TEST(MuhurtaScannerTrim, WindowsAreCutAroundTheDoshasOrDropped) {
  const auto at = [](int h, int m, int s = 0) { return ist(2026, 3, 2, h, m, s); };
  const auto span = [](const ZonedTime& a, const ZonedTime& b) { return std::make_optional(std::make_pair(a, b)); };
  const std::vector<TrimCase> cases = {
      {"rahu kaal overlapping the start: cut, exactly half blocked is accepted", at(8, 0), at(10, 0),
       {period(at(7, 30), at(9, 0))}, span(at(9, 0), at(10, 0))},
      {"65 of 120 minutes blocked: dropped", at(8, 0), at(10, 0), {period(at(8, 0), at(9, 5))}, std::nullopt},
      {"overlapping the end: cut", at(8, 0), at(10, 0), {period(at(9, 50), at(11, 20))}, span(at(8, 0), at(9, 50))},
      {"the window inside the period: dropped", at(8, 0), at(10, 0), {period(at(7, 30), at(10, 30))}, std::nullopt},
      {"the period is the window: dropped", at(11, 0), at(13, 0), {period(at(11, 0), at(13, 0))}, std::nullopt},
      {"a hole in the middle: the longer part", at(11, 0), at(13, 0), {period(at(11, 30), at(12, 0))},
       span(at(12, 0), at(13, 0))},
      {"two equal parts: the earlier", at(11, 0), at(13, 0), {period(at(11, 30), at(12, 30))},
       span(at(11, 0), at(11, 30))},
      {"periods outside the window are ignored", at(13, 0), at(15, 0),
       {period(at(6, 0), at(7, 30)), period(at(15, 0), at(16, 30))}, span(at(13, 0), at(15, 0))},
      {"given out of time order", at(8, 0), at(10, 0),
       {period(at(9, 40), at(10, 0), DoshaKind::yamaganda), period(at(8, 0), at(8, 20))},
       span(at(8, 20), at(9, 40))},
      {"overlapping periods each count in full", at(8, 0), at(10, 0),
       {period(at(8, 0), at(8, 35)), period(at(8, 0), at(8, 35), DoshaKind::gulikaKaal)}, std::nullopt},
      {"a free part of 14:59 is too short", at(13, 0), at(13, 29, 58), {period(at(13, 14, 59), at(13, 29, 58))},
       std::nullopt},
      {"15:00 is enough", at(13, 0), at(13, 30), {period(at(13, 15), at(13, 30))}, span(at(13, 0), at(13, 15))},
      {"an empty window", at(8, 0), at(8, 0), {}, std::nullopt},
      {"no periods", at(8, 0), at(10, 0), {}, span(at(8, 0), at(10, 0))},
  };
  for (const TrimCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto got = MuhurtaScanner::_trimAgainstDoshas(c.start, c.end, c.periods);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(got->first, c.expected->first);
      EXPECT_EQ(got->second, c.expected->second);
    }
  }
}

// --- scores ---

struct ScoreCase {
  E event;
  const char* nakshatra;
  int tithi;
  int weekday;
  double base;
  double morning, midday, afternoon;
  MuhurtaScore morningClass, middayClass, afternoonClass;
};

TEST(MuhurtaScannerScores, BaseScoresAndWindowClasses) {
  using S = MuhurtaScore;
  const ScoreCase cases[] = {
      // Allowed nakshatra, bright half, Panchami: clamped at 10.
      {E::marriage, "Rohini", 5, 3, 9.5, 10, 10, 9.5, S::excellent, S::excellent, S::excellent},
      // Harsh nakshatra, dark half.
      {E::engagement, "Magha", 17, 3, 6.5, 7.0, 7.25, 6.5, S::excellent, S::excellent, S::good},
      // Preferred weekday: +1.5.
      {E::shopOpening, "Rohini", 17, 1, 9.5, 10, 10, 9.5, S::excellent, S::excellent, S::excellent},
      {E::shopOpening, "Rohini", 17, 6, 8, 8.5, 8.75, 8, S::excellent, S::excellent, S::excellent},
      // Only the bright tithis 5, 10 and 13 add; the full moon adds only the bright half.
      {E::engagement, "Rohini", 20, 3, 8, 8.5, 8.75, 8, S::excellent, S::excellent, S::excellent},
      {E::engagement, "Rohini", 25, 3, 8, 8.5, 8.75, 8, S::excellent, S::excellent, S::excellent},
      {E::engagement, "Rohini", 28, 3, 8, 8.5, 8.75, 8, S::excellent, S::excellent, S::excellent},
      {E::engagement, "Rohini", 15, 3, 9, 9.5, 9.75, 9, S::excellent, S::excellent, S::excellent},
      {E::engagement, "Rohini", 10, 3, 9.5, 10, 10, 9.5, S::excellent, S::excellent, S::excellent},
      // Outside the allowed list and harsh: 3.5, the "Good" class.
      {E::marriage, "Ardra", 16, 3, 3.5, 4, 4.25, 3.5, S::good, S::good, S::average},
      {E::marriage, "Ashwini", 16, 3, 5, 5.5, 5.75, 5, S::good, S::good, S::good},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(std::string(name(c.event)) + " " + c.nakshatra + " tithi " + std::to_string(c.tithi));
    const MuhurtaRule& rule = *muhurtaRuleFor(c.event);
    const PanchangSnapshot s = snapshot(c.nakshatra, c.tithi);
    EXPECT_DOUBLE_EQ(MuhurtaScanner::_baseScoreForDay(s, rule, c.weekday), c.base);
    const auto windows = MuhurtaScanner::_buildNamedMuhurtas(2026, 3, 4, {}, rule, s, c.weekday);
    ASSERT_EQ(windows.size(), 3u);
    EXPECT_EQ(windows[0].period, MuhurtaPeriod::morning);
    EXPECT_DOUBLE_EQ(windows[0].scoreValue, c.morning);
    EXPECT_DOUBLE_EQ(windows[1].scoreValue, c.midday);
    EXPECT_DOUBLE_EQ(windows[2].scoreValue, c.afternoon);
    EXPECT_EQ(windows[0].score, c.morningClass);
    EXPECT_EQ(windows[1].score, c.middayClass);
    EXPECT_EQ(windows[2].score, c.afternoonClass);
  }
  EXPECT_EQ(scoreClass(0), MuhurtaScore::avoid);
  EXPECT_EQ(scoreClass(0.25), MuhurtaScore::average);
  EXPECT_EQ(scoreClass(4), MuhurtaScore::good);
  EXPECT_EQ(scoreClass(7), MuhurtaScore::excellent);
  EXPECT_EQ(label(MuhurtaScore::average), "Good");
  EXPECT_EQ(label(MuhurtaScore::good), "Best");
  EXPECT_EQ(colour(MuhurtaScore::good, true), 0xFFD87581u);
}

TEST(MuhurtaScannerWindows, FixedHoursInTheReferenceZoneTrimmedAndSorted) {
  const MuhurtaRule& rule = *muhurtaRuleFor(E::marriage);
  const PanchangSnapshot s = snapshot("Rohini", 5);
  const auto free = MuhurtaScanner::_buildNamedMuhurtas(2026, 3, 4, {}, rule, s, 3);
  ASSERT_EQ(free.size(), 3u);
  EXPECT_EQ(free[0].start, ist(2026, 3, 4, 8, 0));
  EXPECT_EQ(free[0].end, ist(2026, 3, 4, 10, 0));
  EXPECT_EQ(free[1].start, ist(2026, 3, 4, 11, 0));
  EXPECT_EQ(free[2].end, ist(2026, 3, 4, 15, 0));
  EXPECT_EQ(free[2].name(), "Afternoon Muhurta");
  EXPECT_EQ(free[1].tithi, s.tithiName);
  EXPECT_EQ(free[1].nakshatra, "Rohini");
  EXPECT_EQ(free[1].yoga, s.yoga);
  EXPECT_EQ(free[1].karana, s.karana);
  EXPECT_EQ(free[1].moonSign, s.moonSign);
  EXPECT_EQ(free[0].start.zone().name(), "Asia/Kolkata");

  // Morning cut to its last hour, midday dropped, afternoon whole.
  const std::vector<DoshaPeriod> doshas = {period(ist(2026, 3, 4, 7, 0), ist(2026, 3, 4, 9, 0)),
                                           period(ist(2026, 3, 4, 10, 30), ist(2026, 3, 4, 12, 30))};
  const auto cut = MuhurtaScanner::_buildNamedMuhurtas(2026, 3, 4, doshas, rule, s, 3);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0].start, ist(2026, 3, 4, 9, 0));
  EXPECT_EQ(cut[1].period, MuhurtaPeriod::afternoon);

  // All three blocked: no window.
  const std::vector<DoshaPeriod> all = {period(ist(2026, 3, 4, 8, 0), ist(2026, 3, 4, 15, 0))};
  EXPECT_TRUE(MuhurtaScanner::_buildNamedMuhurtas(2026, 3, 4, all, rule, s, 3).empty());
  MuhurtaDay empty;
  EXPECT_EQ(empty.auspiciousness(), MuhurtaScore::avoid);
}

// --- scanning at Ujjain with real positions ---

using MuhurtaScan = test::SwissMuhurtaTest;

std::vector<MuhurtaDay> drain(MuhurtaDaySequence sequence) {
  std::vector<MuhurtaDay> days;
  while (auto d = sequence.next()) days.push_back(std::move(*d));
  return days;
}

TEST_F(MuhurtaScan, EveryYieldedDayPassesItsRuleAndMatchesADayByDayScan) {
  const DateTime from(2026, 1, 1), to(2026, 3, 31);
  const std::vector<MuhurtaDay> days = drain(scanner.scanRangeFast(LunarConvention::amanta, E::marriage, from, to));
  ASSERT_FALSE(days.empty());

  LunarCalendar calendar("Asia/Kolkata", referenceLatitude, referenceLongitude, engine, &cache);
  calendar.prepare(from, to);
  const MuhurtaRule& rule = *muhurtaRuleFor(E::marriage);
  std::vector<MuhurtaDay> expected;
  for (int d = 0; d < 90; ++d) {
    const LocalFields f = DateTime(2026, 1, 1 + d).fields();
    auto day = scanner._scanDayFast(E::marriage, rule, f.year, f.month, f.day, calendar, LunarConvention::amanta);
    if (day && !day->windows.empty()) expected.push_back(std::move(*day));
  }
  EXPECT_EQ(days, expected);

  for (const MuhurtaDay& day : days) {
    SCOPED_TRACE(day.date.toIso8601String());
    EXPECT_EQ(day.date.hour(), 0);
    EXPECT_FALSE(day.date.isUtc());
    EXPECT_EQ(day.sunrise.zone().name(), "Asia/Kolkata");
    const PanchangSnapshot s = engine.snapshotAt(day.sunrise, "Asia/Kolkata");
    EXPECT_FALSE(MuhurtaScanner::_rejectsAtSunrise(rule, s));
    EXPECT_EQ(day.doshaPeriods, MuhurtaDoshaEngine::dayPeriods(day.sunrise, day.sunset));
    EXPECT_EQ(day.auspiciousDays,
              AuspiciousDayEngine::daysFor(calendar, LunarConvention::amanta, day.date, s, day.sunrise.fields().weekday));
    EXPECT_TRUE(day.notes.empty());
    for (std::size_t i = 0; i < day.windows.size(); ++i) {
      const MuhurtaWindow& w = day.windows[i];
      EXPECT_GE(w.end.difference(w.start), Duration::minutes(15));
      if (i > 0) EXPECT_TRUE(day.windows[i - 1].start.isBefore(w.start));
      EXPECT_EQ(w.nakshatra, s.nakshatra);
      for (const DoshaPeriod& p : day.doshaPeriods)
        EXPECT_TRUE(!w.start.isBefore(p.end) || !w.end.isAfter(p.start)) << "window inside " << label(p.kind);
    }
  }
  for (std::size_t i = 1; i < days.size(); ++i) EXPECT_TRUE(days[i - 1].date.isBefore(days[i].date));
}

TEST_F(MuhurtaScan, WeekdayRulesAndTheirNote) {
  const auto days = drain(scanner.scanRangeFast(LunarConvention::amanta, E::shopOpening, DateTime(2026, 1, 1),
                                                DateTime(2026, 2, 28)));
  ASSERT_FALSE(days.empty());
  bool sawNote = false, sawPreferred = false;
  for (const MuhurtaDay& day : days) {
    const int weekday = day.sunrise.fields().weekday;
    EXPECT_NE(weekday, 2) << day.date;
    const bool preferred = weekday == 1 || weekday == 3 || weekday == 4 || weekday == 5;
    if (preferred) {
      EXPECT_TRUE(day.notes.empty());
      sawPreferred = true;
    } else {
      EXPECT_EQ(day.notes, std::vector<std::string>{"Weekday is not in the preferred list."});
      sawNote = true;
    }
  }
  EXPECT_TRUE(sawNote);
  EXPECT_TRUE(sawPreferred);
}

TEST_F(MuhurtaScan, RangeEnds) {
  const auto month = drain(scanner.scanRangeFast(LunarConvention::amanta, E::engagement, DateTime(2026, 1, 1),
                                                 DateTime(2026, 1, 31)));
  ASSERT_FALSE(month.empty());
  const DateTime one = month.front().date;
  const auto single = drain(scanner.scanRangeFast(LunarConvention::amanta, E::engagement, one, one));
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single.front(), month.front());
  // Only the calendar dates count, not the times of day.
  const auto sameDay = drain(scanner.scanRangeFast(LunarConvention::amanta, E::engagement, one.add(Duration::hours(23)),
                                                   one.add(Duration::hours(1))));
  EXPECT_EQ(sameDay.size(), 1u);
  EXPECT_TRUE(drain(scanner.scanRangeFast(LunarConvention::amanta, E::engagement, DateTime(2026, 2, 1),
                                          DateTime(2026, 1, 1)))
                  .empty());
  EXPECT_TRUE(drain(scanner.scanRangeFast(LunarConvention::amanta, static_cast<E>(99), DateTime(2026, 1, 1),
                                          DateTime(2026, 1, 31)))
                  .empty());
}

TEST_F(MuhurtaScan, EachDateOnceAcrossTheDevicesClockChange) {
  const auto scanIn = [&](const std::string& deviceZone) {
    const std::string before = DateTime::deviceZoneName();
    DateTime::setDeviceZone(deviceZone);
    // 8 March 2026: New York springs forward; 1 November: it falls back.
    auto days = drain(scanner.scanRangeFast(LunarConvention::amanta, E::namingCeremony, DateTime(2026, 3, 1),
                                            DateTime(2026, 3, 20)));
    auto autumn = drain(scanner.scanRangeFast(LunarConvention::amanta, E::namingCeremony, DateTime(2026, 10, 25),
                                              DateTime(2026, 11, 10)));
    days.insert(days.end(), autumn.begin(), autumn.end());
    std::vector<std::pair<LocalFields, std::vector<MuhurtaWindow>>> out;
    for (const MuhurtaDay& d : days) out.emplace_back(d.date.fields(), d.windows);
    DateTime::setDeviceZone(before);
    return out;
  };
  const auto utc = scanIn("UTC");
  const auto newYork = scanIn("America/New_York");
  ASSERT_FALSE(utc.empty());
  ASSERT_EQ(newYork.size(), utc.size());
  for (std::size_t i = 0; i < utc.size(); ++i) {
    EXPECT_EQ(newYork[i].first.day, utc[i].first.day);
    EXPECT_EQ(newYork[i].first.hour, 0);
    EXPECT_EQ(newYork[i].second, utc[i].second);
  }
}

}  // namespace
}  // namespace tarvano::muhurta
