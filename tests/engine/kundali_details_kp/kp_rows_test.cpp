/*
 * Checks the texts of the KP section: the cusp table, the ruling planets with their two weekdays,
 * and the lines for the running dasha lords. chartOf turns a ChartSetup into a chart, and a test
 * changes only the fields it is about. Expected lords are mostly taken from KpSubLords and
 * DashaTimeline, so those checks concern the layout of the rows. Degree texts and weekdays are
 * written out by hand.
 */
#include "features/kundali_details/kp/kp_rows.h"

#include <gtest/gtest.h>

#include "features/dashas/dasha_timeline.h"
#include "features/kp/kp_sub_lords.h"
#include "models/kundali_model.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using kundali_details::kpCuspTable;
using kundali_details::kpRulingPlanets;

// Leaves keys as they are, for tests where it does not matter whether a text was looked up.
std::string same(const std::string& key) { return key; }
std::string bracketed(const std::string& key) { return "[" + key + "]"; }

struct Birth {
  // The time is in UTC, not local: 23:30 on 1 January is 05:00 on 2 January in the default zone.
  // The fields are optional so that a test can take one away.
  std::optional<int> year = 2024, month = 1, day = 1, hour = 23, minute = 30;
  std::optional<std::string> zone = std::string("Asia/Kolkata");
};

// The defaults give a chart with all that the ruling planets need. Cusps are not stored, so the
// table has to work them out from the ascendant.
struct ChartSetup {
  std::optional<double> ascendant = 5.5;
  std::optional<double> moon = 100.0;
  std::optional<std::string> sunrise = std::string("06:12 AM");
  bool storedCusps = false;
  Birth birth;
};

models::KundaliModelPtr chartOf(const ChartSetup& setup) {
  models::PlanetsList rows;
  models::PlanetsFields asc;
  asc.name = "Ascendant";
  // An unset ascendant or moon leaves the entry in the list, only without a longitude. The tests
  // for missing bodies therefore cover a missing value, not a missing entry.
  asc.rawPosition = setup.ascendant;
  rows.push_back(models::Planets::create(asc));
  models::PlanetsFields sun;
  sun.name = "Sun";
  sun.rawPosition = 260.0;
  // Sunrise travels on the Sun's entry as local clock text, and the Vedic weekday is expected to
  // turn on it.
  sun.risingTime = setup.sunrise;
  rows.push_back(models::Planets::create(sun));
  models::PlanetsFields moon;
  moon.name = "Moon";
  moon.rawPosition = setup.moon;
  rows.push_back(models::Planets::create(moon));

  models::KundaliDetailModelFields data;
  data.year = setup.birth.year;
  data.month = setup.birth.month;
  data.day = setup.birth.day;
  data.hour = setup.birth.hour;
  data.minute = setup.birth.minute;
  data.timezone = setup.birth.zone;
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  f.data = models::KundaliDetailModel::create(data);
  if (setup.storedCusps) {
    // The first and seventh cusps lie 0.0001 degree, or 0.36 of a second, below a whole degree, so
    // rounding to seconds has to carry through minutes into degrees. The quarter degrees, as in
    // 58.25, give plain 15-minute texts.
    models::Degrees cusps = {359.9999, 28.0, 58.25, 91.0, 121.0, 150.0, 179.9999, 208.0, 238.25, 271.0, 301.0, 330.0};
    f.kpCuspStarts = std::make_shared<const models::Degrees>(cusps);
    f.bhavaMadhyas = std::make_shared<const models::Degrees>(cusps);
  }
  return models::KundaliModel::create(std::move(f));
}

TEST(KpRowsTest, EqualHousesFromTheAscendantWithDegreeTexts) {
  const auto table = kpCuspTable(*chartOf({}), bracketed);
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->equalHouses);
  ASSERT_EQ(table->rows.size(), 12u);
  // The same setup builds a second chart, whose cusps feed KpSubLords directly; the table must
  // show these lords in the order sign, star, sub, sub-sub.
  const std::vector<double> cusps = chartOf({})->kpCuspDegrees();
  const auto lords = kp::KpSubLords::cuspalPositions(cusps);
  for (std::size_t i = 0; i < 12; ++i) {
    const auto& row = table->rows[i];
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(row[0], std::to_string(i + 1));
    EXPECT_EQ(row[2], "[" + lords[i].lords.signLord + "]");
    EXPECT_EQ(row[3], "[" + lords[i].lords.starLord + "]");
    EXPECT_EQ(row[4], "[" + lords[i].lords.subLord + "]");
    EXPECT_EQ(row[5], "[" + lords[i].lords.subSubLord + "]");
  }
  // Each cusp is 30 degrees past the one before: 5.5 is 5 degrees 30 minutes, and the twelfth is
  // 5.5 + 330 = 335.5. Degrees are padded to three digits.
  EXPECT_EQ(table->rows[0][1], "005-30-00");
  EXPECT_EQ(table->rows[1][1], "035-30-00");
  EXPECT_EQ(table->rows[11][1], "335-30-00");
  EXPECT_EQ(table->rows[0][2], "[Mars]");  // Aries
}

TEST(KpRowsTest, StoredCuspsAreShownAsStoredAndCarryIntoWholeDegrees) {
  ChartSetup setup;
  setup.storedCusps = true;
  setup.ascendant = std::nullopt;  // stored cusps need no ascendant
  const auto table = kpCuspTable(*chartOf(setup), same);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->equalHouses);
  // 359.9999 rounds up to 360, which must be shown as 0 and not as 360-00-00 or 359-59-60.
  EXPECT_EQ(table->rows[0][1], "000-00-00");
  EXPECT_EQ(table->rows[2][1], "058-15-00");
  EXPECT_EQ(table->rows[6][1], "180-00-00");
}

TEST(KpRowsTest, NoCuspsWithoutStoredOnesOrAnAscendant) {
  ChartSetup setup;
  setup.ascendant = std::nullopt;
  EXPECT_FALSE(kpCuspTable(*chartOf(setup), same));
  const FixedClock clock;
  EXPECT_FALSE(kpCuspTable(*models::KundaliModel::empty(clock), same));
}

// Zone five and a half hours ahead of UTC, sunrise 06:12.
TEST(KpRowsTest, RulingPlanetsTakeTheVedicDayFromSunrise) {
  struct Case {
    // Day, hour and minute are UTC; adding 5:30 gives the local times named below, so 0:42 becomes
    // 06:12.
    int day, hour, minute;
    const char* western;
    const char* indian;
    const char* dayLord;
    bool differ;
  };
  for (const Case& c : {
           // 2 January 2024, 10:00 local: a Tuesday on both counts.
           Case{2, 4, 30, "Tuesday", "Tuesday", "Mars", false},
           // 2 January 2024, 05:00 local: before sunrise, still Monday's day.
           Case{1, 23, 30, "Tuesday", "Monday", "Moon", true},
           // 06:12 local exactly: sunrise starts the new day.
           Case{2, 0, 42, "Tuesday", "Tuesday", "Mars", false},
       }) {
    ChartSetup setup;
    setup.birth.day = c.day;
    setup.birth.hour = c.hour;
    setup.birth.minute = c.minute;
    const auto ruling = kpRulingPlanets(*chartOf(setup), same);
    ASSERT_TRUE(ruling);
    EXPECT_EQ(ruling->westernDay, c.western);
    EXPECT_EQ(ruling->indianDay, c.indian);
    EXPECT_EQ(ruling->daysDiffer, c.differ);
    // The day lord follows the Indian weekday: the second case is a western Tuesday but shows the
    // Moon, lord of Monday. The two middle cells stay empty to keep the row four wide.
    EXPECT_EQ(ruling->rows[2], (std::vector<std::string>{"kp_day_lord", "", "", c.dayLord}));
  }
}

TEST(KpRowsTest, RulingPlanetRowsAreTheLordsOfAscendantAndMoon) {
  const auto ruling = kpRulingPlanets(*chartOf({}), bracketed);
  ASSERT_TRUE(ruling);
  // 5.5 and 100.0 repeat the defaults of ChartSetup and must change with them.
  const auto asc = kp::KpSubLords::resolve(5.5);
  const auto moon = kp::KpSubLords::resolve(100.0);
  EXPECT_EQ(ruling->rows[0], (std::vector<std::string>{"[ascendant]", "[" + asc.signLord + "]",
                                                        "[" + asc.starLord + "]", "[" + asc.subLord + "]"}));
  EXPECT_EQ(ruling->rows[1], (std::vector<std::string>{"[Moon]", "[" + moon.signLord + "]",
                                                        "[" + moon.starLord + "]", "[" + moon.subLord + "]"}));
}

// A sunrise one minute after the assumed local time moves the Vedic day
// back; a sunrise at that time does not.
TEST(KpRowsTest, MissingHourMeansNoonUtcAndMissingMinuteZero) {
  struct Case {
    std::optional<int> hour, minute;
    const char* sunrise;
    const char* indian;
  };
  // Sunrises come in pairs one minute apart, which pins the assumed time to the minute. A default
  // one minute earlier would break the Tuesday case, one minute later the Monday case.
  for (const Case& c : {Case{std::nullopt, 0, "05:31 PM", "Monday"},  // 12:00 UTC is 17:30 local
                        Case{std::nullopt, 0, "05:30 PM", "Tuesday"},
                        Case{11, std::nullopt, "04:31 PM", "Monday"},  // 11:00 UTC is 16:30 local
                        Case{11, std::nullopt, "04:30 PM", "Tuesday"}}) {
    ChartSetup setup;
    setup.birth.day = 2;
    setup.birth.hour = c.hour;
    setup.birth.minute = c.minute;
    setup.sunrise = std::string(c.sunrise);
    const auto ruling = kpRulingPlanets(*chartOf(setup), same);
    ASSERT_TRUE(ruling);
    // The western weekday comes from the local date alone, so sunrise never moves it.
    EXPECT_EQ(ruling->westernDay, "Tuesday");
    EXPECT_EQ(ruling->indianDay, c.indian) << c.sunrise;
  }
}

TEST(KpRowsTest, RulingPlanetsNeedBodiesBirthDateAndZone) {
  ChartSetup noMoon;
  noMoon.moon = std::nullopt;
  ChartSetup noAscendant;
  noAscendant.ascendant = std::nullopt;
  ChartSetup noDay;
  noDay.birth.day = std::nullopt;
  ChartSetup noZone;
  noZone.birth.zone = std::nullopt;
  ChartSetup badZone;
  // A zone name that cannot be resolved must give no result, just as a missing zone does.
  badZone.birth.zone = std::string("Mars/Olympus");
  // Every setup lacks or spoils exactly one input, so each requirement is tested by itself.
  for (const ChartSetup& setup : {noMoon, noAscendant, noDay, noZone, badZone}) {
    EXPECT_FALSE(kpRulingPlanets(*chartOf(setup), same));
  }
  const FixedClock clock;
  EXPECT_FALSE(kpRulingPlanets(*models::KundaliModel::empty(clock), same));
}

TEST(KpRowsTest, DashaLordLinesFromTheRunningChain) {
  using dashas::DashaLevel;
  // Only maha periods are given; chainAt works out the finer levels inside the one that holds the
  // moment. The first period ends where the second starts.
  const dashas::DashaTimeline timeline({{"Venus", DashaLevel::maha, DateTime(2001, 3, 4), DateTime(2021, 3, 4)},
                                        {"Sun", DashaLevel::maha, DateTime(2021, 3, 4), DateTime(2027, 3, 4)}});
  const DateTime now(2026, 3, 2);
  const auto chain = timeline.chainAt(now);
  ASSERT_TRUE(chain);
  const auto lines = kundali_details::kpDashaLordLines(timeline, now, bracketed);
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 4u);
  EXPECT_EQ((*lines)[0].abbreviation, "MDL");
  EXPECT_EQ((*lines)[0].label, "[mahaDashaLord]");
  EXPECT_EQ((*lines)[0].lord, "[Sun]");
  // The day has no leading zero, and two spaces stand on each side of the arrow.
  EXPECT_EQ((*lines)[0].range, "4 Mar 2021  \u2192  4 Mar 2027");
  EXPECT_EQ((*lines)[1].abbreviation, "ADL");
  EXPECT_EQ((*lines)[1].lord, "[" + chain->antar.lord + "]");
  EXPECT_EQ((*lines)[2].label, "[pratyantarDashaLord]");
  EXPECT_EQ((*lines)[3].abbreviation, "SDL");
  EXPECT_EQ((*lines)[3].range, kundali_details::englishDayMonthYear(chain->sookshma.start) + "  \u2192  " +
                                   kundali_details::englishDayMonthYear(chain->sookshma.end));
  // Past the last mahadasha nothing runs.
  EXPECT_FALSE(kundali_details::kpDashaLordLines(timeline, DateTime(2027, 3, 4), bracketed));
  // A timeline without periods gives no lines, the same answer as a moment past the end.
  EXPECT_FALSE(kundali_details::kpDashaLordLines(*dashas::DashaTimeline::empty(), now, bracketed));
}

}  // namespace
