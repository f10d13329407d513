#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::drawing {

// One ring of the Sudarshan chakra: the sign number of each house (house 1
// first) and the abbreviations of the bodies in each house.
struct SudarshanChartData {
  std::vector<std::int64_t> signs;
  std::array<std::vector<std::string>, 12> labels;

  // signs unchanged; labels[i] the non-empty planetAbbreviation of every
  // body of houses[i] in order (none when houses has no entry i).
  static SudarshanChartData fromHouses(const models::HouseLists* houses, const models::HouseSigns* signs,
                                       const utils::TranslateFn& translate);
};

// The three rings of a chart, innermost first: from the ascendant, from the
// Moon, from the Sun.
std::array<SudarshanChartData, 3> sudarshanRingsOf(const models::KundaliModel& kundali,
                                                   const utils::TranslateFn& translate);

}  // namespace tarvano::drawing
