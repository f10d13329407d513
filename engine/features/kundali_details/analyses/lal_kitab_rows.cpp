/*
 * Turns a Lal Kitab chart into display data: one table row per planet, the house signs, the
 * planets of each house and a line naming the empty houses. The row and house builders both walk
 * the chart's planets, while the empty houses come ready from the chart. Nothing is kept between
 * calls, and each result is built anew.
 */
#include "features/kundali_details/analyses/lal_kitab_rows.h"

#include "features/lal_kitab/lal_kitab_chart.h"
#include "utils/ac_helpers.h"
#include "utils/name_translation.h"

namespace tarvano::kundali_details {

std::vector<LalKitabRow> lalKitabRows(const lal_kitab::LalKitabChart& chart, const utils::TranslateFn& translate,
                                      std::string_view ownHouseMark) {
  std::vector<LalKitabRow> rows;
  for (const lal_kitab::LalKitabPlanet& p : chart.planets()) {
    LalKitabRow row;
    row.planet = utils::withRetrogradeMark(translate(p.name), p.retrograde, translate);
    row.house = std::to_string(p.house);
    row.lalKitabSign = translate(p.lalKitabSign);
    row.actualSign = translate(p.actualSign);
    row.inFixedHouse = p.fixedHouse == p.house;
    // The mark follows the fixed house number, not the occupied one: house 4 with fixed house 4
    // gives "4 ✓" under the screen mark, while house 7 with fixed house 4 gives a bare "4".
    row.fixedHouse = std::to_string(p.fixedHouse) + std::string(row.inFixedHouse ? ownHouseMark : "");
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::int64_t> lalKitabSigns() {
  std::vector<std::int64_t> signs;
  for (const int sign : utils::ACHelpers::generatePersonalAstrologyHouseNumbers(1)) signs.push_back(sign);
  return signs;
}

models::HouseLists lalKitabHouses(const lal_kitab::LalKitabChart& chart) {
  std::vector<models::PlanetsList> houses(12);
  for (const lal_kitab::LalKitabPlanet& p : chart.planets()) {
    // House 12 lands at index 11. A planet with a house outside 1 to 12, or without a source
    // record, is left out here though it still has its table row.
    if (p.house >= 1 && p.house <= 12 && p.source) houses[static_cast<std::size_t>(p.house - 1)].push_back(p.source);
  }
  models::HouseLists out;
  for (models::PlanetsList& house : houses) out.push_back(std::make_shared<const models::PlanetsList>(std::move(house)));
  return out;
}

std::string lalKitabEmptyHousesLine(const lal_kitab::LalKitabChart& chart, const utils::TranslateFn& translate) {
  const std::vector<int> empty = chart.emptyHouses();
  if (empty.empty()) return {};
  std::string line = translate("lal_kitab_empty_houses") + ": ";
  for (std::size_t i = 0; i < empty.size(); ++i) line += (i ? ", " : "") + std::to_string(empty[i]);
  return line;
}

}  // namespace tarvano::kundali_details
