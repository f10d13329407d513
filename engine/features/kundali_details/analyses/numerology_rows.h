#pragma once

#include <string>
#include <vector>

#include "utils/translate_fn.h"

namespace tarvano::utils {
struct NumberProfile;
}

// Texts of the numerology and planetary friendship sections.
namespace tarvano::kundali_details {

// The profile's favourable dates joined by ", ".
std::string favourableDatesText(const utils::NumberProfile& profile);

// The natural friendship grid, ten rows of ten texts, every text translated
// (the header row and column hold the grahas and "---").
std::vector<std::vector<std::string>> maitriRows(const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
