#include <gtest/gtest.h>

#include <vector>

#include "features/muhurta/muhurta_dosha_engine.h"
#include "muhurta_fixture.h"

namespace tarvano::muhurta {
namespace {

using test::ist;

TEST(MuhurtaDoshaEngine, SlotsOfEveryWeekday) {
  // Slots of Rahu Kaal, Gulika Kaal and Yamaganda; 2026-03-02 is a Monday.
  const int slots[7][3] = {{1, 5, 3}, {6, 4, 2}, {4, 3, 1}, {5, 2, 0}, {3, 1, 6}, {2, 0, 5}, {7, 6, 4}};
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k + 1);
    const ZonedTime rise = ist(2026, 3, 2 + k, 6, 30);
    const ZonedTime set = ist(2026, 3, 2 + k, 18, 30).add(Duration::minutes(k));  // parts differ by day
    const Duration part = set.difference(rise) / 8;
    const std::vector<DoshaPeriod> periods = MuhurtaDoshaEngine::dayPeriods(rise, set);
    ASSERT_EQ(periods.size(), 3u);
    const DoshaKind kinds[3] = {DoshaKind::rahuKaal, DoshaKind::gulikaKaal, DoshaKind::yamaganda};
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(periods[p].kind, kinds[p]);
      EXPECT_EQ(periods[p].start, rise.add(part * slots[k][p]));
      EXPECT_EQ(periods[p].end, periods[p].start.add(part));
    }
  }
}

TEST(MuhurtaDoshaEngine, PeriodsAtTheEdgesOfTheDay) {
  // Sunday: Rahu Kaal is the last eighth and ends at sunset.
  const auto sunday = MuhurtaDoshaEngine::dayPeriods(ist(2026, 3, 1, 6, 0), ist(2026, 3, 1, 18, 0));
  EXPECT_EQ(sunday[0].end, ist(2026, 3, 1, 18, 0));
  // Thursday: Yamaganda begins at sunrise; Saturday: Gulika Kaal does.
  EXPECT_EQ(MuhurtaDoshaEngine::dayPeriods(ist(2026, 3, 5, 6, 0), ist(2026, 3, 5, 18, 0))[2].start,
            ist(2026, 3, 5, 6, 0));
  EXPECT_EQ(MuhurtaDoshaEngine::dayPeriods(ist(2026, 3, 7, 6, 0), ist(2026, 3, 7, 18, 0))[1].start,
            ist(2026, 3, 7, 6, 0));

  // 12 h and 7 microseconds: parts of 5,400,000,000 microseconds, so
  // Sunday's Rahu Kaal ends 7 microseconds before sunset.
  const ZonedTime rise = ist(2026, 3, 1, 6, 0);
  const ZonedTime set = rise.add(Duration::hours(12) + Duration::microseconds(7));
  const auto periods = MuhurtaDoshaEngine::dayPeriods(rise, set);
  ASSERT_EQ(periods.size(), 3u);
  EXPECT_EQ(periods[0].end.difference(periods[0].start), Duration::microseconds(5'400'000'000));
  EXPECT_EQ(set.difference(periods[0].end), Duration::microseconds(7));

  EXPECT_TRUE(MuhurtaDoshaEngine::dayPeriods(rise, rise).empty());
  EXPECT_TRUE(MuhurtaDoshaEngine::dayPeriods(rise, rise.subtract(Duration::hours(1))).empty());
  EXPECT_TRUE(MuhurtaDoshaEngine::dayPeriods(rise, rise.add(Duration::microseconds(7))).empty());
  EXPECT_EQ(MuhurtaDoshaEngine::dayPeriods(rise, rise.add(Duration::microseconds(8))).size(), 3u);
}

TEST(MuhurtaDoshaEngine, WeekdayIsTheSunrisesInItsOwnZone) {
  // 06:30 in Kolkata on Monday 2 March is still Sunday in UTC: Monday's slots hold.
  const ZonedTime rise = ist(2026, 3, 2, 4, 0);
  const auto periods = MuhurtaDoshaEngine::dayPeriods(rise, rise.add(Duration::hours(8)));
  EXPECT_EQ(periods[0].start, rise.add(Duration::hours(1)));  // Monday: Rahu Kaal in slot 1
}

TEST(MuhurtaDoshaEngine, BhadraAndPanchakaMatchExactly) {
  EXPECT_TRUE(MuhurtaDoshaEngine::isBhadra("Vishti"));
  for (const char* k : {"vishti", "VISHTI", "Vishti ", "Bava", ""}) EXPECT_FALSE(MuhurtaDoshaEngine::isBhadra(k)) << k;
  for (const char* n : {"Dhanishta", "Shatabhisha", "Purva Bhadrapada", "Uttara Bhadrapada", "Revati"})
    EXPECT_TRUE(MuhurtaDoshaEngine::isPanchaka(n)) << n;
  for (const char* n : {"Ashwini", "Shravana", "revati", "---"}) EXPECT_FALSE(MuhurtaDoshaEngine::isPanchaka(n)) << n;
  EXPECT_EQ(label(DoshaKind::gulikaKaal), "Gulika Kaal");
}

}  // namespace
}  // namespace tarvano::muhurta
