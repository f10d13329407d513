/*
 * Maps longitudes to signs and signs to houses, with signs numbered from 1 and shifted to 0 only
 * for the modulo and the name table.
 */
#include "chart/chart_math.h"

#include <array>
#include <cmath>

#include "utils/helpers.h"

namespace tarvano::chart {

namespace {

constexpr std::array<std::string_view, 12> kSignNames = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                         "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

}  // namespace

int signNumberOf(double longitude) {
  // Written as a negated range so that NaN, which fails both comparisons, also gives 0.
  if (!(longitude >= 0.0 && longitude < 360.0)) return 0;
  const int k = static_cast<int>(longitude / 30.0) + 1;
  // Division can round a value just below a boundary up to it.
  if (longitude < 30.0 * (k - 1)) return k - 1;
  return k > 12 ? 12 : k;
}

std::string_view signNameOf(int signNumber) {
  if (signNumber < 1 || signNumber > 12) return "---";
  return kSignNames[static_cast<std::size_t>(signNumber - 1)];
}

// Sign 2 from reference 11 gives -9, which folds to 3, so house 4.
int wholeSignHouse(int sign, int reference) { return positiveMod(sign - reference, 12) + 1; }

int wrapSign(int sign) { return positiveMod(sign - 1, 12) + 1; }

std::string positionText(double longitude) { return utils::Helpers::decimalDegreeToDMS(positiveMod(longitude, 30.0)); }

}  // namespace tarvano::chart
