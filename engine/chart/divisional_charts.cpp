#include "chart/divisional_charts.h"

#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "chart/chart_math.h"
#include "utils/ac_helpers.h"
#include "utils/helpers.h"

namespace tarvano::chart {

using models::HouseLists;
using models::Planets;
using models::PlanetsFields;
using models::PlanetsList;
using models::PlanetsPtr;

namespace {

int partOf(double positionInSign, double span) { return static_cast<int>(std::trunc(positionInSign / span)); }

int signOf(const Planets& p) { return static_cast<int>(p.zodiacNumber.value_or(0)); }

double positionInSignOf(const Planets& p) {
  if (!p.rawPosition) throw std::invalid_argument("divisional chart: " + p.name.value_or("a body") + " has no position");
  return positiveMod(*p.rawPosition, 30.0);
}

}  // namespace

models::HouseListsPtr houseListsOf(const PlanetsList& planets, std::optional<std::int64_t> PlanetsFields::*house,
                                   std::size_t from) {
  // The index of a record's list, or 12 for none.
  const auto listOf = [&](const Planets& p) -> std::size_t {
    const std::optional<std::int64_t>& h = p.*house;
    return h && *h >= 1 && *h <= 12 ? static_cast<std::size_t>(*h - 1) : 12;
  };
  // The twelve lists share one allocation, each list's records allocated
  // once, at its size.
  std::array<std::size_t, 13> counts{};
  for (std::size_t i = from; i < planets.size(); ++i) ++counts[listOf(*planets[i])];
  const auto lists = std::make_shared<std::array<PlanetsList, 12>>();
  for (std::size_t h = 0; h < 12; ++h) (*lists)[h].reserve(counts[h]);
  for (std::size_t i = from; i < planets.size(); ++i) {
    const std::size_t h = listOf(*planets[i]);
    if (h < 12) (*lists)[h].push_back(planets[i]);
  }
  auto result = std::make_shared<HouseLists>();
  result->reserve(12);
  for (const PlanetsList& list : *lists) result->emplace_back(lists, &list);
  return result;
}

models::HouseSignsPtr houseSignsFrom(int firstSign) {
  const std::vector<int> signs = utils::ACHelpers::generatePersonalAstrologyHouseNumbers(firstSign);
  return std::make_shared<const models::HouseSigns>(signs.begin(), signs.end());
}

int DChartHelpers::getD30Chart(int sign, double m) {
  if (sign % 2 == 1) {
    if (m < 5) return 1;
    if (m < 10) return 11;
    if (m < 18) return 9;
    if (m < 25) return 3;
    return 7;
  }
  if (m < 5) return 2;
  if (m < 12) return 6;
  if (m < 20) return 12;
  if (m < 25) return 10;
  return 8;
}

int DChartHelpers::divisionalSign(int division, int s, double m, double longitude) {
  const bool odd = s % 2 == 1;
  switch (division) {
    case 3:
      return wrapSign(s + 4 * partOf(m, 10.0));
    case 4:
      return wrapSign(s + 3 * partOf(m, 7.5));
    case 10:
      return wrapSign(odd ? s + partOf(m, 3.0) : s + 8 + partOf(m, 3.0));
    case 12:
      return wrapSign(s + partOf(m, 2.5));
    case 24: {
      int p = partOf(m, 1.25);
      if (p < 0) p = 0;
      if (p > 23) p = 23;
      return wrapSign(odd ? 5 + p : 4 + p);
    }
    case 30:
      return getD30Chart(s, m);
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 16:
    case 20:
    case 40:
    case 60: {
      if (!std::isfinite(longitude)) throw std::invalid_argument("divisional chart: a longitude is not a number");
      const double parts = std::trunc(longitude / (30.0 / division));
      return static_cast<int>(positiveMod(parts, 12.0)) + 1;
    }
    default:
      throw std::invalid_argument("No divisional chart D" + std::to_string(division));
  }
}

DivisionResult divisionalChart(int division, const PlanetsList& ascendantPlanets) {
  std::vector<Planets::Placement> placements;
  placements.reserve(ascendantPlanets.size());
  int firstSign = 0;
  for (std::size_t i = 0; i < ascendantPlanets.size(); ++i) {
    const Planets& p = *ascendantPlanets[i];
    const int d = DChartHelpers::divisionalSign(division, signOf(p), positionInSignOf(p), *p.rawPosition);
    if (i == 0) firstSign = d;
    placements.push_back({d, signNameOf(d), wholeSignHouse(d, firstSign)});
  }
  const auto copies = std::make_shared<const PlanetsList>(Planets::withSigns(ascendantPlanets, placements));
  DivisionResult result;
  result.housesWithPlanets = houseListsOf(*copies, &PlanetsFields::houseNumber);
  result.houseNumber = houseSignsFrom(firstSign);
  result.dplanets = std::move(copies);
  return result;
}

HoraChart horaChart(const PlanetsList& ascendantPlanets) {
  PlanetsList sunGroup;
  PlanetsList moonGroup;
  bool ascendantInSunsHora = false;
  for (std::size_t i = 0; i < ascendantPlanets.size(); ++i) {
    const PlanetsPtr& p = ascendantPlanets[i];
    const std::string name = p->name.value_or("");
    if (name == "Uranus" || name == "Neptune" || name == "Pluto") continue;
    // The hora reads the position back from its text, as shown.
    const double m = utils::Helpers::DMS2DecimalDegree(p->position.value_or(""));
    const bool odd = signOf(*p) % 2 == 1;
    const bool sunsHora = odd ? m <= 15.0 : m > 15.0;
    if (i == 0) ascendantInSunsHora = sunsHora;
    (sunsHora ? sunGroup : moonGroup).push_back(p);
  }

  auto houses = std::make_shared<HouseLists>();
  houses->reserve(12);
  const PlanetsList& first = ascendantInSunsHora ? sunGroup : moonGroup;
  const PlanetsList& second = ascendantInSunsHora ? moonGroup : sunGroup;
  houses->push_back(std::make_shared<const PlanetsList>(first));
  houses->push_back(std::make_shared<const PlanetsList>(second));
  for (int h = 3; h <= 12; ++h) houses->push_back(std::make_shared<const PlanetsList>());

  auto planets = std::make_shared<PlanetsList>(std::move(sunGroup));
  planets->insert(planets->end(), moonGroup.begin(), moonGroup.end());

  HoraChart chart;
  chart.houses = std::move(houses);
  chart.houseNumbers = houseSignsFrom(ascendantInSunsHora ? 5 : 4);
  chart.planets = std::move(planets);
  return chart;
}

}  // namespace tarvano::chart
