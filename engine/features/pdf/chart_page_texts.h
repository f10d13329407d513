#pragma once

// Texts of the personal PDF pages that draw charts: the natal wheel with
// its table, the two pages of nine divisional charts, the shodashvarga grid
// and the Sudarshan chakra. The layouts build the same pieces from the same
// data.

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/charts/chart_section_rows.h"
#include "features/pdf/text_piece.h"
#include "models/kundali_model.h"
#include "utils/translate_fn.h"

namespace tarvano::pdf {

// --- Natal chart page -------------------------------------------------------

// The translation keys of the table's seven headers.
const std::vector<std::string>& natalTableHeaderKeys();
TextPiece natalTableHeaderPiece(const std::string& header);  // 8 pt bold white, 90
TextPiece natalTableCellPiece(const std::string& cell);      // 8 pt, 90

// The five texts of row i: the i-th sign of the zodiac (the row picks the
// sign, not the planet; "---" from the thirteenth row on), then the
// planet's name, position, sign and house.
std::vector<std::string> natalTableCells(const models::PlanetsFields& planet, std::size_t row,
                                         const utils::TranslateFn& tr);
TextPieces natalChartTablePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);
TextPieces natalChartPagePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);

// --- Divisional charts ------------------------------------------------------

struct DChartEntry {
  std::string title;  // translated name and " (D9)" and the like
  models::HouseSigns data;
  models::HouseLists planets;
};

// D1 to D9, and D10 to D60: nine entries each, whatever the record holds;
// every chart, the navamsa included, from the record's own fields.
std::vector<DChartEntry> dChartsOneList(const models::KundaliModel& chart, const utils::TranslateFn& tr);
std::vector<DChartEntry> dChartsTwoList(const models::KundaliModel& chart, const utils::TranslateFn& tr);
TextPieces dChartsOnePieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);
TextPieces dChartsTwoPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);

// --- Shodashvarga -----------------------------------------------------------

struct ShodashRow {
  std::string label;
  std::vector<std::string> cells;  // translated; "---" translated where absent
  bool header = false;
};

// The header row (the translated "chart" and the thirteen body names), then
// D1, D3 to D12, D16, D20, D24, D30, D40 and D60 (no D2).
std::vector<ShodashRow> shodashRows(const models::KundaliModel& chart, const utils::TranslateFn& tr);
TextPiece shodashHeaderPiece(const std::string& label);           // 8 pt bold maroon, 80 by 24
TextPiece shodashCellPiece(const std::string& text, bool bold);   // 6 pt maroon, 80 by 24
TextPiece shodashDescriptionPiece(const utils::TranslateFn& tr);  // 8 pt, 540 by 80
TextPieces shodashvargaPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);

// --- Sudarshan chakra -------------------------------------------------------

// A label the Latin PDF font cannot draw as a 7 pt black image (40 by 20);
// none for an empty label or one the font draws as real text.
std::optional<TextPiece> chakraLabelPiece(const std::string& label);
TextPieces sudarshanchakraPieces(const models::KundaliModel& chart, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
