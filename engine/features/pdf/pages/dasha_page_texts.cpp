/*
 * Builds the texts of three PDF pages in two steps. The read functions take a chart or timeline
 * and an instant and reduce it to display strings, and the page functions then set those strings
 * out as text pieces in page order. The yogini and char pages go through one shared builder and
 * differ only in their rows, translation keys and cycle line. The Vimshottari page has its own
 * data, because it shows a running chain and many tables. Nothing is kept between calls, so a page
 * shows exactly what its read step stored.
 */
#include "features/pdf/pages/dasha_page_texts.h"

#include <cstdio>

#include "features/dashas/char_dasha.h"
#include "features/dashas/yogini_dasha.h"
#include "features/kundali_details/dashas/vimshottari_rows.h"
#include "features/pdf/shared_page_texts.h"

namespace tarvano::pdf {

// snprintf stops at the buffer's end and always terminates the text, so an odd year can't overrun
// it. A usual date such as 05/03/2024 needs 11 of the 32 bytes, the terminator included.
std::string pdfDate(const DateTime& instant) {
  const LocalFields f = instant.fields();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%d", f.day, f.month, f.year);
  return buffer;
}

// The two systems are read independently. One that can't be built for the chart leaves its row
// lists empty, and the page builder takes empty rows as the sign to print the unavailable note.
DashaPagesData readDashaPages(const models::KundaliModel& chart, const DateTime& now) {
  DashaPagesData data;
  if (const auto yogini = dashas::YoginiDasha::forKundali(chart)) {
    // The periods listed are those of the turn around now, not of the first turn from birth, so
    // the running period can be found among them.
    const dashas::YoginiDasha turn = yogini->turnContaining(now);
    for (const dashas::YoginiPeriod& period : turn.mahadashas()) {
      const dashas::YoginiInfo& info = dashas::yoginiInfo(period.yogini);
      data.yoginiRows.push_back(
          {std::string(info.label), pdfDate(period.start), pdfDate(period.end), std::to_string(info.years)});
      // Every period gets a row, but only the one holding now goes on to fill the sub-period list.
      if (!period.contains(now)) continue;
      for (const dashas::YoginiPeriod& sub : turn.antardashas(period)) {
        // The years stay empty because the sub-period table has no column for them.
        data.yoginiSubRows.push_back(
            {std::string(dashas::yoginiInfo(sub.yogini).label), pdfDate(sub.start), pdfDate(sub.end), ""});
      }
    }
  }
  if (const auto chara = dashas::CharDasha::forKundali(chart)) {
    for (const dashas::CharPeriod& period : chara->periods()) {
      data.charRows.push_back({period.sign.name(), pdfDate(period.start), pdfDate(period.end),
                               std::to_string(period.years)});
      // The char periods are used as they come, with no move to another turn. If none of them
      // holds now, charSubRows stays empty while charRows is still full.
      if (!period.contains(now)) continue;
      for (const dashas::CharPeriod& sub : chara->antardashas(period)) {
        data.charSubRows.push_back({sub.sign.name(), pdfDate(sub.start), pdfDate(sub.end), ""});
      }
    }
    data.charCycleYears = std::to_string(chara->cycleYears());
  }
  return data;
}

// The four columns take 90 + 42 + 66 + 66 = 264 units. The name header comes in ready translated,
// since it differs between the two dashas.
HybridTable<DashaPeriodRow> dashaPeriodTable(const std::vector<DashaPeriodRow>& rows, const std::string& nameHeader,
                                             const utils::TranslateFn& tr) {
  HybridTable<DashaPeriodRow> table;
  table.columns = {{nameHeader, [](const DashaPeriodRow& r) { return r.name; }, 90},
                   {tr("dasha_years_suffix"), [](const DashaPeriodRow& r) { return r.years; }, 42},
                   {tr("dashaStartLabel"), [](const DashaPeriodRow& r) { return r.start; }, 66},
                   {tr("dashaEndLabel"), [](const DashaPeriodRow& r) { return r.end; }, 66}};
  table.rows = rows;
  return table;
}

// Has the widths of the main table without the years column: 90 + 66 + 66 = 222.
HybridTable<DashaPeriodRow> dashaSubTable(const std::vector<DashaPeriodRow>& rows, const utils::TranslateFn& tr) {
  HybridTable<DashaPeriodRow> table;
  table.columns = {{tr("dasha_antar_heading"), [](const DashaPeriodRow& r) { return r.name; }, 90},
                   {tr("dashaStartLabel"), [](const DashaPeriodRow& r) { return r.start; }, 66},
                   {tr("dashaEndLabel"), [](const DashaPeriodRow& r) { return r.end; }, 66}};
  table.rows = rows;
  return table;
}

std::string charCycleLine(const DashaPagesData& data, const utils::TranslateFn& tr) {
  return tr("char_cycle_length") + ": " + data.charCycleYears + " " + tr("dasha_years_suffix");
}

TextPiece dashaSemiBoldLinePiece(const std::string& text) { return TextPiece::contentSemiBold(text, 260); }

namespace {

// titleKey serves twice, as the page title and as the header of the main table's name column.
// cycleLine is left out when it is nullopt, as on the yogini page.
TextPieces periodPagePieces(const std::vector<DashaPeriodRow>& rows, const std::vector<DashaPeriodRow>& subRows,
                            const char* titleKey, const char* introKey, const char* runningKey,
                            const std::optional<std::string>& cycleLine, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, titleKey)};
  // Returning here also keeps out a cycle line with no number in it, which charDashaPieces builds
  // even when there is no char dasha.
  if (rows.empty()) {
    out.push_back(hybridNotePiece(tr("dashas_unavailable")));
    return out;
  }
  out.push_back(hybridNotePiece(tr(introKey)));
  if (cycleLine) out.push_back(dashaSemiBoldLinePiece(*cycleLine));
  out.push_back(dashaSemiBoldLinePiece(tr(runningKey)));
  appendPieces(out, dashaPeriodTable(rows, tr(titleKey), tr).pieces());
  appendPieces(out, dashaSubTable(subRows, tr).pieces());
  return out;
}

}  // namespace

TextPieces charDashaPieces(const DashaPagesData& data, const utils::TranslateFn& tr) {
  return periodPagePieces(data.charRows, data.charSubRows, "char_dasha", "char_dasha_intro", "char_running",
                          charCycleLine(data, tr), tr);
}

TextPieces yoginiDashaPieces(const DashaPagesData& data, const utils::TranslateFn& tr) {
  return periodPagePieces(data.yoginiRows, data.yoginiSubRows, "yogini_dasha", "yogini_dasha_intro", "yogini_running",
                          std::nullopt, tr);
}

// chainLine is set only when the timeline has no mahadashas. If there are some but now lies
// outside them all, the current lines and tables stay empty and the mahadasha tables are still
// filled.
VimshottariPageData readVimshottariPage(const dashas::DashaTimeline& timeline, const DateTime& now,
                                        const utils::TranslateFn& tr) {
  VimshottariPageData data;
  const std::vector<dashas::DashaPeriod> mahas = timeline.mahadashas();
  if (mahas.empty()) {
    data.chainLine = tr("dashaLordsUnavailable");
    return data;
  }
  if (const auto chain = timeline.chainAt(now)) {
    data.currentLines = kundali_details::runningChainLines(*chain, tr);
    // The title names the path down to the period being divided: "maha > antar" heads the
    // pratyantars of the running antar, and the next table adds the pratyantar's lord and lists
    // its sookshmas.
    data.currentTables.push_back(dashaTableData(*timeline.pratyantardashasOf(chain->antar), now, chain->antar, tr,
                                                tr(chain->maha.lord) + " > " + tr(chain->antar.lord)));
    data.currentTables.push_back(dashaTableData(
        *timeline.sookshmadashasOf(chain->pratyantar), now, chain->pratyantar, tr,
        tr(chain->maha.lord) + " > " + tr(chain->antar.lord) + " > " + tr(chain->pratyantar.lord)));
  }
  for (const dashas::DashaPeriod& maha : mahas) {
    data.mahaTables.push_back(dashaTableData(*timeline.antardashasOf(maha), now, maha, tr,
                                             kundali_details::mahadashaHeader(maha, tr).title));
  }
  return data;
}

TextPiece chainLinePiece(const std::string& text) { return TextPiece::contentSemiBold(text, 500, 32); }

// With chainLine set the other lists are empty, so the page is its title and that one line.
TextPieces vimshottariPagePieces(const VimshottariPageData& data, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "vimshottarri_dasha_details")};
  if (data.chainLine) out.push_back(chainLinePiece(*data.chainLine));
  for (const std::string& line : data.currentLines) out.push_back(chainLinePiece(line));
  for (const DashaTableData& table : data.currentTables) appendPieces(out, dashaTablePieces(table));
  for (const DashaTableData& table : data.mahaTables) appendPieces(out, dashaTablePieces(table));
  return out;
}

}  // namespace tarvano::pdf
