#pragma once

// The Sade Sati and Varshaphal pages: Saturn's passages around the natal
// Moon and the annual charts, both at the document's instant.

#include "app_export.h"
#include "features/pdf/pages/sade_sati_page_texts.h"
#include "features/pdf/pages/varshaphal_page_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT SadeSatiPdfData readSadeSathi(PdfBuildContext& ctx);
APP_EXPORT TextPieces sadeSathiPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getSadeSathiHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT VarshaphalPdfData readVarshaphal(PdfBuildContext& ctx);
APP_EXPORT TextPieces varshaphalPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getVarshaphalPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT void registerTransitPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
