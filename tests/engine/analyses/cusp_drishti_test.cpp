/*
 * Checks how planets aspect the twelve house cusps: which kind of aspect a separation gives, how
 * its weight falls off, the order of the aspect list and the text form of a longitude. The tests
 * pass cusp and planet longitudes to CuspAspectTable::build and read single cells back by planet
 * name and 1-based cusp number. Since cusp 1 lies at 0, a planet's longitude is also its
 * separation from cusp 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "features/drishti/cusp_drishti.h"

namespace tarvano::aspects {
namespace {

// Cusps 0, 30, ..., 330, cusp 1 at 0.
std::vector<double> equalCusps() {
  std::vector<double> c;
  for (int j = 0; j < 12; ++j) c.push_back(30.0 * j);
  return c;
}

// One planet longitude against cusp 1. An empty kind means that the table must hold no cell, and
// the deviation is then not looked at.
struct OrbCase {
  double separation;
  std::optional<AspectKind> kind;
  double deviation;
};

TEST(CuspAspects, OrbsAtTheirEdges) {
  const OrbCase cases[] = {
      {14, AspectKind::conjunction, 14},
      {15, AspectKind::conjunction, 15},
      {15.001, std::nullopt, 0},
      {16, std::nullopt, 0},
      {63, AspectKind::sextile, 3},
      {66, AspectKind::sextile, 6},
      {70, std::nullopt, 0},  // the quintile's 2 exceeds its orb of 1
      {73, AspectKind::quintile, 1},
      {44.5, AspectKind::semiSquare, 0.5},
      {43, std::nullopt, 0},
      {41, AspectKind::nonile, 1},
      {185, AspectKind::opposition, 5},  // taken as 175
      {165, AspectKind::opposition, 15},
      {151, AspectKind::quincunx, 1},
      {136, AspectKind::sesquiquadrate, 1},
      {126, AspectKind::trine, 6},
      {-96, AspectKind::square, 6},
      {-420, AspectKind::sextile, 0},  // a full turn apart counts once
  };
  for (const OrbCase& c : cases) {
    const CuspAspectTable t = CuspAspectTable::build(equalCusps(), {{"Mars", c.separation}});
    const CuspAspect* a = t.cell("Mars", 1);
    // A separation outside the orbs shows as a null cell, not as a cell of weight 0, so the loop
    // moves on before the pointer is read.
    if (!c.kind) {
      EXPECT_EQ(a, nullptr) << c.separation;
      continue;
    }
    ASSERT_NE(a, nullptr) << c.separation;
    EXPECT_EQ(a->kind, *c.kind) << c.separation;
    // The deviation carries no sign: 185 is an arc of 175, 5 short of 180, and 126 is 6 past 120,
    // yet both are positive.
    EXPECT_NEAR(a->deviation, c.deviation, 1e-9) << c.separation;
  }
}

TEST(CuspAspects, WeightFallsToZeroAtTheOrb) {
  std::vector<double> cusps = equalCusps();
  const CuspAspectTable t = CuspAspectTable::build(cusps, {{"Sun", 14}, {"Moon", 345}, {"Venus", 60}});
  const CuspAspect* sun = t.cell("Sun", 1);
  ASSERT_NE(sun, nullptr);
  EXPECT_EQ(sun->kind, AspectKind::conjunction);
  // The weight falls in a straight line from 10 when exact to 0 at the orb: 14 of the
  // conjunction's 15 degrees leaves 10/15, about 0.67.
  EXPECT_DOUBLE_EQ(sun->weight(), 10 * (1 - 14.0 / 15));
  EXPECT_EQ(sun->toString(), "Sun CONJ cusp 1 (14.00)");
  // 345 against cusp 1 (0) is 15 across 0: the edge, weight 0.
  const CuspAspect* moon = t.cell("Moon", 1);
  ASSERT_NE(moon, nullptr);
  EXPECT_NEAR(moon->weight(), 0, 1e-12);
  // Exact sextile to cusp 1, exact conjunction with cusp 3.
  ASSERT_NE(t.cell("Venus", 1), nullptr);
  ASSERT_NE(t.cell("Venus", 3), nullptr);
  EXPECT_EQ(t.cell("Venus", 1)->kind, AspectKind::sextile);
  EXPECT_DOUBLE_EQ(t.cell("Venus", 3)->weight(), 10);
  // A planet that was not passed to build gives null too.
  EXPECT_EQ(t.cell("Jupiter", 1), nullptr);
}

TEST(CuspAspects, OrderOfAspectsAndEmptyTables) {
  const CuspAspectTable t =
      CuspAspectTable::build(equalCusps(), {{"Ketu", 0}, {"Sun", 0}, {"Uranus", 0}, {"Moon", 15}});
  ASSERT_FALSE(t.isEmpty());
  // Grahas in their order, cusps ascending within each; outer planets ignored.
  std::string last;
  int lastCusp = 0;
  std::vector<std::string> grahas;
  for (const CuspAspect& a : t.aspects()) {
    // A change of planet starts a new run and resets the cusp check. A planet that came back later
    // in the list would be pushed twice and fail the comparison of grahas below.
    if (a.planet != last) {
      grahas.push_back(a.planet);
      last = a.planet;
      lastCusp = 0;
    }
    EXPECT_GT(a.cusp, lastCusp);
    lastCusp = a.cusp;
  }
  EXPECT_EQ(grahas, (std::vector<std::string>{"Sun", "Moon", "Ketu"}));
  // 15 from cusps 1 and 2 alike: a conjunction at the orb's edge with each.
  for (int cusp : {1, 2}) {
    const CuspAspect* a = t.cell("Moon", cusp);
    ASSERT_NE(a, nullptr) << cusp;
    EXPECT_EQ(a->kind, AspectKind::conjunction);
  }
  // Uranus has no aspects but keeps its longitude, so all four inputs count.
  EXPECT_EQ(t.planetLongitudes().size(), 4u);

  // Eleven cusps are not a full set: build then drops the cusps and the planets as well as the
  // aspects.
  std::vector<double> eleven = equalCusps();
  eleven.pop_back();
  const CuspAspectTable empty = CuspAspectTable::build(eleven, {{"Sun", 0}});
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_TRUE(empty.cusps().empty());
  EXPECT_TRUE(empty.planetLongitudes().empty());
}

TEST(CuspAspects, FormatDmsCarries) {
  // Seconds are rounded and carried upwards, and the degrees wrap at 360: 359.99999 is
  // 359-59-59.96, which rounds up through minutes and degrees to 000-00-00, while 29.999 is
  // 29-59-56.4 and stays put.
  const std::pair<double, const char*> cases[] = {
      {359.99999, "000-00-00"}, {12.5, "012-30-00"}, {29.999, "029-59-56"}, {0, "000-00-00"},
      {360, "000-00-00"},       {-0.5, "359-30-00"}, {725.25, "005-15-00"}, {1.9999999, "002-00-00"},
      {-1e-13, "000-00-00"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(CuspAspectTable::formatDms(x), text) << x;
  EXPECT_THROW(CuspAspectTable::formatDms(std::nan("")), std::domain_error);
}

TEST(CuspAspects, KindTable) {
  EXPECT_EQ(info(AspectKind::semiSquare).label, "Semi-square");
  EXPECT_EQ(info(AspectKind::quincunx).code, "QCUN");
  EXPECT_EQ(info(AspectKind::trine).angle, 120);
  EXPECT_EQ(toString(AspectKind::semiSquare), "AspectKind.semiSquare");
}

}  // namespace
}  // namespace tarvano::aspects
