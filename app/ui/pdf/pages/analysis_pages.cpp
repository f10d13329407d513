#include "ui/pdf/pages/analysis_pages.h"

#include "ui/pdf/pages/dasha_pages.h"
#include "ui/pdf/pages/dosha_pages.h"
#include "ui/pdf/pages/kp_page.h"
#include "ui/pdf/pages/remedy_pages.h"
#include "ui/pdf/pages/transit_pages.h"

namespace tarvano::pdf {

void registerAnalysisPdfPages(PdfPageRegistry& registry) {
  registerKpPdfPage(registry);
  registerDashaPdfPages(registry);
  registerTransitPdfPages(registry);
  registerRemediesPdfPage(registry);
  registerDoshaPdfPages(registry);
}

}  // namespace tarvano::pdf
