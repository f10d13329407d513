/*
 * Declares, for each page, a function that lists its texts and one that lays them out from the
 * image cache; registerReadingPdfPages joins each pair under the page's registry name, so callers
 * need not pair them up.
 */
#pragma once

// The general prediction, lucky remedies and numerology pages.

#include "app_export.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces generalPredictionPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getGeneralPredictionPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces luckyRemediesPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getLuckyRemediesPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces numerologyPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getNumerologyPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT void registerReadingPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
