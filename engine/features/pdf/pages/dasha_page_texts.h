#pragma once

// The texts of the three dasha pages: the yogini and char period tables of
// the turn holding the document's instant with the running period's
// sub-periods, and the Vimshottari page's running chain and period tables.

#include <optional>
#include <string>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "features/pdf/pdf_tables.h"
#include "models/kundali_model.h"

namespace tarvano::pdf {

// Day and month with two digits and the year in plain digits, joined by
// "/", from the instant's own fields: 05/03/2024.
std::string pdfDate(const DateTime& instant);

struct DashaPeriodRow {
  std::string name;
  std::string start;
  std::string end;
  std::string years;  // empty on a sub-period
};

struct DashaPagesData {
  std::vector<DashaPeriodRow> yoginiRows;
  std::vector<DashaPeriodRow> yoginiSubRows;
  std::vector<DashaPeriodRow> charRows;
  std::vector<DashaPeriodRow> charSubRows;
  std::string charCycleYears;  // empty without a char dasha
};

DashaPagesData readDashaPages(const models::KundaliModel& chart, const DateTime& now);

HybridTable<DashaPeriodRow> dashaPeriodTable(const std::vector<DashaPeriodRow>& rows, const std::string& nameHeader,
                                             const utils::TranslateFn& tr);
HybridTable<DashaPeriodRow> dashaSubTable(const std::vector<DashaPeriodRow>& rows, const utils::TranslateFn& tr);

// "char_cycle_length: <years> dasha_years_suffix".
std::string charCycleLine(const DashaPagesData& data, const utils::TranslateFn& tr);
TextPiece dashaSemiBoldLinePiece(const std::string& text);  // 260 wide

TextPieces charDashaPieces(const DashaPagesData& data, const utils::TranslateFn& tr);
TextPieces yoginiDashaPieces(const DashaPagesData& data, const utils::TranslateFn& tr);

struct VimshottariPageData {
  std::vector<std::string> currentLines;
  std::vector<DashaTableData> currentTables;  // antar's and pratyantar's sub-periods
  std::vector<DashaTableData> mahaTables;
  std::optional<std::string> chainLine;       // "dashaLordsUnavailable" without a timeline
};

VimshottariPageData readVimshottariPage(const dashas::DashaTimeline& timeline, const DateTime& now,
                                        const utils::TranslateFn& tr);
TextPiece chainLinePiece(const std::string& text);
TextPieces vimshottariPagePieces(const VimshottariPageData& data, const utils::TranslateFn& tr);

}  // namespace tarvano::pdf
