// Every page module of the kundali PDF. A new page adds its registration
// here, under the step label of its row in kundaliPdfSteps().
#include "features/pdf/common/fixed_pages.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "features/pdf/match_making/match_making_pages.h"
#include "features/pdf/pages/analysis_pages.h"
#include "features/pdf/personal/basic_planets_pages.h"
#include "features/pdf/personal/chart_pages.h"

namespace tarvano::pdf {

void registerKundaliPdfPages(PdfPageRegistry& registry) {
  registerFixedPdfPages(registry);
  registerAnalysisPdfPages(registry);
  registerBasicPlanetsPdfPages(registry);
  registerChartPdfPages(registry);
  registerMatchMakingPdfPages(registry);
}

}  // namespace tarvano::pdf
