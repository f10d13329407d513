/*
 * Works out the lunar day, karana, yoga and moon phase of a moment from two longitudes.
 * chartPanchang runs the whole chain: the elongation feeds the tithi, karana, phase and paksha,
 * while the yoga takes the sum of the longitudes instead. Nothing is kept between calls, and a
 * non-finite longitude ends the call with an exception before a record is made.
 */
#include "chart/panchang_repo.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "chart/chart_math.h"
#include "utils/ac_helpers.h"
#include "utils/constants.h"

namespace tarvano::chart {

namespace {

constexpr std::array<std::string_view, 14> kTithiNames = {
    "Pratipada", "Dwitiya", "Tritiya",  "Chaturthi", "Panchami", "Shashthi",   "Saptami",
    "Ashtami",   "Navami",  "Dashami",  "Ekadashi",  "Dwadashi", "Trayodashi", "Chaturdashi"};

// 13 degrees 20 minutes, written as the double it is computed with.
constexpr double kYogaSpan = 13.333333333333334;

// Turning a non-finite angle into a tithi or yoga number would be undefined.
void requireFinite(double moonLongitude, double sunLongitude) {
  if (!std::isfinite(moonLongitude) || !std::isfinite(sunLongitude))
    throw std::domain_error("panchang: the Moon's or the Sun's longitude is not a finite number");
}

}  // namespace

double PanchangRepo::elongation(double moonLongitude, double sunLongitude) {
  requireFinite(moonLongitude, sunLongitude);
  return mod360(moonLongitude - sunLongitude);
}

Tithi PanchangRepo::calculateTithi(double moonLongitude, double sunLongitude) {
  const double e = elongation(moonLongitude, sunLongitude);
  Tithi t;
  // Moon 10 and Sun 350 differ by -340, which wraps to 20: floor(20 / 12) + 1 gives tithi 2, with
  // 8 of its 12 degrees gone, about 66.7 percent.
  t.tithi = static_cast<int>(std::floor(e / 12.0)) + 1;
  t.tithiPercentage = positiveMod(e, 12.0) / 12.0 * 100.0;
  return t;
}

// The Sun comes first here, unlike in the sibling routines. Both are doubles, so swapped arguments
// would still compile and give another karana.
std::string PanchangRepo::calculateKarana(double sunLongitude, double moonLongitude) {
  const int k = static_cast<int>(std::floor(elongation(moonLongitude, sunLongitude) / 6.0));
  switch (k) {
    case 0:
      return "Kimstughna";
    case 57:
      return "Shakuni";
    case 58:
      return "Chatushpada";
    case 59:
      return "Naga";
    default:
      // The seven names run eight times through 1..56: k = 1 and k = 8 both give index 0, k = 56
      // gives index 6.
      return std::string(utils::recurrentKaranas[static_cast<std::size_t>(positiveMod(k - 1, 7))]);
  }
}

int PanchangRepo::calculateYoga(double moonLongitude, double sunLongitude) {
  requireFinite(moonLongitude, sunLongitude);
  return static_cast<int>(std::floor(mod360(sunLongitude + moonLongitude) / kYogaSpan));
}

double PanchangRepo::getMoonPhaseAngle(double moonLongitude, double sunLongitude) {
  return elongation(moonLongitude, sunLongitude);
}

std::string PanchangRepo::tithiName(int tithi) {
  if (tithi == 15) return "Purnima";
  if (tithi == 30) return "Amavasya";
  // Folds the second half onto the first: 16 becomes 1 and 29 becomes 14, while 0 or 31 ends up
  // outside 1..14.
  const int n = tithi > 15 ? tithi - 15 : tithi;
  if (n < 1 || n > 14) return "---";
  return std::string(kTithiNames[static_cast<std::size_t>(n - 1)]);
}

std::string PanchangRepo::moonPhaseName(double e) {
  if (e < 12) return "New Moon";
  if (e < 90) return "Waxing Crescent";
  if (e < 168) return "Waxing Gibbous";
  if (e < 192) return "Full Moon";
  if (e < 270) return "Waning Gibbous";
  if (e < 348) return "Waning Crescent";
  // 348 to 360 joins 0 to 12, a window of 24 degrees around the conjunction.
  return "New Moon";
}

std::string PanchangRepo::moonPaksha(double e) { return e < 180 ? "Shukla Paksha" : "Krishna Paksha"; }

models::PanchangPtr PanchangRepo::chartPanchang(double moonLongitude, double sunLongitude) {
  const Tithi t = calculateTithi(moonLongitude, sunLongitude);
  const double e = getMoonPhaseAngle(moonLongitude, sunLongitude);
  models::PanchangFields f;
  f.tithi = t.tithi;
  f.tithiName = tithiName(t.tithi);
  f.tithiPercentage = t.tithiPercentage;
  f.karan = calculateKarana(sunLongitude, moonLongitude);
  f.yoga = utils::ACHelpers::getYogNames(calculateYoga(moonLongitude, sunLongitude));
  // Cut, not rounded: 167.9 is stored as 167, which agrees with its phase name, where 168 would
  // read as full moon.
  f.moonPhaseAngle = static_cast<std::int64_t>(std::trunc(e));
  f.moonPhase = moonPhaseName(e);
  f.moonPaksha = moonPaksha(e);
  return models::Panchang::create(std::move(f));
}

}  // namespace tarvano::chart
