/*
 * Lays out remedies as a title, a reason and one framed tile per step. The ctx overloads fetch
 * chart, script and translations and pass them to the text readers of the same name. The remedies
 * page reads the chart's remedies without a trigger in both passes, so its listed texts match its
 * layout. remedyBlockHybrid also serves other pages that append remedies to their own blocks.
 */
#include "features/pdf/pages/remedy_pages.h"

#include "features/pdf/shared_page_texts.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"

namespace tarvano::pdf {

namespace {

// The margin is on the right only, so the first chip of a row starts flush with the text above and
// below it.
Block chip(const TextImageCache& cache, const std::string& text) {
  BoxStyle style;
  style.fill = kPdfTint;
  style.radius = 8;
  style.padding = QMarginsF(8, 3, 8, 3);
  BoxStyle margin;
  margin.padding = QMarginsF(0, 0, 6, 0);
  return box(box(pwImageText(cache, remedyChipPiece(text)), style), margin);
}

// The leading gap is part of the line itself, so a mantra that actionTile skips leaves no space
// behind.
Block mantraLine(const TextImageCache& cache, const kundali_details::MantraLineText& line) {
  return column({gap(6), pwImageText(cache, remedyMantraLabelPiece(line.label)), gap(3),
                 tintedBox(pwImageText(cache, remedyMantraPiece(line)), kPdfTint, 8, 8)},
                HAlign::left);
}

Block actionTile(const TextImageCache& cache, const kundali_details::RemedyStepText& step) {
  // The number is fitted into 14 by 14 so that it stays within the disc of 16, also when it has
  // more than one digit.
  const Block head = row({tintedDisc(fittedImageText(cache, remedyStepNumberPiece(step.number), 14, 14), 16), hgap(8),
                          expanded(pwImageText(cache, remedyStepTitlePiece(step.title)))},
                         VAlign::top);
  Blocks chips;
  for (const std::string& c : step.chips) chips.push_back(chip(cache, c));
  Blocks items{head, gap(6), row(std::move(chips), VAlign::center), gap(6),
               pwImageText(cache, remedyStepDetailPiece(step.detail))};
  for (const auto& line : step.mantraLines) {
    if (!line.text.empty()) items.push_back(mantraLine(cache, line));
  }
  return framedCard(column(std::move(items), HAlign::left), kBrandColor, 0.4, 10, 10, 8);
}

}  // namespace

RemediesPdfData readRemedies(PdfBuildContext& ctx, std::optional<utils::RemedyTrigger> trigger) {
  return readRemedies(pdfChartPtr(ctx), scriptForPdf(ctx), ctx.tr, trigger);
}

// Needs no chart: these remedies depend on the script and the language alone.
std::vector<RemedyPdfData> readSectionRemedies(PdfBuildContext& ctx) {
  return readSectionRemedies(scriptForPdf(ctx), ctx.tr);
}

bool hasRemediesForReport(PdfBuildContext& ctx) { return !utils::remediesFor(pdfChartPtr(ctx)).empty(); }

Blocks remedyBlockHybrid(const TextImageCache& cache, const RemedyPdfData& remedy) {
  Blocks blocks{leftImage(cache, remedyTitlePiece(remedy.title)), gap(6), leftImage(cache, remedyWhyPiece(remedy.why)),
                gap(10)};
  for (const auto& step : remedy.steps) blocks.push_back(actionTile(cache, step));
  return blocks;
}

TextPieces remediesPageModulePieces(PdfBuildContext& ctx) { return remediesPagePieces(readRemedies(ctx), ctx.tr); }

PdfPage getRemediesPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const RemediesPdfData data = readRemedies(ctx);
  Blocks blocks{pdfPageTitleHybrid(cache, "remedies", ctx.tr), gap(12),
                centredImage(cache, TextPiece::content(data.intro, 500, 80)), gap(16)};
  for (const RemedyPdfData& remedy : data.remedies) {
    // The blocks are moved over one by one instead of being wrapped in a column, which would make
    // a long remedy a single block.
    for (Block& b : remedyBlockHybrid(cache, remedy)) blocks.push_back(std::move(b));
    blocks.push_back(gap(10));
  }
  return pdfFlowingPage(ctx, std::move(blocks));
}

// hasRemediesForReport goes in as the condition of the page, so a chart without remedies need not
// produce a bare title and intro.
void registerRemediesPdfPage(PdfPageRegistry& registry) {
  registry.add("remedies[hybrid]", pageModule(remediesPageModulePieces, {getRemediesPageHybrid}, hasRemediesForReport));
}

}  // namespace tarvano::pdf
