#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawing/north_indian_chart_geometry.h"

namespace tarvano::drawing {
namespace {

void expectCell(const ChartCellLayout& c, Point centre, double width, double height, Point number, double tol,
                const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(c.labelCentre.x, centre.x, tol);
  EXPECT_NEAR(c.labelCentre.y, centre.y, tol);
  EXPECT_NEAR(c.labelWidth, width, tol);
  EXPECT_NEAR(c.labelHeight, height, tol);
  EXPECT_NEAR(c.signNumberPosition.x, number.x, tol);
  EXPECT_NEAR(c.signNumberPosition.y, number.y, tol);
}

// Four decimals, as the reference values are given.
constexpr double kTol = 0.5e-4;

struct ReferenceCell {
  int house;
  Point centre;
  double width;
  double height;
  Point number;
};

// The four independent houses at the default line height.
const std::vector<ReferenceCell> kReference = {
    {1, {0, -0.5910}, 0.6553, 0.7199, {0, -0.4}},
    {2, {-0.5990, -0.9363}, 0.5553, 0.1122, {-0.5990, -0.7193}},
    {3, {-0.8635, -0.6445}, 0.2640, 0.3525, {-0.8516, -0.4373}},
    {4, {-0.7525, 0}, 0.3645, 0.4356, {-0.4, 0}},
};

TEST(NormalisedChartCell, IndependentHousesAtDefaultLineHeight) {
  for (const ReferenceCell& r : kReference) {
    expectCell(normalisedChartCell(r.house, 0.075), r.centre, r.width, r.height, r.number, kTol,
               std::to_string(r.house).c_str());
  }
}

TEST(NormalisedChartCell, OtherHousesAreMirrorImages) {
  // house, source house, sign of x, sign of y
  struct Mirror {
    int house, source;
    double sx, sy;
  };
  const std::vector<Mirror> mirrors = {{5, 3, 1, -1}, {6, 2, 1, -1}, {7, 1, 1, -1},  {8, 2, -1, -1},
                                       {9, 3, -1, -1}, {10, 4, -1, 1}, {11, 3, -1, 1}, {12, 2, -1, 1}};
  for (const Mirror& m : mirrors) {
    const ReferenceCell& r = kReference[static_cast<std::size_t>(m.source - 1)];
    expectCell(normalisedChartCell(m.house, 0.075), {r.centre.x * m.sx, r.centre.y * m.sy}, r.width, r.height,
               {r.number.x * m.sx, r.number.y * m.sy}, kTol, std::to_string(m.house).c_str());
  }
}

TEST(NormalisedChartCell, InsetCells) {
  // Everything of house 1 lies within distance 1 of the centre: degenerate.
  expectCell(normalisedChartCell(1, 0.075, 1.0), {0, -0.5}, 0.5, 0.5, {0, -0.5}, 1e-12, "house 1 inset 1");
  const ChartCellLayout c = normalisedChartCell(2, 0.075, 0.73);
  EXPECT_NEAR(c.labelCentre.x, -0.5990, kTol);
  EXPECT_NEAR(c.labelCentre.y, -0.9363, kTol);
  EXPECT_NEAR(c.signNumberPosition.x, -0.5990, kTol);
  EXPECT_NEAR(c.signNumberPosition.y, -0.811, kTol);
}

bool inside(const Polygon& polygon, const Point& p) {
  // Convex polygons: p is on the same side of every edge (with a margin).
  double sign = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % polygon.size()];
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::abs(cross) < 1e-9) continue;
    if (sign == 0) sign = cross > 0 ? 1 : -1;
    if (cross * sign < -1e-9) return false;
  }
  return true;
}

// Past the largest line height the number-depth bounds of houses 2, 6, 8
// and 12 cross; every house must still give finite points inside it.
TEST(NormalisedChartCell, LargeLineHeightsStayInsideTheHouse) {
  for (const double inset : {0.0, 0.46 / 0.73, 0.73}) {
    for (const double lineHeight : {0.09, 0.13367, 0.154, 0.25, 0.5, 1.0}) {
      for (int house = 1; house <= 12; ++house) {
        const ChartCellLayout c = normalisedChartCell(house, lineHeight, inset);
        SCOPED_TRACE(::testing::Message() << "house " << house << " line " << lineHeight << " inset " << inset);
        for (const double v : {c.labelCentre.x, c.labelCentre.y, c.signNumberPosition.x, c.signNumberPosition.y,
                               c.labelWidth, c.labelHeight}) {
          EXPECT_TRUE(std::isfinite(v));
        }
        EXPECT_TRUE(inside(housePolygon(house), c.signNumberPosition));
        EXPECT_TRUE(inside(housePolygon(house), c.labelCentre));
      }
    }
  }
}

TEST(NormalisedChartCell, NumberOfCornerHouseSitsBetweenTipAndLabelsBeforeTheLimit) {
  // Below the limit the number of house 2 lies closer to the trimmed tip
  // (lower y depth) than the labels.
  for (const double lineHeight : {0.05, 0.075, 0.112, 0.13}) {
    const ChartCellLayout c = normalisedChartCell(2, lineHeight);
    EXPECT_GT(c.signNumberPosition.y, c.labelCentre.y) << lineHeight;
  }
}

TEST(GeometryHelpers, ClipCentroidAndSpans) {
  const Polygon square = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // A line that misses the polygon.
  EXPECT_EQ(chordSpan(square, true, 2.0), (Span{0, 0}));
  EXPECT_EQ(chordSpan(square, true, 0.5), (Span{-1, 1}));
  EXPECT_EQ(chordSpan(square, false, -1.0), (Span{-1, 1}));  // along an edge
  // Collinear points: their mean.
  const Point mean = polygonCentroid({{0, 0}, {1, 1}, {2, 2}});
  EXPECT_DOUBLE_EQ(mean.x, 1);
  EXPECT_DOUBLE_EQ(mean.y, 1);
  const Point c = polygonCentroid({{0, 0}, {3, 0}, {0, 3}});
  EXPECT_DOUBLE_EQ(c.x, 1);
  EXPECT_DOUBLE_EQ(c.y, 1);
  // Vertices on the line stay, and no crossing point is added next to them.
  const Polygon half = clipToHalfPlane(square, {1, 0}, 0.0);
  ASSERT_EQ(half.size(), 4u);
  EXPECT_EQ(half[0], (Point{0, -1}));
  EXPECT_EQ(half[3], (Point{0, 1}));
  const Polygon touching = clipToHalfPlane({{0, 0}, {1, 0}, {0, 1}}, {1, 0}, 0.0);
  EXPECT_EQ(touching.size(), 3u);
  EXPECT_TRUE(clipToHalfPlane(square, {1, 0}, 2.0).empty());
  EXPECT_DOUBLE_EQ(verticalRoom(square, {0, 0.5}), 2 * 0.88 * 0.5);
  EXPECT_DOUBLE_EQ(fitDepth(0.9, -1, 1, 0.1), 0.82);
  EXPECT_DOUBLE_EQ(fitDepth(0.9, -0.1, 0.1, 0.1), 0.0);
}

TEST(NorthIndianChartGeometry, ForAssetScalesTheInnerSquare) {
  const Rect one = NorthIndianChartGeometry::forAsset("assets/images/kundali_one.png", {400, 400}).square();
  EXPECT_NEAR(one.left, 38, 1e-9);
  EXPECT_NEAR(one.top, 28, 1e-9);
  EXPECT_NEAR(one.right, 360, 1e-9);
  EXPECT_NEAR(one.bottom, 365, 1e-9);
  const Rect two = NorthIndianChartGeometry::forAsset("assets/images/kundali_two.png", {1000, 500}).square();
  EXPECT_NEAR(two.left, 83, 1e-9);
  EXPECT_NEAR(two.top, 50.5, 1e-9);
  EXPECT_NEAR(two.right, 889, 1e-9);
  EXPECT_NEAR(two.bottom, 441.5, 1e-9);
  const Rect three = NorthIndianChartGeometry::forAsset("assets/images/kundali_three.png", {1000, 1000}).square();
  EXPECT_NEAR(three.left, 23, 1e-9);
  EXPECT_NEAR(three.bottom, 975, 1e-9);
  EXPECT_EQ(NorthIndianChartGeometry::forAsset("assets/images/other.png", {300, 200}).square(),
            (Rect{0, 0, 300, 200}));
}

TEST(NorthIndianChartGeometry, CellInPixels) {
  const NorthIndianChartGeometry g = NorthIndianChartGeometry::forAsset("assets/images/kundali_one.png", {400, 400});
  expectCell(g.cell(1, 18.0), {199.00, 96.92}, 99.10, 121.30, {199.00, 129.10}, 0.005, "house 1 at 18");

  // No, zero or a negative line height: the default 0.075.
  const ChartCellLayout byDefault = g.cell(3);
  for (const double lineHeight : {0.0, -4.0}) {
    const ChartCellLayout c = g.cell(3, lineHeight);
    EXPECT_EQ(c.labelCentre, byDefault.labelCentre);
    EXPECT_EQ(c.signNumberPosition, byDefault.signNumberPosition);
    EXPECT_EQ(c.labelWidth, byDefault.labelWidth);
  }
  // House 3 at the default: the normalised cell mapped into the square
  // (half sizes 161 and 168.5 about (199, 196.5)).
  expectCell(byDefault, {199 - 0.8635 * 161, 196.5 - 0.6445 * 168.5}, 0.2640 * 161, 0.3525 * 168.5,
             {199 - 0.8516 * 161, 196.5 - 0.4373 * 168.5}, 0.01, "house 3 default");
}

}  // namespace
}  // namespace tarvano::drawing
