#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "drawing/chart_metrics.h"
#include "drawing/north_indian_chart_geometry.h"
#include "drawing/sudarshan_chakra_geometry.h"

namespace tarvano::drawing {
namespace {

TEST(SudarshanChakraGeometry, RingHalfSizes) {
  const SudarshanChakraGeometry g(400);
  EXPECT_DOUBLE_EQ(g.ringHalfSize(0), 92);
  EXPECT_DOUBLE_EQ(g.ringHalfSize(1), 146);
  EXPECT_DOUBLE_EQ(g.ringHalfSize(2), 200);
}

TEST(SudarshanChakraGeometry, CellsAtSide400) {
  struct Row {
    int ring, house;
    Point centre;
    double width, height;
    Point number;
  };
  const std::vector<Row> rows = {
      {0, 1, {200.00, 145.63}, 56.94, 66.23, {200.00, 163.20}},
      {0, 2, {144.89, 116.50}, 42.55, 14.96, {144.89, 133.82}},
      {1, 1, {200.00, 77.04}, 30.67, 40.55, {200.00, 86.40}},
      {1, 3, {73.98, 105.60}, 38.76, 50.69, {73.98, 137.23}},
      {2, 2, {80.20, 8.50}, 124.83, 14.96, {80.20, 37.80}},
      {2, 4, {15.15, 200.00}, 16.47, 26.66, {32.40, 200.00}},
  };
  const SudarshanChakraGeometry g(400);
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "ring " << r.ring << " house " << r.house);
    const ChartCellLayout c = g.cell(r.ring, r.house, 10);
    EXPECT_NEAR(c.labelCentre.x, r.centre.x, 0.005);
    EXPECT_NEAR(c.labelCentre.y, r.centre.y, 0.005);
    EXPECT_NEAR(c.labelWidth, r.width, 0.005);
    EXPECT_NEAR(c.labelHeight, r.height, 0.005);
    EXPECT_NEAR(c.signNumberPosition.x, r.number.x, 0.005);
    EXPECT_NEAR(c.signNumberPosition.y, r.number.y, 0.005);
  }
}

TEST(SudarshanChakraGeometry, InnerRingIsAPlainChartOfItsSquare) {
  const double side = 400;
  const SudarshanChakraGeometry g(side);
  const double h = 0.23 * side;
  const NorthIndianChartGeometry plain({side / 2 - h, side / 2 - h, side / 2 + h, side / 2 + h});
  for (int house = 1; house <= 12; ++house) {
    const ChartCellLayout a = g.cell(0, house, 10);
    const ChartCellLayout b = plain.cell(house, 10.0);
    EXPECT_NEAR(a.labelCentre.x, b.labelCentre.x, 1e-9) << house;
    EXPECT_NEAR(a.labelCentre.y, b.labelCentre.y, 1e-9) << house;
    EXPECT_NEAR(a.labelWidth, b.labelWidth, 1e-9) << house;
    EXPECT_NEAR(a.signNumberPosition.y, b.signNumberPosition.y, 1e-9) << house;
  }
  // A line height that is not positive counts as 0.075 of the ring.
  const ChartCellLayout byDefault = g.cell(1, 5, 0);
  const ChartCellLayout explicitDefault = g.cell(1, 5, 0.075 * g.ringHalfSize(1));
  EXPECT_NEAR(byDefault.labelCentre.y, explicitDefault.labelCentre.y, 1e-9);
}

TEST(SudarshanChakraGeometry, Segments) {
  const std::vector<Segment> s = SudarshanChakraGeometry(400).segments();
  ASSERT_EQ(s.size(), 34u);
  const auto expectSegment = [&](std::size_t i, Point a, Point b) {
    EXPECT_NEAR(s[i].start.x, a.x, 1e-9) << i;
    EXPECT_NEAR(s[i].start.y, a.y, 1e-9) << i;
    EXPECT_NEAR(s[i].end.x, b.x, 1e-9) << i;
    EXPECT_NEAR(s[i].end.y, b.y, 1e-9) << i;
  };
  // The outer diagonals first.
  expectSegment(0, {0, 0}, {400, 400});
  expectSegment(1, {400, 0}, {0, 400});
  // Ring 0: its square clockwise from the top left, then its whole diamond.
  expectSegment(2, {108, 108}, {292, 108});
  expectSegment(5, {108, 292}, {108, 108});
  expectSegment(6, {200, 108}, {292, 200});
  expectSegment(9, {108, 200}, {200, 108});
  // Ring 1: square from index 10, then each diamond side in two pieces;
  // the top-to-right side leaves out t in (0.3699, 0.6301).
  expectSegment(10, {54, 54}, {346, 54});
  expectSegment(14, {200, 54}, {254, 108});
  expectSegment(15, {292, 146}, {346, 200});
  // Ring 2 ends with the left-to-top side's second piece.
  expectSegment(22, {0, 0}, {400, 0});
  expectSegment(33, {200 - 200 * (1 - 0.73), 200 - 200 * 0.73}, {200, 0});
}

TEST(SudarshanMetrics, FontsAndStrokes) {
  const SudarshanMetrics m400 = SudarshanMetrics::forSide(400);
  EXPECT_NEAR(m400.strokeWidth, 1.4, 1e-12);
  EXPECT_NEAR(m400.baseFont, 8, 1e-12);
  EXPECT_NEAR(m400.ringFont(0), 8, 1e-12);
  EXPECT_NEAR(m400.ringFont(1), 7.2, 1e-12);
  EXPECT_NEAR(m400.ringFont(2), 7.2, 1e-12);
  // Sign numbers at 0.85 of the ring font, line heights at 1.25.
  EXPECT_NEAR(0.85 * m400.ringFont(1), 6.12, 1e-12);
  EXPECT_NEAR(1.25 * m400.ringFont(1), 9, 1e-12);
  const SudarshanMetrics m1000 = SudarshanMetrics::forSide(1000);
  EXPECT_DOUBLE_EQ(m1000.strokeWidth, 2.0);
  EXPECT_DOUBLE_EQ(m1000.baseFont, 14.0);
  const SudarshanMetrics m100 = SudarshanMetrics::forSide(100);
  EXPECT_DOUBLE_EQ(m100.strokeWidth, 0.8);
  EXPECT_DOUBLE_EQ(m100.baseFont, 6.5);
}

TEST(SudarshanChakraGeometry, CellPolygonsAreWhatTheLinesEnclose) {
  const SudarshanChakraGeometry g(400);
  // Ring 1's top house: the tip of its diamond above ring 0's square.
  const std::vector<Point> top = g.cellPolygon(1, 1);
  ASSERT_EQ(top.size(), 3u);
  std::vector<Point> expected = {{200, 54}, {146, 108}, {254, 108}};
  for (const Point& e : expected) {
    bool found = false;
    for (const Point& p : top) found = found || (std::abs(p.x - e.x) < 1e-9 && std::abs(p.y - e.y) < 1e-9);
    EXPECT_TRUE(found) << e.x << "," << e.y;
  }
  // Every cell's label centre lies inside its polygon.
  for (int ring = 0; ring < 3; ++ring) {
    for (int house = 1; house <= 12; ++house) {
      const std::vector<Point> polygon = g.cellPolygon(ring, house);
      ASSERT_GE(polygon.size(), 3u) << ring << "/" << house;
      const ChartCellLayout c = g.cell(ring, house, 10);
      const std::optional<Point> at = placeBoxInside(polygon, {0, 0}, c.labelCentre, 0);
      ASSERT_TRUE(at.has_value()) << ring << "/" << house;
      EXPECT_NEAR(at->x, c.labelCentre.x, 1e-9) << ring << "/" << house;
      EXPECT_NEAR(at->y, c.labelCentre.y, 1e-9) << ring << "/" << house;
    }
  }
}

// A box placed in a convex cell: where asked when it fits, else the nearest
// place that keeps the margin and the avoided boxes clear, or nowhere.
TEST(PlaceBoxInside, NearestPlaceInsideTheMarginAndClearOfTheAvoided) {
  // A corner triangle of a 100-pixel square chart, pointing down.
  const Polygon triangle = {{0, 0}, {100, 0}, {50, 50}};
  struct Case {
    const char* what;
    Size box;
    Point preferred;
    std::vector<Rect> avoid;
    std::optional<Point> expected;
  };
  const std::vector<Case> cases = {
      {"fits where asked", {20, 10}, {50, 10}, {}, Point{50, 10}},
      {"too close to the top edge", {20, 10}, {50, 2}, {}, Point{50, 7}},
      // The slanted sides: at y, the triangle is y..100-y wide; a 20x10 box
      // centred on x = 50 fits down to where 100 - 2y = 20 + margin terms.
      {"too deep", {20, 10}, {50, 40}, {}, Point{50, 50 - 15 - 2 * std::sqrt(2.0)}},
      {"too wide", {96, 10}, {50, 10}, {}, std::nullopt},
      {"the sign number in the way", {20, 10}, {50, 10}, {{40, 2, 60, 12}}, Point{50, 17}},
      {"nowhere clear", {20, 10}, {50, 10}, {{0, 0, 100, 50}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<Point> at = placeBoxInside(triangle, c.box, c.preferred, 2, c.avoid);
    ASSERT_EQ(at.has_value(), c.expected.has_value()) << c.what;
    if (!at) continue;
    EXPECT_NEAR(at->x, c.expected->x, 1e-6) << c.what;
    EXPECT_NEAR(at->y, c.expected->y, 1e-6) << c.what;
  }
}

}  // namespace
}  // namespace tarvano::drawing
