#pragma once

#include <map>
#include <string>

#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::test {

// Delhi, 5 January 1990, 10:00 local time, computed by the chart engine over
// the real ephemeris; once per process.
models::KundaliModelPtr computedChart();

// The computed chart with its body list replaced (the other lists kept).
models::KundaliModelPtr withPlanets(models::PlanetsList planets);

// A lookup that answers the mapped text, else the key itself.
utils::TranslateFn translatorOf(std::map<std::string, std::string> texts);

}  // namespace tarvano::test
