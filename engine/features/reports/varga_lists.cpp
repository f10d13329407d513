/*
 * Maps a divisional chart to the three chart record members that hold its houses, house signs and
 * planets.
 */
#include "features/reports/varga_lists.h"

namespace tarvano::reports {

VargaLists vargaListsOf(const models::KundaliModel& chart, Varga varga) {
  switch (varga) {
    case Varga::d1:
      return {chart.ascedantHouses, chart.ascendantHouseNumbers, chart.ascendantPlanets};
    case Varga::d4:
      return {chart.d4Houses, chart.d4HouseNumbers, chart.d4Planets};
    case Varga::d9:
      return {chart.navamsaHouses, chart.navamsaHouseNumbers, chart.d9Planets};
    case Varga::d10:
      return {chart.d10Houses, chart.d10HouseNumbers, chart.d10Planets};
    case Varga::d24:
      return {chart.d24Houses, chart.d24HouseNumbers, chart.d24Planets};
    // Leaves the switch for the final return, which also serves a value outside the enum, so each
    // path returns a set of lists.
    case Varga::d30:
      break;
  }
  return {chart.d30Houses, chart.d30HouseNumbers, chart.d30Planets};
}

}  // namespace tarvano::reports
