#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvano::utils {

// A stored position ("d:m:s" within the sign, as Helpers::decimalDegreeToDMS
// writes it) as the screens and documents show it: each of the three parts
// with at least two digits ("22:2:59" -> "22:02:59", "8:6:4" -> "08:06:04").
// Any other text (a dash, a value of another form) comes back unchanged.
std::string paddedDMS(std::string_view position);
// The same of a position that may be absent.
std::optional<std::string> shownPosition(const std::optional<std::string>& position);

}  // namespace tarvano::utils
