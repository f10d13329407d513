/*
 * Builds three flowing pages of chart analysis, each from a data object that a reader makes out of
 * the chart in the context. The piece function and the builder of a page call the same reader
 * separately, so both see the same texts as long as their arguments agree. Two of the builders
 * first ask whether the data is available and otherwise return a page with only a title and a
 * note. The aspects page has no such exit and adds notes to its normal layout instead.
 */
#include "features/pdf/pages/chart_analysis_pages.h"

#include "features/pdf/pages/chart_analysis_page_texts.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"

namespace tarvano::pdf {

namespace {

// The title, a 20-point gap and the note of a section that cannot be read.
PdfPage unavailablePage(const TextImageCache& cache, PdfBuildContext& ctx, const char* titleKey, const char* noteKey) {
  return pdfFlowingPage(ctx, {pdfPageTitleHybrid(cache, titleKey, ctx.tr), gap(20), hybridNote(cache, ctx.tr(noteKey))});
}

Block heading(const TextImageCache& cache, const std::string& text, double width) {
  return pdfLeftAligned(pwImageText(cache, TextPiece::headingBold(text, width)));
}

// The caption is put in one column with its chart, so the two stay together when the caller sets
// several panels side by side in a row.
Block jaiminiChart(const TextImageCache& cache, PdfBuildContext& ctx, const kundali_details::JaiminiChartPanel& panel) {
  PdfKundaliChart chart;
  chart.title = panel.title;
  chart.data = panel.signs;
  chart.planets = panel.houses;
  chart.imageWidth = 200;
  chart.imageHeight = 200;
  return column({pdfKundaliChartWidgetHybrid(cache, ctx.tr, chart), gap(4),
                 pwImageText(cache, jaiminiCaptionPiece(panel.caption))},
                HAlign::center);
}

}  // namespace

TextPieces aspectsPageModulePieces(PdfBuildContext& ctx) {
  return aspectsPagePieces(readAspects(pdfChart(ctx), ctx.tr), ctx.tr);
}

PdfPage getAspectsPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  // The piece function makes this same call, so the grid titles and cells drawn below match the
  // pieces it returned.
  const AspectsPdfData data = readAspects(pdfChart(ctx), ctx.tr);
  const auto& tr = ctx.tr;
  Blocks blocks{pdfPageTitleHybrid(cache, "aspects_tab", tr), gap(10), hybridNote(cache, tr("aspects_intro")), gap(6),
                hybridNote(cache, tr("aspects_weight_note"))};
  // This note is added only when the chart holds no stored cusps, telling the reader that equal
  // houses were used for the figures.
  if (!data.storedCusps) {
    blocks.push_back(gap(6));
    blocks.push_back(hybridNote(cache, tr("aspects_equal_house_note")));
  }
  blocks.push_back(gap(14));
  if (data.none) blocks.push_back(hybridNote(cache, tr("aspects_none")));
  // A grid holds half a table, and firstHalf marks where a cusp system begins. The test on i keeps
  // the first system on the sheet with the introduction: for four grids flagged true, false, true,
  // false the only break comes before index 2.
  for (std::size_t i = 0; i < data.grids.size(); ++i) {
    const AspectGridPdf& grid = data.grids[i];
    // Each cusp system starts on a sheet of its own.
    if (grid.firstHalf && i > 0) blocks.push_back(pageBreak());
    blocks.insert(blocks.end(), {pdfLeftAligned(pwImageText(cache, aspectGridTitlePiece(grid.title))), gap(6),
                                 hybridPanel(buildHybridTable(aspectHalfTable(grid), cache)), gap(14)});
  }
  // The legend is added outside the loop and without a condition, so it is printed even when there
  // are no grids and the page shows the note for that case.
  blocks.insert(blocks.end(), {gap(6), heading(cache, tr("aspects_legend"), 300), gap(8),
                               hybridPanel(buildHybridTable(aspectLegendTable(tr), cache))});
  return pdfFlowingPage(ctx, std::move(blocks));
}

TextPieces jaiminiPageModulePieces(PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  return jaiminiPagePieces(chart, readJaimini(chart, ctx.tr), ctx.tr);
}

PdfPage getJaiminiPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const JaiminiPdfData data = readJaimini(pdfChart(ctx), ctx.tr);
  // This return has to come before the tables and panels below, which are meant for a successful
  // reading only.
  if (!data.available) return unavailablePage(cache, ctx, "jaimini", "jaimini_unavailable");
  const auto& tr = ctx.tr;
  // Spacers go before, between and after the charts, so the free width is shared out around them.
  // Two panels give spacer, chart, spacer, chart, spacer; a single panel ends up in the middle;
  // with none only the first spacer is left.
  Blocks charts{spacer()};
  for (const auto* panel : {&data.karakamsa, &data.swamsa}) {
    // The loop variable points to a panel that may be absent: one star tests whether it is there,
    // two stars reach the panel itself.
    if (!*panel) continue;
    charts.push_back(jaiminiChart(cache, ctx, **panel));
    charts.push_back(spacer());
  }
  // The explicit break puts the avastha heading and its table on a new sheet, apart from the
  // karaka table and the charts.
  return pdfFlowingPage(
      ctx, {pdfPageTitleHybrid(cache, "jaimini", tr), gap(10), hybridNote(cache, tr("jaimini_intro")), gap(14),
            hybridPanel(buildHybridTable(karakaTable(data.karakas, tr), cache)), gap(18),
            hybridNote(cache, tr("karakamsa_swamsa_note")), gap(10), row(std::move(charts), VAlign::top), pageBreak(),
            heading(cache, tr("avastha"), 260), gap(8),
            hybridPanel(buildHybridTable(avasthaTable(data.avasthas, tr), cache))});
}

TextPieces lalKitabPageModulePieces(PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  return lalKitabPagePieces(chart, readLalKitab(chart, ctx.tr), ctx.tr);
}

PdfPage getLalKitabPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const LalKitabPdfData data = readLalKitab(pdfChart(ctx), ctx.tr);
  if (!data.available) return unavailablePage(cache, ctx, "lal_kitab", "lal_kitab_unavailable");
  const auto& tr = ctx.tr;
  PdfKundaliChart chart;
  chart.title = tr("lal_kitab_chart");
  // The signs come from a list that takes nothing from the person's chart, so they are the same on
  // every such page. Only the houses set below come from the reading.
  for (const auto sign : kundali_details::lalKitabSigns()) chart.data.push_back(sign);
  chart.planets = data.houses;
  chart.imageWidth = 220;
  chart.imageHeight = 220;
  return pdfFlowingPage(ctx, {pdfPageTitleHybrid(cache, "lal_kitab", tr), gap(10),
                              hybridNote(cache, tr("lal_kitab_intro")), gap(14),
                              pdfKundaliChartWidgetHybrid(cache, tr, chart), gap(16),
                              hybridPanel(buildHybridTable(lalKitabTable(data.rows, tr), cache)), gap(8),
                              pwImageText(cache, TextPiece::content(data.emptyHousesLine, 300)), gap(10),
                              hybridNote(cache, tr("lal_kitab_pucca_note"))});
}

void registerChartAnalysisPdfPages(PdfPageRegistry& registry) {
  // Each module joins the piece function with the builder that places those pieces. The two have
  // to be registered as a matching pair, since the builder looks up its texts in the image cache.
  registry.add("aspects[hybrid]", pageModule(aspectsPageModulePieces, {getAspectsPageHybrid}));
  registry.add("jaimini[hybrid]", pageModule(jaiminiPageModulePieces, {getJaiminiPageHybrid}));
  registry.add("lalKitab[hybrid]", pageModule(lalKitabPageModulePieces, {getLalKitabPageHybrid}));
}

}  // namespace tarvano::pdf
