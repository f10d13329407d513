/*
 * Gives each category of auspicious day its display order and its colours. Both come from constant
 * tables indexed by the enum's numeric value, so the rows must stay in the enum's declaration
 * order. The sort and the colour getters are plain lookups with no state.
 */
#include "features/muhurta/auspicious_day.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tarvano::muhurta {

namespace {

struct Colours {
  std::uint32_t lightForeground, darkForeground, lightTint;
};
// By category, in declaration order.
constexpr std::array<Colours, 4> kColours = {{
    {0xFF3F6E2F, 0xFF9CCB86, 0xFFE6F1E1},
    {0xFFB0641A, 0xFFE3A85E, 0xFFFFEBD0},
    {0xFFB83A6D, 0xFFEA7FA8, 0xFFFBD7E3},
    {0xFF5B4DB0, 0xFFA99BE8, 0xFFE2DCF2},
}};
constexpr std::array<int, 4> kRanks = {3, 2, 0, 1};

std::size_t index(AuspiciousDayCategory c) { return static_cast<std::size_t>(c); }

}  // namespace

int rank(AuspiciousDayCategory category) { return kRanks[index(category)]; }

std::vector<AuspiciousDay> rankedAuspiciousDays(const std::vector<AuspiciousDay>& days) {
  std::vector<AuspiciousDay> ranked = days;
  // Stability matters: entries of equal rank keep the order in which they came in.
  std::stable_sort(ranked.begin(), ranked.end(), [](const AuspiciousDay& a, const AuspiciousDay& b) {
    return rank(a.category) < rank(b.category);
  });
  return ranked;
}

std::uint32_t AuspiciousDayCategoryX::foreground(AuspiciousDayCategory category, bool dark) {
  const Colours& c = kColours[index(category)];
  return dark ? c.darkForeground : c.lightForeground;
}

std::uint32_t AuspiciousDayCategoryX::tintBackground(AuspiciousDayCategory category, bool dark) {
  const Colours& c = kColours[index(category)];
  if (!dark) return c.lightTint;
  // 18 % of full alpha (46 of 255), rounded to the nearest step.
  const auto alpha = static_cast<std::uint32_t>(std::lround(0.18 * 255));
  // The foreground's own alpha byte is masked off before the new one is set: for festival,
  // 0xFFEA7FA8 becomes 0x2EEA7FA8.
  return (alpha << 24) | (c.darkForeground & 0x00FFFFFFu);
}

}  // namespace tarvano::muhurta
