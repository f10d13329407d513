#pragma once

// The Vimshottari, yogini and char dasha pages, all at the document's
// instant.

#include "app_export.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces vimshottarriPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getVimshottarriPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces yoginiDashaPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getYoginiDashaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces charDashaPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getCharDashaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT void registerDashaPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
