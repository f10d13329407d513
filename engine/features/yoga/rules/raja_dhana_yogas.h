#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "features/yoga/domain/yoga_types.h"

// The great-person, royal, reversal royal and wealth yogas.
namespace tarvano::yoga {

using YogaDefinitionList = std::vector<YogaDefinitionPtr>;

// Each built on first use, in catalogue order.
const YogaDefinitionList& kMahapurushaYogas();    // 5, group panchaMahapurusha
const YogaDefinitionList& kRajaYogas();           // 8, group raja
const YogaDefinitionList& kVipareetaRajaYogas();  // 3, group vipareetaRaja
const YogaDefinitionList& kDhanaYogas();          // 10, group dhana

// The lords of houses a and b joined by conjunction, exchange or mutual
// aspect (tried in that order); none when one planet rules both houses or
// they are not joined.
std::optional<YogaOccurrence> lordPairOccurrence(const YogaChartView& view, int houseA, int houseB);

// Every (kendra, trikona) pair as (smaller, larger), kendras 1, 4, 7, 10 and
// trikonas 1, 5, 9 in that order, first appearance kept.
std::vector<std::pair<int, int>> _allKendraTrikonaPairs();
// The pairs with a royal yoga of their own: (9, 10), (1, 5), (1, 9), (1, 10),
// (5, 9), in either order.
bool _isNamed(int houseA, int houseB);

}  // namespace tarvano::yoga
