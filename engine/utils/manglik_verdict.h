#pragma once

#include <string>
#include <string_view>

#include "utils/translate_fn.h"

namespace tarvano::utils {

// The English ordinal of a house: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st.
std::string manglikHouseToken(int n);

// The translated verdict template with every "{house}" replaced by the
// house's ordinal, in the translation's language when one is given (the
// ordinals "1st" .. "12th" have their own texts).
std::string fillManglikVerdict(std::string_view verdictTemplate, int house, const TranslateFn& translate = {});

}  // namespace tarvano::utils
