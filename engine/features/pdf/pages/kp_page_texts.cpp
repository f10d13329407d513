/*
 * Prepares the KP page in two reads and one layout step. One read takes the dasha lords running at
 * an instant from the timeline, the other takes the cusp and ruling planet rows from the chart,
 * and the layout joins both with the planet table and chart captions. The two reads don't depend
 * on each other, so either may come back empty without emptying the other. Both tables share one
 * builder that places cells by column index.
 */
#include "features/pdf/pages/kp_page_texts.h"

#include <array>

#include "features/kundali_details/dashas/vimshottari_rows.h"
#include "features/kundali_details/kp/kp_rows.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

namespace {

HybridTable<KpCells> cellTable(const std::vector<KpCells>& rows, const std::vector<std::pair<const char*, double>>& columns,
                               const utils::TranslateFn& tr) {
  HybridTable<KpCells> table;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The index is captured by value because the lambda is called after the loop has ended. A row
    // shorter than the column list gives empty text: with three cells in the four-column ruling
    // table, the last column is blank.
    table.columns.push_back({tr(columns[i].first),
                             [i](const KpCells& cells) { return i < cells.size() ? cells[i] : std::string(); },
                             columns[i].second, PdfTextAlign::left});
  }
  table.rows = rows;
  return table;
}

}  // namespace

KpData readKp(const dashas::DashaTimeline& timeline, const DateTime& now, const utils::TranslateFn& tr) {
  KpData data;
  const std::optional<dashas::DashaChain> chain = timeline.chainAt(now);
  // Without a running chain the result is the note alone, so rows and note are never both set.
  if (!chain) {
    data.note = tr("dashaLordsUnavailable");
    return data;
  }
  struct Level {
    const char* abbreviation;
    const char* key;
    const dashas::DashaPeriod* period;
  };
  // The entries point into chain, which has to outlive the loop below. The order runs from the
  // longest period to the shortest and becomes the row order.
  const std::array<Level, 4> levels = {Level{"MDL", "mahaDashaLord", &chain->maha},
                                       Level{"ADL", "antarDashaLord", &chain->antar},
                                       Level{"PDL", "pratyantarDashaLord", &chain->pratyantar},
                                       Level{"SDL", "sookshmaDashaLord", &chain->sookshma}};
  for (const Level& level : levels) {
    const dashas::DashaPeriod& p = *level.period;
    // The period's own level is passed to the formatter, so the boundary text can be finer for
    // short periods.
    data.rows.push_back({level.abbreviation, tr(level.key), tr(p.lord),
                         kundali_details::formatDashaBoundary(p.start, p.level) + "  -  " +
                             kundali_details::formatDashaBoundary(p.end, p.level)});
  }
  return data;
}

KpTables readKpTables(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  KpTables tables;
  tables.equalHouses = !chart.hasStoredCusps();
  // Cusp rows are taken only as a full set of 12; any other count leaves the list empty.
  // equalHouses is set apart from this, from the stored cusps alone.
  if (auto cusps = kundali_details::kpCuspTable(chart, tr); cusps && cusps->rows.size() == 12) {
    tables.cuspRows = cusps->rows;
  }
  // The weekday line is written together with the ruling rows, so an empty line tells the layout
  // to skip it.
  if (auto ruling = kundali_details::kpRulingPlanets(chart, tr)) {
    tables.rulingRows = ruling->rows;
    tables.weekdayLine = tr("western_day") + ": " + ruling->westernDay + "     " + tr("indian_day") + ": " +
                         ruling->indianDay;
  }
  return tables;
}

// The column order must match the cell order in the rows, since cells are found by position. The
// widths add up to 80 + 3 × 72 = 296.
HybridTable<KpCells> kpRulingTable(const std::vector<KpCells>& rows, const utils::TranslateFn& tr) {
  return cellTable(rows, {{"planet", 80}, {"kp_rasi_lord", 72}, {"kp_nak_lord", 72}, {"kp_sub_lord", 72}}, tr);
}

// Lays out rows already read, unlike the function of the same name in kundali_details, which makes
// them from a chart. The widths add up to 34 + 74 + 4 × 72 = 396.
HybridTable<KpCells> kpCuspTable(const std::vector<KpCells>& rows, const utils::TranslateFn& tr) {
  return cellTable(rows,
                   {{"cusp", 34},
                    {"degree", 74},
                    {"kp_rasi_lord", 72},
                    {"kp_nak_lord", 72},
                    {"kp_sub_lord", 72},
                    {"kp_sub_sub_lord", 72}},
                   tr);
}

TextPiece kpLordsHeadingPiece(const std::string& text) { return TextPiece::headingBold(text, 500, 28); }
TextPiece kpPeriodPiece(const std::string& text) { return TextPiece::content(text, 200); }
TextPiece kpAbbreviationPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 40); }
TextPiece kpLordNamePiece(const std::string& text) { return TextPiece::content(text, 200); }
TextPiece kpLordPlanetPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 120); }
TextPiece kpWeekdayPiece(const std::string& text) { return TextPiece::content(text, 420); }

std::string kpLordsHeading(const utils::TranslateFn& tr) { return tr("dashaLords") + " \u00B7 " + tr("runningNow"); }

TextPieces kpPagePieces(const models::KundaliModel& chart, const KpData& lords, const KpTables& tables,
                        const utils::TranslateFn& tr) {
  // One list feeds both the planet table and the chart labels, and it is empty when the chart has
  // no ascendant planets.
  const models::PlanetsList planets = chart.ascendantPlanets ? *chart.ascendantPlanets : models::PlanetsList{};
  TextPieces out{pageTitlePiece(tr, "kpDetails"), pageTitlePiece(tr, "kpKundali")};
  appendPieces(out, planetDetailsPieces(tr, planets, "planetDetails"));
  out.push_back(kpLordsHeadingPiece(kpLordsHeading(tr)));
  // The note borrows the period text's style and stands where the lord rows would be.
  if (lords.note) out.push_back(kpPeriodPiece(*lords.note));
  for (const KpLordRow& r : lords.rows) {
    out.push_back(kpAbbreviationPiece(r.abbreviation));
    out.push_back(kpLordNamePiece(r.levelName));
    out.push_back(kpLordPlanetPiece(r.lord));
    out.push_back(kpPeriodPiece(r.period));
  }
  // Both headings and the notes come before either table's cells, so the list order isn't heading,
  // table, heading, table.
  out.push_back(TextPiece::headingBold(tr("kp_ruling_planets"), 300));
  out.push_back(TextPiece::headingBold(tr("kp_cuspal_positions"), 300));
  out.push_back(hybridNotePiece(tr("kp_sub_lord_note")));
  out.push_back(hybridNotePiece(tr("kp_ruling_note")));
  if (tables.equalHouses) out.push_back(hybridNotePiece(tr("kp_equal_house_note")));
  if (!tables.weekdayLine.empty()) out.push_back(kpWeekdayPiece(tables.weekdayLine));
  appendPieces(out, kpRulingTable(tables.rulingRows, tr).pieces());
  appendPieces(out, kpCuspTable(tables.cuspRows, tr).pieces());
  for (const char* key : kKpChartKeys) out.push_back(TextPiece::heading(tr(key), 220, 24));
  appendPieces(out, kundaliChartLabelPieces(tr, planets));
  return out;
}

}  // namespace tarvano::pdf
