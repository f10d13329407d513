#pragma once

// What the section pages of the kundali PDF share: the chart of the build,
// the document's instant, the mantra script of the document language, the
// flowing frame with the footer and a few recurring blocks.

#include <memory>
#include <string>

#include "app_export.h"
#include "ephemeris/ephemeris.h"
#include "models/kundali_model.h"
#include "features/pdf/common/pdf_blocks.h"
#include "features/pdf/common/pdf_page_frame.h"
#include "features/pdf/kundali_pdf_builder.h"
#include "utils/mantra.h"

namespace tarvano::pdf {

class TextImageCache;

class APP_EXPORT PdfChartMissingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The personal chart of the build; throws PdfChartMissingError without one.
APP_EXPORT const models::KundaliModel& pdfChart(PdfBuildContext& ctx);
APP_EXPORT models::KundaliModelPtr pdfChartPtr(PdfBuildContext& ctx);
// The woman's chart of a pair (the man's is pdfChart); throws
// PdfChartMissingError without one.
APP_EXPORT const models::KundaliModel& pdfSecondChart(PdfBuildContext& ctx);
// The one instant of the document (both passes of every page agree on it).
APP_EXPORT DateTime pdfNow(PdfBuildContext& ctx);
// The mantra script of the document language.
APP_EXPORT utils::MantraScript scriptForPdf(PdfBuildContext& ctx);
APP_EXPORT std::string pdfLanguageCodeOf(PdfBuildContext& ctx);
APP_EXPORT ephemeris::Ephemeris& pdfEphemeris(PdfBuildContext& ctx);

// Flowing sheets with the footer of the build's profile.
APP_EXPORT PdfPage pdfFlowingPage(PdfBuildContext& ctx, Blocks blocks);
// The text image boxed at the full width, at the left.
APP_EXPORT Block leftImage(const TextImageCache& cache, const TextPiece& piece);
// The text image centred across the full width.
APP_EXPORT Block centredImage(const TextImageCache& cache, const TextPiece& piece);
// A box of the child with the given padding, fill, border and radius.
APP_EXPORT Block tintedBox(Block child, QColor fill, double padding, double radius, bool fullWidth = true);
// A tinted circle with the child centred in it.
APP_EXPORT Block tintedDisc(Block child, double diameter);
APP_EXPORT Block framedCard(Block child, QColor border, double borderWidth, double padding, double radius,
                            double bottomMargin);

inline const QColor kPdfTint{0xFD, 0xF6, 0xE8};

}  // namespace tarvano::pdf
