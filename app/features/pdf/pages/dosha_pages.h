/*
 * Offers a piece function and a page builder for each of three dosha and friendship pages, both
 * working on the same build context, together with one function that registers all three pairs in
 * a registry.
 */
#pragma once

// The kaal sarpa, manglik and planetary friendship (maitri) pages.

#include "app_export.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces kalsarpaPieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getKalsarpaHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces manglikPieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getPersonalManglikPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces maitriCellPieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getMatriPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT void registerDoshaPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
