/*
 * Turns a division number into the holders of that chart, so that code looping over the divisions
 * can publish without naming the members. The result holds references into the ChartStateHolders
 * object it was asked of, so writing through it changes that object, which must outlive it. The
 * reset of the planets' controller also lives here and ignores the list it is given.
 */
#include "chart/chart_state_holders.h"

#include <stdexcept>

namespace tarvano::chart {

void PlanetsProvider::updatePlanetsList(const models::PlanetsListPtr&) { state_ = PlanetsController(); }

DivisionalHolders ChartStateHolders::divisional(int division) {
  // Each case must name three holders of one chart. Their types differ, so a wrong order does not
  // compile, but a d4 holder among d5 ones would. The hora chart has no case: 2 throws, and
  // createHoraKundali writes its holders directly.
  switch (division) {
    case 3:
      return {drekkanHouseNumberProvider, drekkanaKundaliHouseProvider, d3PlanetsProvider};
    case 4:
      return {d4HouseNumberProvider, d4KundaliHouseProvider, d4PlanetsProvider};
    case 5:
      return {d5HouseNumberProvider, d5KundaliHouseProvider, d5PlanetsProvider};
    case 6:
      return {d6HouseNumberProvider, d6KundaliHouseProvider, d6PlanetsProvider};
    case 7:
      return {d7HouseNumberProvider, d7KundaliHouseProvider, d7PlanetsProvider};
    case 8:
      return {d8HouseNumberProvider, d8KundaliHouseProvider, d8PlanetsProvider};
    case 9:
      return {d9HouseNumberProvider, d9KundaliHouseProvider, d9PlanetsProvider};
    case 10:
      return {d10HouseNumberProvider, d10KundaliHouseProvider, d10PlanetsProvider};
    case 11:
      return {d11HouseNumberProvider, d11KundaliHouseProvider, d11PlanetsProvider};
    case 12:
      return {d12HouseNumberProvider, d12KundaliHouseProvider, d12PlanetsProvider};
    case 16:
      return {d16HouseNumberProvider, d16KundaliHouseProvider, d16PlanetsProvider};
    case 20:
      return {d20HouseNumberProvider, d20KundaliHouseProvider, d20PlanetsProvider};
    case 24:
      return {d24HouseNumberProvider, d24KundaliHouseProvider, d24PlanetsProvider};
    case 30:
      return {d30HouseNumberProvider, d30KundaliHouseProvider, d30PlanetsProvider};
    case 40:
      return {d40HouseNumberProvider, d40KundaliHouseProvider, d40PlanetsProvider};
    case 60:
      return {d60HouseNumberProvider, d60KundaliHouseProvider, d60PlanetsProvider};
    default:
      throw std::invalid_argument("No divisional chart D" + std::to_string(division));
  }
}

}  // namespace tarvano::chart
