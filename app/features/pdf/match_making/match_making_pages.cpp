/*
 * Lays out the PDF pages that set two people's charts beside each other. Each page has two halves:
 * a function that returns the text pieces, and a builder that puts those texts on the page as
 * images from the cache. Both take the charts through pdfChart and pdfSecondChart and go on with
 * the same translation function, so a text added to a builder also has to be covered by its piece
 * function. Three builders fill one fixed column with the footer at its end, while the general
 * page is a longer flow with its own page break. The registering function binds each pair to a
 * page key.
 */
#include "features/pdf/match_making/match_making_pages.h"

#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"
#include "features/pdf/common/pdf_chart_blocks.h"
#include "features/pdf/pages/pdf_page_support.h"
#include "features/pdf/common/pdf_tables_layout.h"
#include "features/pdf/hybrid/text_image_cache.h"
#include "features/pdf/personal/basic_planets_pages.h"

namespace tarvano::pdf {

namespace {

// Two equal columns.
Block halves(Block left, Block right, VAlign align) {
  return row({expanded(std::move(left)), expanded(std::move(right))}, align);
}

// Two blocks pushed to the two sides.
Block sides(Block left, Block right) { return row({std::move(left), spacer(), std::move(right)}, VAlign::top); }

// Copies the signs and houses out of the model into a chart description of its own, so the widget
// works on values and not on the model's pointers. Callers that leave out the last two arguments
// get no highlighted house and a square of 250 points.
PdfKundaliChart chartOf(const std::string& title, const models::HouseSignsPtr& signs,
                        const models::HouseListsPtr& houses, std::optional<int> highlighted = std::nullopt,
                        double side = 250) {
  PdfKundaliChart chart;
  chart.imageWidth = side;
  chart.imageHeight = side;
  chart.title = title;
  // Either pointer may be null when the model holds no such list. The field then keeps its default
  // value and the chart is still built, where an unguarded dereference would fail.
  if (signs) chart.data = *signs;
  if (houses) chart.planets = *houses;
  chart.house = highlighted;
  return chart;
}

Block planetTable(const TextImageCache& cache, const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  // The header and cell texts become pieces through the two mmGeneral functions handed over here
  // as callbacks. The table shares pdfPlanetGrid with other callers but keeps this page's own
  // pieces.
  return pdfPlanetGrid(cache, readPlanetTable(tr, chartPlanets(chart)), mmGeneralHeaderPiece, mmGeneralCellPiece,
                       QMarginsF(4, 2, 4, 2), QMarginsF(3, 1, 3, 1));
}

Block gunMelanSideCard(const TextImageCache& cache, const MMGunMelanSide& side) {
  Blocks lines;
  for (const auto& r : side.rows) {
    // Every line is a row block of its own, not part of a table, so the fixed widths of 100 and
    // 130 are what keeps labels and values aligned from one line to the next.
    lines.push_back(padded(row({fixedWidth(pwImageText(cache, mmGunMelanRowTitlePiece(r.label)), 100),
                                fixedWidth(pwImageText(cache, mmGunMelanRowValuePiece(r.value)), 130)},
                               VAlign::center),
                           QMarginsF(8, 8, 8, 8)));
  }
  BoxStyle card;
  card.width = 250;
  card.padding = QMarginsF(15, 15, 15, 15);
  card.fill = QColor(0xF8, 0xF8, 0xF8);
  card.radius = 25;
  // The heading stands above the filled card, outside it, with 20 points between them. Only the
  // lines get the grey background and the rounded corners.
  return column({pwImageText(cache, mmGunMelanHeadingPiece(side.heading)), gap(20),
                 box(column(std::move(lines), HAlign::center), card)},
                HAlign::center);
}

}  // namespace

TextPieces matchMakingBasicPagePieces(PdfBuildContext& ctx) {
  // These are the same four arguments that the builder gives to its reader, the language code
  // included. If they differed, the pieces could describe other texts than the page shows.
  return matchMakingBasicPieces(pdfChart(ctx), pdfSecondChart(ctx), ctx.tr, pdfLanguageCodeOf(ctx));
}

PdfPage getMatchMakingBasicPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const auto& tr = ctx.tr;
  // The layout takes sections 0 to 3 by index, so the reader has to return at least four. They are
  // ordered by pair: 0 and 2 come under the male heading on the left, 1 and 3 under the female
  // heading on the right.
  const std::vector<BasicSection> s =
      readMatchMakingBasic(pdfChart(ctx), pdfSecondChart(ctx), tr, pdfLanguageCodeOf(ctx));
  const auto heading = [&](const char* key) {
    return padded(pwImageText(cache, mmSideHeadingPiece(tr(key))), QMarginsF(8, 0, 8, 0));
  };
  // The spacer before the footer takes up the height left over, which moves the footer to the
  // bottom of the sheet however tall the four cards are.
  return defaultPDFStyle(column({gap(10), pdfPageTitleHybrid(cache, "basicDetails", tr), gap(25),
                                 halves(heading("male_details"), heading("female_details"), VAlign::center), gap(15),
                                 halves(infoCard(cache, s[0]), infoCard(cache, s[1]), VAlign::top), gap(15),
                                 halves(infoCard(cache, s[2]), infoCard(cache, s[3]), VAlign::top), spacer(),
                                 pdfFooter(ctx.ref)},
                                HAlign::center));
}

TextPieces matchMakingGeneralPagePieces(PdfBuildContext& ctx) {
  return matchMakingGeneralPieces(pdfChart(ctx), pdfSecondChart(ctx), ctx.tr);
}

PdfPage getMatchMakingGeneralPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const auto& tr = ctx.tr;
  const models::KundaliModel& male = pdfChart(ctx);
  const models::KundaliModel& female = pdfSecondChart(ctx);
  // The fields are passed as pointers to members, so one call such as pair(&F::moonHouseNumbers,
  // &F::chandraHouses) reads the same two fields from both models. That keeps the left and right
  // charts of a row of the same kind.
  const auto pair = [&](const models::HouseSignsPtr models::KundaliModelFields::*signs,
                        const models::HouseListsPtr models::KundaliModelFields::*houses) {
    const auto one = [&](const models::KundaliModel& c, const char* key) {
      // The side of 220 overrides the default of chartOf, and nullopt has to be written out
      // because the side comes after the highlighted house in the argument list.
      return pdfKundaliChartWidgetHybrid(cache, tr, chartOf(tr(key), c.*signs, c.*houses, std::nullopt, 220));
    };
    return sides(one(male, "male_details"), one(female, "female_details"));
  };
  using F = models::KundaliModelFields;
  const auto heading = [&](const char* key) { return pwImageText(cache, mmSideHeadingPiece(tr(key))); };
  // A chart row stays with its title bar. The charts are a little smaller
  // than the 250 points of the other pages so that two rows and their
  // footer fit one sheet.
  const auto section = [&](const char* key, Block charts) {
    // Title, gap and charts are joined in one column, so the flowing page receives them as a
    // single block and not as three.
    return column({pdfPageTitleHybrid(cache, key, tr), gap(10), std::move(charts)}, HAlign::center);
  };
  // The footers stand in the flow, under each half, not at every sheet's foot.
  return spanningMultiPage({gap(5),
                            pdfPageTitleHybrid(cache, "generalKundali", tr),
                            gap(8),
                            heading("male_details"),
                            gap(5),
                            planetTable(cache, male, tr),
                            gap(8),
                            heading("female_details"),
                            gap(5),
                            planetTable(cache, female, tr),
                            gap(10),
                            pdfFooter(ctx.ref),
                            gap(15),
                            section("ascendantChart", pair(&F::ascendantHouseNumbers, &F::ascedantHouses)),
                            gap(15),
                            section("moonChart", pair(&F::moonHouseNumbers, &F::chandraHouses)),
                            gap(10),
                            pdfFooter(ctx.ref),
                            pageBreak(),
                            section("navamasahaChart", pair(&F::navamsaHouseNumbers, &F::navamsaHouses)),
                            gap(15),
                            // The bhav chalit houses are numbered with the ascendant chart's signs.
                            section("bhavChalitChart", pair(&F::ascendantHouseNumbers, &F::bhavChalitHouses)),
                            gap(10),
                            pdfFooter(ctx.ref)});
}

TextPieces matchMakingManglikPagePieces(PdfBuildContext& ctx) {
  return matchMakingManglikPieces(pdfChart(ctx), pdfSecondChart(ctx), ctx.tr);
}

PdfPage getMatchMakingManglikPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  const auto& tr = ctx.tr;
  const models::KundaliModel& male = pdfChart(ctx);
  const models::KundaliModel& female = pdfSecondChart(ctx);
  // One read supplies the description, both titles, both flags and both houses, so the sentence on
  // the page and the highlighted charts rest on the same result.
  const MMManglikData data = readMatchMakingManglik(male, female, tr);
  // The house is passed on only when the flag is set. With manglik true and house 7 the chart
  // highlights house 7; with manglik false the same 7 becomes nullopt and nothing is highlighted.
  const auto chart = [&](const models::KundaliModel& c, const std::string& title, bool manglik, int house) {
    return pdfKundaliChartWidgetHybrid(
        cache, tr,
        chartOf(title, c.ascendantHouseNumbers, c.ascedantHouses, manglik ? std::optional<int>(house) : std::nullopt));
  };
  return defaultPDFStyle(column({gap(10), pdfPageTitleHybrid(cache, "manglik", tr), gap(25),
                                 pwImageText(cache, mmManglikDescriptionPiece(data.description)), gap(25),
                                 sides(chart(male, data.maleTitle, data.maleManglik, data.maleMarsHouse),
                                       chart(female, data.femaleTitle, data.femaleManglik, data.femaleMarsHouse)),
                                 spacer(), pdfFooter(ctx.ref)},
                                HAlign::center));
}

TextPieces matchMakingGunMelanPagePieces(PdfBuildContext& ctx) {
  return matchMakingGunMelanPieces(pdfChart(ctx), pdfSecondChart(ctx), ctx.tr);
}

PdfPage getMatchMakingGunMelanPageHybrid(const TextImageCache& cache, PdfBuildContext& ctx) {
  // Both cards, the total line and the sentence below come from this one result, so the rows and
  // the total cannot stem from different readings.
  const MMGunMelanResult r = readMatchMakingGunMelan(pdfChart(ctx), pdfSecondChart(ctx), ctx.tr);
  return defaultPDFStyle(column({gap(10), pdfPageTitleHybrid(cache, "gunMelan", ctx.tr), gap(25),
                                 halves(centredAcross(gunMelanSideCard(cache, r.male)),
                                        centredAcross(gunMelanSideCard(cache, r.female)), VAlign::center),
                                 gap(40), pdfPageTitleHybrid(cache, "result", ctx.tr), gap(10),
                                 pwImageText(cache, mmGunMelanTotalPiece(r.totalLine)), gap(10),
                                 pwImageText(cache, mmGunMelanSentencePiece(r.nadiSentence)), spacer(),
                                 pdfFooter(ctx.ref)},
                                HAlign::center));
}

void registerMatchMakingPdfPages(PdfPageRegistry& registry) {
  // The registry keys are separate from the translation keys used for the titles: the manglik page
  // is registered with "mangalik" in its key but titled through "manglik". Changing one does not
  // change the other, and code that asks for a page has to use the key exactly as written here.
  registry.add("mm-basic[hybrid]", pageModule(matchMakingBasicPagePieces, {getMatchMakingBasicPageHybrid}));
  registry.add("mm-general[hybrid]", pageModule(matchMakingGeneralPagePieces, {getMatchMakingGeneralPageHybrid}));
  registry.add("mm-mangalik[hybrid]", pageModule(matchMakingManglikPagePieces, {getMatchMakingManglikPageHybrid}));
  registry.add("gunMelan[hybrid]", pageModule(matchMakingGunMelanPagePieces, {getMatchMakingGunMelanPageHybrid}));
}

}  // namespace tarvano::pdf
