#pragma once

#include "features/reports/report_vocabulary.h"
#include "models/kundali_model.h"

namespace tarvano::reports {

// Where a chart record keeps the houses, house signs and planets of a
// divisional chart a report relies on.
struct VargaLists {
  models::HouseListsPtr houses;
  models::HouseSignsPtr signs;
  models::PlanetsListPtr planets;
};

VargaLists vargaListsOf(const models::KundaliModel& chart, Varga varga);

}  // namespace tarvano::reports
