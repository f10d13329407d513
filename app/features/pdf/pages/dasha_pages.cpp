/*
 * Builds the pages that list planetary periods, with the document's own instant from pdfNow
 * deciding what counts as running. Two of the pages share one layout helper and differ only in
 * their rows, translation keys and an optional line about the cycle. The third has its own layout,
 * with centred lines followed by tables set two to a row. The small read helpers are used by both
 * the piece functions and the builders, so that both work from the same chart and instant.
 */
#include "features/pdf/pages/dasha_pages.h"

#include "features/pdf/pages/dasha_page_texts.h"
#include "features/pdf/shared_page_texts.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"

namespace tarvano::pdf {

namespace {

// One read returns the rows for the yogini page and for the char page together, and each caller
// picks the fields it needs.
DashaPagesData readDashas(PdfBuildContext& ctx) { return readDashaPages(pdfChart(ctx), pdfNow(ctx)); }

VimshottariPageData readVimsh(PdfBuildContext& ctx) {
  return readVimshottariPage(*dashas::DashaTimeline::from(pdfChart(ctx)), pdfNow(ctx), ctx.tr);
}

// Shared body of the yogini and char pages. The keys are translated here, but cycleLine arrives as
// finished text because it is composed from data.
PdfPage periodPage(const TextImageCache& cache, PdfBuildContext& ctx, const std::vector<DashaPeriodRow>& rows,
                   const std::vector<DashaPeriodRow>& subRows, const char* titleKey, const char* introKey,
                   const char* runningKey, const std::optional<std::string>& cycleLine) {
  const auto& tr = ctx.tr;
  Blocks blocks{pdfPageTitleHybrid(cache, titleKey, tr)};
  // Without main rows the page ends after the title and a note. The introduction, the cycle line
  // and any sub rows are left out with them.
  if (rows.empty()) {
    blocks.push_back(gap(20));
    blocks.push_back(hybridNote(cache, tr("dashas_unavailable")));
    return pdfFlowingPage(ctx, std::move(blocks));
  }
  blocks.push_back(gap(14));
  blocks.push_back(hybridNote(cache, tr(introKey)));
  if (cycleLine) {
    blocks.push_back(gap(6));
    blocks.push_back(pwImageText(cache, dashaSemiBoldLinePiece(*cycleLine)));
  }
  blocks.push_back(gap(10));
  // The title key serves twice, as the page title above and as the heading text given to the
  // table.
  blocks.push_back(hybridPanel(buildHybridTable(dashaPeriodTable(rows, tr(titleKey), tr), cache)));
  // The line naming the running period and its table are added together or not at all, so the line
  // never stands without rows below it.
  if (!subRows.empty()) {
    blocks.push_back(gap(10));
    blocks.push_back(pwImageText(cache, dashaSemiBoldLinePiece(tr(runningKey))));
    blocks.push_back(gap(6));
    blocks.push_back(hybridPanel(buildHybridTable(dashaSubTable(subRows, tr), cache)));
  }
  return pdfFlowingPage(ctx, std::move(blocks));
}

}  // namespace

TextPieces vimshottarriPagePieces(PdfBuildContext& ctx) { return vimshottariPagePieces(readVimsh(ctx), ctx.tr); }

PdfPage getVimshottarriPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const VimshottariPageData data = readVimsh(ctx);
  // The box spans the full width so that its centring refers to the page and not to the width of
  // the text image.
  BoxStyle centred;
  centred.fullWidth = true;
  centred.alignH = HAlign::center;
  Blocks blocks{pdfPageTitleHybrid(cache, "vimshottarri_dasha_details", ctx.tr), gap(15)};
  if (data.chainLine) blocks.push_back(box(pwImageText(cache, chainLinePiece(*data.chainLine)), centred));
  for (const std::string& line : data.currentLines) {
    blocks.push_back(box(pwImageText(cache, chainLinePiece(line)), centred));
    blocks.push_back(gap(8));
  }
  blocks.push_back(gap(12));
  // The list holds pointers into data, which outlives it in this function, so no table is copied.
  // Current tables come first and the maha tables follow without a gap: with three current tables,
  // the third shares its row with the first maha table.
  std::vector<const DashaTableData*> tables;
  for (const auto& t : data.currentTables) tables.push_back(&t);
  for (const auto& t : data.mahaTables) tables.push_back(&t);
  for (std::size_t i = 0; i < tables.size(); i += 2) {
    Blocks pair{pdfDashaTableHybrid(*tables[i], cache), spacer()};
    // An odd count leaves the last row with one table. With five tables the loop runs for 0, 2 and
    // 4, and at 4 there is no index 5, so the spacer holds the right side open.
    if (i + 1 < tables.size()) pair.push_back(pdfDashaTableHybrid(*tables[i + 1], cache));
    blocks.push_back(row(std::move(pair), VAlign::top));
    blocks.push_back(gap(12));
  }
  return pdfFlowingPage(ctx, std::move(blocks));
}

TextPieces yoginiDashaPagePieces(PdfBuildContext& ctx) { return yoginiDashaPieces(readDashas(ctx), ctx.tr); }

PdfPage getYoginiDashaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const DashaPagesData data = readDashas(ctx);
  // The yogini page has no cycle line, so nullopt makes the helper skip both the line and its gap.
  return periodPage(cache, ctx, data.yoginiRows, data.yoginiSubRows, "yogini_dasha", "yogini_dasha_intro",
                    "yogini_running", std::nullopt);
}

TextPieces charDashaPagePieces(PdfBuildContext& ctx) { return charDashaPieces(readDashas(ctx), ctx.tr); }

PdfPage getCharDashaPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const DashaPagesData data = readDashas(ctx);
  return periodPage(cache, ctx, data.charRows, data.charSubRows, "char_dasha", "char_dasha_intro", "char_running",
                    charCycleLine(data, ctx.tr));
}

void registerDashaPdfPages(PdfPageRegistry& registry) {
  registry.add("vimshottarri[hybrid]", pageModule(vimshottarriPagePieces, {getVimshottarriPageHybrid}));
  registry.add("yoginiDasha[hybrid]", pageModule(yoginiDashaPagePieces, {getYoginiDashaPageHybrid}));
  registry.add("charDasha[hybrid]", pageModule(charDashaPagePieces, {getCharDashaPageHybrid}));
}

}  // namespace tarvano::pdf
