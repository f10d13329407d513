// Every page module of the kundali PDF. A new page adds its registration
// here, under the step label of its row in kundaliPdfSteps().
#include "ui/pdf/common/fixed_pages.h"
#include "ui/pdf/kundali_pdf_builder.h"
#include "ui/pdf/pages/analysis_pages.h"

namespace tarvano::pdf {

void registerKundaliPdfPages(PdfPageRegistry& registry) {
  registerFixedPdfPages(registry);
  registerAnalysisPdfPages(registry);
}

}  // namespace tarvano::pdf
