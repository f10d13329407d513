#pragma once

#include <string>
#include <string_view>

#include "utils/translate_fn.h"

namespace tarvano::utils {

// The short label of a planet in chart drawings: the translation of
// "planet_abbr_<name>" when the table has one, otherwise the first two
// user-perceived characters of the translated name, upper-cased ("JU").
// A blank name gives "".
std::string planetAbbreviation(std::string_view name, const TranslateFn& translate);

}  // namespace tarvano::utils
