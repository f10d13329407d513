/*
 * Checks the Vimshottari periods: nine mahadashas laid end to end around a birth date, their
 * division into nine antardashas, and the search for the period holding the present. The share of
 * the Moon's nakshatra already travelled, a percentage given as text, sets how far before birth
 * the first mahadasha began. Boundaries are compared in whole microseconds, so rounding that
 * builds up from one period to the next would show.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "time/clock.h"
#include "time/format_exception.h"
#include "utils/ac_helpers.h"

namespace tarvano::utils {
namespace {

// Instants are compared as microsecond counts, so the lengths here are in microseconds too.
constexpr std::int64_t kSecond = 1'000'000;
// A Vimshottari year of 365.2425 days.
constexpr std::int64_t kYear = 31'556'952 * kSecond;

// The device zone is shared by the whole process. The destructor puts it back to UTC even when a
// failed ASSERT leaves the test early, and copying is barred so that it is reset once.
class ZoneGuard {
 public:
  explicit ZoneGuard(const std::string& name) { DateTime::setDeviceZone(name); }
  ~ZoneGuard() { DateTime::setDeviceZone("UTC"); }
  ZoneGuard(const ZoneGuard&) = delete;
  ZoneGuard& operator=(const ZoneGuard&) = delete;
};

std::int64_t us(const DateTime& t) { return t.microsecondsSinceEpoch(); }

TEST(Vimshottari, MoonAtAQuarterOfItsNakshatra) {
  const DateTime midnight(2000, 1, 1);
  const DashaSequence d = ACHelpers::dashasPlanetAndYearsInSequence("Moon", "25.0", "1/1/2000");
  // The list starts at the birth lord and wraps round the fixed order of nine, so Venus and Sun
  // come last here.
  const std::vector<std::string> lords = {"Moon", "Mars", "Rahu", "Jupiter", "Saturn",
                                          "Mercury", "Ketu", "Venus", "Sun"};
  EXPECT_EQ(d.dashas, lords);
  EXPECT_EQ(d.years, (std::vector<int>{10, 7, 18, 16, 19, 17, 7, 20, 6}));
  ASSERT_EQ(d.dashaStart.size(), 9u);
  ASSERT_EQ(d.dashaEnd.size(), 9u);

  // A quarter of the Moon's 10 years is gone at birth: 2.5 x 31,556,952 = 78,892,380 seconds
  // before midnight, leaving 7.5 years, or 236,677,140 seconds, after it.
  EXPECT_EQ(us(d.dashaStart[0]), us(midnight) - 78'892'380 * kSecond);
  EXPECT_EQ(us(d.dashaEnd[0]), us(midnight) + 236'677'140 * kSecond);
  EXPECT_EQ(us(d.dashaEnd[1]) - us(d.dashaStart[1]), 7 * kYear);

  std::int64_t years = 0;
  // Each end is measured from the very first start against the running total of years, so an error
  // in one period cannot be hidden by the next.
  for (std::size_t i = 0; i < 9; ++i) {
    years += d.years[i];
    EXPECT_EQ(us(d.dashaEnd[i]) - us(d.dashaStart[0]), years * kYear) << d.dashas[i];
    if (i > 0) EXPECT_EQ(d.dashaStart[i], d.dashaEnd[i - 1]);
    EXPECT_FALSE(d.dashaStart[i].isUtc());
    EXPECT_FALSE(d.dashaEnd[i].isUtc());
  }
  EXPECT_EQ(us(d.dashaEnd[8]) - us(d.dashaStart[0]), 120 * kYear);
}

TEST(Vimshottari, TravelledShareIsClampedAndRoundedToMicroseconds) {
  const std::int64_t midnight = us(DateTime(1990, 7, 15));
  // At 100 percent or more the first period is wholly spent: it ends at the birth midnight and
  // began the full 19 years earlier.
  for (const char* full : {"100", "100.0", "250"}) {
    const DashaSequence d = ACHelpers::dashasPlanetAndYearsInSequence("Saturn", full, "15/07/1990");
    EXPECT_EQ(us(d.dashaEnd[0]), midnight) << full;
    EXPECT_EQ(us(d.dashaStart[0]), midnight - 19 * kYear) << full;
  }
  // At zero or below nothing is spent, so the period starts exactly at birth.
  for (const char* none : {"0", "0.0", "-5"}) {
    EXPECT_EQ(us(ACHelpers::dashasPlanetAndYearsInSequence("Saturn", none, "15/7/1990").dashaStart[0]), midnight)
        << none;
  }
  // 7 x 1e-9 of a year is 220,898.664 microseconds: rounded, not truncated.
  const DashaSequence tiny = ACHelpers::dashasPlanetAndYearsInSequence("Ketu", "0.0000001", "15/7/1990");
  EXPECT_EQ(us(tiny.dashaStart[0]), midnight - 220'899);
  EXPECT_EQ(tiny.dashas.front(), "Ketu");
  // Starting from Ketu, the cycle closes with the lord that stands just before it.
  EXPECT_EQ(tiny.dashas.back(), "Mercury");
}

TEST(Vimshottari, StartsAtLocalMidnightOfTheBirthDate) {
  ZoneGuard zone("Asia/Kolkata");
  const DashaSequence d = ACHelpers::dashasPlanetAndYearsInSequence("Venus", "0", "01/01/2000");
  // Kolkata is 5 hours 30 minutes ahead of UTC, so its midnight on 1 January is 18:30 UTC on 31
  // December.
  EXPECT_EQ(d.dashaStart[0], DateTime::utc(1999, 12, 31, 18, 30).toLocal());
  EXPECT_FALSE(d.dashaEnd[8].isUtc());
  EXPECT_EQ(us(d.dashaEnd[8]) - us(d.dashaStart[0]), 120 * kYear);
}

TEST(Vimshottari, UnknownLordGivesEmptyListsButTheDateIsStillRead) {
  // The percentage is not parsed when the lord is unknown, or this text would throw. The date is
  // parsed regardless, as the dashes below show.
  const DashaSequence d = ACHelpers::dashasPlanetAndYearsInSequence("Pluto", "not a number", "1/1/2000");
  EXPECT_TRUE(d.dashas.empty());
  EXPECT_TRUE(d.years.empty());
  EXPECT_TRUE(d.dashaStart.empty());
  EXPECT_TRUE(d.dashaEnd.empty());
  EXPECT_THROW(ACHelpers::dashasPlanetAndYearsInSequence("Pluto", "25", "1-1-2000"), FormatException);
}

TEST(Vimshottari, UnreadableTextsFail) {
  // Three numeric parts divided by slashes are needed; too few parts, an empty part or a letter
  // throws.
  for (const char* date : {"1/1", "", "a/1/2000", "1/1/", "1//2000"}) {
    EXPECT_THROW(ACHelpers::dashasPlanetAndYearsInSequence("Moon", "25", date), FormatException) << date;
  }
  // "NaN" is refused as well, though common number parsers accept it; it could not be clamped to a
  // share.
  for (const char* percent : {"", "abc", "25%", "NaN"}) {
    EXPECT_THROW(ACHelpers::dashasPlanetAndYearsInSequence("Moon", percent, "1/1/2000"), FormatException)
        << percent;
  }
  // Parts after the year are ignored.
  EXPECT_EQ(ACHelpers::dashasPlanetAndYearsInSequence("Moon", "0", "1/1/2000/x").dashaStart[0], DateTime(2000, 1, 1));
}

TEST(Vimshottari, AntardashasDivideTheMahadashaInProportion) {
  // A UTC start with odd microseconds shows that neither the fraction nor the UTC flag is lost on
  // the way.
  const DateTime start = DateTime::utc(2010, 5, 20, 13, 7, 11, 123, 456);
  const std::vector<AntarDasha> a = ACHelpers::getYearsOfAntarDashas(18, start, "Rahu");
  ASSERT_EQ(a.size(), 9u);
  const std::vector<std::string> lords = {"Rahu",    "Jupiter", "Saturn", "Mercury", "Ketu",
                                          "Venus",   "Sun",     "Moon",   "Mars"};
  const int years[] = {18, 16, 19, 17, 7, 20, 6, 10, 7};
  const std::int64_t whole = 18 * kYear;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < 9; ++i) {
    total += years[i];
    EXPECT_EQ(a[i].planet, lords[i]);
    EXPECT_EQ(a[i].startDate, i == 0 ? start : a[i - 1].endDate);
    // The lords' years are summed before multiplying and dividing, so the ends do not collect
    // rounding errors. The division is exact here, as a 120th of a year is 262,974,600,000
    // microseconds.
    EXPECT_EQ(us(a[i].endDate) - us(start), whole * total / 120) << lords[i];
    EXPECT_TRUE(a[i].endDate.isUtc());
  }
  // Rahu in Rahu: 18 x 18 / 120 years = 2 years 8 months 12 days of 365.2425-day years.
  EXPECT_EQ(us(a[0].endDate) - us(start), 85'203'770'400'000);
  EXPECT_EQ(a[8].endDate, start.add(Duration::microseconds(whole)));

  EXPECT_TRUE(ACHelpers::getYearsOfAntarDashas(18, start, "Uranus").empty());
}

TEST(Vimshottari, CurrentPeriodIsTheOneHoldingThePresent) {
  const DashaSequence d = ACHelpers::dashasPlanetAndYearsInSequence("Moon", "25.0", "1/1/2000");
  // A period includes its start and excludes its end. Index 0 is also the answer when no period
  // holds the present or the list is empty, so a caller cannot take 0 as proof of a running
  // period, nor index an empty list with it.
  FixedClock clock(d.dashaStart[0].subtract(Duration::microseconds(1)));
  EXPECT_EQ(ACHelpers::currentDashaIndex(d, clock), 0);  // before the first
  clock.set(d.dashaStart[2]);
  EXPECT_EQ(ACHelpers::currentDashaIndex(d, clock), 2);  // a start belongs to its period
  clock.set(d.dashaEnd[2].subtract(Duration::microseconds(1)));
  EXPECT_EQ(ACHelpers::currentDashaIndex(d, clock), 2);
  clock.set(d.dashaEnd[8].subtract(Duration::microseconds(1)));
  EXPECT_EQ(ACHelpers::currentDashaIndex(d, clock), 8);
  clock.set(d.dashaEnd[8]);
  EXPECT_EQ(ACHelpers::currentDashaIndex(d, clock), 0);  // after the last
  EXPECT_EQ(ACHelpers::currentDashaIndex(DashaSequence{}, clock), 0);

  const std::vector<AntarDasha> a = ACHelpers::getYearsOfAntarDashas(10, d.dashaStart[0], "Moon");
  // The sixth part, Mercury's, lasts 10 x 17 / 120 years, about 17 months, so three days in is
  // well inside it.
  clock.set(a[5].startDate.add(Duration::days(3)));
  EXPECT_EQ(ACHelpers::getCurrentAntarDashaIndex(a, clock), 5);
  clock.set(a[8].endDate);
  EXPECT_EQ(ACHelpers::getCurrentAntarDashaIndex(a, clock), 0);
  EXPECT_EQ(ACHelpers::getCurrentAntarDashaIndex({}, clock), 0);
}

}  // namespace
}  // namespace tarvano::utils
