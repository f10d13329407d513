#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/yoga/domain/yoga_types.h"
#include "features/yoga/rules/raja_dhana_yogas.h"

// The other auspicious, exchange and challenging yogas.
namespace tarvano::yoga {

// Each built on first use, in catalogue order.
const YogaDefinitionList& kOtherAuspiciousYogas();  // 10, group auspicious
const YogaDefinitionList& kParivartanaYogas();      // 3, group parivartana
const YogaDefinitionList& kChallengingYogas();      // 9, group challenging

// Of Jupiter, Venus, Mercury and the Moon (in that order), those in the house
// that are benefic.
std::vector<std::string> _beneficsIn(const YogaChartView& view, int house);
// Of the nine grahas in graha order, those in the house that are not benefic.
std::vector<std::string> _maleficsIn(const YogaChartView& view, int house);
// Strong by dignity, or in a kendra or a trikona.
bool _strong(const YogaChartView& view, const std::string& graha);

struct Exchange {
  std::string planetA;
  std::string planetB;
  int houseA = 0;
  int houseB = 0;
};

// The exchanges among the seven planets, pairs in graha order with A before B.
std::vector<Exchange> _exchanges(const YogaChartView& view);

// "Rahu" when the graha shares its sign with Rahu, else "Ketu" when with
// Ketu, else none.
std::optional<std::string> _nodeWith(const YogaChartView& view, const std::string& graha);

}  // namespace tarvano::yoga
