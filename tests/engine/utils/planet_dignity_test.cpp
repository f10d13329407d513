/*
 * Checks a planet's dignity by sign, its combustion by the Sun, its natural friendship with
 * another planet, and the single status word drawn from the first two. The functions take either
 * plain names, signs and longitudes or whole chart records, and both forms must agree. Signs run
 * from 1 for Aries to 12 for Pisces, and a missing sign or longitude makes the matching test false
 * instead of failing.
 */
#include <gtest/gtest.h>

#include "models/planets.h"
#include "utils/planet_dignity.h"

namespace tarvano::utils {
namespace {

TEST(PlanetDignity, ExaltationAndDebilitationSigns) {
  // Each debilitation sign is the sixth on from the exaltation sign, wrapping after 12: Sun 1
  // gives 7, Mars 10 gives 16 - 12 = 4.
  const std::tuple<const char*, int, int> table[] = {
      {"Sun", 1, 7},      {"Moon", 2, 8},    {"Mars", 10, 4},  {"Mercury", 6, 12}, {"Jupiter", 4, 10},
      {"Venus", 12, 6},   {"Saturn", 7, 1},  {"Rahu", 2, 8},   {"Ketu", 8, 2}};
  for (const auto& [name, exalted, debilitated] : table) {
    // Going through the twelve signs also catches a planet reported as exalted or debilitated in a
    // second sign.
    for (int sign = 1; sign <= 12; ++sign) {
      EXPECT_EQ(isExalted(name, sign), sign == exalted) << name << " " << sign;
      EXPECT_EQ(isDebilitated(name, sign), sign == debilitated) << name << " " << sign;
    }
    EXPECT_FALSE(isExalted(name, std::nullopt));
    EXPECT_FALSE(isDebilitated(name, std::nullopt));
  }
  EXPECT_FALSE(isExalted("Uranus", 1));
  EXPECT_FALSE(isDebilitated("Ascendant", 7));
  // Names are matched with their case, so "sun" is an unknown planet.
  EXPECT_FALSE(isExalted("sun", 1));
}

TEST(PlanetDignity, CombustWithinFiveDegreesAcrossAries) {
  // The gap is taken the shorter way round the circle: 3 - 358 = -355, which is 5 degrees. Exactly
  // 5 still counts, while 5.0001 below does not.
  EXPECT_TRUE(isCombust("Mercury", 3.0, 358.0));
  EXPECT_TRUE(isCombust("Mercury", 358.0, 3.0));
  EXPECT_FALSE(isCombust("Mercury", 3.0001, 358.0));
  EXPECT_TRUE(isCombust("Moon", 100.0, 104.9));
  EXPECT_TRUE(isCombust("Rahu", 200.0, 195.0));
  EXPECT_TRUE(isCombust("Ketu", 10.0, 10.0));
  // The Sun is exempt by name, since its distance from itself would be 0. Rahu and Ketu are
  // treated like the other planets.
  EXPECT_FALSE(isCombust("Sun", 10.0, 10.0));
  EXPECT_FALSE(isCombust("Venus", std::nullopt, 10.0));
  EXPECT_FALSE(isCombust("Venus", 10.0, std::nullopt));
  EXPECT_FALSE(isCombust("Venus", 10.0, 190.0));
}

TEST(PlanetDignity, StatusTakesTheFirstTestThatHolds) {
  // Sun in Aries 10; Mars in Capricorn beside it would be both exalted and combust.
  EXPECT_EQ(getPlanetStrengthStatus("Mars", 10, 280.0, 282.0), "Exalted");
  // Two degrees from the Sun would make Mercury combust, but sign 12 is its debilitation sign and
  // that test comes earlier.
  EXPECT_EQ(getPlanetStrengthStatus("Mercury", 12, 340.0, 342.0), "Debilitated");
  EXPECT_EQ(getPlanetStrengthStatus("Mercury", 11, 310.0, 312.0), "Combust");
  EXPECT_EQ(getPlanetStrengthStatus("Mercury", 11, 310.0, 340.0), "Neutral");
  EXPECT_EQ(getPlanetStrengthStatus("Sun", 1, 10.0, 10.0), "Exalted");
  EXPECT_EQ(getPlanetStrengthStatus("Sun", 5, 130.0, 130.0), "Neutral");
  EXPECT_EQ(getPlanetStrengthStatus("Pluto", std::nullopt, std::nullopt, 10.0), "Neutral");
}

TEST(PlanetDignity, NaturalFriendship) {
  // The first name is the planet whose view is asked, and the relation need not be mutual: the
  // Moon is friendly to Mercury, while Mercury is an enemy to the Moon. A planet paired with
  // itself, an unknown planet and an empty name give Neutral.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Moon", "Moon", "Neutral"},     {"Rahu", "Mars", "Enemy"},       {"Sun", "Jupiter", "Friendly"},
      {"Sun", "Saturn", "Enemy"},      {"Sun", "Rahu", "Neutral"},      {"Moon", "Mercury", "Friendly"},
      {"Mercury", "Moon", "Enemy"},    {"Jupiter", "Mercury", "Enemy"}, {"Ketu", "Saturn", "Friendly"},
      {"Venus", "Saturn", "Friendly"}, {"Saturn", "Jupiter", "Neutral"}, {"Pluto", "Sun", "Neutral"},
      {"Sun", "", "Neutral"},          {"Mars", "Mercury", "Enemy"},
  };
  for (const auto& [planet, other, relation] : cases) {
    EXPECT_EQ(getPlanetSignRelation(planet, other), relation) << planet << " / " << other;
  }
}

TEST(PlanetDignity, ReadsTheChartRecords) {
  const models::PlanetsPtr sun = models::Planets::create({.name = "Sun", .zodiacNumber = 10, .rawPosition = 280.0});
  const models::PlanetsPtr mars = models::Planets::create({.name = "Mars", .zodiacNumber = 10, .rawPosition = 282.0});
  const models::PlanetsPtr venus = models::Planets::create({.name = "Venus", .zodiacNumber = 10, .rawPosition = 276.0});
  const models::PlanetsPtr moon = models::Planets::create({.name = "Moon", .zodiacNumber = 8});
  const models::PlanetsPtr blank = models::Planets::create();

  EXPECT_TRUE(isExalted(*mars));
  EXPECT_TRUE(isCombust(*mars, *sun));
  EXPECT_EQ(getPlanetStrengthStatus(*mars, *sun), "Exalted");
  // Venus at 276 is 4 degrees from the Sun at 280, and sign 10 is neither of its dignity signs, so
  // combustion decides.
  EXPECT_EQ(getPlanetStrengthStatus(*venus, *sun), "Combust");
  EXPECT_FALSE(isCombust(*sun, *sun));
  EXPECT_TRUE(isDebilitated(*moon));
  EXPECT_FALSE(isCombust(*moon, *sun));  // no longitude
  EXPECT_EQ(getPlanetStrengthStatus(*moon, *sun), "Debilitated");
  EXPECT_FALSE(isExalted(*blank));
  EXPECT_FALSE(isCombust(*blank, *sun));
  // A record without name, sign or longitude passes through the three tests and ends as Neutral.
  EXPECT_EQ(getPlanetStrengthStatus(*blank, *blank), "Neutral");
}

}  // namespace
}  // namespace tarvano::utils
