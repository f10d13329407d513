/*
 * Lays out the birth details, planets and avakahada pages as trees of blocks. Labels and values
 * are placed as text images taken from a cache, so each page comes as a pair: a function returning
 * the text pieces and a builder placing them, both fed from the same build context. Registration
 * joins the pairs under their page keys. The planets builder is registered twice, with a flag that
 * selects its layout and chart size.
 */
#include "features/pdf/personal/basic_planets_pages.h"

#include "features/pdf/shared_page_texts.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/pages/pdf_page_support.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"

namespace tarvano::pdf {

namespace {

PdfKundaliChart chartOf(const std::string& title, const models::HouseSignsPtr& signs,
                        const models::HouseListsPtr& houses, double side, bool compact) {
  PdfKundaliChart chart;
  chart.title = title;
  // Either pointer may be null; the chart then keeps its default data or planets and is still
  // returned with its title and size.
  if (signs) chart.data = *signs;
  if (houses) chart.planets = *houses;
  chart.imageWidth = side;
  chart.imageHeight = side;
  chart.isGeneral = compact;
  return chart;
}

// Two blocks with equal space around them.
Block evenly(Block a, Block b) { return row({spacer(), std::move(a), spacer(), std::move(b), spacer()}); }

}  // namespace

Block infoCard(const TextImageCache& cache, const BasicSection& section) {
  Blocks lines{pwImageText(cache, infoCardTitlePiece(section.title)), gap(8)};
  for (const auto& r : section.rows) {
    // The image scales itself down to the box when wider.
    const Block title = pwImageText(cache, infoCardRowTitlePiece(r.label));
    // The fixed label box and the gap make each value start 108 points from the row's edge,
    // whatever the label's length. Top alignment keeps the label beside the first line of a value
    // that wraps.
    lines.push_back(padded(row({fixedWidth(title, 100), hgap(8), expanded(pwImageText(cache, infoCardRowValuePiece(r.value)))},
                               VAlign::top),
                           QMarginsF(0, 4, 0, 4)));
  }
  return padded(column(std::move(lines)), QMarginsF(8, 8, 8, 8));
}

TextPieces personalBasicPagePieces(PdfBuildContext& ctx) {
  return personalBasicPieces(pdfChart(ctx), ctx.tr, pdfLanguageCodeOf(ctx));
}

PdfPage getPersonalBasicPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  // Sections 0 and 1 are indexed directly below, so readBasic has to return at least two; further
  // ones would not be shown.
  const std::vector<BasicSection> sections = readBasic(pdfChart(ctx), ctx.tr, pdfLanguageCodeOf(ctx));
  // Unlike the other builders here, this page has neither a closing spacer nor a footer.
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "basicDetails", ctx.tr), gap(30),
                                 row({expanded(infoCard(cache, sections[0])), expanded(infoCard(cache, sections[1]))},
                                     VAlign::top)},
                                HAlign::center));
}

TextPieces planetsPagePieces(PdfBuildContext& ctx) { return planetsPdfPagePieces(pdfChart(ctx), ctx.tr); }

PdfPage getPlanetsPDFPageHybrid(const TextImageCache& cache, bool isGeneral, PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  const auto& tr = ctx.tr;
  // Captures by reference, which is sound because it is called only while this function runs. The
  // key is translated into the chart's title.
  const auto draw = [&](const char* key, const models::HouseSignsPtr& signs, const models::HouseListsPtr& houses) {
    // Two small charts take 300 of the width, and evenly shares what is left among its three
    // spacers.
    const double side = isGeneral ? 150 : 250;
    return pdfKundaliChartWidgetHybrid(cache, tr, chartOf(tr(key), signs, houses, side, isGeneral));
  };
  Blocks blocks{pdfPlanetDetailsWidgetHybrid(cache, tr, chartPlanets(chart), isGeneral)};
  if (isGeneral) {
    blocks.push_back(gap(6));
    blocks.push_back(pdfPageTitleHybrid(cache, "kundaliChart", tr));
    blocks.push_back(gap(6));
    blocks.push_back(evenly(draw("ascendantChart", chart.ascendantHouseNumbers, chart.ascedantHouses),
                            draw("moonChart", chart.moonHouseNumbers, chart.chandraHouses)));
    // The bhav chalit houses are numbered with the ascendant chart's signs.
    blocks.push_back(evenly(draw("navamasahaChart", chart.navamsaHouseNumbers, chart.navamsaHouses),
                            draw("bhavChalitChart", chart.ascendantHouseNumbers, chart.bhavChalitHouses)));
  } else {
    blocks.push_back(pdfPageTitleHybrid(cache, "navmashaKundaliChart", tr));
    blocks.push_back(gap(8));
    // Side by side the two charts need 250 + 20 + 250 = 520; with less width the second wraps
    // below the first.
    blocks.push_back(wrap({draw("ascendantChart", chart.ascendantHouseNumbers, chart.ascedantHouses),
                           draw("navamasahaChart", chart.navamsaHouseNumbers, chart.navamsaHouses)},
                          20, 20));
  }
  // Takes up the height left over, which holds the footer at the bottom in both layouts.
  blocks.push_back(spacer());
  blocks.push_back(pdfFooter(ctx.ref));
  return defaultPDFStyle(column(std::move(blocks), HAlign::center));
}

TextPieces avakadaChakraPagePieces(PdfBuildContext& ctx) {
  return avakadaChakraPieces(pdfChart(ctx), ctx.tr, pdfLanguageCodeOf(ctx));
}

PdfPage getAvakadaChakraPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const std::vector<BasicRow> rows = pdfAvakahadaRows(pdfChart(ctx), ctx.tr, pdfLanguageCodeOf(ctx), false);
  // Label and value share a line, so a value that wraps keeps the next
  // label level with its own value.
  Blocks lines;
  for (const auto& r : rows) {
    // Added before each row but the first, so n rows get n - 1 gaps and none trails at the end.
    if (!lines.empty()) lines.push_back(gap(10));
    // The width given to each piece repeats that of its box, so the two numbers of a column must
    // change together. A row is 220 + 50 + 220 = 490 wide.
    lines.push_back(row({fixedWidth(pwImageText(cache, TextPiece::contentSemiBold(r.label, 220)), 220), hgap(50),
                         fixedWidth(pwImageText(cache, TextPiece::content(r.value, 220)), 220)},
                        VAlign::top));
  }
  // Spans the full width so that the narrower rows can be centred in it.
  BoxStyle centred;
  centred.fullWidth = true;
  centred.alignH = HAlign::center;
  centred.padding = QMarginsF(20, 20, 20, 20);
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "avakadaChakra", ctx.tr), gap(20),
                                 box(column(std::move(lines)), centred), spacer(), pdfFooter(ctx.ref)},
                                HAlign::center));
}

void registerBasicPlanetsPdfPages(PdfPageRegistry& registry) {
  registry.add("basic[hybrid]", pageModule(personalBasicPagePieces, {getPersonalBasicPageHybrid}));
  // A builder takes just the cache and the context, so the lambdas fix the flag. Both forms share
  // one piece function that isn't told which form is built, so its pieces have to serve both.
  registry.add("general[hybrid]",
               pageModule(planetsPagePieces, {[](const TextImageCache& cache, PdfBuildContext& ctx) {
                            return getPlanetsPDFPageHybrid(cache, true, ctx);
                          }}));
  registry.add("navamansh[hybrid]",
               pageModule(planetsPagePieces, {[](const TextImageCache& cache, PdfBuildContext& ctx) {
                            return getPlanetsPDFPageHybrid(cache, false, ctx);
                          }}));
  registry.add("avakadaChakra[hybrid]", pageModule(avakadaChakraPagePieces, {getAvakadaChakraPageHybrid}));
}

}  // namespace tarvano::pdf
