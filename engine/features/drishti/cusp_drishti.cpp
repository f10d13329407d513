/*
 * Matches nine grahas against twelve house cusps and keeps, for each pair, the aspect kind whose
 * exact angle lies nearest their separation. The build step walks the constant table of kinds and
 * stores each winner's kind and deviation; weights and texts are later worked out from those two
 * through the same table. Enum values serve as array indexes throughout, so the enum and both
 * constant arrays must keep one order.
 */
#include "features/drishti/cusp_drishti.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "text/number_text.h"

namespace tarvano::aspects {

namespace {

// The columns after the names are angle, orb and weight. With these orbs no two kinds' ranges
// meet, so a separation fits at most one row.
constexpr std::array<AspectKindInfo, 10> kKinds = {{
    {"CONJ", "Conjunction", 0, 15, 10},
    {"OPPN", "Opposition", 180, 15, 10},
    {"TRIN", "Trine", 120, 6, 3},
    {"SQUR", "Square", 90, 6, 3},
    {"SEXT", "Sextile", 60, 6, 3},
    {"SQQD", "Sesquiquadrate", 135, 1, 1},
    {"QCUN", "Quincunx", 150, 1, 1},
    {"SSQU", "Semi-square", 45, 1, 1},
    {"QUIN", "Quintile", 72, 1, 1},
    {"NONL", "Nonile", 40, 1, 1},
}};

constexpr std::array<std::string_view, 10> kValueNames = {"conjunction", "opposition",     "trine",    "square",
                                                          "sextile",     "sesquiquadrate", "quincunx", "semiSquare",
                                                          "quintile",    "nonile"};

constexpr std::array<std::string_view, 9> kGrahas = {"Sun",   "Moon",   "Mars", "Mercury", "Jupiter",
                                                     "Venus", "Saturn", "Rahu", "Ketu"};

}  // namespace

const AspectKindInfo& info(AspectKind kind) { return kKinds[static_cast<int>(kind)]; }
std::string_view valueName(AspectKind kind) { return kValueNames[static_cast<int>(kind)]; }
std::string toString(AspectKind kind) { return "AspectKind." + std::string(valueName(kind)); }

double CuspAspect::weight() const {
  // A trine 3 degrees off has orb 6 and weight 3, so it gives 3 * (1 - 3/6) = 1.5. No orb is 0,
  // which keeps the division defined.
  const AspectKindInfo& k = info(kind);
  return k.weight * (1 - deviation / k.orb);
}

std::string CuspAspect::toString() const {
  return planet + " " + std::string(info(kind).code) + " cusp " + std::to_string(cusp) + " (" +
         text::toStringAsFixed(deviation, 2) + ")";
}

CuspAspectTable CuspAspectTable::build(const std::vector<double>& cusps,
                                       const std::map<std::string, double>& planetLongitudes) {
  CuspAspectTable table;
  // Returning before the assignments leaves the stored inputs empty as well as the aspects.
  if (cusps.size() != 12) return table;
  table.cusps_ = cusps;
  table.planetLongitudes_ = planetLongitudes;
  for (std::string_view graha : kGrahas) {
    const auto it = planetLongitudes.find(std::string(graha));
    if (it == planetLongitudes.end()) continue;
    for (int j = 1; j <= 12; ++j) {
      // Folds the difference into the shorter arc: 350 and 10 differ by 340, which becomes 20.
      double s = std::fmod(std::fabs(it->second - cusps[j - 1]), 360.0);
      if (s > 180) s = 360 - s;
      std::optional<CuspAspect> best;
      for (std::size_t k = 0; k < kKinds.size(); ++k) {
        const double d = std::fabs(s - kKinds[k].angle);
        if (d > kKinds[k].orb || (best && best->deviation <= d)) continue;
        best = CuspAspect{std::string(graha), j, static_cast<AspectKind>(k), d};
      }
      if (best) table.aspects_.push_back(std::move(*best));
    }
  }
  return table;
}

std::string CuspAspectTable::formatDms(double longitude) {
  if (!std::isfinite(longitude)) throw std::domain_error("formatDms: longitude is not a finite number");
  double x = std::fmod(longitude, 360.0);
  if (x < 0) x += 360;
  if (x >= 360) x = 0;  // a tiny negative remainder plus 360
  int d = static_cast<int>(std::floor(x));
  const double m = (x - d) * 60;
  int mm = static_cast<int>(std::floor(m));
  // For 29.99999 the minutes come to 59 and the seconds to 59.96, which round to 60 and carry on
  // to 030-00-00.
  int ss = static_cast<int>(std::lround((m - mm) * 60));
  if (ss == 60) {
    ss = 0;
    if (++mm == 60) {
      mm = 0;
      ++d;
    }
  }
  if (d == 360) d = 0;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d-%02d-%02d", d, mm, ss);
  return buf;
}

// The result points into this table's own vector, so it must not be used after the table is gone.
const CuspAspect* CuspAspectTable::cell(std::string_view planet, int cusp) const {
  for (const CuspAspect& a : aspects_) {
    if (a.planet == planet && a.cusp == cusp) return &a;
  }
  return nullptr;
}

}  // namespace tarvano::aspects
