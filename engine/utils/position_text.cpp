/*
 * Pads the parts of a colon-separated position in one left-to-right pass, giving the input back
 * whole as soon as a part breaks the form.
 */
#include "utils/position_text.h"

namespace tarvano::utils {

std::string paddedDMS(std::string_view position) {
  std::string out;
  std::size_t from = 0;
  for (int part = 0; part < 3; ++part) {
    // The third part runs to the end of the text, so a further colon falls into it and fails the
    // checks below.
    const std::size_t colon = part < 2 ? position.find(':', from) : position.size();
    if (colon == std::string_view::npos) return std::string(position);
    const std::string_view digits = position.substr(from, colon - from);
    if (digits.empty() || digits.size() > 3) return std::string(position);
    for (const char c : digits) {
      if (c < '0' || c > '9') return std::string(position);
    }
    if (part > 0) out += ':';
    if (digits.size() == 1) out += '0';
    out += digits;
    from = colon + 1;
  }
  return out;
}

std::optional<std::string> shownPosition(const std::optional<std::string>& position) {
  if (!position) return std::nullopt;
  return paddedDMS(*position);
}

}  // namespace tarvano::utils
