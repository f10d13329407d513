/*
 * Scales the normalised chart geometry to each ring's half size and shifts it to the middle of the
 * paint area. Cells and cell polygons use the same inset, so labels are placed for the region that
 * is outlined. The strokes are built from the ratios directly and must keep matching those
 * regions.
 */
#include "drawing/sudarshan_chakra_geometry.h"

#include "drawing/north_indian_chart_geometry.h"

namespace tarvano::drawing {

double SudarshanChakraGeometry::ringHalfSize(int ring) const {
  // at() throws std::out_of_range for a ring outside 0..2; a negative one becomes a huge index.
  return side_ / 2 * ringRatios.at(static_cast<std::size_t>(ring));
}

Point SudarshanChakraGeometry::toPixels(const Point& p, double scale) const {
  return {p.x * scale + side_ / 2, p.y * scale + side_ / 2};
}

ChartCellLayout SudarshanChakraGeometry::cell(int ring, int house, double lineHeight) const {
  const double c = ringHalfSize(ring);
  const double inset = ring > 0 ? ringHalfSize(ring - 1) / c : 0.0;
  // The layout works in units of the half size: with side 400, ring 0 has 92, so 9.2 pixels become
  // 0.1.
  const double normalisedLine = lineHeight > 0 && c > 0 ? lineHeight / c : 0.075;
  const ChartCellLayout n = normalisedChartCell(house, normalisedLine, inset);
  return {toPixels(n.labelCentre, c), n.labelWidth * c, n.labelHeight * c, toPixels(n.signNumberPosition, c)};
}

std::vector<Point> SudarshanChakraGeometry::cellPolygon(int ring, int house) const {
  const double c = ringHalfSize(ring);
  const double inset = ring > 0 ? ringHalfSize(ring - 1) / c : 0.0;
  std::vector<Point> out;
  for (const Point& p : houseRegion(house, inset)) out.push_back(toPixels(p, c));
  return out;
}

std::vector<Segment> SudarshanChakraGeometry::segments() const {
  std::vector<Segment> out;
  out.reserve(34);
  const double r = ringHalfSize(2);
  out.push_back({toPixels({-1, -1}, r), toPixels({1, 1}, r)});
  out.push_back({toPixels({1, -1}, r), toPixels({-1, 1}, r)});

  const double c = side_ / 2;
  static constexpr std::array<Point, 4> midpoints = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};
  for (int i = 0; i < 3; ++i) {
    const double d = ringRatios[static_cast<std::size_t>(i)] * side_ / 2;
    const Point tl{c - d, c - d};
    const Point tr{c + d, c - d};
    const Point br{c + d, c + d};
    const Point bl{c - d, c + d};
    out.push_back({tl, tr});
    out.push_back({tr, br});
    out.push_back({br, bl});
    out.push_back({bl, tl});

    const double g = i > 0 ? ringRatios[static_cast<std::size_t>(i - 1)] / ringRatios[static_cast<std::size_t>(i)] : 0.0;
    for (std::size_t j = 0; j < 4; ++j) {
      const Point& m0 = midpoints[j];
      const Point& m1 = midpoints[(j + 1) % 4];
      const auto at = [&](double t) { return toPixels({m0.x + (m1.x - m0.x) * t, m0.y + (m1.y - m0.y) * t}, d); };
      // At t, one coordinate's size is t and the other's 1 - t, so the side is inside for 1 - g <
      // t < g, which needs g > 0.5. Ring 1 has g = 0.46 / 0.73, about 0.63, and keeps 0 to 0.37
      // and 0.63 to 1.
      if (g > 0.5) {
        // The middle of the side lies inside the next inner square.
        out.push_back({at(0), at(1 - g)});
        out.push_back({at(g), at(1)});
      } else {
        out.push_back({at(0), at(1)});
      }
    }
  }
  return out;
}

}  // namespace tarvano::drawing
