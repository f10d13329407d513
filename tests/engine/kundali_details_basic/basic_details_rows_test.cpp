/*
 * Checks the label and value rows that basicDetailsRows builds for the user card and the avakahada
 * card. A Birth goes through birthData into the birth record, and chartOf puts that record, up to
 * three hand-made bodies and an optional panchang into a copy of the empty chart. Because the
 * sign, nakshatra and panchang texts are set by hand, they stay the same when a test moves the
 * birth instant, and only values worked out from that instant change. Results are compared as
 * whole lists where order matters, or looked up by label with valueOf.
 */
#include "features/kundali_details/basic/basic_details_rows.h"

#include <gtest/gtest.h>

#include <memory>

#include "time/clock.h"

namespace tarvano::kundali_details {
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BasicInfoRow. It makes a failed list comparison print readable label and value pairs.
void PrintTo(const BasicInfoRow& row, std::ostream* os) { *os << "{" << row.label << ", " << row.value << "}"; }
}  // namespace tarvano::kundali_details

namespace {

using namespace tarvano;
using kundali_details::BasicDetailsRows;
using kundali_details::BasicInfoRow;

// Leaves keys and names as they are, marking only what went through it.
std::string mark(const std::string& key) { return "<" + key + ">"; }
// Hands the key back unchanged, so tests that are not about translation can expect plain keys.
std::string same(const std::string& key) { return key; }

// Tests fill this by position, so the order of the members matters. The last two may be left out:
// {1990, 1, 5, 4, 30} means a Delhi birth with sunrise at 07:14 AM.
struct Birth {
  int year, month, day, hour, minute;  // UTC
  std::string zone = "Asia/Kolkata";
  // Becomes the rising time of the Sun in chartOf; "--" stands for a time that cannot be read.
  std::string sunrise = "07:14 AM";
};

// Only the zone and the date and time numbers follow the Birth. The dob and tob texts are
// constants, so they keep their 1990 values even for a birth in 2000.
models::KundaliDetailModelPtr birthData(const Birth& b, bool withCountry = true) {
  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.dob = "05/01/1990";
  f.tob = "04:30 AM";
  f.city = "New Delhi";
  // Left unset, the country is absent rather than empty, and its row then shows "---".
  if (withCountry) f.country = "India";
  f.latitude = 28.0;
  f.longitude = 77.209;
  f.timezone = b.zone;
  f.year = b.year;
  f.month = b.month;
  f.day = b.day;
  f.hour = b.hour;
  f.minute = b.minute;
  f.isNorthHemisphere = true;
  return models::KundaliDetailModel::create(f);
}

models::PlanetsPtr body(const char* name, const char* sign, const char* nakshatra, const char* pada, double raw,
                        const char* rise, const char* set, const char* lord) {
  models::PlanetsFields f;
  f.name = name;
  f.zodiacSign = sign;
  f.nakshatra = nakshatra;
  // Holds the word and the number together: "Pada 2" for the Moon ends up as "2" in the nakshatra
  // row.
  f.pada = pada;
  f.rawPosition = raw;
  f.risingTime = rise;
  f.setingTime = set;
  f.nakshtraLord = lord;
  return models::Planets::create(f);
}

// Builds the bodies in the fixed order ascendant, Sun, Moon and then cuts the list from the end,
// so a planetCount of 1 leaves the ascendant and 2 leaves the ascendant and the Sun.
models::KundaliModelPtr chartOf(const Birth& b, bool withPanchang = true, bool withCountry = true,
                                int planetCount = 3) {
  const FixedClock clock;
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  models::PlanetsList planets;
  planets.push_back(body("Ascendant", "Capricorn", "Shravana", "Pada 1", 280.0, "--", "--", "Moon"));
  planets.push_back(body("Sun", "Sagittarius", "Purva Ashadha", "Pada 4", 260.5, b.sunrise.c_str(), "05:36 PM",
                         "Venus"));
  planets.push_back(body("Moon", "Taurus", "Rohini", "Pada 2", 45.0, "01:02 PM", "02:03 AM", "Moon"));
  // Keep the count within 0 to 3: a larger one would append null entries instead of bodies.
  planets.resize(static_cast<std::size_t>(planetCount));
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(planets);
  fields.data = birthData(b, withCountry);
  if (withPanchang) {
    models::PanchangFields p;
    p.tithi = 9;
    p.tithiName = "Navami";
    p.yoga = "Siddhi";
    p.karan = "Balava";
    p.moonPaksha = "Shukla Paksha";
    p.moonPhase = "Waxing Gibbous";
    p.moonPhaseAngle = 104;
    fields.panchang = models::Panchang::create(p);
  }
  return models::KundaliModel::create(std::move(fields));
}

// Returns the first match. A missing label gives a text that names it, so a failed comparison says
// which row was absent, and a test can also expect that text to prove a row is not there.
std::string valueOf(const std::vector<BasicInfoRow>& rows, const std::string& label) {
  for (const BasicInfoRow& row : rows) {
    if (row.label == label) return row.value;
  }
  return "(no row " + label + ")";
}

// The angle brackets in the expected values show what passed through the translator: "<Friday>"
// did, while "Asha", the city and the coordinates are shown as stored.
TEST(BasicDetailsRowsTest, DesktopCardsInOrderWithTheirValues) {
  // 10:00 in Delhi on 5 January 1990, after sunrise.
  const auto rows = kundali_details::basicDetailsRows(*chartOf({1990, 1, 5, 4, 30}), false, mark, "en");
  // Stops the test here when there is no result, before rows is dereferenced below.
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->userTitle, "<userDetails>");
  const std::vector<BasicInfoRow> expectedUser = {
      {"<name>", "Asha"},
      {"<dob>", "05/01/1990"},
      {"<western_day>", "<Friday>"},
      {"<indian_day>", "<Friday>"},
      {"<time>", "04:30 AM"},
      // The month is looked up by its key: Pausha the month, never a nakshatra.
      {"<shakaSamvat>", "9 <panchang_month_pausha> 1911"},
      {"<vikramSamvat>", "9 <panchang_month_pausha> 2046"},
      {"<city>", "New Delhi"},
      {"<country>", "India"},
      {"<latitude>", "28.0"},
      {"<longitude>", "77.209"},
      {"<timeZone>", "Asia/Kolkata"},
      {"<hemisphere>", "<northHemisphere>"},
  };
  EXPECT_EQ(rows->userDetails, expectedUser);

  EXPECT_EQ(rows->avakahadaTitle, "<avakadaChakra>");
  // The fixture sets no birth letter, naadi, gan, varna or paya, so these values are worked out
  // from the chart, not copied from it.
  const std::vector<BasicInfoRow> expectedAvakahada = {
      {"<moonSign>", "<Taurus>"},
      {"<nakshatra>", "<Rohini> - <pada> - 2"},
      {"<nakshatraLord>", "<Moon>"},
      {"<birthLetter>", "Va, Vaa, Wa, Ba"},
      {"<tithi>", "<Navami>"},
      {"<yog>", "<Siddhi>"},
      {"<karan>", "<Balava>"},
      {"<naadi>", "<Antya Nadi>"},
      {"<gan>", "<Manushya Gan>"},
      {"<varna>", "<Vaishya Varna>"},
      {"<paya>", "<Silver>"},
      // The day halves of the rise and set times are translated.
      {"<sunRising>", "07:14 <AM>"},
      {"<sunSetting>", "05:36 <PM>"},
      {"<moonRising>", "01:02 <PM>"},
      {"<moonSetting>", "02:03 <AM>"},
      {"<moonPaksha>", "<Shukla Paksha>"},
      {"<moonPhase>", "<Waxing Gibbous>"},
      {"<moonPhaseAngle>", "104"},
  };
  EXPECT_EQ(rows->avakahada, expectedAvakahada);
}

// The phone form replaces the two weekday rows with a single "day" row, so 13 desktop rows become
// 12. The avakahada card keeps its 18 rows.
TEST(BasicDetailsRowsTest, PhoneCardHasDayAndNoIndianDay) {
  const auto rows = kundali_details::basicDetailsRows(*chartOf({1990, 1, 5, 4, 30}), true, same, "en");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->userDetails.size(), 12u);
  EXPECT_EQ(rows->userDetails[2], (BasicInfoRow{"day", "Friday"}));
  EXPECT_EQ(valueOf(rows->userDetails, "indian_day"), "(no row indian_day)");
  EXPECT_EQ(rows->avakahada.size(), 18u);
}

// The western day is the calendar day in the birth zone, while the Indian day changes only at
// sunrise. For example, 23:00 UTC on 4 January is 04:30 on Friday the 5th in Delhi, which is
// before 07:14, so the Indian day is still Thursday.
TEST(BasicDetailsRowsTest, WeekdaysAroundLocalMidnightAndSunrise) {
  struct Case {
    const char* what;
    Birth birth;
    const char* western;
    const char* indian;
  };
  // The last case is 05:15 in Delhi, chosen to fall before the 06:00 fallback. The evening case
  // has the UTC date ahead of the local one, so taking the weekday from UTC would fail it.
  const Case cases[] = {
      // 04:30 in Delhi: the calendar says Friday, the Vedic day is still Thursday.
      {"Delhi before sunrise", {1990, 1, 4, 23, 0}, "Friday", "Thursday"},
      {"Delhi after sunrise", {1990, 1, 5, 4, 30}, "Friday", "Friday"},
      // 05:00 in New York, behind UTC: the UTC date is already the 5th too.
      {"New York before sunrise", {1990, 1, 5, 10, 0, "America/New_York", "07:20 AM"}, "Friday", "Thursday"},
      // 20:00 in New York on Thursday is Friday in UTC.
      {"New York evening", {1990, 1, 5, 1, 0, "America/New_York", "07:20 AM"}, "Thursday", "Thursday"},
      // No readable sunrise: the day starts at 06:00.
      {"unreadable sunrise", {1990, 1, 4, 23, 45, "Asia/Kolkata", "--"}, "Friday", "Thursday"},
  };
  for (const Case& c : cases) {
    const auto rows = kundali_details::basicDetailsRows(*chartOf(c.birth), false, same, "en");
    ASSERT_TRUE(rows) << c.what;
    EXPECT_EQ(valueOf(rows->userDetails, "western_day"), c.western) << c.what;
    EXPECT_EQ(valueOf(rows->userDetails, "indian_day"), c.indian) << c.what;
  }
  // A zone name that cannot be resolved gives dashes, not a weekday counted in some other zone.
  EXPECT_EQ(kundali_details::indianWeekdayOf(DateTime::utc(1990, 1, 5, 4, 30), "Mars/Olympus", "07:14 AM"), "---");
}

// From 22 March the Shaka year is the calendar year minus 78 and the Vikram year is the calendar
// year plus 57, so 2000 gives 1922 and 2057. Up to 21 March both are one lower, 1921 and 2056.
TEST(BasicDetailsRowsTest, ShakaAndVikramYearsChangeOnTheTwentySecondOfMarch) {
  const auto before = kundali_details::basicDetailsRows(*chartOf({2000, 3, 21, 6, 0}), false, same, "en");
  const auto after = kundali_details::basicDetailsRows(*chartOf({2000, 3, 22, 6, 0}), false, same, "en");
  ASSERT_TRUE(before && after);
  EXPECT_EQ(valueOf(before->userDetails, "shakaSamvat"), "9 Pausha 1921");
  EXPECT_EQ(valueOf(after->userDetails, "shakaSamvat"), "9 Pausha 1922");
  EXPECT_EQ(valueOf(before->userDetails, "vikramSamvat"), "9 Pausha 2056");
  EXPECT_EQ(valueOf(after->userDetails, "vikramSamvat"), "9 Pausha 2057");
}

// The two false arguments of chartOf leave out the panchang and the country.
TEST(BasicDetailsRowsTest, AbsentValuesShowDashesOrNothingAndKeepEighteenRows) {
  const auto rows = kundali_details::basicDetailsRows(*chartOf({1990, 1, 5, 4, 30}, false, false), false, same, "en");
  ASSERT_TRUE(rows);
  EXPECT_EQ(valueOf(rows->userDetails, "country"), "---");
  // Without a panchang the samvat texts start with an empty tithi.
  EXPECT_EQ(valueOf(rows->userDetails, "shakaSamvat"), " Pausha 1911");
  // Rows with absent values stay in the list, so the card has the same length with or without a
  // panchang.
  ASSERT_EQ(rows->avakahada.size(), 18u);
  EXPECT_EQ(valueOf(rows->avakahada, "tithi"), "---");
  // The fallback differs by row: an absent karan is an empty text, while an absent tithi shows
  // dashes.
  EXPECT_EQ(valueOf(rows->avakahada, "karan"), "");
  EXPECT_EQ(valueOf(rows->avakahada, "moonPhaseAngle"), "---");
}

// hasBasicDetails and basicDetailsRows have to agree on an empty chart: the first says no and the
// second returns nothing. Birth data alone is not enough, because both the Sun and the Moon must
// be in the list.
TEST(BasicDetailsRowsTest, ChartsWithoutBirthDataOrSunAndMoonCannotBeShown) {
  const FixedClock clock;
  EXPECT_FALSE(kundali_details::hasBasicDetails(*models::KundaliModel::empty(clock)));
  EXPECT_FALSE(kundali_details::basicDetailsRows(*models::KundaliModel::empty(clock), false, same, "en"));
  // Only the ascendant, or the ascendant and the Sun.
  EXPECT_FALSE(kundali_details::basicDetailsRows(*chartOf({1990, 1, 5, 4, 30}, true, true, 1), false, same, "en"));
  // Asks for the phone form, so the missing Moon is seen to matter there as well.
  EXPECT_FALSE(kundali_details::basicDetailsRows(*chartOf({1990, 1, 5, 4, 30}, true, true, 2), true, same, "en"));
  EXPECT_TRUE(kundali_details::hasBasicDetails(*chartOf({1990, 1, 5, 4, 30})));
}

}  // namespace
