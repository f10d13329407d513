#pragma once

#include <vector>

#include "utils/remedy.h"

namespace tarvano::yoga {
class YogaChartView;
struct YogaReport;
}  // namespace tarvano::yoga

namespace tarvano::utils {

// One remedy per graha named in a challenging yoga of the view's report
// (detectYogasFor), grahas in Graha order: id "negative_yoga_" + graha,
// params "planet" and "yogas" (the yogas' name keys joined by ",", each once,
// in report order), and the graha's mantra, alms and shanti steps. Empty
// when the report has no challenging yoga.
std::vector<Remedy> _negativeYogaRemedies(const yoga::YogaChartView& view);

// The same from a report already made.
std::vector<Remedy> negativeYogaRemediesOf(const yoga::YogaReport& report);

}  // namespace tarvano::utils
