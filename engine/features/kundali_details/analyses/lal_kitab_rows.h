#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::lal_kitab {
class LalKitabChart;
}

// What the Lal Kitab section shows of a LalKitabChart: the chart with house
// 1 always Aries, the planet table and the empty houses.
namespace tarvano::kundali_details {

struct LalKitabRow {
  std::string planet;        // translated, " (R)" after a retrograde one
  std::string house;         // Lal Kitab house
  std::string lalKitabSign;  // translated
  std::string actualSign;    // translated
  std::string fixedHouse;    // pucca ghar, the own-house mark after it when the graha sits there
  bool inFixedHouse = false;  // the row is drawn in the accent colour
};

// The own-house marks: a tick on screen, an asterisk in the document.
inline constexpr std::string_view kScreenOwnHouseMark = " \u2713";
inline constexpr std::string_view kDocumentOwnHouseMark = " *";

// One row per Lal Kitab planet, in the chart's order.
std::vector<LalKitabRow> lalKitabRows(const lal_kitab::LalKitabChart& chart, const utils::TranslateFn& translate,
                                      std::string_view ownHouseMark = kScreenOwnHouseMark);

// Signs 1 to 12 in order: the Lal Kitab chart always starts at Aries.
std::vector<std::int64_t> lalKitabSigns();
// Twelve lists: house i holds the source records of the planets in Lal
// Kitab house i.
models::HouseLists lalKitabHouses(const lal_kitab::LalKitabChart& chart);

// "<lal_kitab_empty_houses>: 2, 5, 9"; empty when no house is empty.
std::string lalKitabEmptyHousesLine(const lal_kitab::LalKitabChart& chart, const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
