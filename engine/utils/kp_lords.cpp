#include "utils/kp_lords.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "utils/astro_math.h"
#include "utils/constants.h"

namespace tarvano::utils {

namespace {

constexpr double kNakshatraSpan = 40.0 / 3.0;  // 13.333333333333334
constexpr double kPadaSpan = 10.0 / 3.0;       // 3.3333333333333335
constexpr int kTotalYears = 120;

}  // namespace

std::vector<std::string> kpNakshatraLords() {
  std::vector<std::string> lords;
  lords.reserve(27);
  for (std::size_t i = 0; i < 27; ++i) lords.emplace_back(planetsInDashaSequence[i % planetsInDashaSequence.size()]);
  return lords;
}

namespace {

// Calls visit(planet, start, span) for the nine subdivisions of lord's arc
// in order until it returns true; false for a lord outside the dasha
// sequence.
template <class Visit>
bool walkSubdivisions(std::string_view lord, double span, Visit&& visit) {
  const std::optional<int> first = detail::dashaPosition(lord);
  if (!first) return false;
  int years = 0;
  double boundary = 0.0;
  for (int i = 0; i < 9; ++i) {
    const int pos = (*first + i) % 9;
    years += yearsOfDashaInSequence[pos];
    // Each boundary is computed from the running total, not by adding spans,
    // so the last one equals the whole span.
    const double next = years * span / kTotalYears;
    if (visit(planetsInDashaSequence[pos], boundary, next - boundary)) break;
    boundary = next;
  }
  return true;
}

}  // namespace

std::vector<KpSubdivision> kpSubdivisions(std::string_view lord, double span) {
  std::vector<KpSubdivision> subs;
  subs.reserve(9);
  walkSubdivisions(lord, span, [&](std::string_view planet, double start, double width) {
    subs.push_back({std::string(planet), start, width});
    return false;
  });
  return subs;
}

KpSubdivision kpSubdivisionAt(std::string_view lord, double offset, double span) {
  // Walked without building the list: the chart asks this twice per body.
  std::string_view planet;
  double start = 0.0;
  double width = 0.0;
  const bool known = walkSubdivisions(lord, span, [&](std::string_view p, double from, double w) {
    planet = p;
    start = from;
    width = w;
    return offset < from + w;
  });
  if (!known) return {std::string(lord), 0.0, span};
  return {std::string(planet), start, width};
}

KpLords kpLordsAt(double longitude) {
  detail::requireFinite(longitude, "kpLordsAt");
  const double p = detail::reduceLongitude(longitude) * 27 / 360;
  const int n = std::clamp(static_cast<int>(std::floor(p)), 0, 26);
  const double offset = std::clamp((p - n) * kNakshatraSpan, 0.0, kNakshatraSpan);

  KpLords out;
  out.nakshatraIndex = n;
  out.nakshatraLord = std::string(planetsInDashaSequence[n % 9]);
  const KpSubdivision sub = kpSubdivisionAt(out.nakshatraLord, offset, kNakshatraSpan);
  const KpSubdivision subSub = kpSubdivisionAt(sub.planet, offset - sub.start, sub.span);
  out.pada = std::clamp(static_cast<int>(std::floor(offset / kPadaSpan)), 0, 3) + 1;
  out.subLord = sub.planet;
  out.subSubLord = subSub.planet;
  return out;
}

}  // namespace tarvano::utils
