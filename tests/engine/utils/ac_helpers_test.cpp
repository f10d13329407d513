/*
 * Checks the lookups that turn a longitude, a name or a date into nakshatra, pada, lords, sign
 * attributes, table rows, calendar years and months. Nakshatra names and padas come from a table
 * with rounded bounds, while sub lords come from the exact division of the circle, so cases near a
 * boundary pin both sides. Names are matched exactly, and an unknown one gives "---", or -1 where
 * a row number is expected. A longitude that is not finite gives an empty optional from one helper
 * and a domain_error from the others. The tests share only constant data and need no order among
 * themselves.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <stdexcept>

#include "time/date_time.h"
#include "utils/ac_helpers.h"
#include "utils/kp_lords.h"

namespace tarvano::utils {
namespace {

// Zodiac order matters: the position in this list is compared with the KP star lords, with
// nakshatraIndex and with the order of the gun melan rows.
const std::vector<std::string> kNakshatras = {
    "Ashwini",        "Bharani",         "Krittika",       "Rohini",     "Mrigashira",
    "Ardra",          "Punarvasu",       "Pushya",         "Ashlesha",   "Magha",
    "Purva Phalguni", "Uttara Phalguni", "Hasta",          "Chitra",     "Swati",
    "Vishakha",       "Anuradha",        "Jyeshtha",       "Mula",       "Purva Ashadha",
    "Uttara Ashadha", "Shravana",        "Dhanishta",      "Shatabhisha", "Purva Bhadrapada",
    "Uttara Bhadrapada", "Revati"};

struct NakCase {
  double longitude;
  const char* nakshatra;
  const char* pada;
  const char* travelled;  // nullptr: not checked
  const char* subLord;
};

// Pushya's exact span starts at 93.333..., so 100.0 is halfway through it. Its subs run Saturn 19,
// Mercury 17, Ketu 7, Venus 20 parts of 120, and part 60 falls in Venus, which ends at 63. At
// 26.6668 the table is still in Bharani, but the exact division has passed 26.6666... into
// Krittika, whose first sub is the Sun.
TEST(ACHelpersNakshatra, RoundedTableWithExactSubLord) {
  const NakCase cases[] = {
      {0.0, "Ashwini", "Pada 1", "0.0", "Ketu"},
      {360.0, "Ashwini", "Pada 1", "0.0", "Ketu"},
      {-0.5, "Revati", "Pada 4", nullptr, "Saturn"},
      {-360.5, "Revati", "Pada 4", nullptr, "Saturn"},
      // A row's start is inclusive, its end exclusive.
      {13.333, "Bharani", "Pada 1", "0.0", "Mercury"},
      // Name from the table, sub lord from the exact division (last sub of Ashwini).
      {13.3331, "Bharani", "Pada 1", nullptr, "Mercury"},
      {26.6668, "Bharani", "Pada 4", nullptr, "Sun"},
      {100.0, "Pushya", "Pada 3", "50.0", "Venus"},
      // Pada boundaries divide the row's own span: 13.333 / 4.
      {3.33325, "Ashwini", "Pada 2", "25.0", "Sun"},
      {3.3332, "Ashwini", "Pada 1", "24.999624990624767", "Sun"},
      {359.9, "Revati", "Pada 4", nullptr, "Saturn"},
      {-1e-20, "Ashwini", "Pada 1", "0.0", "Ketu"},
  };
  for (const NakCase& c : cases) {
    SCOPED_TRACE(c.longitude);
    // Longitudes are first brought into one turn: -0.5 and -360.5 both become 359.5. Adding 360 to
    // -1e-20 rounds to exactly 360.0 in a double, so that result has to count as 0 again or it
    // would lie past the last row.
    const NakAndPad n = ACHelpers::getNakAndPad(c.longitude);
    EXPECT_EQ(n.nakshatra, c.nakshatra);
    EXPECT_EQ(n.pada, c.pada);
    if (c.travelled) EXPECT_EQ(n.percentageTravelled, c.travelled);
    EXPECT_EQ(n.subLord, c.subLord);

    // The variant without a sub lord must agree with getNakAndPad on the three values they share,
    // for every case including the wrapped ones.
    const std::optional<NakshatraPada> plain = ACHelpers::_staticGetNakshatra(c.longitude);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->nakshatra, n.nakshatra);
    EXPECT_EQ(plain->pada, n.pada);
    EXPECT_EQ(plain->percentageTravelled, n.percentageTravelled);
  }
}

TEST(ACHelpersNakshatra, TravelledShareIsTheShortestRoundTripText) {
  // 80 + 13.333 / 5 into Punarvasu (a row starting at a whole 80.0).
  EXPECT_EQ(ACHelpers::_staticGetNakshatra(86.6665)->percentageTravelled, "50.0");
  const std::string share = ACHelpers::_staticGetNakshatra(1.0)->percentageTravelled;
  EXPECT_EQ(share, "7.5001875046876165");  // 1 / 13.333 x 100
}

TEST(ACHelpersNakshatra, EveryRowIsReachedInOrder) {
  for (std::size_t k = 0; k < 27; ++k) {
    // The middle of each exact span of 40/3 degrees lies more than 6 degrees from either end, so
    // the rounded table and the exact division must name the same nakshatra.
    const double middle = k * 40.0 / 3 + 20.0 / 3;
    EXPECT_EQ(ACHelpers::_staticGetNakshatra(middle)->nakshatra, kNakshatras[k]);
    EXPECT_EQ(kpLordsAt(middle).nakshatraIndex, static_cast<int>(k));
  }
}

TEST(ACHelpersNakshatra, NonFiniteLongitude) {
  // NaN and the infinities belong to no row. The helper returning an optional reports that as
  // empty; the two returning plain values can only throw.
  for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(ACHelpers::_staticGetNakshatra(bad).has_value());
    EXPECT_THROW(ACHelpers::getNakAndPad(bad), std::domain_error);
    EXPECT_THROW(ACHelpers::getShakaMonth(bad), std::domain_error);
  }
}

TEST(ACHelpersLookups, NakshatraAttributesAgreeWithTheirTables) {
  const std::vector<std::string> starLords = kpNakshatraLords();
  std::map<std::string, int> nadis, gans;
  for (std::size_t k = 0; k < kNakshatras.size(); ++k) {
    // The Vimshottari lord by name is the KP star lord by position.
    EXPECT_EQ(ACHelpers::getLordOfNakshtra(kNakshatras[k]), starLords[k]) << kNakshatras[k];
    ++nadis[ACHelpers::getNadi(kNakshatras[k])];
    ++gans[ACHelpers::getGanFromNakshtra(kNakshatras[k])];
  }
  // The tallies check all 27 names at once. A name the lookup did not know would add a "---" key
  // and break the comparison.
  EXPECT_EQ(nadis, (std::map<std::string, int>{{"Adya Nadi", 9}, {"Madhya Nadi", 9}, {"Antya Nadi", 9}}));
  EXPECT_EQ(gans, (std::map<std::string, int>{{"Dev Gan", 9}, {"Manushya Gan", 8}, {"Raakshas Gan", 10}}));

  EXPECT_EQ(ACHelpers::getNadi("Jyeshtha"), "Adya Nadi");
  EXPECT_EQ(ACHelpers::getNadi("Uttara Bhadrapada"), "Madhya Nadi");
  EXPECT_EQ(ACHelpers::getNadi("Swati"), "Antya Nadi");
  EXPECT_EQ(ACHelpers::getGanFromNakshtra("Ardra"), "Raakshas Gan");
  EXPECT_EQ(ACHelpers::getGanFromNakshtra("Swati"), "Dev Gan");
  EXPECT_EQ(ACHelpers::getGanFromNakshtra("Purva Bhadrapada"), "Manushya Gan");
  EXPECT_EQ(ACHelpers::getLordOfNakshtra("Revati"), "Mercury");

  // Lower case, a trailing space, the empty string and Abhijit, which is not among the 27, are all
  // unknown: nothing is trimmed or folded.
  for (const char* unknown : {"ashwini", "", "Abhijit", "Ashwini "}) {
    EXPECT_EQ(ACHelpers::getLordOfNakshtra(unknown), "---") << unknown;
    EXPECT_EQ(ACHelpers::getNadi(unknown), "---") << unknown;
    EXPECT_EQ(ACHelpers::getGanFromNakshtra(unknown), "---") << unknown;
  }
}

TEST(ACHelpersLookups, SignAttributes) {
  // Varna repeats every four signs and paya every three, so each of the twelve signs has its own
  // pair and a row shifted by one would show.
  const std::pair<const char*, std::pair<const char*, const char*>> rows[] = {
      {"Aries", {"Kshatriya Varna", "Gold"}},       {"Taurus", {"Vaishya Varna", "Silver"}},
      {"Gemini", {"Shudra Varna", "Copper"}},       {"Cancer", {"Brahmin Varna", "Gold"}},
      {"Leo", {"Kshatriya Varna", "Silver"}},       {"Virgo", {"Vaishya Varna", "Copper"}},
      {"Libra", {"Shudra Varna", "Gold"}},          {"Scorpio", {"Brahmin Varna", "Silver"}},
      {"Sagittarius", {"Kshatriya Varna", "Copper"}}, {"Capricorn", {"Vaishya Varna", "Gold"}},
      {"Aquarius", {"Shudra Varna", "Silver"}},     {"Pisces", {"Brahmin Varna", "Copper"}},
  };
  for (const auto& [sign, attrs] : rows) {
    EXPECT_EQ(ACHelpers::getVarnaFromRashi(sign), attrs.first) << sign;
    EXPECT_EQ(ACHelpers::getPayaFromRashi(sign), attrs.second) << sign;
  }
  EXPECT_EQ(ACHelpers::getVarnaFromRashi("aries"), "---");
  EXPECT_EQ(ACHelpers::getPayaFromRashi("Mesha"), "---");
}

TEST(ACHelpersLookups, DayLordsAndYogaNames) {
  const std::pair<const char*, const char*> days[] = {
      {"Sunday", "Sun"},        {"Monday", "Moon"},  {"Tuesday", "Mars"},    {"Wednesday", "Mercury"},
      {"Thursday", "Jupiter"}, {"Friday", "Venus"}, {"Saturday", "Saturn"}, {"sunday", "---"},
      {"Sun", "---"},           {"", "---"}};
  for (const auto& [day, lord] : days) EXPECT_EQ(ACHelpers::getDayLord(day), lord) << day;

  // The index is zero based, 0 to 26; the values just outside either end give "---" instead of
  // reading past the list.
  EXPECT_EQ(ACHelpers::getYogNames(0), "Vishkumbha");
  EXPECT_EQ(ACHelpers::getYogNames(26), "Vaidhriti");
  EXPECT_EQ(ACHelpers::getYogNames(27), "---");
  EXPECT_EQ(ACHelpers::getYogNames(-1), "---");
}

TEST(ACHelpersLookups, HouseSignsWrapRoundTheZodiac) {
  using V = std::vector<int>;
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(5), (V{5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4}));
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(1), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Any start number is reduced to 1..12, so 0 means 12, 13 means 1 and -11 means 1. The remainder
  // has to be taken as non-negative, or the starts below 1 would give signs outside the zodiac.
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(0), (V{12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(12), (V{12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(13), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(-11), (V{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Subtracting 1 from the smallest int would overflow, so this input is tried only for returning
  // twelve entries at all.
  EXPECT_EQ(ACHelpers::generatePersonalAstrologyHouseNumbers(std::numeric_limits<int>::min()).size(), 12u);
}

TEST(ACHelpersLookups, NadiDoshaStandsOnlyWhenBothAreExceptions) {
  // False means the dosha stands. That takes an excepted nakshatra and pada on both sides: Ashwini
  // 1 with Mula 1 stands, but Ashwini 2 with Mula 1 is cancelled, in either order. An unknown name
  // is no exception, so it cancels as well.
  EXPECT_FALSE(ACHelpers::nadiCancelation("Ashwini", 1, "Mula", 1));
  EXPECT_FALSE(ACHelpers::nadiCancelation("Shatabhisha", 4, "Uttara Phalguni", 4));
  EXPECT_TRUE(ACHelpers::nadiCancelation("Ashwini", 2, "Mula", 1));
  EXPECT_TRUE(ACHelpers::nadiCancelation("Mula", 1, "Ashwini", 2));
  EXPECT_TRUE(ACHelpers::nadiCancelation("Ardra", 1, "Ardra", 1));
  EXPECT_TRUE(ACHelpers::nadiCancelation("Unknown", 1, "Ashwini", 1));
}

TEST(ACHelpersLookups, GunMelanRowsCoverEverySignThreeTimes) {
  // Padas 1..4 of the 27 nakshatras land on every row 0..35, in order.
  std::vector<int> rows;
  for (const std::string& n : kNakshatras) {
    for (int pada = 1; pada <= 4; ++pada) {
      const int row = ACHelpers::getGunMelanTableIndex(n, pada);
      // A step may stay on the row or move to the next one. Together with 36 distinct rows from 0
      // to 35, this rules out gaps and repeats. Nine nakshatras straddle two signs and take two
      // rows each: 27 + 9 = 36.
      EXPECT_TRUE(rows.empty() || row == rows.back() || row == rows.back() + 1) << n << " " << pada;
      if (rows.empty() || rows.back() != row) rows.push_back(row);
    }
  }
  ASSERT_EQ(rows.size(), 36u);
  EXPECT_EQ(rows.front(), 0);
  EXPECT_EQ(rows.back(), 35);

  // Ashwini and Bharani take rows 0 and 1. Krittika's pada 1 is still in Aries, row 2, and its
  // other padas are in Taurus, row 3.
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Krittika", 1), 2);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Krittika", 4), 3);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Mrigashira", 2), 5);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Mrigashira", 3), 6);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Punarvasu", 4), 9);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Dhanishta", 3), 30);
  // Revati lies in a single sign, so its pada is not looked at, not even 9.
  for (int pada : {1, 2, 3, 4, 9}) EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Revati", pada), 35);
  EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Unknown", 1), -1);
  // A pada outside 1..4 fails or passes each split's single test.
  for (int pada : {0, -3}) {
    // With a pada below 1 these five land on their first row and the four after them on their
    // second. Mrigashira and Chitra both split after pada 2 and still differ, so the form of each
    // comparison matters and must be kept when the lookup is changed.
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Punarvasu", pada), 8);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Chitra", pada), 17);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Vishakha", pada), 20);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Dhanishta", pada), 29);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Purva Bhadrapada", pada), 32);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Krittika", pada), 3);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Mrigashira", pada), 6);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Uttara Phalguni", pada), 15);
    EXPECT_EQ(ACHelpers::getGunMelanTableIndex("Uttara Ashadha", pada), 27);
  }
}

TEST(ACHelpersCalendar, WesternSunSignChangesOnTheCuspDays) {
  struct Cusp {
    // lastDay is the last day of the sign `before`; `from` starts the day after. Signs count from
    // Aries as 1, so March goes from 12 to 1.
    int month, lastDay, before, from;
  };
  const Cusp cusps[] = {{1, 19, 10, 11}, {2, 18, 11, 12}, {3, 20, 12, 1}, {4, 19, 1, 2},
                        {5, 20, 2, 3},   {6, 20, 3, 4},   {7, 22, 4, 5},  {8, 22, 5, 6},
                        {9, 22, 6, 7},   {10, 22, 7, 8},  {11, 21, 8, 9}, {12, 21, 9, 10}};
  for (const Cusp& c : cusps) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(ACHelpers::getWesternZodiacNumber(DateTime(2024, c.month, 1)), c.before);
    EXPECT_EQ(ACHelpers::getWesternZodiacNumber(DateTime(2024, c.month, c.lastDay, 23, 59)), c.before);
    // The calendar day of the value itself decides, whether it is local or UTC; the last day holds
    // to 23:59.
    EXPECT_EQ(ACHelpers::getWesternZodiacNumber(DateTime::utc(2024, c.month, c.lastDay + 1)), c.from);
  }
  // Capricorn runs across the new year, so 31 December gives 10 just as 1 January does.
  EXPECT_EQ(ACHelpers::getWesternZodiacNumber(DateTime(2023, 12, 31)), 10);
}

TEST(ACHelpersCalendar, VikramAndShakaYearsTurnOnTwentySecondMarch) {
  // Vikram is the year plus 56 before 22 March and plus 57 from that day; Shaka is the year minus
  // 79, then minus 78. Nothing turns on 1 January: 2025 + 56 is still 2081.
  EXPECT_EQ(ACHelpers::getVikramYear(DateTime(2024, 3, 21, 23, 59)), 2080);
  EXPECT_EQ(ACHelpers::getVikramYear(DateTime(2024, 3, 22)), 2081);
  EXPECT_EQ(ACHelpers::getShakaYear(DateTime(2024, 3, 21)), 1945);
  EXPECT_EQ(ACHelpers::getShakaYear(DateTime(2024, 3, 22)), 1946);
  EXPECT_EQ(ACHelpers::getVikramYear(DateTime(2024, 2, 29)), 2080);
  EXPECT_EQ(ACHelpers::getShakaYear(DateTime::utc(2024, 12, 31)), 1946);
  EXPECT_EQ(ACHelpers::getVikramYear(DateTime::utc(2025, 1, 1)), 2081);
}

TEST(ACHelpersCalendar, LunarMonthFromTheSunsLongitude) {
  // Each month spans 30 degrees and starts 15 before a multiple of 30: (195 + 15) / 30 = 7,
  // counted from Chaitra as 0, is Kartika. Chaitra therefore runs from 345 through 0 up to 15, and
  // -15, 360 and 705 wrap into it.
  const std::pair<double, const char*> cases[] = {
      {345, "Chaitra"},   {14.9, "Chaitra"}, {0, "Chaitra"},        {360, "Chaitra"},    {-15, "Chaitra"},
      {15, "Vaishakha"},  {44.9, "Vaishakha"}, {45, "Jyeshtha"},    {195, "Kartika"},    {180, "Ashwin"},
      {344.9, "Phalguna"}, {315, "Phalguna"}, {314.9, "Magha"},     {705, "Chaitra"}};
  for (const auto& [longitude, month] : cases) EXPECT_EQ(ACHelpers::getShakaMonth(longitude), month) << longitude;
}

}  // namespace
}  // namespace tarvano::utils
