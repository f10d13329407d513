#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarvano::muhurta {

// In declaration order; screens pick colours and icons by it.
enum class AuspiciousDayCategory {
  panchang,  // follows from the tithi alone, or the intercalary-month notice
  combo,     // a tithi or nakshatra falling on a given weekday
  festival,  // a lunar festival of the year
  jayanti,   // a birth or appearance anniversary
};

// A named observance of one civil date. The name is also the key of the
// day's entry in the pooja catalogue, so it is reproduced exactly.
struct AuspiciousDay {
  std::string name;
  AuspiciousDayCategory category = AuspiciousDayCategory::panchang;
  std::string subtitle;  // one line, possibly empty

  bool operator==(const AuspiciousDay&) const = default;
};

// 0 is shown first: festival 0, jayanti 1, combo 2, panchang 3.
int rank(AuspiciousDayCategory category);

// The same entries, stably sorted by their category's rank.
std::vector<AuspiciousDay> rankedAuspiciousDays(const std::vector<AuspiciousDay>& days);

// The category colours (ARGB) in the light or dark theme; the App passes the
// brightness in force when it reads them.
struct AuspiciousDayCategoryX {
  static std::uint32_t foreground(AuspiciousDayCategory category, bool dark);
  // Dark theme: the dark foreground at 18 % opacity.
  static std::uint32_t tintBackground(AuspiciousDayCategory category, bool dark);
};

}  // namespace tarvano::muhurta
