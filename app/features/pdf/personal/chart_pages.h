#pragma once

// The personal PDF pages that draw charts: the natal wheel with its table,
// the two pages of nine divisional charts, the shodashvarga grid and the
// Sudarshan chakra.

#include "app_export.h"
#include "features/pdf/chart_page_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT TextPieces natalPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getNatalChartPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

// Where a body's 15-point glyph goes on the 372-point wheel: its top-left
// corner. The start of the ascendant's sign lies at the left and longitudes
// grow counter-clockwise; the ascendant itself sits at that start. Throws
// PdfChartDataError for a record without a name, a readable position or a
// house.
APP_EXPORT QPointF natalGlyphTopLeft(const models::PlanetsFields& planet);

// Both divisional chart pages share one capture of both lists.
APP_EXPORT TextPieces dChartsPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getDChartsOneHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT PdfPage getDChartsTwoHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces shodashvargaPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getShodashvargaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces sudarshanchakraPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getSudarshanchakraPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

// Registers natalChart[hybrid], dChartOne[hybrid] (with dChartTwo),
// shodashavarga[hybrid] and sudarshanchakra[hybrid].
APP_EXPORT void registerChartPdfPages(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
