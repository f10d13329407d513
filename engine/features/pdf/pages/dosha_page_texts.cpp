/*
 * Sets out the texts of the kaal sarpa, manglik and maitri pages from readings worked out
 * beforehand. Each page function returns a flat list of text pieces, built from small helpers that
 * fix the box and style of one kind of text. The first two pages shrink to a title and a note when
 * their reading isn't available.
 */
#include "features/pdf/pages/dosha_page_texts.h"

#include "features/pdf/pdf_chart_labels.h"
#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

std::string kalsarpaVerdictKey(const kundali_details::KalsarpaReading& reading) {
  return reading.hasDosha ? "kalsarpaDosh" : "noKalsarpaDosh";
}

TextPiece kalsarpaTypeLabelPiece(const utils::TranslateFn& tr) { return TextPiece::contentSemiBold(tr("type") + " :", 80); }

// An empty type name becomes "---", which goes through tr like a real name.
TextPiece kalsarpaTypeNamePiece(const kundali_details::KalsarpaReading& reading, const utils::TranslateFn& tr) {
  return TextPiece::content(tr(reading.typeName.empty() ? "---" : reading.typeName), 200);
}

TextPiece doshaDetailLabelPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480); }
TextPiece doshaDetailTextPiece(const std::string& text) { return TextPiece::content(text, 480, 120); }

TextPieces kalsarpaPagePieces(const kundali_details::KalsarpaReading& reading, const utils::TranslateFn& tr) {
  if (!reading.available) return {pageTitlePiece(tr, "kalsarpaDoshDetails"), hybridNotePiece(tr("kalsarpa_unavailable"))};
  TextPieces out;
  // The type row stands only for a chart that has the yoga.
  if (reading.hasDosha) out = {kalsarpaTypeLabelPiece(tr), kalsarpaTypeNamePiece(reading, tr)};
  // The label is used as it stands, while the value is a key translated here. Four paragraphs give
  // 8 pieces, so with the three titles the page has 11, or 13 with the type row.
  for (const auto& p : reading.paragraphs) {
    out.push_back(doshaDetailLabelPiece(p.label));
    out.push_back(doshaDetailTextPiece(tr(p.value)));
  }
  // Both verdict titles are listed whatever the reading says; kalsarpaVerdictKey gives the one
  // that fits it.
  for (const char* key : {"kalsarpaDoshDetails", "kalsarpaDosh", "noKalsarpaDosh"}) out.push_back(pageTitlePiece(tr, key));
  return out;
}

TextPiece manglikVerdictPiece(const std::string& verdict) { return TextPiece::content(verdict, 500); }
TextPiece manglikDescriptionPiece(const utils::TranslateFn& tr) {
  return TextPiece::content(tr("manglik_description"), 500, 200);
}

TextPieces manglikPagePieces(const models::KundaliModel& chart, const kundali_details::ManglikReading& reading,
                             const std::vector<RemedyPdfData>& remedies, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "manglik")};
  if (!reading.available) {
    out.push_back(hybridNotePiece(tr("manglik_unavailable")));
    return out;
  }
  // The verdict is already display text and isn't translated again.
  out.push_back(manglikVerdictPiece(reading.verdict));
  out.push_back(manglikDescriptionPiece(tr));
  out.push_back(TextPiece::heading(tr("ascendantChart"), 220, 24));
  out.push_back(manglikMarsLabelPiece(tr));
  // A chart without ascendant planets passes an empty list, so the label call never dereferences a
  // missing value.
  appendPieces(out, kundaliChartLabelPieces(tr, chart.ascendantPlanets ? *chart.ascendantPlanets : models::PlanetsList{}));
  for (const RemedyPdfData& remedy : remedies) appendPieces(out, remedyBlockPieces(remedy));
  return out;
}

TextPiece maitriCellPiece(const std::string& text) {
  TextPiece piece = TextPiece::content(text, 200, 60);
  return piece.copyWith({.fontSize = 9, .color = kPdfBrand, .textAlign = PdfTextAlign::center});
}

// Cells go out row by row and the title comes last, unlike on the manglik page. A 2 by 3 grid
// gives 6 cells and then the title.
TextPieces maitriPagePieces(const std::vector<std::vector<std::string>>& grid, const utils::TranslateFn& tr) {
  TextPieces out;
  for (const auto& row : grid) {
    for (const std::string& cell : row) out.push_back(maitriCellPiece(cell));
  }
  out.push_back(pageTitlePiece(tr, "maitri"));
  return out;
}

}  // namespace tarvano::pdf
