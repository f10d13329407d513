#include "utils/kp_lords.h"

#include <algorithm>
#include <cmath>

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

std::vector<KpSubdivision> kpSubdivisions(std::string_view lord, double span) {
  const std::optional<int> first = detail::dashaPosition(lord);
  if (!first) return {};
  std::vector<KpSubdivision> subs;
  subs.reserve(9);
  int years = 0;
  double boundary = 0.0;
  for (int i = 0; i < 9; ++i) {
    const int pos = (*first + i) % 9;
    years += yearsOfDashaInSequence[pos];
    // Each boundary is computed from the running total, not by adding spans,
    // so the last one equals the whole span.
    const double next = years * span / kTotalYears;
    subs.push_back({std::string(planetsInDashaSequence[pos]), boundary, next - boundary});
    boundary = next;
  }
  return subs;
}

KpSubdivision kpSubdivisionAt(std::string_view lord, double offset, double span) {
  std::vector<KpSubdivision> subs = kpSubdivisions(lord, span);
  if (subs.empty()) return {std::string(lord), 0.0, span};
  for (KpSubdivision& s : subs) {
    if (offset < s.start + s.span) return std::move(s);
  }
  return std::move(subs.back());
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
