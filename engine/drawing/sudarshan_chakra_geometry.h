#pragma once

#include <array>
#include <vector>

#include "drawing/chart_cell_layout.h"

namespace tarvano::drawing {

// One straight stroke of a drawing.
struct Segment {
  Point start;
  Point end;
};

// The Sudarshan chakra: three North Indian charts as three concentric
// squares in a square paint area of `side` pixels. Ring 0 (innermost) is the
// chart from the ascendant, ring 1 from the Moon, ring 2 (the whole area)
// from the Sun. Every ring is centred on (side / 2, side / 2).
class SudarshanChakraGeometry {
 public:
  // Half sizes of rings 0, 1, 2 as fractions of half the side.
  static constexpr std::array<double, 3> ringRatios = {0.46, 0.73, 1.0};

  explicit SudarshanChakraGeometry(double side) : side_(side) {}

  double side() const { return side_; }
  // side / 2 times the ring's ratio; ring is 0..2.
  double ringHalfSize(int ring) const;

  // The pixel cell of a house (1..12) of a ring: the house of that ring's
  // chart minus what the next inner ring covers. A line height that is not
  // positive counts as 0.075 of the ring's half size.
  ChartCellLayout cell(int ring, int house, double lineHeight) const;
  // The pixel polygon of that house of the ring: what its lines enclose.
  std::vector<Point> cellPolygon(int ring, int house) const;

  // The strokes of the drawing, 34 in all: the two diagonals of the outer
  // square (shared by every ring), then per ring its square's four sides and
  // its diamond's sides, leaving out what lies inside the next inner square.
  std::vector<Segment> segments() const;

 private:
  Point toPixels(const Point& p, double scale) const;

  double side_;
};

}  // namespace tarvano::drawing
