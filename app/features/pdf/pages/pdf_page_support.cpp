/*
 * Gives the section pages their inputs and their recurring blocks. The readers go through the
 * provider container in ctx.ref, so a page works with the chart, language and ephemeris set for
 * its build, and a missing chart or ephemeris ends in an exception instead of a null. The block
 * helpers wrap a finished child or a text image in styled boxes, which the pages stack and hand to
 * pdfFlowingPage.
 */
#include "features/pdf/pages/pdf_page_support.h"

#include "localization/translations_manager.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pdf_export_state.h"

namespace tarvano::pdf {

// Returns the owning pointer, for callers that have to hold or compare the chart and not just read
// it.
models::KundaliModelPtr pdfChartPtr(PdfBuildContext& ctx) {
  models::KundaliModelPtr chart = ctx.ref.read(kundali::personalKundaliProvider);
  if (!chart) throw PdfChartMissingError("The PDF has no computed chart to describe.");
  return chart;
}

const models::KundaliModel& pdfChart(PdfBuildContext& ctx) {
  // The holder keeps the chart alive for the whole build.
  return *pdfChartPtr(ctx);
}

const models::KundaliModel& pdfSecondChart(PdfBuildContext& ctx) {
  const models::KundaliModelPtr& chart = ctx.ref.read(kundali::feMaleKundaliProvider);
  if (!chart) throw PdfChartMissingError("The pair has no second chart to describe.");
  return *chart;
}

DateTime pdfNow(PdfBuildContext& ctx) { return pdfBuildTime(ctx.ref); }

// Follows the language chosen for the PDF. scriptForPdf starts from the same code, so text and
// mantra script stay in step.
std::string pdfLanguageCodeOf(PdfBuildContext& ctx) {
  return std::string(localization::TranslationsManager::pdfLanguageCode(ctx.ref.read(pdfLanguageProvider)));
}

utils::MantraScript scriptForPdf(PdfBuildContext& ctx) { return utils::defaultScriptForLocale(pdfLanguageCodeOf(ctx)); }

// A missing ephemeris raises a plain std::runtime_error, so a handler for PdfChartMissingError
// alone does not catch it.
ephemeris::Ephemeris& pdfEphemeris(PdfBuildContext& ctx) {
  const auto& ephemeris = ctx.ref.read(kundali::ephemerisProvider);
  if (!ephemeris) throw std::runtime_error("The PDF has no ephemeris to compute with.");
  return *ephemeris;
}

PdfPage pdfFlowingPage(PdfBuildContext& ctx, Blocks blocks) {
  return spanningMultiPage(std::move(blocks), pdfFooter(ctx.ref));
}

Block leftImage(const TextImageCache& cache, const TextPiece& piece) { return pdfLeftAligned(pwImageText(cache, piece)); }

Block centredImage(const TextImageCache& cache, const TextPiece& piece) {
  BoxStyle style;
  style.fullWidth = true;
  style.alignH = HAlign::center;
  return box(pwImageText(cache, piece), style);
}

Block tintedBox(Block child, QColor fill, double padding, double radius, bool fullWidth) {
  BoxStyle style;
  style.fill = fill;
  style.padding = QMarginsF(padding, padding, padding, padding);
  style.radius = radius;
  style.fullWidth = fullWidth;
  return box(std::move(child), style);
}

// A radius of half the diameter turns the square box into a circle: a diameter of 34 gives corners
// of 17.
Block tintedDisc(Block child, double diameter) {
  BoxStyle disc;
  disc.width = diameter;
  disc.height = diameter;
  disc.radius = diameter / 2;
  disc.fill = kPdfTint;
  disc.alignH = HAlign::center;
  disc.alignV = VAlign::center;
  return box(std::move(child), disc);
}

// The space below the card has to lie outside its border, so there are two boxes: the inner one
// draws the frame and pads the child, the outer one only adds the bottom padding.
Block framedCard(Block child, QColor border, double borderWidth, double padding, double radius, double bottomMargin) {
  BoxStyle style;
  style.border = border;
  style.borderWidth = borderWidth;
  style.padding = QMarginsF(padding, padding, padding, padding);
  style.radius = radius;
  style.fullWidth = true;
  BoxStyle margin;
  margin.padding = QMarginsF(0, 0, 0, bottomMargin);
  margin.fullWidth = true;
  return box(box(std::move(child), style), margin);
}

}  // namespace tarvano::pdf
