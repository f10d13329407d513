// The map's arithmetic: Mercator, the city thresholds per zoom, the growing
// of new lines, the flowing dots, outline simplification and the legend
// sheet's extents and snapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "features/astrocartography/acg_map_math.h"
#include "features/astrocartography/astrocartography_calculator.h"

namespace tarvano::astrocartography {
namespace {

using E = AcgLegendExtents;

TEST(Mercator, ProjectsAndInvertsWithinTheWorldSquare) {
  EXPECT_DOUBLE_EQ(Mercator::x(-180), 0.0);
  EXPECT_DOUBLE_EQ(Mercator::x(180), 1.0);
  EXPECT_NEAR(Mercator::y(0), 0.5, 1e-15);
  EXPECT_NEAR(Mercator::y(Mercator::kMaxLatitude), 0.0, 1e-12);
  EXPECT_NEAR(Mercator::y(-90), 1.0, 1e-12);  // clamped
  for (double lat : {-85.0, -33.87, 0.0, 18.52, 64.1}) EXPECT_NEAR(Mercator::latitude(Mercator::y(lat)), lat, 1e-9);
  for (double lon : {-179.5, 0.0, 77.2}) EXPECT_NEAR(Mercator::longitude(Mercator::x(lon)), lon, 1e-12);
}

TEST(CityThreshold, LargerCitiesOnlyWhenZoomedOut) {
  struct Case {
    double zoom;
    std::int64_t threshold;
  };
  for (const Case& c : {Case{1, 7'000'000}, Case{2.4, 7'000'000}, Case{3, 4'000'000}, Case{4.99, 2'500'000},
                        Case{5, 1'200'000}, Case{6, 0}, Case{8, 0}})
    EXPECT_EQ(cityPopulationThreshold(c.zoom), c.threshold) << c.zoom;
}

TEST(Reveal, MeridiansGrowFromTheirMidpointAndCurvesFromTheirMiddlePoint) {
  const AcgSegment meridian = AstrocartographyCalculator::_meridian(40);
  const AcgSegment half = revealedSegment(meridian, 0.5);
  ASSERT_EQ(half.size(), 2u);
  EXPECT_EQ(half[0], (GeoPoint{-42.5, 40}));
  EXPECT_EQ(half[1], (GeoPoint{42.5, 40}));
  EXPECT_TRUE(revealedSegment(meridian, 0).empty());
  EXPECT_EQ(revealedSegment(meridian, 1), meridian);

  const AcgSegment curve = AstrocartographyCalculator::_horizonCurve(true, 0, 0, 0)[0];  // 171 points
  const AcgSegment grown = revealedSegment(curve, 0.5);
  // c = 85, k = ceil(85.5 * 0.5) = 43: indexes 42 .. 128.
  ASSERT_EQ(grown.size(), 87u);
  EXPECT_EQ(grown.front(), curve[42]);
  EXPECT_EQ(grown.back(), curve[128]);
  EXPECT_EQ(revealedSegment(curve, 0.001).size(), 3u);
  EXPECT_EQ(revealedSegment(curve, 1.5), curve);
}

TEST(Flow, AtMostEighteenDotsSpreadOverTheLines) {
  std::vector<AcgLine> lines;
  for (AcgBody b : kAcgBodies)
    for (AcgAngle a : kAcgAngles) lines.push_back({b, a, {AstrocartographyCalculator::_meridian(10)}});
  const auto dots = flowDots(lines, 1.0 / 32);
  ASSERT_EQ(dots.size(), 16u);
  for (std::size_t i = 0; i < dots.size(); ++i) EXPECT_EQ(dots[i].line, 3 * i);
  // A dot whose phase is near the ends of its line fades out entirely.
  lines.resize(1);
  EXPECT_TRUE(flowDots(lines, 0.0).empty());
  const auto middle = flowDots(lines, 0.5);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_NEAR(middle[0].intensity, 1.0, 1e-12);
  EXPECT_NEAR(middle[0].point.latitude, 0.0, 1e-12);
  EXPECT_TRUE(flowDots({}, 0.3).empty());
  const AcgLine unusable{AcgBody::sun, AcgAngle::asc, {{{1, 1}}}};
  EXPECT_EQ(longestSegment(unusable), nullptr);
}

TEST(Simplify, DropsPointsWithinTheToleranceAndKeepsCorners) {
  const std::vector<PlanePoint> line = {{0, 0}, {1, 0.1}, {2, -0.1}, {3, 0}, {3, 5}, {3.1, 6}, {3, 7}};
  const auto simple = simplifyPolyline(line, 0.3);
  ASSERT_EQ(simple.size(), 3u);
  EXPECT_EQ(simple[1].x, 3);
  EXPECT_EQ(simple[1].y, 0);
  EXPECT_EQ(simplifyPolyline(line, 0.05).size(), line.size());
}

double distanceToSegment(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Closed rings as the land outlines are (the last point repeats the first).
std::vector<PlanePoint> ring(int points, const std::function<double(double)>& radius) {
  std::vector<PlanePoint> out;
  for (int i = 0; i < points; ++i) {
    const double a = 2 * M_PI * i / points;
    out.push_back({500 + radius(a) * std::cos(a), 300 + radius(a) * std::sin(a)});
  }
  out.push_back(out.front());
  return out;
}

// The map simplifies every outline once per zoom level: each ring must stay
// closed and every dropped point within the tolerance of the kept outline.
TEST(Simplify, RingsStayClosedAndWithinTheToleranceOfTheOriginal) {
  const std::vector<std::pair<const char*, std::vector<PlanePoint>>> rings = {
      {"circle", ring(720, [](double) { return 200.0; })},
      {"ragged coast", ring(2000, [](double a) { return 150 + 6 * std::sin(37 * a) + 0.8 * std::sin(401 * a); })},
      {"small island", ring(40, [](double a) { return 2 + 0.5 * std::cos(3 * a); })},
  };
  for (const auto& [name, points] : rings) {
    for (const double tolerance : {0.3, 1.0, 4.0}) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(tolerance));
      const std::vector<PlanePoint> simple = simplifyPolyline(points, tolerance);
      ASSERT_GE(simple.size(), 2u);
      EXPECT_EQ(simple.front().x, simple.back().x);
      EXPECT_EQ(simple.front().y, simple.back().y);
      // The kept points are original points in their order; each one
      // between two kept ones lies within the tolerance of their segment.
      std::size_t kept = 0;
      for (std::size_t i = 0; i < points.size(); ++i) {
        if (kept < simple.size() && points[i].x == simple[kept].x && points[i].y == simple[kept].y) {
          ++kept;
          continue;
        }
        ASSERT_GT(kept, 0u);
        ASSERT_LT(kept, simple.size());
        EXPECT_LE(distanceToSegment(points[i], simple[kept - 1], simple[kept]), tolerance + 1e-9) << i;
      }
      EXPECT_EQ(kept, simple.size());
    }
  }
  // And it does simplify: a pixel's tolerance leaves a large circle a few
  // dozen corners.
  EXPECT_LT(simplifyPolyline(rings[0].second, 1.0).size(), 60u);
}

TEST(LegendExtents, CollapsedExtentFollowsTheHeightAndTheInset) {
  EXPECT_NEAR(E::collapsed(800, 34), 0.19, 1e-12);
  EXPECT_EQ(E::collapsed(200, 0), 0.5);
  EXPECT_EQ(E::collapsed(4000, 0), 0.05);
  EXPECT_EQ(E::collapsed(0, 10), 0.17);
  EXPECT_EQ(E::collapsed(std::nan(""), 0), 0.17);
  EXPECT_EQ(E::collapsed(INFINITY, 0), 0.17);
}

TEST(LegendExtents, ReleasesSnapToAnEndByVelocityThenByTheMidpoint) {
  const double c = 0.19;
  const double mid = (c + E::kExpanded) / 2;
  EXPECT_EQ(E::releaseTarget(300, E::kExpanded, c), c);   // a fling down collapses even from the top
  EXPECT_EQ(E::releaseTarget(-300, c, c), E::kExpanded);  // a fling up expands
  EXPECT_EQ(E::releaseTarget(100, mid + 0.01, c), E::kExpanded);
  EXPECT_EQ(E::releaseTarget(-100, mid - 0.01, c), c);
  EXPECT_EQ(E::releaseTarget(220, mid + 0.01, c), E::kExpanded);  // 220 is not yet a fling
  EXPECT_NEAR(E::dragged(0.3, -80, 800, c), 0.4, 1e-12);
  EXPECT_EQ(E::dragged(0.3, 800, 800, c), c);
  EXPECT_EQ(E::dragged(0.6, -800, 800, c), E::kExpanded);
}

TEST(BodyColors, TextOnABodyColourIsWhiteOnlyWhenTheColourIsDark) {
  EXPECT_EQ(bodyOnColor(AcgBody::sun, false), 0xFF1E1B18u);     // amber
  EXPECT_EQ(bodyOnColor(AcgBody::saturn, false), 0xFFFFFFFFu);  // dark violet
  EXPECT_EQ(bodyOnColor(AcgBody::rahu, false), 0xFFFFFFFFu);
  EXPECT_TRUE(isDarkColor(0xFF000000));
  EXPECT_FALSE(isDarkColor(0xFFFFFFFF));
}

// City names: the first request wins its place, a later one moves to
// another side or loses its dot and name; nothing placed ever overlaps.
TEST(CityLabels, TheMoreImportantCityWinsAndALaterOneMovesOrGoes) {
  using Side = AcgPlacedLabel::Side;
  const AcgLabelRequest first{{100, 100}, 2, 50, 12};
  struct Case {
    const char* what;
    std::vector<AcgLabelRequest> more;
    std::vector<PlaneBox> keepClear;
    std::vector<std::optional<Side>> sides;  // of first, then the others
  };
  const std::vector<Case> cases = {
      {"far apart", {{{400, 400}, 2, 50, 12}}, {}, {Side::right, Side::right}},
      {"dot under the first name", {{{130, 101}, 2, 50, 12}}, {}, {Side::right, std::nullopt}},
      {"same dot", {{{101, 100}, 2, 50, 12}}, {}, {Side::right, std::nullopt}},
      // Its right-hand row would cover the first name: it reads on the left.
      {"just below", {{{100, 110}, 2, 50, 12}}, {}, {Side::right, Side::left}},
      {"under the birth marker", {}, {{90, 90, 110, 110}}, {std::nullopt}},
      {"birth marker on its right", {}, {{104, 90, 140, 110}}, {Side::left}},
      // Boxed in on its row: the corner above on the right is still free.
      {"kept clear on both sides", {}, {{30, 96, 60, 104}, {106, 96, 160, 104}}, {Side::right}},
  };
  for (const Case& c : cases) {
    std::vector<AcgLabelRequest> requests{first};
    requests.insert(requests.end(), c.more.begin(), c.more.end());
    const auto placed = placeCityLabels(requests, c.keepClear, 2.5);
    ASSERT_EQ(placed.size(), c.sides.size()) << c.what;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].has_value(), c.sides[i].has_value()) << c.what << " #" << i;
      if (placed[i] && c.sides[i]) EXPECT_EQ(placed[i]->side, *c.sides[i]) << c.what << " #" << i;
    }
  }
  // Its first choice: on the dot's row, past the dot and the gap.
  const auto alone = placeCityLabels({first}, {}, 2.5);
  ASSERT_TRUE(alone[0]);
  EXPECT_EQ(alone[0]->box, (PlaneBox{104.5, 94, 154.5, 106}));
}

TEST(CityLabels, ACrowdKeepsNamesDotsAndTheBirthMarkerApart) {
  // A dense cluster (a region of big cities at a low zoom) around a birth
  // marker, in a fixed pseudo-random order.
  std::vector<AcgLabelRequest> requests;
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) / double(1 << 24);
  };
  for (int i = 0; i < 400; ++i)
    requests.push_back({{300 + 200 * next(), 300 + 150 * next()}, 2, 20 + 60 * next(), 12});
  const std::vector<PlaneBox> keepClear{{384, 359, 416, 391}};
  const auto placed = placeCityLabels(requests, keepClear, 2.5);
  std::vector<PlaneBox> taken = keepClear;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i]) continue;
    ++kept;
    const AcgLabelRequest& r = requests[i];
    const PlaneBox dot{r.at.x - 2, r.at.y - 2, r.at.x + 2, r.at.y + 2};
    const PlaneBox& box = placed[i]->box;
    EXPECT_NEAR(box.right - box.left, r.width, 1e-9);
    EXPECT_NEAR(box.bottom - box.top, r.height, 1e-9);
    EXPECT_FALSE(box.intersects(dot)) << i;
    for (const PlaneBox& t : taken) {
      EXPECT_FALSE(t.intersects(box)) << i;
      EXPECT_FALSE(t.intersects(dot)) << i;
    }
    taken.push_back(dot);
    taken.push_back(box);
  }
  EXPECT_TRUE(placed[0].has_value());
  EXPECT_GT(kept, 10u);
  EXPECT_LT(kept, requests.size());
}

}  // namespace
}  // namespace tarvano::astrocartography
