/*
 * Builds three report pages from the personal chart, each in two passes. The pieces function of a
 * page lists the texts to be turned into images, and its Hybrid function then lays those images
 * out from the cache. Both passes read their data afresh with the same arguments, so they describe
 * the same texts; a piece changed in a layout needs the same change in the list. The general
 * prediction is a single sheet that places its own footer, while the other two flow over several
 * sheets and get the footer from pdfFlowingPage.
 */
#include "features/pdf/pages/reading_pages.h"

#include "features/pdf/pages/reading_page_texts.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"

namespace tarvano::pdf {

namespace {

const QColor kChipYellow{0xFF, 0xE6, 0x8E};
const QColor kSetGrey{0xF8, 0xF8, 0xF8};

// The margin is the padding of an outer box without a fill, so a tinted child does not spread its
// colour into it.
Block bottomMargin(Block child, double margin) {
  BoxStyle style;
  style.padding = QMarginsF(0, 0, 0, margin);
  style.fullWidth = true;
  return box(std::move(child), style);
}

// Labels and values are two separate columns, so nothing but equal heights keeps a label beside
// its value. Each line is 24 high with a gap of 10 before the next, which puts the third fact of
// both columns at 2 * (24 + 10) = 68. Change height or gaps on both sides together.
Block labelsAndValues(const TextImageCache& cache, const std::vector<kundali_details::LuckyFact>& facts) {
  Blocks labels, values;
  BoxStyle line;
  line.height = 24;
  line.alignV = VAlign::center;
  for (const auto& f : facts) {
    // Both columns grow in step, so testing the labels alone is enough to keep the gap off the
    // first line.
    if (!labels.empty()) {
      labels.push_back(gap(10));
      values.push_back(gap(10));
    }
    labels.push_back(box(pwImageText(cache, luckyLabelPiece(f.label)), line));
    values.push_back(box(pwImageText(cache, luckyValuePiece(f.value)), line));
  }
  BoxStyle pad;
  pad.padding = QMarginsF(20, 0, 20, 0);
  pad.fullWidth = true;
  pad.alignH = HAlign::center;
  return box(row({column(std::move(labels)), hgap(50), column(std::move(values))}, VAlign::top), pad);
}

// The whole card is one block of the flowing page, built top to bottom: heading, sign line, tinted
// beej, stotra, meaning, benefit.
Block mantraBlock(const TextImageCache& cache, const kundali_details::MantraCardText& m) {
  Blocks items{pwImageText(cache, mantraHeadingPiece(m.label)), gap(2), pwImageText(cache, mantraSignLinePiece(m.signLine)),
               gap(6), tintedBox(pwImageText(cache, mantraBeejPiece(m.beej)), kPdfTint, 8, 8)};
  // The stotra brings its own leading gap and caption, so a mantra without one leaves neither a
  // blank space nor an empty tinted box.
  if (!m.stotra.empty()) {
    items.insert(items.end(), {gap(6), pwImageText(cache, mantraHeadingPiece(m.stotraCaption)), gap(3),
                               tintedBox(pwImageText(cache, mantraStotraPiece(m.stotra)), kPdfTint, 8, 8)});
  }
  items.insert(items.end(), {gap(6), pwImageText(cache, mantraHeadingPiece(m.meaningTitle)),
                             pwImageText(cache, mantraLongPiece(m.meaning)), gap(4),
                             pwImageText(cache, mantraHeadingPiece(m.benefitTitle)),
                             pwImageText(cache, mantraLongPiece(m.benefit))});
  return framedCard(column(std::move(items)), kBrandColor, 0.4, 10, 10, 10);
}

// The disc takes 34 and the gap 12; expanded gives the label and profile line the width that
// remains, so they stay beside the number.
Block numberBlock(const TextImageCache& cache, const NumerologyNumberBlock& b) {
  const Block head = row({tintedDisc(pwImageText(cache, numerologyNumberPiece(b.value)), 34), hgap(12),
                          expanded(column({pwImageText(cache, pdfBold(b.label, 480)), gap(3),
                                           pwImageText(cache, pdfBold(b.profileLine, 480))}))},
                         VAlign::center);
  return framedCard(column({head, gap(8), pwImageText(cache, pdfRegular(b.nature, 480, 200)), gap(8),
                            pwImageText(cache, pdfRegular(b.explanation, 480, 60)), gap(4),
                            pwImageText(cache, pdfBold(b.working, 480))}),
                    kBrandColor, 0.4, 12, 10, 10);
}

// The inner box pads the tinted area by 10 and the outer one keeps 8 clear below it, so
// consecutive sets do not merge into one grey area.
Block setBlock(const TextImageCache& cache, const NumerologySetBlock& s) {
  const Block content = column({row({pwImageText(cache, pdfBold(s.label, 200)), hgap(10),
                                     pwImageText(cache, pdfBold(s.numbers, 200))},
                                    VAlign::center),
                                gap(6), pwImageText(cache, pdfRegular(s.note, 480, 240))});
  return bottomMargin(tintedBox(content, kSetGrey, 10, 8), 8);
}

// Here each fact is a row of its own, unlike in labelsAndValues, so a flowing page gets them as
// separate blocks. The fixed label width of 150 is what lines the values up from row to row.
Block factRow(const TextImageCache& cache, const kundali_details::LuckyFact& f) {
  BoxStyle labelBox;
  labelBox.width = 150;
  return bottomMargin(row({box(pwImageText(cache, TextPiece::contentSemiBold(f.label, 200)), labelBox),
                           expanded(pwImageText(cache, TextPiece::content(f.value, 300)))},
                          VAlign::top),
                      5);
}

}  // namespace

// The result of readPrediction goes on unchecked, so generalPredictionPieces has to cope with a
// chart that has no prediction.
TextPieces generalPredictionPagePieces(PdfBuildContext& ctx) {
  return generalPredictionPieces(readPrediction(pdfChart(ctx), ctx.tr), ctx.tr);
}

PdfPage getGeneralPredictionPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const auto data = readPrediction(pdfChart(ctx), ctx.tr);
  Blocks blocks{pdfPageTitleHybrid(cache, "generalPrediction", ctx.tr), gap(15)};
  // Without a prediction the sheet still gets its title, a note and the footer. This return has to
  // come before the first use of data, which is dereferenced from here on.
  if (!data) {
    blocks.insert(blocks.end(), {hybridNote(cache, ctx.tr("prediction_unavailable")), spacer(), pdfFooter(ctx.ref)});
    return defaultPDFStyle(column(std::move(blocks), HAlign::center));
  }
  blocks.insert(blocks.end(), {pwImageText(cache, predictionLabelPiece(predictionSignLine(*data))), gap(20)});
  // The braced list needs four pairs of one and the same type, or it does not compile. The pairs
  // hold copies of the texts and live until the loop ends, so the references bound to them stay
  // valid.
  for (const auto& [heading, text] : {std::pair{data->generalHeading, data->general}, std::pair{data->bodyHeading, data->body},
                                      std::pair{data->natureHeading, data->nature},
                                      std::pair{data->weaknessHeading, data->weakness}}) {
    BoxStyle pad;
    pad.padding = QMarginsF(0, 4, 0, 4);
    pad.fullWidth = true;
    blocks.push_back(box(column({pwImageText(cache, predictionLabelPiece(heading)), gap(6),
                                 pwImageText(cache, predictionTextPiece(text)), gap(12)}),
                         pad));
  }
  blocks.insert(blocks.end(), {pwImageText(cache, predictionLabelPiece(data->personalitiesHeading)), gap(20)});
  Blocks chips;
  for (const std::string& name : data->personalities) {
    BoxStyle chip;
    chip.fill = kChipYellow;
    chip.radius = 10;
    chip.padding = QMarginsF(10, 5, 10, 5);
    // The spacing between chips comes from this margin, as wrap is given zeros: two neighbours end
    // up 5 + 5 = 10 apart, across and down.
    BoxStyle margin;
    margin.padding = QMarginsF(5, 5, 5, 5);
    chips.push_back(box(box(pwImageText(cache, personalityPiece(name)), chip), margin));
  }
  BoxStyle centred;
  centred.fullWidth = true;
  centred.alignH = HAlign::center;
  // The spacer takes up the free height of the sheet, which pushes the disclaimer and the footer
  // to the bottom.
  blocks.insert(blocks.end(), {box(wrap(std::move(chips), 0, 0), centred), spacer(),
                               centredImage(cache, predictionDisclaimerPiece(data->disclaimer)), gap(20),
                               pdfFooter(ctx.ref)});
  return defaultPDFStyle(column(std::move(blocks), HAlign::left));
}

// The script is passed here exactly as in the layout; with another script the mantra texts of the
// two passes would differ.
TextPieces luckyRemediesPagePieces(PdfBuildContext& ctx) {
  return luckyRemediesPieces(readLuckyRemedies(pdfChart(ctx), scriptForPdf(ctx), ctx.tr), ctx.tr);
}

PdfPage getLuckyRemediesPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const LuckyRemediesData data = readLuckyRemedies(pdfChart(ctx), scriptForPdf(ctx), ctx.tr);
  Blocks blocks{pdfPageTitleHybrid(cache, "luck", ctx.tr), gap(12),
                centredImage(cache, TextPiece::content(data.intro, 500, 60)), gap(16), labelsAndValues(cache, data.facts),
                gap(20)};
  // The title belongs to the cards, so both are dropped when there are no mantras; the facts above
  // and the disclaimer below stay.
  if (!data.mantras.empty()) {
    blocks.push_back(centredImage(cache, TextPiece::headingBold(data.mantrasTitle, 480)));
    blocks.push_back(gap(10));
    for (const auto& m : data.mantras) blocks.push_back(mantraBlock(cache, m));
  }
  blocks.push_back(gap(20));
  blocks.push_back(centredImage(cache, predictionDisclaimerPiece(data.disclaimer)));
  return pdfFlowingPage(ctx, std::move(blocks));
}

TextPieces numerologyPagePieces(PdfBuildContext& ctx) { return numerologyPieces(readNumerology(pdfChart(ctx), ctx.tr), ctx.tr); }

PdfPage getNumerologyPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const NumerologyPdfData data = readNumerology(pdfChart(ctx), ctx.tr);
  Blocks blocks{pdfPageTitleHybrid(cache, "numerology_service_title", ctx.tr), gap(12),
                centredImage(cache, TextPiece::content(data.intro, 500, 60)), gap(16)};
  // Without a reading, the numbers, harmony, sets and facts give way to the single noDate text.
  // The intro and the disclaimer frame the page in both cases.
  if (data.hasReading) {
    for (const auto& b : data.numbers) blocks.push_back(numberBlock(cache, b));
    blocks.push_back(bottomMargin(tintedBox(pwImageText(cache, TextPiece::content(data.harmony, 480, 120)), kPdfTint, 10, 8), 12));
    blocks.push_back(pdfLeftAligned(pwImageText(cache, TextPiece::content(data.setsScope, 480, 80))));
    blocks.push_back(gap(10));
    for (const auto& s : data.sets) blocks.push_back(setBlock(cache, s));
    blocks.push_back(gap(6));
    for (const auto& f : data.facts) blocks.push_back(factRow(cache, f));
  } else {
    blocks.push_back(centredImage(cache, TextPiece::content(data.noDate, 500, 60)));
  }
  blocks.push_back(gap(20));
  blocks.push_back(centredImage(cache, TextPiece::content(data.disclaimer, 500, 100)));
  return pdfFlowingPage(ctx, std::move(blocks));
}

// No condition is passed with these modules, unlike for the remedies and yoga pages, so a page
// with nothing to tell has to say so itself, as the general prediction does.
void registerReadingPdfPages(PdfPageRegistry& registry) {
  registry.add("generalPrediction[hybrid]", pageModule(generalPredictionPagePieces, {getGeneralPredictionPageHybrid}));
  registry.add("luckyRemedies[hybrid]", pageModule(luckyRemediesPagePieces, {getLuckyRemediesPageHybrid}));
  registry.add("numerology[hybrid]", pageModule(numerologyPagePieces, {getNumerologyPageHybrid}));
}

}  // namespace tarvano::pdf
