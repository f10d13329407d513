#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "chart_fixture.h"
#include "features/kundali_details/charts/planet_details_rows.h"

namespace tarvano::kundali_details {
namespace {

using models::Planets;
using models::PlanetsFields;
using Row = std::vector<std::string>;

PlanetsFields body(std::string name, std::int64_t sign, double longitude) {
  PlanetsFields p;
  p.name = std::move(name);
  p.zodiacNumber = sign;
  p.rawPosition = longitude;
  return p;
}

TEST(PlanetDetailsRows, FullRowTranslatesEveryTextAndStripsThePadaWord) {
  PlanetsFields saturn = body("Saturn", 1, 12.5);
  saturn.isRetrograde = true;
  saturn.zodiacSign = "Aries";
  saturn.position = "12:30:0";
  saturn.nakshatra = "Ashwini";
  saturn.pada = "Pada 4";
  saturn.nakshtraLord = "Ketu";
  saturn.nakshtraSubLord = "Venus";
  const auto translate = test::translatorOf(
      {{"Saturn", "Shani"}, {"Aries", "Mesh"}, {"Mars", "Mangal"}, {"debilitated", "Neecha"}, {"Pada 4", "Pada 4"}});
  // Saturn in Aries is debilitated; its name carries the retrograde mark.
  EXPECT_EQ(getData(saturn, PlanetsFields{}, translate),
            (Row{"Shani (R)", "Mesh", "Mangal", "12:30:00", "Ashwini", " 4", "Ketu", "Venus", "Neecha"}));
  // The phone's short form keeps name, sign, lord, position, disposition.
  EXPECT_EQ(getDataForPlanet(saturn, PlanetsFields{}, false, translate),
            (Row{"Shani (R)", "Mesh", "Mangal", "12:30:00", "Neecha"}));
  EXPECT_EQ(getDataForPlanet(saturn, PlanetsFields{}, true, translate).size(), 9u);
}

TEST(PlanetDetailsRows, MissingValuesShowDashes) {
  EXPECT_EQ(getData(PlanetsFields{}, PlanetsFields{}, test::translatorOf({})),
            (Row{"---", "---", "---", "---", "---", "---", "---", "---", "neutral"}));
}

TEST(PlanetDetailsRows, SignLords) {
  const std::vector<std::string> lords = {"Mars",    "Venus",  "Mercury", "Moon",   "Sun",    "Mercury",
                                          "Venus",   "Mars",   "Jupiter", "Saturn", "Saturn", "Jupiter"};
  for (int sign = 1; sign <= 12; ++sign) EXPECT_EQ(signLordOf(sign), lords[sign - 1]) << sign;
  EXPECT_EQ(signLordOf(0), "---");
  EXPECT_EQ(signLordOf(13), "---");
  EXPECT_EQ(signLordOf(std::nullopt), "---");
}

TEST(PlanetDetailsRows, Dispositions) {
  const PlanetsFields sun = body("Sun", 9, 250.0);
  struct Case {
    PlanetsFields planet;
    std::string expected;
  } cases[] = {
      {body("Sun", 1, 10.0), "exalted"},
      {body("Moon", 8, 215.0), "debilitated"},
      // Own sign, neither exalted nor debilitated: no relation with itself.
      {body("Mars", 1, 5.0), "neutral"},
      // Jupiter in Aries: Mars is its friend; Venus in Leo: the Sun its enemy.
      {body("Jupiter", 1, 5.0), "friendly"},
      {body("Venus", 5, 125.0), "enemy"},
      // Combust Mercury in Sagittarius (Jupiter: neutral to Mercury) is not
      // shown as combust.
      {body("Mercury", 9, 252.0), "neutral"},
      // Combust Mars in Sagittarius falls through to its friend Jupiter.
      {body("Mars", 9, 251.0), "friendly"},
      // A sign number outside 1..12 has no lord.
      {body("Jupiter", 13, 5.0), "neutral"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(getMergedDisposition(c.planet, sun, test::translatorOf({})), c.expected)
        << *c.planet.name << " in " << *c.planet.zodiacNumber;
  }
  EXPECT_EQ(getMergedDisposition(body("Sun", 1, 10.0), sun, test::translatorOf({{"exalted", "Uchcha"}})), "Uchcha");
}

TEST(PlanetDetailsRows, TitlesOfBothForms) {
  EXPECT_EQ(getTitles(true, test::translatorOf({{"name", "Name"}})),
            (Row{"Name", "zodiacSigns", "zodiacLords", "positions", "nakshatra", "pada", "nakshatraLord",
                 "nakshatraSubLord", "disposition"}));
  EXPECT_EQ(getTitles(false, test::translatorOf({})),
            (Row{"name", "zodiacSigns", "zodiacLords", "positions", "disposition"}));
}

TEST(PlanetDetailsRows, TableFindsTheSunByNameAndCopesWithoutIt) {
  // Mercury 3 degrees from the Sun in Gemini, its own sign: "neutral"
  // whether or not the list holds the Sun, and every row is kept.
  const models::PlanetsPtr mercury = Planets::create(body("Mercury", 3, 65.0));
  const models::PlanetsPtr sun = Planets::create(body("Sun", 3, 62.0));
  const auto list = std::make_shared<const models::PlanetsList>(models::PlanetsList{mercury, sun});
  const PlanetDetailsTable withSun = planetDetailsTable(list, true, test::translatorOf({}));
  ASSERT_EQ(withSun.rows.size(), 2u);
  EXPECT_EQ(withSun.rows[0][8], "neutral");
  EXPECT_EQ(&sunOf(*list), static_cast<const PlanetsFields*>(sun.get()));

  const auto noSun = std::make_shared<const models::PlanetsList>(models::PlanetsList{mercury, nullptr});
  const PlanetDetailsTable without = planetDetailsTable(noSun, false, test::translatorOf({}));
  ASSERT_EQ(without.rows.size(), 1u);
  EXPECT_EQ(without.rows[0], (Row{"Mercury", "---", "Mercury", "---", "neutral"}));
  EXPECT_FALSE(sunOf(*noSun).name.has_value());

  EXPECT_TRUE(planetDetailsTable(nullptr, true, test::translatorOf({})).rows.empty());
  EXPECT_EQ(planetDetailsTable(nullptr, true, test::translatorOf({})).titles.size(), 9u);
}

TEST(PlanetDetailsRows, ComputedChart) {
  const models::KundaliModelPtr chart = test::computedChart();
  const PlanetDetailsTable table = planetDetailsTable(chart->ascendantPlanets, true, test::translatorOf({}));
  ASSERT_EQ(table.rows.size(), 13u);
  EXPECT_EQ(table.rows[0][0], "Ascendant");
  EXPECT_EQ(table.rows[1][0], "Sun");
  // The Sun of 5 January 1990 stands at about 20.9 degrees sidereal
  // Sagittarius (Lahiri), in Purva Ashadha, Venus's star.
  EXPECT_EQ(table.rows[1][1], "Sagittarius");
  EXPECT_EQ(table.rows[1][2], "Jupiter");
  EXPECT_EQ(table.rows[1][4], "Purva Ashadha");
  EXPECT_EQ(table.rows[1][6], "Venus");
  EXPECT_EQ(table.rows[1][8], "friendly");
  const std::regex position(R"(\d{1,2}:\d{1,2}:\d{1,2})");
  const std::regex pada(R"( [1-4])");
  for (const Row& row : table.rows) {
    EXPECT_TRUE(std::regex_match(row[3], position)) << row[0] << ": " << row[3];
    EXPECT_TRUE(std::regex_match(row[5], pada)) << row[0] << ": " << row[5];
  }
}

}  // namespace
}  // namespace tarvano::kundali_details
