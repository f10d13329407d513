/*
 * Connects the report selection page to the report pages it leads to. A chosen card passes its
 * type and chart to the opener, which pushes a report page whose hooks lead back or on to the PDF
 * sheet.
 */
#include "shell/report_routes.h"

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "features/pdf/report/report_pdf_sheet.h"
#include "ui/reports/report_page.h"
#include "ui/reports/report_selection_page.h"

namespace tarvano::reports {

void registerReportPages(routing::RoutePages& pages, ReportOpener openReport) {
  pages.setBuilder("ReportSelectionPage", [openReport](const routing::PageBuildContext& c) -> QWidget* {
    routing::AppRouter* router = &c.router;
    ReportSelectionHooks hooks;
    hooks.openDetails = [router] { router->push(QStringLiteral("/kundali/kundali-details")); };
    // An empty opener leaves the hook unset instead of wrapping a function that would throw when
    // called.
    if (openReport) {
      hooks.openReport = [router, openReport](ReportType type, models::KundaliModelPtr chart) {
        openReport(*router, type, std::move(chart));
      };
    }
    // Decided once, when the page is built: opened as the first page, it gets no back hook.
    if (router->canPop()) hooks.back = [router] { router->pop(); };
    return new ReportSelectionPage(c.container, std::move(hooks), c.parent);
  });
}

ReportOpener reportPageOpener() {
  return [](routing::AppRouter& router, ReportType type, models::KundaliModelPtr chart) {
    // The builder holds the chart by shared pointer, so it survives until the page is built.
    router.pushPage([type, chart](const routing::PageBuildContext& c) -> QWidget* {
      routing::AppRouter* on = &c.router;
      ReportPageHooks hooks;
      hooks.back = [on] { on->pop(); };
      providers::ProviderContainer* container = &c.container;
      hooks.openPdf = [container](QWidget* page, const models::KundaliModelPtr& shown, const GeneratedReport& report) {
        pdf::showReportPdfSheet(page, *container, shown, report);
      };
      return new ReportPage(c.container, chart, type, std::move(hooks), c.parent);
    });
  };
}

}  // namespace tarvano::reports
