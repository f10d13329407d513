/*
 * Gathers the analysis pages behind one call: it hands the caller's registry to one registering
 * function per topic, so a caller needs no knowledge of the separate page modules, and a new topic
 * is joined in by adding its call here.
 */
#include "features/pdf/pages/analysis_pages.h"

#include "features/pdf/pages/chart_analysis_pages.h"
#include "features/pdf/pages/dasha_pages.h"
#include "features/pdf/pages/dosha_pages.h"
#include "features/pdf/pages/kp_page.h"
#include "features/pdf/pages/reading_pages.h"
#include "features/pdf/pages/remedy_pages.h"
#include "features/pdf/pages/transit_pages.h"
#include "features/pdf/pages/yoga_page.h"

namespace tarvano::pdf {

void registerAnalysisPdfPages(PdfPageRegistry& registry) {
  registerKpPdfPage(registry);
  registerDashaPdfPages(registry);
  registerTransitPdfPages(registry);
  registerRemediesPdfPage(registry);
  registerDoshaPdfPages(registry);
  registerReadingPdfPages(registry);
  registerYogaPdfPage(registry);
  registerChartAnalysisPdfPages(registry);
}

}  // namespace tarvano::pdf
