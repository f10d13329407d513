/*
 * Reads the lagna and Moon signs from a chart's planet rows and looks up their lucky days, colours
 * and gems. The first row is taken as the lagna, while the Moon is found by name. Both sign
 * numbers must pass signNumber before pick uses them as indices.
 */
#include "utils/lucky_attributes.h"

#include <array>
#include <string_view>

#include "models/kundali_model.h"
#include "utils/constants.h"

namespace tarvano::utils {

namespace {

// Both signs must be 1..12, as they index the table less one. Texts are compared, not signs: Aries
// (1) and Scorpio (8) share "Tuesday", which is listed once.
std::vector<std::string> pick(const std::array<std::string_view, 12>& table, int lagnaSign, int moonSign) {
  std::vector<std::string> out{std::string(table[lagnaSign - 1])};
  if (table[moonSign - 1] != table[lagnaSign - 1]) out.emplace_back(table[moonSign - 1]);
  return out;
}

std::optional<int> signNumber(const models::Planets& row) {
  if (!row.zodiacNumber || *row.zodiacNumber < 1 || *row.zodiacNumber > 12) return std::nullopt;
  return static_cast<int>(*row.zodiacNumber);
}

}  // namespace

std::optional<LuckyAttributes> LuckyAttributes::forKundali(const models::KundaliModel& chart) {
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return std::nullopt;
  const models::PlanetsList& rows = *chart.ascendantPlanets;
  if (!rows.front()) return std::nullopt;
  const models::Planets& lagna = *rows.front();
  // Starts at the lagna, which stands if the loop finds no Moon.
  const models::Planets* moon = &lagna;
  for (const models::PlanetsPtr& r : rows) {
    if (r && r->name == "Moon") {
      moon = r.get();
      break;
    }
  }
  const std::optional<int> lagnaSign = signNumber(lagna), moonSign = signNumber(*moon);
  if (!lagnaSign || !moonSign) return std::nullopt;
  return LuckyAttributes{lagna.zodiacSign.value_or("---"), moon->zodiacSign.value_or("---"),
                         pick(luckyDays, *lagnaSign, *moonSign), pick(luckyColors, *lagnaSign, *moonSign),
                         pick(luckyGems, *lagnaSign, *moonSign)};
}

}  // namespace tarvano::utils
