#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "utils/translate_fn.h"

namespace tarvano::aspects {
class CuspAspectTable;
}
namespace tarvano::models {
class KundaliModel;
}

// What the aspects section shows: the graha-by-cusp grids and the legend of
// the aspect kinds.
namespace tarvano::kundali_details {

// Sidereal longitude of every record of the ascendant chart with a name and
// a longitude.
std::map<std::string, double> aspectLongitudes(const models::KundaliModel& chart);

// Degrees and minutes of a longitude: the first six characters of
// CuspAspectTable::formatDms ("000-00" for 359.99999); "---" for a value
// that is not a number.
std::string aspectDegreesMinutes(double longitude);

struct AspectCell {
  bool present = false;  // false: the faint "—"
  std::string label;     // the kind's short label
  std::string strength;  // weight x (1 - deviation / orb), two decimals
  bool strong = false;   // the kind weighs 3 or more: drawn in the accent colour
};

struct AspectGridRow {
  std::string planet;     // translated
  std::string longitude;  // degrees and minutes
  std::array<AspectCell, 12> cells;  // cusp 1 first
};

struct AspectGrid {
  std::vector<std::string> cuspLongitudes;  // degrees and minutes, cusp 1 first
  // Sun .. Ketu, those the table holds.
  std::vector<AspectGridRow> rows;
  bool hasAspects = false;  // false: the grid gives way to "aspects_none"
};

AspectGrid aspectGrid(const aspects::CuspAspectTable& table, const utils::TranslateFn& translate);

struct AspectLegendRow {
  std::string kind;    // "CONJ · Conjunction"
  std::string angle;   // "0°"
  std::string orb;     // "15°"
  std::string weight;  // "10"
};

// The ten kinds in their order.
std::vector<AspectLegendRow> aspectLegendRows();

}  // namespace tarvano::kundali_details
