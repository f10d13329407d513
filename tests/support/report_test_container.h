/*
 * Replaces three providers of a container with ones that capture the test's clock, box and transit
 * source. The report service and the box provider work over the same box, so a test can prepare or
 * inspect stored reports through its own pointer.
 */
#pragma once

// Report state for app tests: a container whose clock stands still, whose
// "generated_reports" box is the test's and whose report service reads
// transits from the test (none unless given).

#include <memory>
#include <string>

#include "features/reports/generated_report_store.h"
#include "features/reports/report_service.h"
#include "models/kundali_model.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/report_providers/report_providers.h"
#include "storage/box.h"
#include "time/clock.h"

namespace tarvano::test {

// The closures hold the clock and box by shared pointer, so both live on after the caller lets go
// of its copies.
inline void useReportSources(providers::ProviderContainer& container, std::shared_ptr<const Clock> clock,
                             std::shared_ptr<storage::Box> box, reports::TransitSource transits = {}) {
  container.overrideWith(kundali::clockProvider, providers::Provider<std::shared_ptr<const Clock>>(
                                                     "clockProvider", [clock](providers::Ref&) { return clock; }));
  container.overrideWith(reports::generatedReportsBoxProvider,
                         providers::Provider<std::shared_ptr<storage::Box>>(
                             "generatedReportsBoxProvider", [box](providers::Ref&) { return box; }));
  // The service is built from the captured clock and box, not by reading the two providers above;
  // overriding one of those again later would leave the service on the old ones.
  container.overrideWith(reports::reportServiceProvider,
                         providers::Provider<std::shared_ptr<const reports::ReportService>>(
                             "reportServiceProvider", [clock, box, transits](providers::Ref&) {
                               return std::make_shared<const reports::ReportService>(
                                   std::make_shared<reports::GeneratedReportStore>(box), clock, transits);
                             }));
}

// The chart under another id.
inline models::KundaliModelPtr chartWithId(const models::KundaliModelPtr& chart, std::string id) {
  // Copies the fields, so the chart passed in keeps its id; it must not be null.
  models::KundaliModelFields fields = *chart;
  fields.id = std::move(id);
  return models::KundaliModel::create(std::move(fields));
}

}  // namespace tarvano::test
