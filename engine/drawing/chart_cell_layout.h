#pragma once

namespace tarvano::drawing {

// A point of a chart drawing: normalised units or pixels, y growing downward.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// A rectangle by its edges.
struct Rect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
};

// Where the planet labels and the sign number of one house go.
struct ChartCellLayout {
  Point labelCentre;         // centre of the block of labels
  double labelWidth = 0;     // width available to the labels
  double labelHeight = 0;    // height available to the labels
  Point signNumberPosition;  // centre of the sign number
};

}  // namespace tarvano::drawing
