// Places near the lines: the haversine, the distance to a meridian and to a
// horizon curve's nearby vertices, the inclusive 400 km limit, the nearest
// line on ties, the 60 nearest hits, and the fast search against a plain
// measurement of every city against every line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ephemeris/swiss_ephemeris.h"
#include "features/astrocartography/acg_place_finder.h"
#include "features/astrocartography/astrocartography_calculator.h"
#include "swetest_reference.h"

namespace tarvano::astrocartography {
namespace {

using Finder = AcgPlaceFinder;

AcgLine meridian(AcgBody body, AcgAngle angle, double longitude) {
  return {body, angle, {AstrocartographyCalculator::_meridian(longitude)}};
}

// A horizon-like curve: one vertex per degree of latitude.
AcgLine curve(AcgBody body, double fromLatitude, double toLatitude, double longitude) {
  AcgSegment seg;
  for (double lat = fromLatitude; lat <= toLatitude; lat += 1.0) seg.push_back({lat, longitude});
  return {body, AcgAngle::asc, {seg}};
}

AcgCity city(const std::string& name, double lat, double lon) { return AcgCity{name, "X", {lat, lon}, 0, false}; }

// The largest longitude east of 0 on the equator at most `km` from the 0
// meridian (exactly `km` when a double gives it).
double longitudeAt(double km) {
  const AcgLine line = meridian(AcgBody::sun, AcgAngle::mc, 0.0);
  double lon = km / (12742.0176 / 2) * 180.0 / 3.141592653589793;
  while (Finder::_distanceToLineKm({0, lon}, line) > km) lon = std::nextafter(lon, 0.0);
  while (Finder::_distanceToLineKm({0, std::nextafter(lon, 90.0)}, line) <= km) lon = std::nextafter(lon, 90.0);
  return lon;
}

TEST(Haversine, OneDegreeAlongTheEquatorAndOtherArcs) {
  EXPECT_NEAR(Finder::_haversineKm({0, 0}, {0, 1}), 111.195, 0.0005);
  EXPECT_NEAR(Finder::_haversineKm({0, 0}, {1, 0}), 111.195, 0.0005);
  EXPECT_EQ(Finder::_haversineKm({12.5, 77.0}, {12.5, 77.0}), 0.0);
  // Antipodes: h is clamped to 1, half the circumference.
  EXPECT_NEAR(Finder::_haversineKm({0, 0}, {0, 180}), 12742.0176 * 3.141592653589793 / 2, 1e-6);
  EXPECT_NEAR(Finder::_haversineKm({51.5, -0.13}, {40.71, -74.0}), 5570, 10);  // London - New York
}

TEST(DistanceToLine, MeridiansAlongTheLatitudeAndCurvesAtNearbyVertices) {
  EXPECT_NEAR(Finder::_distanceToLineKm({60, 2}, meridian(AcgBody::sun, AcgAngle::ic, 0)),
              Finder::_haversineKm({60, 2}, {60, 0}), 1e-12);

  const AcgLine ending = curve(AcgBody::moon, -20, 64, 10);
  // 4.4 degrees north of the last vertex: measured against it; 4.5 and
  // beyond: nothing is measured.
  EXPECT_NEAR(Finder::_distanceToLineKm({68.4, 10}, ending), Finder::_haversineKm({68.4, 10}, {64, 10}), 1e-9);
  EXPECT_TRUE(std::isinf(Finder::_distanceToLineKm({68.5, 10}, ending)));
  EXPECT_TRUE(std::isinf(Finder::_distanceToLineKm({-24.5, 10}, ending)));
  // Inside the curve only the vertices of the window count.
  EXPECT_NEAR(Finder::_distanceToLineKm({0.2, 11}, ending), Finder::_haversineKm({0.2, 11}, {0, 10}), 1e-9);

  const AcgLine unusable{AcgBody::sun, AcgAngle::dsc, {{}, {{10, 10}}}};
  EXPECT_TRUE(std::isinf(Finder::_distanceToLineKm({10, 10}, unusable)));
}

TEST(FindHits, ACityAtExactly400KmIsKeptAndOneJustBeyondIsNot) {
  const std::vector<AcgLine> lines = {meridian(AcgBody::sun, AcgAngle::mc, 0)};
  const double at400 = longitudeAt(400.0);
  const std::vector<AcgCity> cities = {city("at", 0, at400), city("beyond", 0, longitudeAt(400.001)),
                                       city("next", 0, std::nextafter(at400, 90.0))};
  const auto hits = Finder::findHits(cities, lines);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].city.name, "at");
  EXPECT_LE(hits[0].distanceKm, 400.0);
  EXPECT_NEAR(hits[0].distanceKm, 400.0, 1e-9);
  EXPECT_EQ(hits[0].line.id(), "sun_mc");
}

TEST(FindHits, TheNearestLineWinsAndTheEarlierOneOnATie) {
  const AcgLine west = meridian(AcgBody::sun, AcgAngle::mc, -1);
  const AcgLine east = meridian(AcgBody::moon, AcgAngle::ic, 1);
  const AcgLine near = meridian(AcgBody::mars, AcgAngle::mc, 0.5);
  const std::vector<AcgCity> middle = {city("middle", 20, 0)};
  EXPECT_EQ(Finder::findHits(middle, {west, east})[0].line.id(), "sun_mc");
  EXPECT_EQ(Finder::findHits(middle, {east, west})[0].line.id(), "moon_ic");
  const auto hits = Finder::findHits(middle, {west, east, near});
  EXPECT_EQ(hits[0].line.id(), "mars_mc");
  EXPECT_NEAR(hits[0].distanceKm, Finder::_haversineKm({20, 0}, {20, 0.5}), 1e-9);
}

TEST(FindHits, SixtyOneHitsGiveTheSixtyNearestInOrder) {
  std::vector<AcgCity> cities;
  for (int i = 60; i >= 0; --i) cities.push_back(city("c" + std::to_string(i), 10, 0.05 * i));
  const std::vector<AcgLine> lines = {meridian(AcgBody::venus, AcgAngle::mc, 0)};
  const auto hits = Finder::findHits(cities, lines);
  ASSERT_EQ(hits.size(), 60u);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].city.name, "c" + std::to_string(i));
    if (i) EXPECT_LE(hits[i - 1].distanceKm, hits[i].distanceKm);
  }
  cities.resize(10);
  EXPECT_EQ(Finder::findHits(cities, lines).size(), 10u);
  EXPECT_TRUE(Finder::findHits(cities, {}).empty());
}

// The search skips what cannot be nearer; it must find what measuring every
// city against every line finds.
TEST(FindHits, TheSearchFindsWhatMeasuringEveryLineFinds) {
  ephemeris::SwissEphemeris::setDataPath(::tarvano::test::ephemerisDir());
  ephemeris::SwissEphemeris swiss;
  AcgChartInput in;
  in.year = 1990;
  in.month = 1;
  in.day = 5;
  in.hour = 3.5;
  in.latitude = 18.52;
  in.longitude = 73.86;
  const AcgChart chart = AstrocartographyCalculator(swiss).compute(in);

  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(-80, 80), lon(-180, 180);
  std::vector<AcgCity> cities;
  for (int i = 0; i < 3000; ++i) cities.push_back(city(std::to_string(i), lat(random), lon(random)));

  struct Plain {
    std::string name, line;
    double km;
  };
  std::vector<Plain> plain;
  for (const AcgCity& c : cities) {
    const AcgLine* best = nullptr;
    double bestKm = std::numeric_limits<double>::infinity();
    for (const AcgLine& line : chart.lines) {
      const double d = Finder::_distanceToLineKm(c.point, line);
      if (d < bestKm) {
        bestKm = d;
        best = &line;
      }
    }
    if (best && bestKm <= 400) plain.push_back({c.name, best->id(), bestKm});
  }
  std::stable_sort(plain.begin(), plain.end(), [](const Plain& a, const Plain& b) { return a.km < b.km; });
  ASSERT_GT(plain.size(), 60u);

  const auto hits = Finder::findHits(cities, chart.lines);
  ASSERT_EQ(hits.size(), 60u);
  for (std::size_t i = 0; i < hits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(hits[i].city.name, plain[i].name);
    EXPECT_EQ(hits[i].line.id(), plain[i].line);
    EXPECT_EQ(hits[i].distanceKm, plain[i].km);
  }
}

}  // namespace
}  // namespace tarvano::astrocartography
