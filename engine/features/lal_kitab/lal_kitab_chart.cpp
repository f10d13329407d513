/*
 * Places the nine grahas of a kundali in houses counted from the ascendant's sign and pairs each
 * house with the sign of the same number. forKundali indexes the chart rows by name and then walks
 * a fixed table, so the result keeps the table's order whatever order the rows come in. The
 * queries read that finished list and rely on house staying within 1..12.
 */
#include "features/lal_kitab/lal_kitab_chart.h"

#include <array>
#include <map>
#include <string_view>

#include "models/kundali_model.h"
#include "utils/constants.h"

namespace tarvano::lal_kitab {

namespace {

struct FixedHouse {
  std::string_view graha;
  int house;
};

constexpr std::array<FixedHouse, 9> kGrahas = {{{"Sun", 1},
                                                {"Moon", 4},
                                                {"Mars", 3},
                                                {"Mercury", 7},
                                                {"Jupiter", 2},
                                                {"Venus", 7},
                                                {"Saturn", 8},
                                                {"Rahu", 12},
                                                {"Ketu", 6}}};

// Sign numbers start at 1 and the table at 0, hence the shift; the range check keeps other numbers
// from indexing outside the table.
std::string signName(std::int64_t sign) {
  if (sign < 1 || sign > 12) return "---";
  return std::string(utils::zodiacSigns[sign - 1].name);
}

}  // namespace

std::string LalKitabPlanet::toString() const {
  return name + " h" + std::to_string(house) + " (" + lalKitabSign + ", really " + actualSign + ")";
}

std::optional<LalKitabChart> LalKitabChart::forKundali(const models::KundaliModel& chart) {
  if (!chart.ascendantPlanets || chart.ascendantPlanets->empty()) return std::nullopt;
  const models::PlanetsList& rows = *chart.ascendantPlanets;
  // The ascendant is taken by position: the first row counts as the lagna whatever its name is.
  if (!rows.front() || !rows.front()->zodiacNumber) return std::nullopt;
  const std::int64_t lagna = *rows.front()->zodiacNumber;

  // std::less<> lets find take the table's string_view without building a string.
  std::map<std::string, models::PlanetsPtr, std::less<>> byName;
  for (const models::PlanetsPtr& r : rows) {
    if (r && r->name && *r->name != "Ascendant") byName[*r->name] = r;
  }

  std::vector<LalKitabPlanet> planets;
  for (const FixedHouse& g : kGrahas) {
    const auto it = byName.find(g.graha);
    if (it == byName.end() || !it->second->zodiacNumber) continue;
    const models::Planets& row = *it->second;
    const std::int64_t s = *row.zodiacNumber;
    // In C++ the remainder keeps the sign of the dividend, so 12 is added before the second % 12.
    // Lagna 10 and sign 2 give -8, then 4, so house 5.
    const int house = static_cast<int>((((s - lagna) % 12) + 12) % 12) + 1;
    planets.push_back(LalKitabPlanet{std::string(g.graha), house, signName(house), signName(s),
                                     row.isRetrograde.value_or(false), g.house, it->second});
  }
  if (planets.empty()) return std::nullopt;
  return LalKitabChart(std::move(planets));
}

std::vector<LalKitabPlanet> LalKitabChart::inHouse(int house) const {
  std::vector<LalKitabPlanet> out;
  for (const LalKitabPlanet& p : planets_) {
    if (p.house == house) out.push_back(p);
  }
  return out;
}

std::vector<int> LalKitabChart::emptyHouses() const {
  // Thirteen slots let house 12 be used as an index directly; slot 0 is never read.
  std::array<bool, 13> held{};
  for (const LalKitabPlanet& p : planets_) held[p.house] = true;
  std::vector<int> out;
  for (int h = 1; h <= 12; ++h) {
    if (!held[h]) out.push_back(h);
  }
  return out;
}

}  // namespace tarvano::lal_kitab
