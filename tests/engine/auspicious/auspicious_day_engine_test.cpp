/*
 * Checks which observance days a date gets, how they are ranked and how the categories are
 * coloured. The first fixture hands the day engine made-up tithi, weekday and nakshatra values
 * with a calendar that was never prepared, so the tithi and weekday rules are tested without
 * astronomy. The second computes sunrise at Ujjain, takes the panchang snapshot at that instant,
 * prepares the lunar calendar for the date and only then asks for the days; without that
 * preparation no lunar festival could match.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../muhurta/muhurta_fixture.h"
#include "ephemeris/fake_ephemeris.h"
#include "features/muhurta/auspicious_day_engine.h"

namespace tarvano::muhurta {
namespace {

using C = AuspiciousDayCategory;
using test::snapshot;

// Reduces the days to their names in the order given, so the comparisons also check order and not
// just membership.
std::vector<std::string> names(const std::vector<AuspiciousDay>& days) {
  std::vector<std::string> out;
  for (const AuspiciousDay& d : days) out.push_back(d.name);
  return out;
}

// A calendar with no new moons: only the tithi days, the combinations and
// the fixed-date festival can match, and no ephemeris is asked.
class AuspiciousDayWithoutCalendar : public ::testing::Test {
 protected:
  // The defaults are neutral: Rohini takes part in no combination and 2 March is not the fixed
  // festival date, so whatever comes back is due to the tithi and weekday passed in.
  std::vector<AuspiciousDay> daysFor(int tithi, int weekday, const std::string& nakshatra = "Rohini",
                                     const DateTime& date = DateTime(2026, 3, 2)) {
    return AuspiciousDayEngine::daysFor(calendar, LunarConvention::amanta, date, snapshot(nakshatra, tithi), weekday);
  }

  // Declaration order matters here: the engine is built on the fake, and the calendar takes the
  // engine and the address of the cache, so each must exist before the one that uses it.
  ephemeris::FakeEphemeris fake;
  panchang::MuhurtaPanchangEngine engine{fake};
  panchang::AmavasyaCache cache;
  LunarCalendar calendar{"Asia/Kolkata", referenceLatitude, referenceLongitude, engine, &cache};
};

TEST_F(AuspiciousDayWithoutCalendar, MondayAmavasya) {
  // Tithi 30 is Amavasya and weekday 1 is Monday. The engine lists the tithi day before the
  // combination; ranking then turns the two around.
  const auto days = daysFor(30, 1);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0], (AuspiciousDay{"Amavasya", C::panchang, "New moon — Pitru tarpan, ancestral rites"}));
  EXPECT_EQ(days[1], (AuspiciousDay{"Somavati Amavasya", C::combo, "Monday Amavasya — rare, highly auspicious"}));
  EXPECT_EQ(names(rankedAuspiciousDays(days)), (std::vector<std::string>{"Somavati Amavasya", "Amavasya"}));
}

TEST_F(AuspiciousDayWithoutCalendar, TithiDaysAndWeekdayCombinations) {
  struct Case {
    int tithi, weekday;
    const char* nakshatra;
    std::vector<std::string> expected;
  };
  // Weekdays run from 1 for Monday to 7 for Sunday. Where a tithi day and a combination both
  // match, the tithi day stands first: tithi 13 on weekday 6 gives Pradosh Vrat, then Shani
  // Pradosh.
  const std::vector<Case> cases = {
      {30, 6, "Rohini", {"Amavasya", "Shani Amavasya"}},
      {30, 2, "Rohini", {"Amavasya", "Bhaumvati Amavasya"}},
      {30, 3, "Rohini", {"Amavasya"}},
      {15, 3, "Rohini", {"Purnima"}},
      {11, 3, "Rohini", {"Shukla Ekadashi"}},
      {26, 3, "Rohini", {"Krishna Ekadashi"}},
      {13, 6, "Rohini", {"Pradosh Vrat", "Shani Pradosh"}},
      {13, 3, "Rohini", {"Pradosh Vrat"}},
      {28, 1, "Rohini", {"Pradosh Vrat", "Soma Pradosh"}},
      {28, 2, "Rohini", {"Pradosh Vrat", "Bhaum Pradosh"}},
      {19, 3, "Rohini", {"Sankashti Chaturthi"}},
      {4, 3, "Rohini", {"Vinayak Chaturthi"}},
      {29, 3, "Rohini", {"Masik Shivratri"}},
      // Pushya on Thursday or Sunday, whatever the tithi.
      {7, 4, "Pushya", {"Guru Pushya Yoga"}},
      {11, 4, "Pushya", {"Shukla Ekadashi", "Guru Pushya Yoga"}},
      {30, 7, "Pushya", {"Amavasya", "Ravi Pushya Yoga"}},
      {7, 5, "Pushya", {}},
      // No rule, an unknown nakshatra, tithis outside 1..30.
      {7, 4, "---", {}},
      {0, 1, "Rohini", {}},
      {31, 1, "Rohini", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tithi " + std::to_string(c.tithi) + " weekday " + std::to_string(c.weekday));
    EXPECT_EQ(names(daysFor(c.tithi, c.weekday, c.nakshatra)), c.expected);
  }
  // Index 1 is the combination, as Pradosh Vrat holds index 0. In the next check tithi 1 has no
  // day of its own, so the Pushya combination is already at index 0.
  EXPECT_EQ(daysFor(13, 2)[1].subtitle, "Tuesday Pradosh — health & longevity");
  EXPECT_EQ(daysFor(1, 4, "Pushya")[0].subtitle, "Thursday + Pushya — finest day for purchases");
}

TEST_F(AuspiciousDayWithoutCalendar, TwentyThirdOfAprilEveryYear) {
  // Tithi 7 on a Wednesday matches no other rule, so the single result can come from the date
  // alone, whatever the year.
  for (int year : {1999, 2026, 2031}) {
    const auto days = daysFor(7, 3, "Rohini", DateTime(year, 4, 23));
    ASSERT_EQ(days.size(), 1u) << year;
    EXPECT_EQ(days[0], (AuspiciousDay{"Swami Samarth Pragat Din", C::jayanti, "Akkalkot"}));
  }
  // Comes after the tithi days and ranks above them.
  const auto withAmavasya = daysFor(30, 1, "Rohini", DateTime(2026, 4, 23));
  EXPECT_EQ(names(withAmavasya), (std::vector<std::string>{"Amavasya", "Somavati Amavasya", "Swami Samarth Pragat Din"}));
  EXPECT_EQ(names(rankedAuspiciousDays(withAmavasya)),
            (std::vector<std::string>{"Swami Samarth Pragat Din", "Somavati Amavasya", "Amavasya"}));
  // One day off and one month off: both the day and the month have to match.
  EXPECT_TRUE(daysFor(7, 3, "Rohini", DateTime(2026, 4, 24)).empty());
  EXPECT_TRUE(daysFor(7, 3, "Rohini", DateTime(2026, 3, 23)).empty());
}

TEST(AuspiciousDayRanking, StableByCategoryRank) {
  EXPECT_TRUE(rankedAuspiciousDays({}).empty());
  // Categories are interleaved on purpose. Festival ranks first, then jayanti, combo and panchang;
  // f1 before f2, j1 before j2 and p1 before p2 show that equal ranks keep their input order,
  // which an unstable sort would not guarantee.
  const std::vector<AuspiciousDay> days = {{"p1", C::panchang, ""}, {"c1", C::combo, ""}, {"j1", C::jayanti, ""},
                                           {"f1", C::festival, ""}, {"p2", C::panchang, ""}, {"j2", C::jayanti, ""},
                                           {"f2", C::festival, ""}};
  EXPECT_EQ(names(rankedAuspiciousDays(days)), (std::vector<std::string>{"f1", "f2", "j1", "j2", "c1", "p1", "p2"}));
}

TEST(AuspiciousDayCategoryColours, LightDarkAndTint) {
  // The flag selects the dark variant. Of the two tints checked, the light one has FF in its top
  // byte and the dark one 2E.
  EXPECT_EQ(AuspiciousDayCategoryX::foreground(C::panchang, false), 0xFF3F6E2Fu);
  EXPECT_EQ(AuspiciousDayCategoryX::foreground(C::jayanti, true), 0xFFA99BE8u);
  EXPECT_EQ(AuspiciousDayCategoryX::tintBackground(C::combo, false), 0xFFFFEBD0u);
  EXPECT_EQ(AuspiciousDayCategoryX::tintBackground(C::festival, true), 0x2EEA7FA8u);
}

// --- with the lunar calendar at Ujjain ---

class AuspiciousDayAtUjjain : public test::SwissMuhurtaTest {
 protected:
  // The days of a date, computed as the scanner and the forecast do.
  std::vector<AuspiciousDay> daysOn(int y, int m, int d, LunarConvention convention = LunarConvention::amanta) {
    // The tithi is the one in force at sunrise, so sunrise comes first and the snapshot is taken
    // at that instant, not at midnight.
    const DateTime date(y, m, d);
    const auto sun = engine.sunRiseSetForDate(date, "Asia/Kolkata", referenceLatitude, referenceLongitude);
    EXPECT_TRUE(sun.has_value());
    const PanchangSnapshot s = engine.snapshotAt(sun->sunrise, "Asia/Kolkata");
    LunarCalendar calendar("Asia/Kolkata", referenceLatitude, referenceLongitude, engine, &cache);
    // Preparing just this one date is enough for the lunar month and festival rules to be answered
    // for it.
    calendar.prepare(date, date);
    return AuspiciousDayEngine::daysFor(calendar, convention, date, s, sun->sunrise.fields().weekday);
  }
};

// Dates as published for Ujjain (Drik Panchang), each with its tithi at sunrise.
TEST_F(AuspiciousDayAtUjjain, FestivalsOfTheLunarYear) {
  // Monday 30 December 2024, Pausha Amavasya: no festival row.
  EXPECT_EQ(names(daysOn(2024, 12, 30)), (std::vector<std::string>{"Amavasya", "Somavati Amavasya"}));

  // Chaitra Purnima on 23 April 2024.
  const auto hanuman = daysOn(2024, 4, 23);
  // All three sources meet on this date, in engine order: tithi day, lunar festival, fixed date.
  // Both jayantis share a rank, so ranking moves Purnima last and leaves them as they stood.
  EXPECT_EQ(names(hanuman), (std::vector<std::string>{"Purnima", "Hanuman Jayanti", "Swami Samarth Pragat Din"}));
  EXPECT_EQ(hanuman[1], (AuspiciousDay{"Hanuman Jayanti", C::jayanti, "Chaitra Purnima"}));
  EXPECT_EQ(names(rankedAuspiciousDays(hanuman)),
            (std::vector<std::string>{"Hanuman Jayanti", "Swami Samarth Pragat Din", "Purnima"}));

  // Comparing the whole list also proves that the first tithi brings no tithi day along.
  EXPECT_EQ(daysOn(2024, 4, 9), (std::vector<AuspiciousDay>{
                                    {"Gudi Padwa", C::festival, "Chaitra Shukla Pratipada — Maharashtrian New Year"}}));
  EXPECT_EQ(names(daysOn(2024, 9, 7)), (std::vector<std::string>{"Vinayak Chaturthi", "Ganesh Chaturthi"}));

  // The convention changes the label, not the date.
  EXPECT_EQ(daysOn(2024, 8, 26), (std::vector<AuspiciousDay>{{"Krishna Janmashtami", C::festival,
                                                              "Shravan Krishna Ashtami"}}));
  // In the purnimanta reckoning the dark fortnight belongs to the month named after the next one,
  // so Shravan Krishna Ashtami reads Bhadrapada for the same day.
  EXPECT_EQ(daysOn(2024, 8, 26, LunarConvention::purnimanta),
            (std::vector<AuspiciousDay>{{"Krishna Janmashtami", C::festival, "Bhadrapada Krishna Ashtami"}}));
  // Index 0 is the Amavasya tithi day, so the festival is looked up at index 1.
  EXPECT_EQ(daysOn(2024, 11, 1)[1], (AuspiciousDay{"Diwali — Lakshmi Pujan", C::festival, "Ashwin Amavasya"}));
  EXPECT_EQ(daysOn(2024, 11, 1, LunarConvention::purnimanta)[1].subtitle, "Kartik Amavasya");
}

TEST_F(AuspiciousDayAtUjjain, NoFestivalInAnIntercalaryMonth) {
  // 2023: Adhik Shravan from 18 July to 16 August. Its Shukla Panchami is
  // not Nag Panchami, which falls in Nij Shravan on 21 August.
  EXPECT_EQ(daysOn(2023, 7, 23),
            (std::vector<AuspiciousDay>{{"Adhik Shravan", C::panchang,
                                         "Intercalary month — festivals shift to the following Nij Shravan"}}));
  // The same tithi in the regular month gives the festival and no intercalary notice.
  EXPECT_EQ(daysOn(2023, 8, 21), (std::vector<AuspiciousDay>{{"Nag Panchami", C::festival, "Shravan Shukla Panchami"}}));
  // Its Purnima is not Raksha Bandhan (30 August that year); the tithi day
  // and the notice still come.
  EXPECT_EQ(names(daysOn(2023, 8, 1)), (std::vector<std::string>{"Purnima", "Adhik Shravan"}));
}

}  // namespace
}  // namespace tarvano::muhurta
