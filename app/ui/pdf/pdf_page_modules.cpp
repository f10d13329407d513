// Every page module of the kundali PDF. A new page adds its registration
// here, under the step label of its row in kundaliPdfSteps().
#include "ui/pdf/common/fixed_pages.h"
#include "ui/pdf/kundali_pdf_builder.h"
#include "ui/pdf/match_making/match_making_pages.h"
#include "ui/pdf/pages/analysis_pages.h"
#include "ui/pdf/personal/basic_planets_pages.h"
#include "ui/pdf/personal/chart_pages.h"

namespace tarvano::pdf {

void registerKundaliPdfPages(PdfPageRegistry& registry) {
  registerFixedPdfPages(registry);
  registerAnalysisPdfPages(registry);
  registerBasicPlanetsPdfPages(registry);
  registerChartPdfPages(registry);
  registerMatchMakingPdfPages(registry);
}

}  // namespace tarvano::pdf
