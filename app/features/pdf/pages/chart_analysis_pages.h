/*
 * Offers two functions for each of three chart analysis pages, one returning its text pieces and
 * one building it with a text image cache from the same context, and a last function that
 * registers the pairs.
 */
#pragma once

// The aspects, Jaimini and Lal Kitab pages.

#include "app_export.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces aspectsPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getAspectsPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces jaiminiPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getJaiminiPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT TextPieces lalKitabPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getLalKitabPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT void registerChartAnalysisPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
