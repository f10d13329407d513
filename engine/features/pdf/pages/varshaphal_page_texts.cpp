/*
 * Prepares the annual chart page from a list of charts whose first entry is taken as the running
 * year. That entry feeds the current-year and office-lord rows, while the whole list goes to the
 * upcoming rows. The rows become tables and the tables become pieces, and an empty current section
 * is the sign that there is nothing to show.
 */
#include "features/pdf/pages/varshaphal_page_texts.h"

#include <cstdio>

#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/pdf/shared_page_texts.h"
#include "features/varshaphal/varshaphal.h"

namespace tarvano::pdf {

namespace {

// Replaces a value only when it is the em dash as a whole; a dash inside longer text is left
// alone.
std::string orDashes(const std::string& value) { return value == kundali_details::kEmDash ? "---" : value; }

}  // namespace

// Day, month, hour and minute are padded to two digits, so 5 March 2024 at 7:09 gives "05/03/2024
// 07:09". That takes 17 characters of the 48, and snprintf cuts off instead of overrunning.
std::string varshaphalInstant(const DateTime& instant) {
  const LocalFields f = instant.fields();
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%d  %02d:%02d", f.day, f.month, f.year, f.hour, f.minute);
  return buffer;
}

VarshaphalPdfData readVarshaphal(const std::vector<varshaphal::VarshaphalChart>& charts,
                                 const utils::TranslateFn& tr) {
  VarshaphalPdfData data;
  // Must come before front(), which is undefined on an empty list. The empty struct returned here
  // leads to the unavailable note.
  if (charts.empty()) return data;
  data.current = kundali_details::varshaphalCurrentYearRows(charts.front(), tr);
  // Only the current-year values have their dashes replaced; lords and upcoming rows keep the
  // helper's text.
  for (VarshaphalField& field : data.current) field.value = orDashes(field.value);
  data.lords = kundali_details::varshaphalYearLordRows(charts.front(), tr);
  // The solar return reads as on screen, in UTC and marked so.
  data.upcoming = kundali_details::varshaphalUpcomingRows(charts, tr);
  return data;
}

// Label and value columns without header text. The value column is fixed at 150, so a label width
// of 130 gives a table of 280 and one of 220 gives 370.
HybridTable<VarshaphalField> varshaphalFieldTable(const std::vector<VarshaphalField>& fields, double labelWidth) {
  HybridTable<VarshaphalField> table;
  table.columns = {{"", [](const VarshaphalField& f) { return f.label; }, labelWidth},
                   {"", [](const VarshaphalField& f) { return f.value; }, 150}};
  table.rows = fields;
  return table;
}

HybridTable<VarshaphalYearRow> varshaphalUpcomingTable(const std::vector<VarshaphalYearRow>& rows,
                                                       const utils::TranslateFn& tr) {
  HybridTable<VarshaphalYearRow> table;
  table.columns = {{tr("varshaphal_year"), [](const VarshaphalYearRow& r) { return r.year; }, 48},
                   {tr("varshaphal_age"), [](const VarshaphalYearRow& r) { return r.age; }, 40},
                   {tr("varshaphal_return"), [](const VarshaphalYearRow& r) { return r.solarReturn; }, 110},
                   {tr("varshaphal_muntha"), [](const VarshaphalYearRow& r) { return r.muntha; }, 80}};
  table.rows = rows;
  return table;
}

TextPieces varshaphalPagePieces(const VarshaphalPdfData& data, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "varshaphal")};
  // Tests the rows and not the charts, because the charts are no longer at hand at this stage.
  if (data.current.empty()) {
    out.push_back(hybridNotePiece(tr("varshaphal_unavailable")));
    return out;
  }
  for (const char* key : {"varshaphal_intro", "varshaphal_year_lords_note", "varshaphal_muntha_note"}) {
    out.push_back(hybridNotePiece(tr(key)));
  }
  // Both headings are listed ahead of all three tables, so position in the list does not tell
  // which table a heading belongs to.
  out.push_back(TextPiece::headingBold(tr("varshaphal_year_lords"), 300));
  out.push_back(TextPiece::headingBold(tr("varshaphal_upcoming"), 300));
  appendPieces(out, varshaphalFieldTable(data.current, 130).pieces());
  appendPieces(out, varshaphalFieldTable(data.lords, 220).pieces());
  appendPieces(out, varshaphalUpcomingTable(data.upcoming, tr).pieces());
  return out;
}

}  // namespace tarvano::pdf
