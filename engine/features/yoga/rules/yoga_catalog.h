#pragma once

#include "features/yoga/rules/raja_dhana_yogas.h"

namespace tarvano::yoga {

// The 62 yogas in catalogue order: the group lists of the great-person,
// royal, reversal royal, wealth, Moon, Sun, knowledge, other auspicious,
// exchange and challenging yogas, concatenated in that order. Built on first
// use, never changed afterwards.
const YogaDefinitionList& kYogaCatalog();

}  // namespace tarvano::yoga
