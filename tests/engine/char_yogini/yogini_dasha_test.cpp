/*
 * Checks the yogini dasha, a 36-year turn of eight periods whose starting period depends on the
 * Moon's longitude. The tests build dashas mostly from kBirth and a chosen longitude, then compare
 * starts, ends and balances to the microsecond. They go from the whole turn to its shift by
 * further turns, then to the sub-periods and the lookup of a given moment. The last tests read the
 * Moon from a chart and check the text forms. The expected values come from two shared constants,
 * kCycle and kYear, and expectTiles checks that a list of periods leaves no gap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "chart_fixture.h"
#include "features/dashas/yogini_dasha.h"

using namespace tarvano;
using namespace tarvano::dashas;
using char_yogini_test::bornOn;
using char_yogini_test::chartWith;
using char_yogini_test::Row;

namespace {

// The product is exact: 13,148.73 days of 86,400,000,000 microseconds. It also divides by 36
// without remainder, so whole years can be compared in integers with no tolerance.
constexpr std::int64_t kCycle = 1'136'050'272'000'000;  // 36 * 365.2425 days in microseconds
constexpr std::int64_t kYear = kCycle / 36;             // 365.2425 days
constexpr double kNakshatra = 40.0 / 3.0;

const DateTime kBirth = DateTime::utc(1985, 7, 9, 4, 20);

std::int64_t micros(const DateTime& t) { return t.microsecondsSinceEpoch(); }

// Periods tile when the first begins at start, each later one begins where its predecessor ends,
// and the last ends at end. The emptiness check must be an ASSERT, because front() and back() on
// an empty vector are undefined. It leaves only this helper, so the calling test runs on.
void expectTiles(const std::vector<YoginiPeriod>& periods, const DateTime& start, const DateTime& end) {
  ASSERT_FALSE(periods.empty());
  EXPECT_EQ(periods.front().start, start);
  for (std::size_t i = 1; i < periods.size(); ++i) EXPECT_EQ(periods[i].start, periods[i - 1].end);
  EXPECT_EQ(periods.back().end, end);
}

}  // namespace

TEST(YoginiDasha, MoonAtZeroAriesStartsBhramariWithNothingElapsed) {
  const YoginiDasha dasha = YoginiDasha::forMoon(kBirth, 0.0);
  EXPECT_EQ(dasha.birthYogini(), Yogini::bhramari);
  EXPECT_EQ(dasha.cycleStart(), kBirth);
  // The whole of Bhramari's four years: 1460.97 days.
  EXPECT_EQ(dasha.balance().inMicroseconds(), 126'227'808'000'000);
  EXPECT_EQ(dasha.balance(), dasha.mahadashas()[0].end.difference(kBirth));
  EXPECT_EQ(dasha.cycleEnd(), kBirth.add(Duration::microseconds(kCycle)));
}

TEST(YoginiDasha, TheEightPeriodsTileTheTurnInTheirOrder) {
  // Rohini (index 3) belongs to Siddha; the turn then wraps round the list.
  const YoginiDasha dasha = YoginiDasha::forMoon(kBirth, 3 * kNakshatra + 1.0);
  // Nakshatras start from Bhramari at index 0, so index 3 lies three places further on, at Siddha.
  // Bhramari itself comes sixth here, after the wrap past Sankata.
  const std::vector<Yogini> expected = {Yogini::siddha,   Yogini::sankata, Yogini::mangala, Yogini::pingala,
                                        Yogini::dhanya,   Yogini::bhramari, Yogini::bhadrika, Yogini::ulka};
  ASSERT_EQ(dasha.mahadashas().size(), 8u);
  std::int64_t years = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const YoginiPeriod& p = dasha.mahadashas()[i];
    EXPECT_EQ(p.yogini, expected[i]);
    EXPECT_EQ(p.level, YoginiLevel::maha);
    EXPECT_FALSE(p.parent.has_value());
    years += yoginiInfo(p.yogini).years;
    // Each end is measured from the start of the turn by the running total of years: 7, 15, 16,
    // 18, 21, 25, 30 and 36. Rounding that built up from one period to the next would show here.
    EXPECT_EQ(micros(p.end) - micros(dasha.cycleStart()), kCycle * years / 36);
  }
  expectTiles(dasha.mahadashas(), dasha.cycleStart(), dasha.cycleEnd());
  EXPECT_EQ(years, 36);
}

TEST(YoginiDasha, BirthYoginiFollowsTheNakshatra) {
  struct Case {
    int nakshatra;
    Yogini yogini;
  };
  // Counting the yoginis from Mangala as 0, the expected one is (nakshatra + 3) modulo 8. For
  // example, 26 gives 29 modulo 8, which is 5, Ulka.
  const Case cases[] = {{0, Yogini::bhramari}, {1, Yogini::bhadrika}, {4, Yogini::sankata},
                        {5, Yogini::mangala},  {7, Yogini::dhanya},   {26, Yogini::ulka}};
  for (const Case& c : cases) {
    // The extra half degree keeps the longitude clear of the boundary, where rounding in the
    // multiplication could tip it into the nakshatra before.
    EXPECT_EQ(YoginiDasha::forMoon(kBirth, c.nakshatra * kNakshatra + 0.5).birthYogini(), c.yogini) << c.nakshatra;
  }
  // Longitudes outside [0, 360) are reduced first.
  EXPECT_EQ(YoginiDasha::forMoon(kBirth, 360.0 + 0.5).birthYogini(), Yogini::bhramari);
  // -0.5 becomes 359.5 degrees, which lies in the last nakshatra, index 26.
  EXPECT_EQ(YoginiDasha::forMoon(kBirth, -0.5).birthYogini(), Yogini::ulka);
  EXPECT_DOUBLE_EQ(YoginiDasha::_nakshatraPosition(-360.0), 0.0);
  // 180 divided by 13 1/3 is 13.5: the whole part is the nakshatra's index and the fraction is the
  // progress through it.
  EXPECT_DOUBLE_EQ(YoginiDasha::_nakshatraPosition(180.0), 13.5);
  EXPECT_THROW(YoginiDasha::forMoon(kBirth, std::nan("")), std::invalid_argument);
}

TEST(YoginiDasha, TheElapsedPartComesFromTheMoonsProgress) {
  // Half way through Ashwini: two of Bhramari's four years have gone.
  const YoginiDasha half = YoginiDasha::forMoon(kBirth, kNakshatra / 2);
  EXPECT_EQ(micros(kBirth) - micros(half.cycleStart()), 2 * kYear);
  EXPECT_EQ(half.balance().inMicroseconds(), 2 * kYear);

  // At the very end of a nakshatra almost nothing of the first period is left.
  const YoginiDasha end = YoginiDasha::forMoon(kBirth, std::nextafter(kNakshatra, 0.0));
  EXPECT_EQ(end.birthYogini(), Yogini::bhramari);
  EXPECT_GE(end.balance().inMicroseconds(), 0);
  EXPECT_LT(end.balance().inMicroseconds(), 1000);
  EXPECT_EQ(end.mahadashas()[1].yogini, Yogini::bhadrika);
}

TEST(YoginiDasha, TurnContainingShiftsByWholeTurns) {
  const YoginiDasha dasha = YoginiDasha::forMoon(kBirth, kNakshatra / 2);
  EXPECT_EQ(dasha.turnContaining(kBirth).cycleStart(), dasha.cycleStart());
  EXPECT_EQ(dasha.turnContaining(dasha.cycleStart()).cycleStart(), dasha.cycleStart());

  // 14,600 days after birth is about 15,330 days after the start of the turn, since two years had
  // already elapsed at birth. A turn lasts 13,148.73 days, so this moment falls in the second.
  const DateTime later = kBirth.add(Duration::days(40 * 365));
  const YoginiDasha second = dasha.turnContaining(later);
  EXPECT_EQ(micros(second.cycleStart()) - micros(dasha.cycleStart()), kCycle);
  EXPECT_EQ(micros(second.cycleEnd()) - micros(dasha.cycleEnd()), kCycle);
  EXPECT_EQ(micros(second.mahadashas()[3].end) - micros(dasha.mahadashas()[3].end), kCycle);
  EXPECT_EQ(second.birthYogini(), dasha.birthYogini());
  // The birth yogini and the balance describe the birth, not the turn in view, so they stay the
  // same when the periods move.
  EXPECT_EQ(second.balance(), dasha.balance());
  EXPECT_TRUE(second.mahadashaAt(later).has_value());

  // Just before the turn began: one turn back (a floor, not a truncation).
  const YoginiDasha previous = dasha.turnContaining(dasha.cycleStart().subtract(Duration::microseconds(1)));
  EXPECT_EQ(micros(dasha.cycleStart()) - micros(previous.cycleStart()), kCycle);

  // Exactly at the end: the next turn.
  EXPECT_EQ(dasha.turnContaining(dasha.cycleEnd()).cycleStart(), dasha.cycleEnd());
}

TEST(YoginiDasha, SubPeriodsStartWithTheirOwnYoginiAndTileThePeriod) {
  const YoginiDasha dasha = YoginiDasha::forMoon(kBirth, 0.0);
  const YoginiPeriod& bhramari = dasha.mahadashas()[0];
  const std::vector<YoginiPeriod> subs = dasha.antardashas(bhramari);
  ASSERT_EQ(subs.size(), 8u);
  EXPECT_EQ(subs[0].yogini, Yogini::bhramari);
  EXPECT_EQ(subs[1].yogini, Yogini::bhadrika);
  EXPECT_EQ(subs[7].yogini, Yogini::dhanya);
  const std::int64_t span = micros(bhramari.end) - micros(bhramari.start);
  // The sub-periods share the span in the same proportions as the whole turn. Bhramari takes 4
  // parts of 36, about 162.33 of its 1,460.97 days, and Bhadrika's 5 bring the running total to 9.
  EXPECT_EQ(micros(subs[0].end) - micros(bhramari.start), span * 4 / 36);
  EXPECT_EQ(micros(subs[1].end) - micros(bhramari.start), span * 9 / 36);
  expectTiles(subs, bhramari.start, bhramari.end);
  for (const YoginiPeriod& s : subs) {
    EXPECT_EQ(s.level, YoginiLevel::antar);
    EXPECT_EQ(s.parent, Yogini::bhramari);
  }
  EXPECT_EQ(subs[1].label(), "Bhramari / Bhadrika");

  // An odd span whose shares do not divide evenly still ends on the period's end.
  const YoginiPeriod odd{Yogini::mangala, YoginiLevel::maha, kBirth, kBirth.add(Duration::microseconds(35)), {}};
  expectTiles(dasha.antardashas(odd), odd.start, odd.end);
}

TEST(YoginiDasha, FindsThePeriodsHoldingAMoment) {
  const YoginiDasha dasha = YoginiDasha::forMoon(kBirth, kNakshatra / 2);
  EXPECT_FALSE(dasha.mahadashaAt(dasha.cycleStart().subtract(Duration::microseconds(1))).has_value());
  // A period includes its start but not its end, so the end of the turn already lies outside it.
  EXPECT_FALSE(dasha.antardashaAt(dasha.cycleEnd()).has_value());
  EXPECT_EQ(dasha.mahadashaAt(kBirth)->yogini, Yogini::bhramari);
  // Two years into Bhramari's four: past the sub-periods of Bhramari,
  // Bhadrika and Ulka (15/36 of four years, 1.67 years), inside Siddha's.
  const auto sub = dasha.antardashaAt(kBirth);
  ASSERT_TRUE(sub.has_value());
  // Siddha's 7 parts run from 15/36 to 22/36 of four years, that is from 1.67 to 2.44 years, and
  // the birth stands at 2.
  EXPECT_EQ(sub->label(), "Bhramari / Siddha");
  // A shared boundary belongs to the period that begins there, not to the one that ends.
  EXPECT_EQ(dasha.mahadashaAt(dasha.mahadashas()[1].start)->yogini, Yogini::bhadrika);
}

TEST(YoginiDasha, ReadsTheMoonOfTheChart) {
  const std::vector<Row> rows = {{"Ascendant", 1, 10.0}, {"Sun", 2, 40.0}, {"Moon", 1, 0.0}};
  const auto dasha = YoginiDasha::forKundali(*chartWith(rows, bornOn(1985, 7, 9, 4, 20)));
  ASSERT_TRUE(dasha.has_value());
  // With the Moon at 0 degrees nothing has elapsed, so the turn starts at the birth moment itself.
  // The expected value uses the plain constructor, where kBirth uses DateTime::utc.
  EXPECT_EQ(dasha->cycleStart(), DateTime(1985, 7, 9, 4, 20));
  EXPECT_EQ(dasha->birthYogini(), Yogini::bhramari);

  // A chart without a Moon row, a Moon without a longitude and a birth date without a month each
  // give an empty result instead of an exception.
  EXPECT_FALSE(YoginiDasha::forKundali(*chartWith({{"Ascendant", 1, 10.0}}, bornOn(1985, 7, 9))));
  EXPECT_FALSE(YoginiDasha::forKundali(*chartWith({{"Moon", 1, std::nullopt}}, bornOn(1985, 7, 9))));
  auto noMonth = bornOn(1985, 7, 9);
  noMonth.month.reset();
  EXPECT_FALSE(YoginiDasha::forKundali(*chartWith(rows, noMonth)));
}

TEST(YoginiDasha, TextualForms) {
  EXPECT_EQ(toString(Yogini::sankata), "Yogini.sankata");
  EXPECT_EQ(toString(YoginiLevel::antar), "YoginiLevel.antar");
  EXPECT_EQ(yoginiInfo(Yogini::bhadrika).code, "Ba");
  EXPECT_EQ(yoginiInfo(Yogini::ulka).graha, "Saturn");
  const YoginiPeriod p{Yogini::siddha, YoginiLevel::maha, DateTime::utc(2000), DateTime::utc(2007), {}};
  EXPECT_EQ(p.toString(), "Siddha (2000-01-01 00:00:00.000Z \u2192 2007-01-01 00:00:00.000Z)");
}
