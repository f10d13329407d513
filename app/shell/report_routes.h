#pragma once

#include <functional>

#include "app_export.h"
#include "features/reports/report_vocabulary.h"
#include "models/kundali_model.h"

namespace tarvano::routing {
class AppRouter;
class RoutePages;
}  // namespace tarvano::routing

namespace tarvano::reports {

// Shows the report of a kind for a chart, on the router of the selection page.
using ReportOpener = std::function<void(routing::AppRouter&, ReportType, models::KundaliModelPtr)>;

// Pushes the report page of the kind and chart as a plain page on the
// navigator of the page in front (the selection page's branch), with a back
// control that pops it.
APP_EXPORT ReportOpener reportPageOpener();

// Registers the builder of "ReportSelectionPage", the page of
// "/kundali/reports": the general card pushes "/kundali/kundali-details";
// the other cards go to `openReport`.
APP_EXPORT void registerReportPages(routing::RoutePages& pages, ReportOpener openReport = reportPageOpener());

}  // namespace tarvano::reports
