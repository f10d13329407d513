#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "drawing/natal_wheel_layout.h"
#include "ephemeris/swiss_ephemeris.h"
#include "models/kundali_detail_model.h"
#include "sandbox.h"
#include "time/clock.h"
#include "utils/constants.h"

namespace tarvano::drawing {
namespace {

using models::Planets;
using models::PlanetsFields;
using models::PlanetsList;
using models::PlanetsPtr;

constexpr double kPi = std::numbers::pi;

PlanetsPtr body(const std::string& name, const std::string& position, int house, bool retrograde = false) {
  PlanetsFields f;
  f.name = name;
  f.position = position;
  f.houseNumber = house;
  f.isRetrograde = retrograde;
  return Planets::create(f);
}

double degrees(double radians) { return radians * 180 / kPi; }

TEST(NatalWheel, AnglesByHouseAndDegree) {
  // 15 degrees of house 4: 105 degrees counter-clockwise from the left.
  EXPECT_NEAR(degrees(*planetAngle(*body("Mars", "15:0:0", 4))), 75, 1e-9);
  // The ascendant stands at its own degree inside house 1 (with or without
  // a stored house), like every body.
  EXPECT_NEAR(degrees(*planetAngle(*body("Ascendant", "12:30:0", 1))), 167.5, 1e-9);
  PlanetsFields ascendantWithoutHouse;
  ascendantWithoutHouse.name = "Ascendant";
  ascendantWithoutHouse.position = "0:0:0";
  EXPECT_NEAR(*planetAngle(ascendantWithoutHouse), kPi, 1e-12);
  // Records that cannot be placed are left out, never an error.
  EXPECT_FALSE(planetAngle(*body("Moon", "bad", 3)));
  EXPECT_FALSE(planetAngle(*body("Moon", "12:30", 3)));
  PlanetsFields noHouse;
  noHouse.name = "Moon";
  noHouse.position = "1:0:0";
  EXPECT_FALSE(planetAngle(noHouse));
}

TEST(NatalWheel, CollisionsPushLaterBodiesInward) {
  const Point c{300, 300};
  // One body alone: at 0.72 of the radius.
  auto placed = resolveCollisions({body("Mars", "15:0:0", 4)}, c, 300, kNatalThresholdDesktop);
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_NEAR(placed[0].x, 355.9, 0.05);
  EXPECT_NEAR(placed[0].y, 508.6, 0.05);

  // Equal angles keep list order: the first keeps 0.72.
  const auto ascendant = body("Ascendant", "0:0:0", 1);
  const auto sun = body("Sun", "0:0:0", 1);
  placed = resolveCollisions({ascendant, sun}, c, 300, kNatalThresholdDesktop);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].planet, ascendant);
  EXPECT_DOUBLE_EQ(placed[0].radiusFactor, 0.72);
  EXPECT_NEAR(placed[1].radiusFactor, 0.62, 1e-12);
  EXPECT_NEAR(placed[1].x, 300 - 0.62 * 300, 1e-9);

  // A cluster of three within 0.1 radians: 0.72, 0.62, 0.52.
  placed = resolveCollisions({body("Sun", "10:0:0", 2), body("Moon", "12:0:0", 2), body("Mars", "14:0:0", 2),
                              body("Venus", "20:0:0", 8)},
                             c, 300, kNatalThresholdDesktop);
  ASSERT_EQ(placed.size(), 4u);
  EXPECT_NEAR(placed[1].radiusFactor, 0.72, 1e-12);  // Venus, alone, sorts first
  EXPECT_NEAR(placed[2].radiusFactor, 0.62, 1e-12);
  EXPECT_NEAR(placed[3].radiusFactor, 0.52, 1e-12);
  EXPECT_EQ(*placed[3].planet->name, "Sun");  // the smallest angle of the three moves most

  // Across the wrap: 3.10 and -3.10 radians are 0.083 apart. Angle 3.10 is
  // 180 - 177.6 degrees, -3.10 is 180 - 357.6.
  const double l1 = 180 - degrees(3.10);
  const double l2 = 180 - degrees(-3.10);
  const auto dms = [](double l, int* house) {
    *house = static_cast<int>(l / 30) + 1;
    return std::to_string(l - (*house - 1) * 30) + ":0:0";
  };
  int h1 = 0;
  int h2 = 0;
  const std::string p1 = dms(l1, &h1);
  const std::string p2 = dms(l2, &h2);
  placed = resolveCollisions({body("Sun", p1, h1), body("Moon", p2, h2)}, c, 300, kNatalThresholdDesktop);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_NEAR(placed[0].angle, -3.10, 1e-6);
  EXPECT_NEAR(placed[1].radiusFactor, 0.62, 1e-12);
  // The phone threshold is wider.
  placed = resolveCollisions({body("Sun", "0:0:0", 3), body("Moon", "7:30:0", 3)}, c, 300, kNatalThresholdDesktop);
  EXPECT_NEAR(placed[1].radiusFactor, 0.72, 1e-12);
  placed = resolveCollisions({body("Sun", "0:0:0", 3), body("Moon", "7:30:0", 3)}, c, 300, kNatalThresholdPhone);
  EXPECT_NEAR(placed[1].radiusFactor, 0.62, 1e-12);
}

TEST(NatalWheel, SectorsSignsAbbreviationsAndRetrogrades) {
  EXPECT_NEAR(degrees(wheelSectorAngle(1)), 165, 1e-9);
  EXPECT_NEAR(degrees(wheelSectorAngle(12)), -165, 1e-9);
  EXPECT_EQ(wheelSignName(5, 1), "Leo");
  EXPECT_EQ(wheelSignName(5, 8), "Pisces");
  EXPECT_EQ(wheelSignName(12, 2), "Aries");
  EXPECT_EQ(wheelSignName(0, 1), "");
  EXPECT_EQ(natalAbbreviation(std::string("Jupiter")), "Ju");
  EXPECT_EQ(natalAbbreviation(std::string("Ascendant")), "Asc");
  EXPECT_EQ(natalAbbreviation(std::string("Chiron")), "Chiron");
  EXPECT_EQ(natalAbbreviation(std::nullopt), "");

  PlanetsFields ascendant;
  ascendant.name = "Ascendant";
  ascendant.isRetrograde = true;
  const auto saturn = body("Saturn", "1:0:0", 2, true);
  const PlanetsList list = {Planets::create(ascendant), body("Sun", "1:0:0", 1), saturn};
  EXPECT_EQ(retrogradeBodies(list), (PlanetsList{saturn}));
}

// The wheel's one mapping: the ring, turned by the start of the ascendant's
// sign, shows at each body's angle that body's own sidereal longitude, and at
// the middle of each wedge the middle of that wedge's sign.
TEST(NatalWheel, RingSignsAndBodiesAgreeForAComputedChart) {
  ephemeris::SwissEphemeris::setDataPath(test::assetsDir() + "/emp");
  ephemeris::SwissEphemeris swiss;
  FixedClock clock{DateTime::utc(2026, 3, 2, 9, 41, 37)};
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider birthData;
  chart::AyanmasMode ayanamsa;
  chart::CreateKundliRepo repo{swiss, clock, holders, birthData, ayanamsa};
  models::KundaliDetailModelFields f;
  f.year = 1990;
  f.month = 1;
  f.day = 5;
  f.time = 4.5;
  f.latitude = 28.6139;
  f.longitude = 77.2090;
  f.timezone = "Asia/Kolkata";
  birthData.updateKundaliDetailModel(models::KundaliDetailModel::create(f));
  const models::KundaliModelPtr kundali = repo.getPersonalKundali();
  const PlanetsList& planets = *kundali->ascendantPlanets;
  ASSERT_GE(planets.size(), 13u);

  const double rotation = outerRingRotationDegrees(*planets.front());
  EXPECT_DOUBLE_EQ(rotation, (*planets.front()->zodiacNumber - 1) * 30.0);
  // The ring's longitude under a screen angle: zero at the left before the
  // turn, growing counter-clockwise; the turn is clockwise.
  const auto ringLongitude = [&](double angle) {
    return std::fmod(std::fmod(rotation + 180 - degrees(angle), 360) + 360, 360);
  };
  const auto expectSameLongitude = [](double a, double b, const std::string& what) {
    double d = std::fmod(std::abs(a - b), 360);
    d = std::min(d, 360 - d);
    EXPECT_LT(d, 1.0 / 3600 + 1e-9) << what << ": " << a << " vs " << b;
  };
  const auto placed = resolveCollisions(planets, {310, 310}, 300, kNatalThresholdDesktop);
  EXPECT_EQ(placed.size(), planets.size());
  for (const PlacedPlanet& p : placed) {
    expectSameLongitude(ringLongitude(p.angle), *p.planet->rawPosition, *p.planet->name);
  }
  for (int b = 1; b <= 12; ++b) {
    const std::string_view sign = wheelSignName(*planets.front()->zodiacNumber, b);
    double signStart = 0;
    for (const auto& s : utils::zodiacSigns) {
      if (s.name == sign) signStart = s.angle;
    }
    expectSameLongitude(ringLongitude(wheelSectorAngle(b)), signStart + 15, std::string(sign));
  }
}

TEST(NatalWheel, RingTurnWithoutASign) {
  PlanetsFields a;
  a.rawPosition = 95.5;
  EXPECT_DOUBLE_EQ(outerRingRotationDegrees(a), 90);
  a.rawPosition = -10;
  EXPECT_DOUBLE_EQ(outerRingRotationDegrees(a), 330);
  EXPECT_DOUBLE_EQ(outerRingRotationDegrees(PlanetsFields{}), 0);
}

}  // namespace
}  // namespace tarvano::drawing
