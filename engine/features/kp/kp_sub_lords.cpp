/*
 * Resolves a longitude to its KP lords and builds the cusp and ruling-planet results from that one
 * step. resolve reduces the longitude, reads the sign lord from a local table and takes the star,
 * sub and sub-sub lords and the nakshatra from shared helpers. Nothing is kept between calls.
 */
#include "features/kp/kp_sub_lords.h"

#include <array>
#include <cmath>
#include <string_view>

#include "text/number_text.h"
#include "utils/ac_helpers.h"
#include "utils/kp_lords.h"

namespace tarvano::kp {

namespace {

constexpr std::array<std::string_view, 12> kSignLords = {"Mars",    "Venus",  "Mercury", "Moon",
                                                         "Sun",     "Mercury", "Venus",  "Mars",
                                                         "Jupiter", "Saturn", "Saturn", "Jupiter"};

// Monday = 1 .. Sunday = 7.
constexpr std::array<std::string_view, 7> kWeekdayLords = {"Moon", "Mars", "Mercury", "Jupiter",
                                                           "Venus", "Saturn", "Sun"};

constexpr std::string_view kNone = "---";

// An infinite or NaN input comes out as NaN, because fmod yields NaN and both comparisons are then
// false. resolve relies on this when it tests the reduced value.
double reduce(double longitude) {
  double r = std::fmod(longitude, 360.0);
  if (r < 0) r += 360.0;
  // A tiny negative remainder can round up to 360 itself, which is 0.
  if (r >= 360.0) r = 0.0;
  return r;
}

}  // namespace

std::string KpLords::toString() const {
  return text::toStringAsFixed(longitude, 4) + " " + nakshatra + " " + signLord + "/" + starLord + "/" + subLord +
         "/" + subSubLord;
}

KpLords KpSubLords::resolve(double longitude) {
  KpLords lords;
  lords.longitude = reduce(longitude);
  // Has to precede the cast to an index below, which is undefined for NaN.
  if (!std::isfinite(lords.longitude)) {
    // Nothing to divide: every lord is unknown.
    lords.signLord = kNone;
    lords.starLord = kNone;
    lords.subLord = kNone;
    lords.subSubLord = kNone;
    return lords;
  }
  // Longitude 95.5 gives index 3, the Moon.
  const auto sign = static_cast<std::size_t>(lords.longitude / 30.0);
  lords.signLord = std::string(sign < kSignLords.size() ? kSignLords[sign] : kNone);
  utils::KpLords kp = utils::kpLordsAt(lords.longitude);
  lords.starLord = std::move(kp.nakshatraLord);
  lords.subLord = std::move(kp.subLord);
  lords.subSubLord = std::move(kp.subSubLord);
  // Without a result from the lookup the nakshatra stays empty rather than becoming "---".
  if (auto nak = utils::ACHelpers::_staticGetNakshatra(lords.longitude)) lords.nakshatra = std::move(nak->nakshatra);
  return lords;
}

std::vector<KpCusp> KpSubLords::cuspalPositions(const std::vector<double>& cuspLongitudes) {
  if (cuspLongitudes.size() != 12) return {};
  std::vector<KpCusp> cusps;
  cusps.reserve(12);
  for (int house = 1; house <= 12; ++house) {
    cusps.push_back(KpCusp{house, resolve(cuspLongitudes[static_cast<std::size_t>(house - 1)])});
  }
  return cusps;
}

RulingPlanets KpSubLords::rulingPlanets(int weekday, double ascendantLongitude, double moonLongitude) {
  // The ascendant and Moon are resolved independently, so a bad longitude for one leaves the
  // other's lords intact.
  return RulingPlanets{resolve(ascendantLongitude), resolve(moonLongitude), weekdayLord(weekday)};
}

std::string KpSubLords::weekdayLord(int weekday) {
  if (weekday < 1 || weekday > 7) return "Sun";
  return std::string(kWeekdayLords[static_cast<std::size_t>(weekday - 1)]);
}

}  // namespace tarvano::kp
