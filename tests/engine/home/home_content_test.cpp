/*
 * Checks the calculations behind the home screen: the input for the day's chart, transit scores,
 * the day's time windows and the short daily texts. Clock times are minutes after midnight, and
 * weekdays run from 1 for Monday. Planets and a Moon sign give four life scores, and those scores
 * then decide which area the daily nudge speaks about. Missing input mostly yields an empty
 * optional or a neutral value, and many cases here fix which of the two it is.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "features/home/home_content.h"

namespace tarvano::home {
namespace {

using models::Planets;
using models::PlanetsFields;

// Without a sign the zodiac number stays unset, which the scoring has to cope with. The default
// position is the middle of a sign.
models::PlanetsPtr planet(const std::string& name, std::optional<int> sign, std::string position = "15:00:00") {
  PlanetsFields f;
  f.name = name;
  if (sign) f.zodiacNumber = *sign;
  f.position = position;
  return Planets::create(f);
}

// Puts the global device zone back after each test. The alias below gives the suite its own name,
// because TEST_F takes the fixture's name for it.
class DeviceZone : public ::testing::Test {
 protected:
  void TearDown() override { DateTime::setDeviceZone("UTC"); }
};

using DayChartInputTest = DeviceZone;

TEST_F(DayChartInputTest, SixInTheMorningDeviceTimeInUtcFields) {
  DateTime::setDeviceZone("Asia/Kolkata");
  // The 15:20 is ignored: the chart is cast for 06:00 on that local date. Less 5:30 this is 00:30
  // UTC, hence hour 0, minute 30 and a decimal time of 0.5, while the texts stay local.
  const auto f = dayChartInput(fallbackCity(), DateTime(2025, 3, 7, 15, 20));
  EXPECT_EQ(f.name, "---");
  EXPECT_EQ(f.tob, "06:00 AM");
  EXPECT_EQ(f.dob, "07/03/2025");
  EXPECT_EQ(f.year, 2025);
  EXPECT_EQ(f.month, 3);
  EXPECT_EQ(f.day, 7);
  EXPECT_EQ(f.hour, 0);
  EXPECT_EQ(f.minute, 30);
  EXPECT_DOUBLE_EQ(*f.time, 0.5);
  EXPECT_EQ(f.city, "Pune");
  EXPECT_EQ(f.timezone, "Asia/Kolkata");
  EXPECT_EQ(f.country, "INDIA");
  EXPECT_EQ(f.isNorthHemisphere, true);
}

TEST(ResolveCityTest, BirthPlaceOrPune) {
  EXPECT_EQ(resolveCity(nullptr).name, "Pune");
  models::KundaliDetailModelFields f;
  f.latitude = -33.9;
  f.longitude = 151.2;
  f.timezone = "Australia/Sydney";
  // The placeholder is not shown as a city; the place gets a general name but keeps its own zone
  // and country.
  f.city = "---";
  f.country = "AU";
  const models::CityData birth = resolveCity(models::KundaliDetailModel::create(f).get());
  EXPECT_EQ(birth.name, "Birth location");
  EXPECT_EQ(birth.timezone, "Australia/Sydney");
  EXPECT_EQ(birth.countryCode, "AU");
  EXPECT_EQ(birth.geonameid, 0);
  // Without a zone the coordinates are of no use, so the whole birth place gives way to Pune. An
  // empty zone and an unset one count the same.
  f.timezone = "";
  EXPECT_EQ(resolveCity(models::KundaliDetailModel::create(f).get()).name, "Pune");
  f.timezone.reset();
  EXPECT_EQ(resolveCity(models::KundaliDetailModel::create(f).get()).name, "Pune");
}

TEST(GocharTest, SignalsAndPositions) {
  // The degree within the sign matters: 15 gives a full 1.0, while 0 gives -0.7 in the eighth
  // house. With no degree known the result is the full -1.0.
  EXPECT_DOUBLE_EQ(moonTransitSignal(15.0, 1, "Moon"), 1.0);
  EXPECT_DOUBLE_EQ(moonTransitSignal(0.0, 8, "Moon"), -0.7);
  EXPECT_DOUBLE_EQ(moonTransitSignal(std::nullopt, 8, "Pluto"), -1.0);
  // 29 + 59/60 + 59/3600 is 29.99972. A position of exactly 30 wraps round to 0.
  EXPECT_NEAR(*degreeWithinSign(*planet("Sun", 1, "29:59:59")), 29.99972, 1e-4);
  EXPECT_DOUBLE_EQ(*degreeWithinSign(*planet("Sun", 1, "30:00:00")), 0.0);
  // Unreadable degrees give no result, but unreadable minutes on the next line count as zero.
  EXPECT_FALSE(degreeWithinSign(*planet("Sun", 1, "x:10:00")));
  EXPECT_DOUBLE_EQ(*degreeWithinSign(*planet("Sun", 1, "12:x")), 12.0);
  // The signal from -1 to 1 maps to 30 to 96 per cent, 33 points either side of the neutral 63.
  EXPECT_EQ(toPercent(-1), 30);
  EXPECT_EQ(toPercent(0), 63);
  EXPECT_EQ(toPercent(1), 96);
  // Aspects are counted with the starting sign as 1 and wrap after 12. Saturn sees the 3rd, 7th
  // and 10th: from sign 11 these are 13, 17 and 20, which become 1, 5 and 8.
  EXPECT_EQ(rashiAspectsFrom("Mars", 1), (std::vector<int>{4, 7, 8}));
  EXPECT_EQ(rashiAspectsFrom("Saturn", 11), (std::vector<int>{1, 5, 8}));
  EXPECT_EQ(rashiAspectsFrom("Jupiter", 9), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(rashiAspectsFrom("Sun", 12), (std::vector<int>{6}));
}

TEST(GocharTest, OneJupiterAgainstAPiscesLagna) {
  // Lagna Pisces: the career house is Sagittarius (9), the finance house
  // Aries (1). Jupiter in Sagittarius, 9th from an Aries Moon, at mid-sign.
  const auto result = computeGocharScores(12, 1, std::nullopt, {planet("Ascendant", 12), planet("Jupiter", 9)});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->lifeScores, (LifeScores{87, 76, 84, 81}));
}

TEST(GocharTest, MissingInputsGiveNoScoresOrTheMiddle) {
  // No scores come out if the Moon sign is missing or outside 1 to 12, if the list is empty, or if
  // it holds no planet that counts. The ascendant and Pluto do not count, and neither does a
  // planet without a sign.
  EXPECT_FALSE(computeGocharScores(1, std::nullopt, 1, {planet("Sun", 1)}));
  EXPECT_FALSE(computeGocharScores(1, 13, 1, {planet("Sun", 1)}));
  EXPECT_FALSE(computeGocharScores(1, 1, 1, {}));
  EXPECT_FALSE(computeGocharScores(1, 1, 1, {planet("Ascendant", 1), planet("Pluto", 2)}));
  EXPECT_FALSE(computeGocharScores(1, 1, 1, {planet("Sun", std::nullopt)}));
  // Ketu carries no weight in any area; without a lagna and Venus every
  // area stands at 63.
  const auto middle = computeGocharScores(std::nullopt, 1, std::nullopt, {planet("Ketu", 3)});
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->lifeScores, (LifeScores{63, 63, 63, 63}));
}

TEST(GocharTest, AVenusSignOnlyMovesLove) {
  const models::PlanetsList sky{planet("Venus", 2), planet("Jupiter", 5)};
  // The two calls differ only in the natal Venus sign, so a change in love can come from nothing
  // else.
  const auto without = computeGocharScores(1, 1, std::nullopt, sky);
  const auto with = computeGocharScores(1, 1, 2, sky);
  ASSERT_TRUE(without && with);
  EXPECT_NE(without->lifeScores.love, with->lifeScores.love);
  EXPECT_EQ(without->lifeScores.career, with->lifeScores.career);
  EXPECT_EQ(without->lifeScores.finance, with->lifeScores.finance);
}

TEST(TimeTextTest, ParseAndFormat) {
  struct Case {
    std::optional<std::string> text;
    std::optional<int> minutes;
  };
  // 12 AM is hour 0 and 12 PM is hour 12, giving 5 and 725. Seconds are ignored, spaces and lower
  // case are accepted, and "7:5" is read as 7:05, or 425. A text without a colon has no time.
  const std::vector<Case> cases{{"12:05 AM", 5},      {"12:05 PM", 725}, {"7:5", 425},    {"18:30:00", 1110},
                                {"6", std::nullopt},  {"  06:42 pm ", 1122}, {"", std::nullopt},
                                {std::nullopt, std::nullopt}, {"ab:cd", std::nullopt}};
  for (const Case& c : cases) {
    // The view points into the case's own string, which outlives the call.
    const auto got = parseTimeToMinutes(c.text ? std::optional<std::string_view>(*c.text) : std::nullopt);
    EXPECT_EQ(got, c.minutes) << c.text.value_or("<none>");
  }
  EXPECT_EQ(formatMinutesAsTime(45), "12:45 AM");
  EXPECT_EQ(formatMinutesAsTime(780), "1:00 PM");
  // Minutes outside the day wrap round: -30 becomes 1410, or 11:30 PM.
  EXPECT_EQ(formatMinutesAsTime(-30), "11:30 PM");
  EXPECT_EQ(formatTimeWindow(450, 540), "7:30 AM \u2013 9:00 AM");
}

TEST(DayWindowsTest, MondayAndTuesdayOfATwelveHourDay) {
  // Sunrise is 06:00 and sunset 18:00. Rahu Kaal is an eighth of the day, 90 minutes, and on
  // Monday the second one: 360 + 90 = 450. Abhijit and Vijaya are fifteenths of the day, 48
  // minutes, starting after 7 and 10 of them: 360 + 336 = 696 and 360 + 480 = 840. Brahma runs
  // from 96 to 48 minutes before sunrise, and Godhuli 12 minutes either side of sunset.
  const DayWindows monday = dayWindows(360, 1080, 1);
  EXPECT_EQ(monday.rahuKaal, (TimeWindow{450, 540}));
  EXPECT_EQ(monday.abhijitMuhurat, (TimeWindow{696, 744}));
  EXPECT_EQ(monday.vijayaMuhurat, (TimeWindow{840, 888}));
  EXPECT_EQ(monday.afternoonWindow, (TimeWindow{848, 908}));
  EXPECT_EQ(monday.brahmaMuhurat, (TimeWindow{264, 312}));
  EXPECT_EQ(monday.godhuliWindow, (TimeWindow{1068, 1092}));
  // On Tuesday Rahu Kaal is the seventh eighth, starting at 360 + 540 = 900. It cuts the afternoon
  // window short, from 908 to 900, while Vijaya ends at 888 and is untouched.
  const DayWindows tuesday = dayWindows(360, 1080, 2);
  EXPECT_EQ(tuesday.rahuKaal, (TimeWindow{900, 990}));
  EXPECT_EQ(tuesday.afternoonWindow, (TimeWindow{848, 900}));
  EXPECT_EQ(tuesday.vijayaMuhurat, (TimeWindow{840, 888}));
  // No sunrise before 01:36 gives Brahma; nothing without the sun's times.
  EXPECT_FALSE(dayWindows(95, 1080, 1).brahmaMuhurat);
  const DayWindows none = dayWindows(std::nullopt, std::nullopt, 1);
  EXPECT_FALSE(none.rahuKaal || none.abhijitMuhurat || none.brahmaMuhurat || none.godhuliWindow);
  // A day of no length has no eighths to choose from, so there is no window.
  EXPECT_FALSE(computeRahuKaal(600, 600, 1));
}

TEST(DayWindowsTest, SubtractingRahuKaalKeepsTheLongerFreePiece) {
  struct Case {
    TimeWindow rahu;
    TimeWindow window;
    std::optional<TimeWindow> left;
  };
  // What is left must last at least 10 minutes. From 91 to 205 only 9 and 5 minutes remain, so
  // nothing is returned; starting at 90 leaves 10, which is just enough.
  const std::vector<Case> cases{
      {{100, 200}, {200, 300}, TimeWindow{200, 300}},  // touching: no overlap
      {{100, 200}, {120, 180}, std::nullopt},          // covered
      {{100, 200}, {150, 300}, TimeWindow{200, 300}},  // the piece after
      {{100, 200}, {50, 150}, TimeWindow{50, 100}},    // the piece before
      {{100, 200}, {91, 205}, std::nullopt},           // 9 and 5 minutes left
      {{100, 200}, {90, 205}, TimeWindow{90, 100}},    // 10 minutes left
  };
  for (const Case& c : cases) EXPECT_EQ(subtractTimeWindow(c.rahu, c.window), c.left);
  // With nothing to subtract the window comes back unchanged; with no window there is no result.
  EXPECT_EQ(subtractTimeWindow(std::nullopt, TimeWindow{1, 2}), (TimeWindow{1, 2}));
  EXPECT_FALSE(subtractTimeWindow(TimeWindow{1, 2}, std::nullopt));
}

TEST(DailyTextsTest, RemedyAndSwatches) {
  EXPECT_EQ(remedyForWeekday(1).planet, "moon");
  EXPECT_EQ(remedyForWeekday(6).mantra, "Om Sham Shanaishcharaya Namah");
  EXPECT_EQ(remedyForWeekday(7).colorKey, "color_orange");
  // Weekday 0 gives the same planet as Sunday, which is 7 here.
  EXPECT_EQ(remedyForWeekday(0).planet, "sun");
  EXPECT_EQ(luckyColorSwatch("color_red"), 0xC62828u);
  EXPECT_EQ(luckyColorSwatch("color_black"), 0x1E1B18u);
  EXPECT_EQ(luckyColorSwatch("color_white"), 0xFEFEFEu);
  // An unknown colour key gets the same swatch as white instead of failing.
  EXPECT_EQ(luckyColorSwatch("color_plum"), 0xFEFEFEu);
  const auto keys = nudgeKeysFor("Health");
  ASSERT_EQ(keys.size(), 100u);
  EXPECT_EQ(keys.front(), "nudge_health_01");
  // Numbers are padded to two digits, not three, so the list runs from 01 and 09 to 100. The keys
  // must match the translation entries exactly.
  EXPECT_EQ(keys[8], "nudge_health_09");
  EXPECT_EQ(keys.back(), "nudge_health_100");
  EXPECT_TRUE(nudgeKeysFor("Luck").empty());
}

TEST(DailyTextsTest, TheNudgeComesFromTheWeakestAreas) {
  std::set<std::string> areas;
  for (int d = 0; d < 40; ++d) {
    // The second and fourth scores are those of Relationships and Finance. At 40 and 44 they are
    // close enough to share the days, so 40 dates are tried to see both appear. Days past 31 roll
    // over into February.
    const auto nudge = practicalNudgeFor(DateTime::utc(2025, 1, 1 + d, 9), LifeScores{70, 40, 80, 44});
    areas.insert(nudge.area);
    EXPECT_TRUE(nudge.key.starts_with(nudge.area == "Relationships" ? "nudge_relationships_" : "nudge_finance_"));
  }
  EXPECT_EQ(areas, (std::set<std::string>{"Relationships", "Finance"}));
  for (int d = 0; d < 20; ++d) {
    // Here Finance at 40 is 7 points below the next lowest, too far for another area to join, so
    // the date no longer changes the area.
    EXPECT_EQ(practicalNudgeFor(DateTime::utc(2025, 1, 1 + d, 9), LifeScores{47, 48, 50, 40}).area, "Finance");
  }
}

TEST(DailyTextsTest, PersonalLines) {
  // A missing sign has a line of its own, and a given one is trimmed before it goes into the text.
  EXPECT_EQ(personalizationFor(std::nullopt), localization::LocalizedText("home_personalization_no_sign"));
  EXPECT_EQ(personalizationFor("  Leo "), localization::LocalizedText("home_personalization_moon_in", {{"sign", "Leo"}}));
  // The planet comes first and the Moon sign second. A blank counts as missing, so the four
  // combinations each lead to their own line.
  EXPECT_EQ(natalPersonalizationFor(" ", std::nullopt), localization::LocalizedText("home_natal_line_no_data"));
  EXPECT_EQ(natalPersonalizationFor("Venus", "Leo"),
            localization::LocalizedText("home_natal_line_moon_and_dasha", {{"sign", "Leo"}, {"planet", "Venus"}}));
  EXPECT_EQ(natalPersonalizationFor(std::nullopt, "Leo"),
            localization::LocalizedText("home_natal_line_moon", {{"sign", "Leo"}}));
  EXPECT_EQ(natalPersonalizationFor("Venus", ""), localization::LocalizedText("home_natal_line_dasha", {{"planet", "Venus"}}));
}

TEST(DailyTextsTest, FallbackEnergyAndScores) {
  // The phase and paksha names are matched whatever their case. With nothing known the score is a
  // middling 65.
  EXPECT_EQ(energyScorePercent("Waxing Gibbous", "SHUKLA Paksha", 8), 96);
  EXPECT_EQ(energyScorePercent("NEW MOON", "Krishna Paksha", 30), 51);
  EXPECT_EQ(energyScorePercent(std::nullopt, std::nullopt, std::nullopt), 65);
  // The weekday shifts each area by its own amount: on Monday 65 becomes 61, 77, 71 and 63.
  EXPECT_EQ(lifeScoresFor(65, 1), (LifeScores{61, 77, 71, 63}));
  EXPECT_EQ(lifeScoresFor(90, 4), (LifeScores{96, 92, 94, 96}));
  EXPECT_EQ(lifeScoresFor(30, 6), (LifeScores{40, 30, 30, 30}));
  // 9 is no weekday, so nothing is added and the four areas equal the energy score.
  EXPECT_EQ(lifeScoresFor(50, 9), (LifeScores{50, 50, 50, 50}));
}

}  // namespace
}  // namespace tarvano::home
