#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "drawing/chart_cell_layout.h"

// Geometry of the North Indian (diamond) chart. The normalised square has its
// centre at (0, 0) and corners at (±1, ±1), y growing downward; its lines are
// the border, the two diagonals and the diamond through the edge midpoints.
// House 1 is the top diamond, houses run counter-clockwise on screen (4 left,
// 7 bottom, 10 right). Pure functions; nothing is cached.
namespace tarvano::drawing {

using Polygon = std::vector<Point>;
// (lowest, highest) of a span along one axis.
using Span = std::pair<double, double>;

double dot(const Point& a, const Point& b);

// One Sutherland-Hodgman step: the part of the polygon where
// dot(v, normal) >= offset. A vertex on the line stays; no crossing is added
// when either end of an edge lies exactly on the line.
Polygon clipToHalfPlane(const Polygon& polygon, const Point& normal, double offset);

// Area centroid; the mean of the vertices for a (nearly) degenerate polygon.
Point polygonCentroid(const Polygon& polygon);

// Extent of the polygon along the line y = t (horizontal, result in x) or
// x = t (vertical, result in y); (0, 0) when the line misses it.
Span chordSpan(const Polygon& polygon, bool horizontal, double t);

// Horizontal room for a text block about 1.2 line heights tall centred on
// row y: the narrowest of the rows at -0.6, 0 and +0.6 line heights.
Span textRoom(const Polygon& polygon, double y, double lineHeight);

// Vertical room about p: twice 0.88 of the distance to the nearer edge
// along the vertical through p.
double verticalRoom(const Polygon& polygon, const Point& p);

// The preferred depth kept 1.8 line heights inside [low, high]; the middle
// when the range is too short for that.
double fitDepth(double preferred, double low, double high, double lineHeight);

// The house polygon (1..12) in the normalised square.
const Polygon& housePolygon(int house);
// The house polygon less what lies within `inset` of the centre along the
// house's outward direction: the part of a house an inner square leaves.
Polygon houseRegion(int house, double inset);

// The centre nearest `preferred` for a box of the size lying inside a convex
// polygon, at least `margin` from its edges, and clear of the boxes in
// `avoid`; none when there is no such place.
std::optional<Point> placeBoxInside(const Polygon& convex, Size box, Point preferred, double margin,
                                    const std::vector<Rect>& avoid = {});

// Where labels and the sign number of a house go, in normalised units (half
// the square's side). `inset` > 0 first removes what lies within that
// distance of the centre along the house's outward direction (an inner ring
// of the Sudarshan chakra). house must be 1..12.
ChartCellLayout normalisedChartCell(int house, double lineHeight, double inset = 0);

// A chart background image and its inner chart square, as fractions of the
// painted width (left, right) and height (top, bottom).
struct ChartBackground {
  std::string_view assetPath;
  Rect square;
};

inline constexpr std::array<ChartBackground, 3> chartBackgrounds = {{
    {"assets/images/kundali_one.png", {0.095, 0.07, 0.9, 0.9125}},
    {"assets/images/kundali_two.png", {0.083, 0.101, 0.889, 0.883}},
    {"assets/images/kundali_three.png", {0.023, 0.024, 0.975, 0.975}},
}};

// The square's fractions of a background; the whole image for any other path.
Rect chartSquareFractions(std::string_view assetPath);

// The chart drawn over a background at some paint size: its inner square in
// pixels and the pixel cells of its houses.
class NorthIndianChartGeometry {
 public:
  explicit NorthIndianChartGeometry(Rect square) : square_(square) {}

  // The asset's fraction rectangle scaled by the size.
  static NorthIndianChartGeometry forAsset(std::string_view assetPath, Size size);

  const Rect& square() const { return square_; }

  // The cell of a house (1..12) in pixels. A line height that is absent or
  // not positive counts as 0.075 of half the square's width; a positive one
  // is normalised by half the width (also where the square is not square).
  ChartCellLayout cell(int house, std::optional<double> lineHeight = std::nullopt) const;

  // A normalised point in pixels of the square.
  Point toPixels(const Point& normalised) const;

 private:
  Rect square_;
};

}  // namespace tarvano::drawing
