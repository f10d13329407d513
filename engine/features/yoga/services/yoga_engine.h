#pragma once

#include <vector>

#include "features/yoga/domain/yoga_types.h"

namespace tarvano::models {
class KundaliModel;
}

namespace tarvano::yoga {

// Runs every yoga of the catalogue against the view, in catalogue order. An
// occurrence with a full cancellation is dropped; a yoga left with none is
// recorded as cancelled; the matches are arranged into sections. Pure; an
// error thrown by a rule reaches the caller.
YogaReport detectYogasFor(const YogaChartView& view);

// The matches by section (most auspicious, other auspicious, challenging,
// each only when it received a match) and, within a section, by group in
// group order. The nature decides the section: challenging yogas go to the
// challenging section whatever their group; great-person, royal and reversal
// royal yogas are the most auspicious.
YogaSections _arrange(const std::vector<YogaMatch>& matches);

// The yogas of a chart record's birth chart; the empty report when no view
// can be built from it.
YogaReport detectYogas(const models::KundaliModel& chart);

}  // namespace tarvano::yoga
