#pragma once

#include <cstdint>
#include <vector>

#include "models/kundali_model.h"

// Sizes and small rules of the chart views that do not need a painter.
namespace tarvano::drawing {

// North Indian chart: label font size for a chart side (side x 0.034 within
// [9.5, 12]) and the line height handed to the geometry (label size + 6).
double kundaliLabelSize(double side);
double kundaliLineHeightFor(double side);

// Re-rooting: the offset after a tap on displayed house (1..12) of a chart
// shown at `offset`, so the tapped house becomes house 1 (0..11).
int ascendantOffsetAfterTap(int house, int offset);
// The number a body's stored house (1..12) reads as in a chart re-rooted
// by `offset`: counted from the house that became the first.
int houseAfterRerooting(int house, int offset);

// The first body named "Sun" in the house lists (houses in order), or null.
models::PlanetsPtr findSun(const models::HouseLists& houses);

// Sudarshan chakra painting for a square of `side` pixels.
struct SudarshanMetrics {
  double strokeWidth = 0;  // 0.0035 x side within [0.8, 2.0]
  double baseFont = 0;     // 0.02 x side within [6.5, 14]
  // Label font of ring 0..2: base scaled by the ring's band against 0.3 of
  // half the side, within [0.75, 1].
  double ringFont(int ring) const { return ringFonts[static_cast<std::size_t>(ring)]; }
  double ringFonts[3] = {0, 0, 0};

  static SudarshanMetrics forSide(double side);
};

}  // namespace tarvano::drawing
