#pragma once

#include <string>
#include <string_view>
#include <vector>

// KP (Krishnamurti) star, sub and sub-sub lords by exact division of the
// circle: 27 nakshatras of 40/3 degrees, each split into nine subs whose
// spans are proportional to the Vimshottari years, starting with the star
// lord's own sub.
namespace tarvano::utils {

struct KpLords {
  int nakshatraIndex = 0;  // 0 (Ashwini) .. 26 (Revati)
  std::string nakshatraLord;
  int pada = 1;  // 1..4, exact quarters of 10/3 degrees
  std::string subLord;
  std::string subSubLord;
};

struct KpSubdivision {
  std::string planet;
  double start = 0.0;  // degrees from the beginning of the divided arc
  double span = 0.0;   // degrees
};

// Any real longitude (reduced into [0, 360) first). Throws std::domain_error
// for a value that is not a finite number.
KpLords kpLordsAt(double longitude);

// The subdivision of lord's arc (span degrees) that holds offset; the last one
// for an offset at or beyond the end; the whole arc for a lord outside the
// dasha sequence.
KpSubdivision kpSubdivisionAt(std::string_view lord, double offset, double span);

// Nine subdivisions of span degrees starting with lord's own, or an empty list
// for a lord outside the dasha sequence.
std::vector<KpSubdivision> kpSubdivisions(std::string_view lord, double span);

// The 27 star lords, Ashwini first: the dasha sequence three times over.
std::vector<std::string> kpNakshatraLords();

}  // namespace tarvano::utils
