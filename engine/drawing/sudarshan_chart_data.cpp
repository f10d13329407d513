/*
 * Collects sign numbers and body labels per house for the three rings; absent lists, houses and
 * bodies are passed over, so a partial chart still gives three rings.
 */
#include "drawing/sudarshan_chart_data.h"

#include "utils/planet_abbreviation.h"

namespace tarvano::drawing {

SudarshanChartData SudarshanChartData::fromHouses(const models::HouseLists* houses, const models::HouseSigns* signs,
                                                  const utils::TranslateFn& translate) {
  SudarshanChartData data;
  // Signs are taken before the houses are checked, so a ring without house lists still has its
  // sign numbers.
  if (signs) data.signs = *signs;
  if (!houses) return data;
  for (std::size_t i = 0; i < data.labels.size() && i < houses->size(); ++i) {
    const models::PlanetsListPtr& house = (*houses)[i];
    // A null house leaves its slot empty; later houses keep their index.
    if (!house) continue;
    for (const models::PlanetsPtr& planet : *house) {
      if (!planet) continue;
      std::string label = utils::planetAbbreviation(planet->name.value_or(""), translate);
      if (!label.empty()) data.labels[i].push_back(std::move(label));
    }
  }
  return data;
}

std::array<SudarshanChartData, 3> sudarshanRingsOf(const models::KundaliModel& kundali,
                                                   const utils::TranslateFn& translate) {
  // The array index is the ring number that SudarshanChakraGeometry takes.
  return {SudarshanChartData::fromHouses(kundali.ascedantHouses.get(), kundali.ascendantHouseNumbers.get(), translate),
          SudarshanChartData::fromHouses(kundali.chandraHouses.get(), kundali.moonHouseNumbers.get(), translate),
          SudarshanChartData::fromHouses(kundali.sunHouses.get(), kundali.sunHouseNumbers.get(), translate)};
}

}  // namespace tarvano::drawing
