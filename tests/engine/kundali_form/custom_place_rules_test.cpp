/*
 * Checks the rules behind entering a place by hand: the list of time zones, the choice of one from
 * it, and coordinates typed as degrees, minutes and a letter. timezoneOptions labels and sorts
 * zone names for a given moment, and chooseTimezone picks from such a list.
 * decimalToDegreesMinutes and parseCoordinate convert in opposite directions. readCustomPlace
 * joins a name, two coordinates and a zone into a place, which savedPlaceCityData hands on as city
 * data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "features/kundali_form/custom_place_rules.h"

namespace tarvano::kundali_form {
namespace {

TEST(TimezoneOptionsTest, LabelsShowTheOffsetInHoursAndMinutes) {
  EXPECT_EQ(timezoneLabel("Asia/Kolkata", Duration::minutes(330)), "Asia/Kolkata (GMT+05:30)");
  // The sign is split off before dividing: 210 minutes are 3 hours and 30 minutes, so the label
  // reads -03:30. Rounding the negative value down would give -04.
  EXPECT_EQ(timezoneLabel("America/St_Johns", Duration::minutes(-210)), "America/St_Johns (GMT-03:30)");
  EXPECT_EQ(timezoneLabel("UTC", Duration()), "UTC (GMT+00:00)");
  EXPECT_EQ(timezoneLabel("Pacific/Kiritimati", Duration::minutes(14 * 60)), "Pacific/Kiritimati (GMT+14:00)");
}

TEST(TimezoneOptionsTest, SortedWestToEastThenByNameAtThePresentOffset) {
  // Seven names go in and six come out, as the unknown "Mars/Olympus" is dropped. Zones with the
  // same offset are sorted by name, which puts Colombo before Kolkata.
  const std::vector<std::string> names = {"Asia/Kolkata", "Europe/London", "America/New_York", "Asia/Colombo",
                                          "UTC",          "Mars/Olympus",  "Africa/Abidjan"};
  // In January London is on GMT; in July on BST, one hour ahead of UTC.
  const auto winter = timezoneOptions(names, DateTime::utc(2026, 1, 15));
  std::vector<std::string> order;
  for (const auto& o : winter) order.push_back(o.name);
  EXPECT_EQ(order, (std::vector<std::string>{"America/New_York", "Africa/Abidjan", "Europe/London", "UTC",
                                             "Asia/Colombo", "Asia/Kolkata"}));
  EXPECT_EQ(winter[0].label, "America/New_York (GMT-05:00)");

  // The same names at another date give another order: London moves from a tie with UTC to the
  // place after it.
  const auto summer = timezoneOptions(names, DateTime::utc(2026, 7, 15));
  // Emptied for reuse, since the loop below appends.
  order.clear();
  for (const auto& o : summer) order.push_back(o.name);
  EXPECT_EQ(order, (std::vector<std::string>{"America/New_York", "Africa/Abidjan", "UTC", "Europe/London",
                                             "Asia/Colombo", "Asia/Kolkata"}));
  EXPECT_EQ(summer[3].label, "Europe/London (GMT+01:00)");
}

TEST(TimezoneOptionsTest, TheDatabaseListsTheZonesOfTheCityList) {
  const std::vector<std::string> names = timeZoneDatabaseNames();
  for (const char* zone : {"Asia/Kolkata", "America/New_York", "Europe/Zurich", "Asia/Kathmandu"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), zone), names.end()) << zone;
  }
}

TEST(ChooseTimezoneTest, ExactNameThenLastPartThenFirstOption) {
  // Labels are left empty because the choice goes by name. The order matters, as the first option
  // is the last resort.
  const std::vector<TimezoneOption> options = {
      {"America/New_York", ""}, {"Asia/Calcutta", ""}, {"Asia/Kolkata", ""}, {"Europe/Zurich", ""}};
  EXPECT_EQ(chooseTimezone(options, "Asia/Kolkata"), "Asia/Kolkata");
  // No option has this exact name, so the part after the slash, "Zurich", decides.
  EXPECT_EQ(chooseTimezone(options, "Old/Zurich"), "Europe/Zurich");
  EXPECT_EQ(chooseTimezone(options, "Etc/GMT-5"), "America/New_York");
  // With no options there is no first one to fall back on, so the result is empty.
  EXPECT_EQ(chooseTimezone({}, "Asia/Kolkata"), std::nullopt);
}

TEST(DegreesMinutesTest, SplitsAMagnitudeAndCarriesSixtyMinutes) {
  struct Case {
    double value;
    std::int64_t degrees, minutes;
    bool positive;
  };
  // Minutes are rounded to whole numbers: 0.5196 * 60 = 31.176 gives 31. For 12.9999 they round to
  // 60, which must carry into 13 degrees and 0 minutes. The sign is kept apart, because -0.5 has 0
  // degrees and a zero could not show it.
  for (const Case& c : std::vector<Case>{{18.5196, 18, 31, true},
                                         {-33.8688, 33, 52, false},
                                         {0.0, 0, 0, true},
                                         {12.9999, 13, 0, true},
                                         {-0.5, 0, 30, false},
                                         {179.99999, 180, 0, true}}) {
    const DegreesMinutes dm = decimalToDegreesMinutes(c.value);
    EXPECT_EQ(dm.degrees, c.degrees) << c.value;
    EXPECT_EQ(dm.minutes, c.minutes) << c.value;
    EXPECT_EQ(dm.positive, c.positive) << c.value;
  }
}

TEST(ParseCoordinateTest, ReadsTheBoxesAndRefusesImpossibleValues) {
  using A = CoordinateAxis;
  // Degrees plus minutes / 60, negated for S and W: 12 + 30/60 = 12.5 south becomes -12.5. The
  // limits 90 and 180 themselves are accepted, but not one minute more.
  EXPECT_DOUBLE_EQ(*parseCoordinate("12", "30", "S", A::latitude), -12.5);
  EXPECT_DOUBLE_EQ(*parseCoordinate("73", "51", "E", A::longitude), 73.85);
  EXPECT_DOUBLE_EQ(*parseCoordinate("74", "0", "W", A::longitude), -74.0);
  EXPECT_DOUBLE_EQ(*parseCoordinate("90", "0", "N", A::latitude), 90.0);
  EXPECT_DOUBLE_EQ(*parseCoordinate("180", "0", "W", A::longitude), -180.0);
  EXPECT_DOUBLE_EQ(*parseCoordinate("10", "59.5", "N", A::latitude), 10 + 59.5 / 60);

  // The last two rows matter because common number parsers such as strtod read these words as
  // numbers, and NaN would slip through a plain comparison with the limits.
  for (const auto& [deg, min, letter, axis] : std::vector<std::tuple<const char*, const char*, const char*, A>>{
           {"12", "", "N", A::latitude},     // an empty box does not read
           {"", "30", "N", A::latitude},     //
           {"1x", "30", "N", A::latitude},   //
           {"91", "0", "N", A::latitude},    // beyond the pole
           {"90", "1", "S", A::latitude},    //
           {"181", "0", "E", A::longitude},  // beyond the date line
           {"180", "30", "E", A::longitude}, //
           {"10", "60", "N", A::latitude},   // minutes 0..59
           {"10", "-1", "N", A::latitude},   //
           {"-12", "0", "S", A::latitude},   // the letter carries the sign
           {"NaN", "0", "N", A::latitude},   //
           {"Infinity", "0", "E", A::longitude}}) {
    EXPECT_EQ(parseCoordinate(deg, min, letter, axis), std::nullopt) << deg << " " << min << " " << letter;
  }
}

TEST(ReadCustomPlaceTest, NeedsANameBothCoordinatesAndAZone) {
  // No hemisphere letters are set, and the results below are positive, so the defaults mean north
  // and east.
  CustomPlaceInput input;
  input.name = "  Lonavala Hills ";
  input.latDegrees = "18";
  input.latMinutes = "45";
  input.lonDegrees = "73";
  input.lonMinutes = "24";
  input.timeZone = "Asia/Kolkata";
  const auto place = readCustomPlace(input);
  ASSERT_TRUE(place);
  // Blanks at the ends are trimmed and the one between the words stays.
  EXPECT_EQ(place->name, "Lonavala Hills");
  EXPECT_DOUBLE_EQ(place->latitude, 18.75);
  EXPECT_DOUBLE_EQ(place->longitude, 73.4);
  EXPECT_EQ(place->timeZone, "Asia/Kolkata");

  // Each variant copies the valid input and spoils one field, so a refusal can be put down to that
  // field.
  CustomPlaceInput blankName = input;
  blankName.name = "   ";
  EXPECT_FALSE(readCustomPlace(blankName));
  CustomPlaceInput noZone = input;
  noZone.timeZone.reset();
  EXPECT_FALSE(readCustomPlace(noZone));
  CustomPlaceInput noMinutes = input;
  noMinutes.lonMinutes = "";
  EXPECT_FALSE(readCustomPlace(noMinutes));
  CustomPlaceInput farNorth = input;
  farNorth.latDegrees = "95";
  EXPECT_FALSE(readCustomPlace(farNorth));

  // The second argument becomes the geonameid. This value does not fit in 32 bits, so the id needs
  // a 64-bit type all the way through. The country code is "IN" although the input names no
  // country.
  const models::CityData handedBack = savedPlaceCityData(*place, 1772444400123);
  EXPECT_EQ(handedBack.name, "Lonavala Hills");
  EXPECT_EQ(handedBack.geonameid, 1772444400123);
  EXPECT_EQ(handedBack.countryCode, "IN");
  EXPECT_EQ(handedBack.timezone, "Asia/Kolkata");
  EXPECT_EQ(handedBack.population, 0);
}

}  // namespace
}  // namespace tarvano::kundali_form
