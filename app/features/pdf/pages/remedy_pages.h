#pragma once

// The remedies page and the remedy blocks the manglik and Sade Sati pages
// end with.

#include "app_export.h"
#include "features/pdf/pages/remedy_page_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

APP_EXPORT RemediesPdfData readRemedies(PdfBuildContext& ctx,
                                        std::optional<utils::RemedyTrigger> trigger = std::nullopt);
APP_EXPORT std::vector<RemedyPdfData> readSectionRemedies(PdfBuildContext& ctx);
APP_EXPORT bool hasRemediesForReport(PdfBuildContext& ctx);

// The blocks of one remedy, apart so a flowing page may break between them.
APP_EXPORT Blocks remedyBlockHybrid(const TextImageCache& cache, const RemedyPdfData& remedy);

APP_EXPORT TextPieces remediesPageModulePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getRemediesPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);
APP_EXPORT void registerRemediesPdfPage(PdfPageRegistry& registry);

}  // namespace tarvano::pdf
