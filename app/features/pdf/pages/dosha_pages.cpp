/*
 * Builds three pages: two that state a verdict read from the chart and one with a table of
 * planetary friendship. The verdict pages fetch a reading first and show only a note when it is
 * not available. The manglik page is a flowing page because a varying number of remedies follows
 * its chart, while the other two are laid out as a fixed column with the footer at its end. Piece
 * functions and builders use the same readers, so their texts agree. Registration also names the
 * picture that the manglik page needs.
 */
#include "features/pdf/pages/dosha_pages.h"

#include "features/kundali_details/analyses/numerology_rows.h"
#include "features/pdf/pages/dosha_page_texts.h"
#include "features/pdf/shared_page_texts.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"
#include "features/pdf/pages/remedy_pages.h"

namespace tarvano::pdf {

namespace {

// The 20-point gap at the end belongs to the block, so several blocks can be added one after
// another without the caller placing gaps between them.
Block detailBlock(const TextImageCache& cache, const std::string& label, const std::string& text) {
  BoxStyle pad;
  pad.padding = QMarginsF(20, 0, 20, 0);
  pad.fullWidth = true;
  return box(column({pwImageText(cache, doshaDetailLabelPiece(label)), gap(10),
                     pwImageText(cache, doshaDetailTextPiece(text)), gap(20)},
                    HAlign::left),
             pad);
}

// Used by both the piece function and the builder, so the remedies whose texts are listed are the
// same ones that are placed on the page.
std::vector<RemedyPdfData> manglikRemedies(PdfBuildContext& ctx) {
  return readRemedies(ctx, utils::RemedyTrigger::manglik).remedies;
}

}  // namespace

TextPieces kalsarpaPieces(PdfBuildContext& ctx) {
  return kalsarpaPagePieces(kundali_details::kalsarpaReading(pdfChart(ctx), ctx.tr), ctx.tr);
}

PdfPage getKalsarpaHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const auto reading = kundali_details::kalsarpaReading(pdfChart(ctx), ctx.tr);
  // Everything below the page title is collected here first, so the unavailable case and the full
  // reading share the same padded box and footer.
  Blocks inner;
  if (!reading.available) {
    inner.push_back(hybridNote(cache, ctx.tr("kalsarpa_unavailable")));
  } else {
    // The verdict is shown as a second title, whose translation key is chosen from the reading.
    inner.push_back(pdfPageTitleHybrid(cache, kalsarpaVerdictKey(reading), ctx.tr));
    inner.push_back(gap(10));
    inner.push_back(gap(10));
    // The type is named only when the dosha is present. The label has a fixed width of 80 points,
    // so the name always starts at the same place whatever the label's length in the chosen
    // language.
    if (reading.hasDosha) {
      BoxStyle typePad;
      typePad.padding = QMarginsF(20, 0, 20, 20);
      typePad.fullWidth = true;
      inner.push_back(box(row({fixedWidth(pwImageText(cache, kalsarpaTypeLabelPiece(ctx.tr)), 80), hgap(10),
                               pwImageText(cache, kalsarpaTypeNamePiece(reading, ctx.tr))},
                              VAlign::top),
                          typePad));
    }
    // The label is already finished text, but the value is a translation key. Passing the value on
    // without tr would print the key itself.
    for (const auto& p : reading.paragraphs) inner.push_back(detailBlock(cache, p.label, ctx.tr(p.value)));
  }
  BoxStyle pad;
  pad.padding = QMarginsF(20, 20, 20, 20);
  pad.fullWidth = true;
  pad.alignH = HAlign::center;
  return defaultPDFStyle(column({pdfPageTitleHybrid(cache, "kalsarpaDoshDetails", ctx.tr), gap(20),
                                 box(column(std::move(inner), HAlign::center), pad), spacer(), pdfFooter(ctx.ref)},
                                HAlign::center));
}

TextPieces manglikPieces(PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  return manglikPagePieces(chart, kundali_details::manglikReading(chart, ctx.tr), manglikRemedies(ctx), ctx.tr);
}

PdfPage getPersonalManglikPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const models::KundaliModel& chart = pdfChart(ctx);
  const auto reading = kundali_details::manglikReading(chart, ctx.tr);
  Blocks blocks{pdfPageTitleHybrid(cache, "manglik", ctx.tr), gap(30)};
  // Returning here skips the chart and the remedies as well, so a page without a reading has
  // nothing but the title and the note.
  if (!reading.available) {
    blocks.push_back(hybridNote(cache, ctx.tr("manglik_unavailable")));
    return pdfFlowingPage(ctx, std::move(blocks));
  }
  PdfKundaliChart ascendant;
  ascendant.title = ctx.tr("ascendantChart");
  // A missing list leaves the matching field of the chart at its default value, and the chart is
  // drawn without it.
  if (chart.ascendantHouseNumbers) ascendant.data = *chart.ascendantHouseNumbers;
  if (chart.ascedantHouses) ascendant.planets = *chart.ascedantHouses;
  ascendant.house = reading.highlightHouse;
  blocks.insert(blocks.end(),
                {pwImageText(cache, manglikVerdictPiece(reading.verdict)), gap(10),
                 pwImageText(cache, manglikDescriptionPiece(ctx.tr)), gap(20),
                 row({pdfBaseManglikWidgetHybrid(cache, ctx.tr), spacer(),
                      pdfKundaliChartWidgetHybrid(cache, ctx.tr, ascendant)},
                     VAlign::top)});
  const std::vector<RemedyPdfData> remedies = manglikRemedies(ctx);
  // The gap is added only when remedies follow, so a page without them does not end in empty
  // space.
  if (!remedies.empty()) blocks.push_back(gap(24));
  for (const RemedyPdfData& remedy : remedies) {
    // The blocks of a remedy are added one by one and not wrapped in a column, so each is an item
    // of its own in the page flow.
    for (Block& b : remedyBlockHybrid(cache, remedy)) blocks.push_back(std::move(b));
  }
  return pdfFlowingPage(ctx, std::move(blocks));
}

TextPieces maitriCellPieces(PdfBuildContext& ctx) { return maitriPagePieces(kundali_details::maitriRows(ctx.tr), ctx.tr); }

PdfPage getMatriPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  std::vector<Blocks> rows;
  BoxStyle cellBox;
  // The fixed height gives all cells the same size and lets the text be centred vertically, while
  // the full width does the same for the horizontal centring.
  cellBox.height = 40;
  cellBox.fullWidth = true;
  cellBox.alignH = HAlign::center;
  cellBox.alignV = VAlign::center;
  for (const auto& line : kundali_details::maitriRows(ctx.tr)) {
    Blocks cells;
    for (const std::string& text : line) cells.push_back(box(pwImageText(cache, maitriCellPiece(text)), cellBox));
    rows.push_back(std::move(cells));
  }
  TableStyle style;
  // The list is sized for ten columns. If maitriRows comes to return a different number of texts
  // per line, this count has to change with it.
  style.widths = std::vector<double>(10, 0);  // equal shares of the page width
  style.innerGrid = Qt::black;
  style.innerGridWidth = 1;
  style.outerBorder = Qt::black;
  style.outerBorderWidth = 1;
  style.cellPadding = QMarginsF(2, 0, 2, 0);
  return defaultPDFStyle(column({gap(5), pdfPageTitleHybrid(cache, "maitri", ctx.tr), gap(30),
                                 table(std::move(rows), style), spacer(), pdfFooter(ctx.ref)},
                                HAlign::center));
}

void registerDoshaPdfPages(PdfPageRegistry& registry) {
  registry.add("kalsarpa[hybrid]", pageModule(kalsarpaPieces, {getKalsarpaHybrid}));
  PdfPageModule manglik = pageModule(manglikPieces, {getPersonalManglikPageHybrid});
  // The picture name has to be set before the module is moved into the registry on the next line,
  // since the local variable no longer holds the module afterwards.
  manglik.pictures = {"kundali_one"};
  registry.add("mangalik[hybrid]", std::move(manglik));
  registry.add("maitri[hybrid]", pageModule(maitriCellPieces, {getMatriPageHybrid}));
}

}  // namespace tarvano::pdf
