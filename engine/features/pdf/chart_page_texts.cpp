/*
 * Builds the text pieces for the chart pages of a personal kundali PDF from a KundaliModel and a
 * translate function. Each page has a function that returns its whole piece list, made with
 * smaller functions that read rows or entries out of the chart and others that fix the style of
 * one text. Data thus flows from the model to translated strings and from there to styled pieces.
 * Nothing is kept between calls except two constants, the placeholder and the list of header keys.
 */
#include "features/pdf/chart_page_texts.h"

#include "features/pdf/basic_page_texts.h"
#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/shared_page_texts.h"
#include "utils/constants.h"
#include "utils/position_text.h"

namespace tarvano::pdf {

namespace {

const std::string kMissing = "---";

// Takes up to nine entries from index first: 0 covers 0 to 8, and 9 covers 9 to 17. The second
// bound ends the loop early when the list is shorter, so a first past the end gives an empty
// result.
std::vector<DChartEntry> dChartsRange(const models::KundaliModel& chart, const utils::TranslateFn& tr,
                                      std::size_t first) {
  const std::vector<kundali_details::DivisionalChartEntry> all = kundali_details::divisionalCharts(chart);
  std::vector<DChartEntry> out;
  for (std::size_t i = first; i < first + 9 && i < all.size(); ++i) {
    out.push_back({tr(all[i].titleKey) + all[i].suffix, all[i].data, all[i].planets});
  }
  return out;
}

TextPieces dChartsPieces(const std::vector<DChartEntry>& entries, const models::KundaliModel& chart,
                         const utils::TranslateFn& tr) {
  TextPieces pieces;
  for (const auto& e : entries) pieces.push_back(TextPiece::heading(e.title, 220, 24));
  pieces.push_back(pageTitlePiece(tr, "dChartKundali"));
  // The labels are taken from the chart's planets once, not once per entry, so nine charts add a
  // single set of labels.
  appendPieces(pieces, kundaliChartLabelPieces(tr, chartPlanets(chart)));
  return pieces;
}

}  // namespace

const std::vector<std::string>& natalTableHeaderKeys() {
  static const std::vector<std::string> keys = {"zodiacSign", "zodiacName", "planet", "planetName",
                                                "position",   "sign",       "house"};
  return keys;
}

TextPiece natalTableHeaderPiece(const std::string& header) {
  return TextPiece::contentSemiBold(header, 90).copyWith({.color = kPdfWhite});
}

TextPiece natalTableCellPiece(const std::string& cell) { return TextPiece::content(cell, 90); }

// A missing name or sign puts the placeholder through tr, while a missing position, house or
// zodiac row returns it as is, so a translation for "---" would change just the first two.
std::vector<std::string> natalTableCells(const models::PlanetsFields& planet, std::size_t row,
                                         const utils::TranslateFn& tr) {
  const std::string zodiac = row < utils::zodiacSigns.size() ? tr(std::string(utils::zodiacSigns[row].name)) : kMissing;
  return {zodiac, tr(planet.name.value_or(kMissing)), utils::shownPosition(planet.position).value_or(kMissing),
          tr(planet.zodiacSign.value_or(kMissing)),
          planet.houseNumber ? std::to_string(*planet.houseNumber) : kMissing};
}

// Puts the headers first, then five cells for each planet entry, so ten entries give 7 + 10 * 5 =
// 57 pieces.
TextPieces natalChartTablePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  TextPieces pieces;
  for (const auto& key : natalTableHeaderKeys()) pieces.push_back(natalTableHeaderPiece(tr(key)));
  const models::PlanetsList& planets = chartPlanets(chart);
  for (std::size_t i = 0; i < planets.size(); ++i) {
    const models::PlanetsFields none;
    // A null entry is read as an empty planet, so its row still appears and the later rows keep
    // their zodiac signs. The cast gives both branches one type, which lets the reference bind
    // without a copy.
    const models::PlanetsFields& p = planets[i] ? static_cast<const models::PlanetsFields&>(*planets[i]) : none;
    for (const auto& cell : natalTableCells(p, i, tr)) pieces.push_back(natalTableCellPiece(cell));
  }
  return pieces;
}

TextPieces natalChartPagePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  TextPieces pieces = natalChartTablePieces(chart, tr);
  pieces.push_back(pageTitlePiece(tr, "natalChart"));
  return pieces;
}

std::vector<DChartEntry> dChartsOneList(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  return dChartsRange(chart, tr, 0);
}

std::vector<DChartEntry> dChartsTwoList(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  return dChartsRange(chart, tr, 9);
}

TextPieces dChartsOnePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  return dChartsPieces(dChartsOneList(chart, tr), chart, tr);
}

TextPieces dChartsTwoPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  return dChartsPieces(dChartsTwoList(chart, tr), chart, tr);
}

// Splits the first text off each table row as the label and keeps the rest as cells. The header
// and the rows must hold at least one text, since front() and begin() + 1 are undefined on an
// empty vector.
std::vector<ShodashRow> shodashRows(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  const kundali_details::ShodashvargaTable table = kundali_details::shodashvargaTable(chart, true, tr);
  std::vector<ShodashRow> rows;
  ShodashRow header{table.header.front(), {table.header.begin() + 1, table.header.end()}, true};
  rows.push_back(std::move(header));
  for (const auto& r : table.rows) rows.push_back({r.front(), {r.begin() + 1, r.end()}, false});
  return rows;
}

TextPiece shodashHeaderPiece(const std::string& label) {
  TextPiece piece = TextPiece::contentSemiBold(label, 80).copyWith({.color = kPdfBrand});
  return piece;
}

TextPiece shodashCellPiece(const std::string& text, bool bold) {
  return TextPiece::content(text, 80).copyWith({.fontSize = 6, .bold = bold, .color = kPdfBrand});
}

TextPiece shodashDescriptionPiece(const utils::TranslateFn& tr) {
  return TextPiece::content(tr("shodashvarga_description"), 540, 80);
}

TextPieces shodashvargaPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  TextPieces pieces{shodashDescriptionPiece(tr)};
  for (const auto& r : shodashRows(chart, tr)) {
    pieces.push_back(shodashHeaderPiece(r.label));
    // Labels have one style in both kinds of row; bold cells mark the header row.
    for (const auto& c : r.cells) pieces.push_back(shodashCellPiece(c, r.header));
  }
  pieces.push_back(pageTitlePiece(tr, "shodashvarga"));
  return pieces;
}

std::optional<TextPiece> chakraLabelPiece(const std::string& label) {
  if (label.empty() || pdfFontCanDraw(label)) return std::nullopt;
  TextPiece piece;
  piece.text = label;
  piece.fontSize = 7;
  piece.color = kPdfBlack;
  piece.maxWidth = 40;
  piece.maxHeight = 20;
  return piece;
}

TextPieces sudarshanchakraPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  TextPieces pieces{pageTitlePiece(tr, "sudarshanchakra")};
  for (const auto& p : chartPlanets(chart)) {
    // A null or unnamed planet goes in as an empty name, and the label that comes back still has
    // to pass the filter in chakraLabelPiece.
    const std::string label = pdfPlanetLabel(p && p->name ? *p->name : std::string(), tr);
    if (auto piece = chakraLabelPiece(label)) pieces.push_back(*piece);
  }
  return pieces;
}

}  // namespace tarvano::pdf
