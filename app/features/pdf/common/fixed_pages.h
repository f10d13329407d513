#pragma once

// The pages every kundali PDF carries: the cover, the app promotion page
// after it, the optional astrologer's comment and the closing thank-you
// page. Each has its piece function and its builder over the same texts.

#include "app_export.h"
#include "features/pdf/cover_page_texts.h"
#include "features/pdf/kundali_pdf_builder.h"

namespace tarvano::pdf {

// The cover's record from the chart(s) in session and the profile; throws
// CoverDataError when the birth data lacks what the cover prints.
APP_EXPORT CoverData readCover(PdfBuildContext& ctx);
APP_EXPORT TextPieces coverPieces(PdfBuildContext& ctx);
// Full-bleed: the cover picture on orange, the brand line, the title, the
// birth details table and the astrologer's lines.
APP_EXPORT PdfPage pdfCoverPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces appPromoPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getAppPromoPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces thankYouPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getThankYouPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx);

APP_EXPORT TextPieces commentPagePieces(PdfBuildContext& ctx);
APP_EXPORT PdfPage getAstrologerCommentPageHybrid(const TextImageCache& cache, const std::string& comment,
                                                  PdfBuildContext& ctx);

// Registers the cover, promotion, comment and thank-you modules.
APP_EXPORT void registerFixedPdfPages(PdfPageRegistry& registry);

// The brand line printed on the cover.
APP_EXPORT QString pdfCoverBrandLine();

}  // namespace tarvano::pdf
