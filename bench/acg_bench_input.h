#pragma once

// The birth data of the astrocartography benchmarks' chart.

#include "features/astrocartography/acg_types.h"

namespace tarvano::bench {

inline astrocartography::AcgChartInput acgInput() {
  astrocartography::AcgChartInput in;
  in.name = "Asha";
  in.year = 1990;
  in.month = 1;
  in.day = 5;
  in.hour = 3.5;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.siderealMode = 1;
  return in;
}

}  // namespace tarvano::bench
