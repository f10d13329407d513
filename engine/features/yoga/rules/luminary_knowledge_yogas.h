#pragma once

#include <string>
#include <vector>

#include "features/yoga/domain/yoga_types.h"
#include "features/yoga/rules/raja_dhana_yogas.h"

// The Moon, Sun and knowledge yogas.
namespace tarvano::yoga {

// Each built on first use, in catalogue order.
const YogaDefinitionList& kMoonYogas();       // 6, group moon
const YogaDefinitionList& kSunYogas();        // 4, group sun
const YogaDefinitionList& kKnowledgeYogas();  // 4, group knowledge

// Mars, Mercury, Jupiter, Venus and Saturn (in that order) standing in the
// n-th sign from the Moon, respectively from the Sun.
std::vector<std::string> _moonFlankOccupants(const YogaChartView& view, int n);
std::vector<std::string> _sunFlankOccupants(const YogaChartView& view, int n);

}  // namespace tarvano::yoga
