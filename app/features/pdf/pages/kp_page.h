#pragma once

// The KP page: planet table, the dasha lords running at the document's
// instant, the ruling planets of the birth moment, the cuspal lords (from a
// new sheet) and four charts (from another).

#include "app_export.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces kpPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getKpPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT void registerKpPdfPage(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
