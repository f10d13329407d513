#pragma once

// Charts for the yoga tests, built from sign placements in one line:
//
//   chartOf({.lagna = 1, .sun = 5, .moon = 4, .mars = 10, .mercury = 6,
//            .jupiter = 9, .venus = 2, .saturn = 11, .rahu = 3})
//
// Every graha stands at 15 degrees of its sign unless `degrees` says
// otherwise; Ketu stands opposite Rahu unless set. The chart goes through
// YogaChart::fromPlanets, the way the application builds it.

#include <map>
#include <string>
#include <vector>

#include "features/yoga/domain/yoga_chart.h"
#include "features/yoga/domain/yoga_types.h"
#include "models/kundali_model.h"
#include "models/planets.h"

namespace yoga_test {

struct Placements {
  int lagna = 1;
  int sun = 0;
  int moon = 0;
  int mars = 0;
  int mercury = 0;
  int jupiter = 0;
  int venus = 0;
  int saturn = 0;
  int rahu = 0;
  int ketu = 0;  // 0: the sign opposite Rahu
  // Degrees within the sign by graha name (15 when not given).
  std::map<std::string, double> degrees{};
};

// The placements with one graha moved to a sign.
Placements moved(Placements placements, const std::string& graha, int sign);

// The planet rows a chart record holds: the ascendant first, then the bodies
// in the chart's order (Uranus, Neptune and Pluto included).
tarvano::models::PlanetsList planetRows(const Placements& placements);
// The view of those rows; fails the test (throws) when none can be built.
tarvano::yoga::YogaChartPtr chartOf(const Placements& placements);
// A chart record holding those rows as its birth chart.
tarvano::models::KundaliModelPtr kundaliOf(const tarvano::models::PlanetsList& rows);

}  // namespace yoga_test
