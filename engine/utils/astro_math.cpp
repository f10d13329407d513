/*
 * Shared primitives for the astrology routines: wrapping a longitude into one turn, exact-name
 * lookups that answer with a table position or nothing, and a finiteness check. Run that check
 * before reduceLongitude, which turns an infinite value into NaN and passes NaN through.
 */
#include "utils/astro_math.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "utils/constants.h"

namespace tarvano::utils::detail {

double reduceLongitude(double longitude) {
  double r = std::fmod(longitude, 360.0);
  // fmod keeps the sign of its dividend, so -30 stays -30 and becomes 330 here.
  if (r < 0) r += 360.0;
  // -1e-20 + 360 is 360.0 in doubles; that point is Aries 0, not past Pisces.
  if (r >= 360.0) r = 0.0;
  return r;
}

std::optional<int> dashaPosition(std::string_view lord) {
  for (std::size_t i = 0; i < planetsInDashaSequence.size(); ++i) {
    if (planetsInDashaSequence[i] == lord) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> nakshatraIndex(std::string_view name) {
  for (std::size_t i = 0; i < nakshatraNames.size(); ++i) {
    if (nakshatraNames[i] == name) return static_cast<int>(i);
  }
  return std::nullopt;
}

void requireFinite(double value, const char* what) {
  if (!std::isfinite(value)) throw std::domain_error(std::string(what) + ": longitude is not a finite number");
}

}  // namespace tarvano::utils::detail
