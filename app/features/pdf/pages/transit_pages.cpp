/*
 * Builds the Sade Sati and Varshaphal pages from ephemeris computations on the personal chart.
 * Each page is read twice, once to list its texts and once to lay them out, and both reads go
 * through a function-local static LastComputation, so the second finds the result of the first.
 * The read functions then turn that result into translated page data. The Sade Sati page ends with
 * the section remedies whether or not its report is available.
 */
#include "features/pdf/pages/transit_pages.h"

#include "features/sade_sati/sade_sati.h"
#include "features/varshaphal/varshaphal.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/pages/pdf_page_support.h"
#include "features/pdf/pages/remedy_pages.h"

namespace tarvano::pdf {

namespace {

// Both passes of a page read the same computation: the last result is kept
// for the chart it was made for (scanning a century of Saturn is the
// slowest step of the page).
template <class T>
struct LastComputation {
  // A weak pointer, so the kept result does not hold a closed chart in memory.
  std::weak_ptr<const models::KundaliModel> chart;
  DateTime now;
  std::optional<T> value;

  template <class Compute>
  const T& get(const models::KundaliModelPtr& forChart, const DateTime& at, Compute compute) {
    // Comparing owners through lock is stricter than comparing addresses: an expired chart locks
    // to null, so a new chart at the same address is not taken for the old one. This relies on
    // forChart not being null, which pdfChartPtr ensures by throwing.
    if (!value || chart.lock() != forChart || !(now == at)) {
      // The old value goes first, and the key is set only after compute has returned. If compute
      // throws, value stays empty and the next call computes again.
      value.reset();
      T computed = compute();
      chart = forChart;
      now = at;
      value = std::move(computed);
    }
    // The reference lasts until a call with another chart or instant replaces the value.
    return *value;
  }
};

const sade_sati::SadeSatiReport& sadeSatiReport(PdfBuildContext& ctx) {
  static LastComputation<sade_sati::SadeSatiReport> last;
  const models::KundaliModelPtr chart = pdfChartPtr(ctx);
  // The report covers the chart's passages without regard to the current instant, so a fixed
  // default DateTime fills that part of the key. The instant comes in later, in readSadeSathi.
  return last.get(chart, DateTime(), [&] { return sade_sati::SadeSatiService(pdfEphemeris(ctx)).reportFor(*chart); });
}

const std::vector<varshaphal::VarshaphalChart>& annualCharts(PdfBuildContext& ctx) {
  static LastComputation<std::vector<varshaphal::VarshaphalChart>> last;
  const models::KundaliModelPtr chart = pdfChartPtr(ctx);
  const DateTime now = pdfNow(ctx);
  // The instant is part of the key here because the age, and with it the range of years, follows
  // from it. At age 30 the service is asked for 30 to 34.
  return last.get(chart, now, [&] {
    const int age = varshaphal::VarshaphalService::ageAt(*chart, now);
    return varshaphal::VarshaphalService(pdfEphemeris(ctx)).yearsFor(*chart, age, age + 4);
  });
}

}  // namespace

SadeSatiPdfData readSadeSathi(PdfBuildContext& ctx) { return readSadeSati(sadeSatiReport(ctx), pdfNow(ctx), ctx.tr); }

// Lists the section remedies too, since the layout shows them below the report.
TextPieces sadeSathiPagePieces(PdfBuildContext& ctx) {
  return sadeSatiPagePieces(readSadeSathi(ctx), readSectionRemedies(ctx), ctx.tr);
}

PdfPage getSadeSathiHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const SadeSatiPdfData data = readSadeSathi(ctx);
  const auto& tr = ctx.tr;
  Blocks blocks{pdfPageTitleHybrid(cache, "sadeSathi", tr), gap(14)};
  if (data.unavailable) {
    blocks.push_back(hybridNote(cache, *data.unavailable));
  } else {
    blocks.push_back(hybridNote(cache, tr("sade_sati_intro")));
    blocks.push_back(gap(12));
    if (data.runningLine) blocks.push_back(pdfLeftAligned(pwImageText(cache, sadeSatiRunningPiece(*data.runningLine))));
    // The gap comes with the next line, so a chart without one keeps the spacing before the table
    // unchanged.
    if (data.nextLine) {
      blocks.push_back(gap(6));
      blocks.push_back(pdfLeftAligned(pwImageText(cache, sadeSatiNextPiece(*data.nextLine))));
    }
    blocks.push_back(gap(16));
    blocks.push_back(pdfLeftAligned(pwImageText(cache, TextPiece::headingBold(tr("sade_sati_all_passages"), 300))));
    blocks.push_back(gap(8));
    // The span table arrives as several panels, added as separate blocks so that a long list can
    // run on to another sheet.
    for (Block& b : hybridPanels(sadeSatiSpanTable(data.spans, tr), cache)) blocks.push_back(std::move(b));
    blocks.push_back(gap(10));
    blocks.push_back(hybridNote(cache, tr("sade_sati_retrograde_note")));
  }
  blocks.push_back(gap(16));
  // Stands outside the branch above, so the remedies also follow the unavailable note.
  for (const RemedyPdfData& remedy : readSectionRemedies(ctx)) {
    for (Block& b : remedyBlockHybrid(cache, remedy)) blocks.push_back(std::move(b));
  }
  return pdfFlowingPage(ctx, std::move(blocks));
}

VarshaphalPdfData readVarshaphal(PdfBuildContext& ctx) { return readVarshaphal(annualCharts(ctx), ctx.tr); }

TextPieces varshaphalPageModulePieces(PdfBuildContext& ctx) { return varshaphalPagePieces(readVarshaphal(ctx), ctx.tr); }

PdfPage getVarshaphalPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const VarshaphalPdfData data = readVarshaphal(ctx);
  const auto& tr = ctx.tr;
  Blocks blocks{pdfPageTitleHybrid(cache, "varshaphal", tr)};
  // Without a current year the page is just the title and a note; the tables below expect filled
  // data.
  if (data.current.empty()) {
    blocks.push_back(gap(20));
    blocks.push_back(hybridNote(cache, tr("varshaphal_unavailable")));
    return pdfFlowingPage(ctx, std::move(blocks));
  }
  auto heading = [&](const char* key) {
    return pdfLeftAligned(pwImageText(cache, TextPiece::headingBold(tr(key), 300)));
  };
  blocks.insert(blocks.end(),
                {gap(10), hybridNote(cache, tr("varshaphal_intro")), gap(14),
                 hybridPanel(buildHybridTable(varshaphalFieldTable(data.current, 130), cache)), gap(18),
                 heading("varshaphal_year_lords"), gap(8),
                 hybridPanel(buildHybridTable(varshaphalFieldTable(data.lords, 220), cache)), gap(8),
                 hybridNote(cache, tr("varshaphal_year_lords_note"))});
  // Heading, table and muntha note form one group, and its leading gap of 18 is added only when
  // there are upcoming years.
  if (!data.upcoming.empty()) {
    blocks.insert(blocks.end(), {gap(18), heading("varshaphal_upcoming"), gap(8),
                                 hybridPanel(buildHybridTable(varshaphalUpcomingTable(data.upcoming, tr), cache)),
                                 gap(8), hybridNote(cache, tr("varshaphal_muntha_note"))});
  }
  return pdfFlowingPage(ctx, std::move(blocks));
}

void registerTransitPdfPages(PdfPageRegistry& registry) {
  registry.add("sadeSathi[hybrid]", pageModule(sadeSathiPagePieces, {getSadeSathiHybrid}));
  registry.add("varshaphal[hybrid]", pageModule(varshaphalPageModulePieces, {getVarshaphalPageHybrid}));
}

}  // namespace tarvano::pdf
