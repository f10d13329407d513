/*
 * Derives font sizes and stroke width from a chart's side, renumbers houses when a chart is
 * re-rooted, and finds the Sun among the house lists. The functions are independent and keep no
 * state.
 */
#include "drawing/chart_metrics.h"

#include <algorithm>

#include "drawing/sudarshan_chakra_geometry.h"

namespace tarvano::drawing {

double kundaliLabelSize(double side) { return std::clamp(side * 0.034, 9.5, 12.0); }

double kundaliLineHeightFor(double side) { return kundaliLabelSize(side) + 6; }

// Tapping house 4 at offset 3 gives 6. Adding 12 before the second remainder keeps a negative sum
// within 0..11.
int ascendantOffsetAfterTap(int house, int offset) { return ((house + offset - 1) % 12 + 12) % 12; }

int houseAfterRerooting(int house, int offset) {
  if (offset % 12 == 0) return house;
  // With offset 3, house 4 becomes 1 and house 2 becomes 11.
  return ((house - offset - 1) % 12 + 12) % 12 + 1;
}

models::PlanetsPtr findSun(const models::HouseLists& houses) {
  for (const models::PlanetsListPtr& house : houses) {
    if (!house) continue;
    for (const models::PlanetsPtr& planet : *house) {
      if (planet && planet->name && *planet->name == "Sun") return planet;
    }
  }
  return nullptr;
}

SudarshanMetrics SudarshanMetrics::forSide(double side) {
  SudarshanMetrics m;
  m.strokeWidth = std::clamp(0.0035 * side, 0.8, 2.0);
  m.baseFont = std::clamp(0.02 * side, 6.5, 14.0);
  const SudarshanChakraGeometry geometry(side);
  const double reference = side / 2 * 0.3;
  for (int j = 0; j < 3; ++j) {
    const double band = j == 0 ? side / 2 * 0.46 : geometry.ringHalfSize(j) - geometry.ringHalfSize(j - 1);
    // A band of 0.24 of half the side gives factor 0.8; a zero side skips the division.
    const double factor = reference > 0 ? std::clamp(band / reference, 0.75, 1.0) : 1.0;
    m.ringFonts[static_cast<std::size_t>(j)] = m.baseFont * factor;
  }
  return m;
}

}  // namespace tarvano::drawing
