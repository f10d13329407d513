#include "chart/divisional_charts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

// A sign's name as the record text every divisional copy in that sign
// views ("---" outside 1..12): made once and never released, so a chart
// outliving static destruction can still read it.
const std::optional<std::string>& signTextOf(int sign) {
  static const std::array<std::optional<std::string>, 13>* const texts = [] {
    auto* table = new std::array<std::optional<std::string>, 13>;
    for (int s = 0; s <= 12; ++s) (*table)[static_cast<std::size_t>(s)] = std::string(signNameOf(s));
    return table;
  }();
  return (*texts)[static_cast<std::size_t>(sign >= 1 && sign <= 12 ? sign : 0)];
}

// Twelve house lists in one allocation, which each list shares.
using HouseBlock = std::array<PlanetsList, 12>;

models::HouseListsPtr housesOf(const std::shared_ptr<HouseBlock>& lists) {
  auto houses = std::make_shared<HouseLists>();
  houses->reserve(lists->size());
  for (const PlanetsList& list : *lists) houses->emplace_back(lists, &list);
  return houses;
}

}  // namespace

namespace {

// Twelve lists of the records from `from` on, record i in list listOf(i)
// (12 for none), each list allocated once, at its size.
template <class ListOf>
models::HouseListsPtr houseListsBy(const PlanetsList& planets, std::size_t from, ListOf&& listOf) {
  std::array<std::size_t, 13> counts{};
  for (std::size_t i = from; i < planets.size(); ++i) ++counts[listOf(i)];
  const auto lists = std::make_shared<HouseBlock>();
  for (std::size_t h = 0; h < 12; ++h) (*lists)[h].reserve(counts[h]);
  for (std::size_t i = from; i < planets.size(); ++i) {
    const std::size_t h = listOf(i);
    if (h < 12) (*lists)[h].push_back(planets[i]);
  }
  return housesOf(lists);
}

}  // namespace

models::HouseListsPtr houseListsOf(const PlanetsList& planets, std::optional<std::int64_t> PlanetsFields::*house,
                                   std::size_t from) {
  return houseListsBy(planets, from, [&](std::size_t i) -> std::size_t {
    const std::optional<std::int64_t>& h = (*planets[i]).*house;
    return h && *h >= 1 && *h <= 12 ? static_cast<std::size_t>(*h - 1) : 12;
  });
}

namespace {

models::HouseSignsPtr makeHouseSigns(int firstSign) {
  const std::vector<int> signs = utils::ACHelpers::generatePersonalAstrologyHouseNumbers(firstSign);
  return std::make_shared<const models::HouseSigns>(signs.begin(), signs.end());
}

}  // namespace

models::HouseSignsPtr houseSignsFrom(int firstSign) {
  // Every chart has some twenty of these lists and there are only twelve:
  // made once and shared, never changed (nor ever released, so a chart
  // outliving static destruction can still hold one).
  static const std::array<models::HouseSignsPtr, 12>* const shared = [] {
    auto* lists = new std::array<models::HouseSignsPtr, 12>;
    for (int sign = 1; sign <= 12; ++sign) (*lists)[static_cast<std::size_t>(sign - 1)] = makeHouseSigns(sign);
    return lists;
  }();
  if (firstSign >= 1 && firstSign <= 12) return (*shared)[static_cast<std::size_t>(firstSign - 1)];
  return makeHouseSigns(firstSign);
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
      // A whole number: its remainder in integers is the one fmod gives.
      if (std::fabs(parts) < 1e15) return positiveMod(static_cast<int>(static_cast<long long>(parts) % 12), 12) + 1;
      return static_cast<int>(positiveMod(parts, 12.0)) + 1;
    }
    default:
      throw std::invalid_argument("No divisional chart D" + std::to_string(division));
  }
}

std::vector<DivisionInput> divisionInputsOf(const PlanetsList& ascendantPlanets) {
  std::vector<DivisionInput> inputs;
  inputs.reserve(ascendantPlanets.size());
  for (const PlanetsPtr& p : ascendantPlanets) {
    inputs.push_back({signOf(*p), positionInSignOf(*p), *p->rawPosition});
    // Refused here rather than by the first division that reads the whole
    // longitude, so that a chart fails before any division is made.
    if (!std::isfinite(inputs.back().longitude))
      throw std::invalid_argument("divisional chart: a longitude is not a number");
  }
  return inputs;
}

DivisionResult divisionalChart(int division, const PlanetsList& ascendantPlanets) {
  return divisionalChart(division, ascendantPlanets, divisionInputsOf(ascendantPlanets));
}

DivisionResult divisionalChart(int division, const PlanetsList& ascendantPlanets,
                               const std::vector<DivisionInput>& inputs) {
  // A chart's thirteen placements stay on the stack.
  const std::size_t n = ascendantPlanets.size();
  std::array<Planets::Placement, 16> onStack;
  std::vector<Planets::Placement> onHeap(n > onStack.size() ? n : 0);
  const std::span<Planets::Placement> placements =
      n > onStack.size() ? std::span<Planets::Placement>(onHeap) : std::span<Planets::Placement>(onStack).first(n);
  int firstSign = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const DivisionInput& in = inputs.at(i);
    const int d = DChartHelpers::divisionalSign(division, in.sign, in.positionInSign, in.longitude);
    if (i == 0) firstSign = d;
    placements[i] = {d, &signTextOf(d), wholeSignHouse(d, firstSign)};
  }
  const auto copies = std::make_shared<const PlanetsList>(Planets::withSigns(ascendantPlanets, placements));
  DivisionResult result;
  // The houses as placed (always 1 to 12), not read back from the copies.
  result.housesWithPlanets = houseListsBy(
      *copies, 0, [&](std::size_t i) { return static_cast<std::size_t>(placements[i].houseNumber - 1); });
  result.houseNumber = houseSignsFrom(firstSign);
  result.dplanets = std::move(copies);
  return result;
}

namespace {

// A position's "d:m:s" as decimal degrees. The kernel writes whole numbers,
// read here directly; any other text goes to the general reader, which
// gives the same value for whole numbers.
double degreesOfPositionText(std::string_view text) {
  std::array<unsigned, 3> parts{};
  const char* at = text.data();
  const char* const end = at + text.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const char* const stop = std::find(at, end, ':');
    const auto [read, error] = std::from_chars(at, stop, parts[i]);
    if (at == stop || error != std::errc() || read != stop || (i < 2 && stop == end)) {
      return utils::Helpers::DMS2DecimalDegree(text);
    }
    at = stop == end ? end : stop + 1;
  }
  const double d = parts[0], m = parts[1], s = parts[2];
  return d + m / 60 + s / 3600;
}

}  // namespace

HoraChart horaChart(const PlanetsList& ascendantPlanets) {
  PlanetsList sunGroup;
  PlanetsList moonGroup;
  sunGroup.reserve(ascendantPlanets.size());
  moonGroup.reserve(ascendantPlanets.size());
  bool ascendantInSunsHora = false;
  for (std::size_t i = 0; i < ascendantPlanets.size(); ++i) {
    const PlanetsPtr& p = ascendantPlanets[i];
    const std::string_view name = p->name ? std::string_view(*p->name) : std::string_view();
    if (name == "Uranus" || name == "Neptune" || name == "Pluto") continue;
    // The hora reads the position back from its text, as shown.
    const double m = degreesOfPositionText(p->position ? std::string_view(*p->position) : std::string_view());
    const bool odd = signOf(*p) % 2 == 1;
    const bool sunsHora = odd ? m <= 15.0 : m > 15.0;
    if (i == 0) ascendantInSunsHora = sunsHora;
    (sunsHora ? sunGroup : moonGroup).push_back(p);
  }

  auto planets = std::make_shared<PlanetsList>();
  planets->reserve(sunGroup.size() + moonGroup.size());
  planets->insert(planets->end(), sunGroup.begin(), sunGroup.end());
  planets->insert(planets->end(), moonGroup.begin(), moonGroup.end());

  const auto lists = std::make_shared<HouseBlock>();
  (*lists)[0] = std::move(ascendantInSunsHora ? sunGroup : moonGroup);
  (*lists)[1] = std::move(ascendantInSunsHora ? moonGroup : sunGroup);

  HoraChart chart;
  chart.houses = housesOf(lists);
  chart.houseNumbers = houseSignsFrom(ascendantInSunsHora ? 5 : 4);
  chart.planets = std::move(planets);
  return chart;
}

}  // namespace tarvano::chart
