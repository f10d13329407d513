#pragma once

#include <functional>
#include <string>

namespace tarvano::utils {

// A translation lookup: a key (or an English text) to the text of the current
// language; by convention it answers the key itself when it has no entry.
using TranslateFn = std::function<std::string(const std::string&)>;

}  // namespace tarvano::utils
