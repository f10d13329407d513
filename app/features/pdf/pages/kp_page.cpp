/*
 * Builds one long flowing page from the chart's planets, the lords of the running periods, the
 * ruling planets, the cusps and four charts. All figures are read at once by one helper, which the
 * piece function and the builder share. Sections for ruling planets and cusps drop out when they
 * have no rows, while the planet table, the lords and the charts are placed in any case. The
 * charts start on a new sheet of their own.
 */
#include "features/pdf/pages/kp_page.h"

#include "features/pdf/pages/kp_page_texts.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/document/pdf_document.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"

namespace tarvano::pdf {

namespace {

// Keeps two results that depend on different things: the lords need the document's instant as well
// as the chart, the tables only the chart.
struct KpRead {
  KpData lords;
  KpTables tables;
};

KpRead readAll(PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  return {readKp(*dashas::DashaTimeline::from(chart), pdfNow(ctx), ctx.tr), readKpTables(chart, ctx.tr)};
}

Block lordsBlock(const KpData& data, const TextImageCache& cache, const std::string& heading) {
  Blocks items{pwImageText(cache, kpLordsHeadingPiece(heading)), gap(6)};
  // A note takes the place of the whole list: when it is set, the rows are not looked at.
  if (data.note) {
    items.push_back(pwImageText(cache, kpPeriodPiece(*data.note)));
  } else {
    // Relative shares 0.6 : 2.4 : 1.4 : 2.6 of the body width; only thin
    // lines between the rows.
    const double unit = (kA4Width - 2 * kFlowPageMargin) / 7.0;
    // The shares add up to 7, which is why the body width is divided by 7: a body of 490 points
    // gives a unit of 70 and widths of 42, 168, 98 and 182, again 490 in all. A changed share
    // needs a new divisor and a new length for the rule below.
    const double widths[] = {0.6 * unit, 2.4 * unit, 1.4 * unit, 2.6 * unit};
    auto cell = [&](const TextPiece& piece, int index) {
      BoxStyle style;
      style.width = widths[index];
      style.padding = QMarginsF(3, 4, 3, 4);
      return box(pwImageText(cache, piece), style);
    };
    Blocks rows;
    for (const KpLordRow& r : data.rows) {
      // The line is added before each row except the first, so three rows get two lines and none
      // stands above or below the list.
      if (!rows.empty()) rows.push_back(rule(0.5, kGridColor, 0.5, 7 * unit));
      rows.push_back(row({cell(kpAbbreviationPiece(r.abbreviation), 0), cell(kpLordNamePiece(r.levelName), 1),
                          cell(kpLordPlanetPiece(r.lord), 2), cell(kpPeriodPiece(r.period), 3)},
                         VAlign::center));
    }
    items.push_back(column(std::move(rows), HAlign::left));
  }
  return pdfLeftAligned(column(std::move(items), HAlign::left));
}

// A null list leaves the chart's field at its default value, so the page keeps all four chart
// places even when the model lacks some data.
Block chartOf(const TextImageCache& cache, PdfBuildContext& ctx, const char* key, const models::HouseSignsPtr& signs,
              const models::HouseListsPtr& houses) {
  PdfKundaliChart chart;
  chart.title = ctx.tr(key);
  if (signs) chart.data = *signs;
  if (houses) chart.planets = *houses;
  chart.imageWidth = 240;
  chart.imageHeight = 240;
  return pdfKundaliChartWidgetHybrid(cache, ctx.tr, chart);
}

Block chartRow(Block a, Block b) { return row({spacer(), a, spacer(), b, spacer()}, VAlign::top); }

}  // namespace

TextPieces kpPageModulePieces(PdfBuildContext& ctx) {
  const KpRead data = readAll(ctx);
  return kpPagePieces(pdfChart(ctx), data.lords, data.tables, ctx.tr);
}

PdfPage getKpPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  const KpRead data = readAll(ctx);
  const auto& tr = ctx.tr;
  // An absent planet list is replaced by an empty one, so the widget below can be called without a
  // test for null.
  const models::PlanetsList planets = chart.ascendantPlanets ? *chart.ascendantPlanets : models::PlanetsList{};

  Blocks blocks{pdfPageTitleHybrid(cache, "kpDetails", tr), gap(12),
                pdfPlanetDetailsWidgetHybrid(cache, tr, planets, false, "planetDetails"), gap(10),
                lordsBlock(data.lords, cache, kpLordsHeading(tr))};

  const KpTables& t = data.tables;
  // The ruling planets are gathered in a column of their own. The weekday line and the closing
  // note belong to it, so without ruling rows they do not appear either.
  if (!t.rulingRows.empty()) {
    Blocks ruling{pwImageText(cache, TextPiece::headingBold(tr("kp_ruling_planets"), 300)), gap(6),
                  hybridPanel(buildHybridTable(kpRulingTable(t.rulingRows, tr), cache))};
    if (!t.weekdayLine.empty()) {
      ruling.push_back(gap(6));
      ruling.push_back(pwImageText(cache, kpWeekdayPiece(t.weekdayLine)));
    }
    ruling.push_back(gap(6));
    ruling.push_back(hybridNote(cache, tr("kp_ruling_note")));
    blocks.push_back(gap(14));
    blocks.push_back(pdfLeftAligned(column(std::move(ruling), HAlign::left)));
  }

  if (!t.cuspRows.empty()) {
    // The break stands inside the condition. Placed before it, a chart without cusps would get a
    // sheet break for a section that is not there.
    blocks.push_back(pageBreak());
    blocks.push_back(centredImage(cache, TextPiece::headingBold(tr("kp_cuspal_positions"), 300)));
    blocks.push_back(gap(8));
    blocks.push_back(hybridNote(cache, tr("kp_sub_lord_note")));
    // The note on equal houses is tied to the cusp table, as it explains how those positions were
    // obtained.
    if (t.equalHouses) {
      blocks.push_back(gap(6));
      blocks.push_back(hybridNote(cache, tr("kp_equal_house_note")));
    }
    blocks.push_back(gap(12));
    blocks.push_back(hybridPanel(buildHybridTable(kpCuspTable(t.cuspRows, tr), cache)));
  }

  // Unlike the break before the cusps, this one has no condition, so the charts begin a new sheet
  // whichever sections came before.
  blocks.push_back(pageBreak());
  blocks.push_back(pdfPageTitleHybrid(cache, "kpKundali", tr));
  blocks.push_back(gap(18));
  // Both charts of this row use the ascendant's signs and differ only in how planets are spread
  // over the houses: the left one takes them from cuspChartHouses, the right one from the stored
  // ascendant houses. The order of kKpChartKeys has to match the order of the four charts, since
  // the titles are taken by index.
  blocks.push_back(chartRow(chartOf(cache, ctx, kKpChartKeys[0], chart.ascendantHouseNumbers, chart.cuspChartHouses()),
                            chartOf(cache, ctx, kKpChartKeys[1], chart.ascendantHouseNumbers, chart.ascedantHouses)));
  blocks.push_back(gap(16));
  blocks.push_back(chartRow(chartOf(cache, ctx, kKpChartKeys[2], chart.moonHouseNumbers, chart.chandraHouses),
                            chartOf(cache, ctx, kKpChartKeys[3], chart.navamsaHouseNumbers, chart.navamsaHouses)));
  blocks.push_back(gap(16));
  return pdfFlowingPage(ctx, std::move(blocks));
}

void registerKpPdfPage(PdfPageRegistry& registry) {
  registry.add("kp[hybrid]", pageModule(kpPageModulePieces, {getKpPageHybrid}));
}

}  // namespace tarvano::pdf
