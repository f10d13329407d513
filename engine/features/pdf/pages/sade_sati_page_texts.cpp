/*
 * Converts a Saturn passage report, read at a given instant, into table rows and summary lines,
 * and then into the text pieces of the page. A report without spans yields only a notice, and that
 * one optional field decides which branch the page takes. Remedy blocks are passed in ready-made
 * and close the page in either branch.
 */
#include "features/pdf/pages/sade_sati_page_texts.h"

#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/kundali_details/analyses/sade_sati_rows.h"
#include "features/pdf/shared_page_texts.h"
#include "features/sade_sati/sade_sati.h"

namespace tarvano::pdf {

SadeSatiPdfData readSadeSati(const sade_sati::SadeSatiReport& report, const DateTime& now,
                             const utils::TranslateFn& tr) {
  SadeSatiPdfData data;
  // Only the notice is set here; the rows stay empty and both summary lines stay unset.
  if (report.spans().empty()) {
    data.unavailable = tr("sade_sati_unavailable");
    return data;
  }
  for (const kundali_details::SadeSatiRow& r : kundali_details::sadeSatiRows(report, now, tr)) {
    // A missing phase arrives as an em dash and is replaced by three hyphens; the other columns
    // are copied as they are.
    data.spans.push_back({r.index, r.passage, r.sign, r.start, r.end,
                          r.phase == kundali_details::kEmDash ? std::string("---") : r.phase});
  }
  const kundali_details::SadeSatiStatus status = kundali_details::sadeSatiStatus(report, now, tr);
  // The detail is added in brackets only while a cycle is running; otherwise the headline stands
  // alone.
  data.runningLine = status.running ? status.headline + "  (" + status.detail + ")" : status.headline;
  // The line stays unset when no cycle follows the instant, and the page then leaves it out.
  if (const auto next = report.nextCycleAfter(now)) {
    // Two labels cover all cases: whatever is not a sadeSati passage is named dhaiya.
    const char* passage = next->passage == sade_sati::SaturnPassage::sadeSati ? "passage_sade_sati" : "passage_dhaiya";
    data.nextLine = tr("sade_sati_next") + ": " + tr(passage) + "  (" +
                    kundali_details::sadeSatiRange(next->start(), next->end()) + ")";
  }
  return data;
}

// Column widths add up to 380 (26 + 78 + 78 + 68 + 68 + 62), so widening one column widens the
// table unless another gives way.
HybridTable<SadeSatiSpanRow> sadeSatiSpanTable(const std::vector<SadeSatiSpanRow>& spans,
                                               const utils::TranslateFn& tr) {
  HybridTable<SadeSatiSpanRow> table;
  table.columns = {{"#", [](const SadeSatiSpanRow& r) { return r.number; }, 26},
                   {tr("sade_sati_passage"), [](const SadeSatiSpanRow& r) { return r.passage; }, 78},
                   {tr("sade_sati_shani_rashi"), [](const SadeSatiSpanRow& r) { return r.sign; }, 78},
                   {tr("dashaStartLabel"), [](const SadeSatiSpanRow& r) { return r.start; }, 68},
                   {tr("dashaEndLabel"), [](const SadeSatiSpanRow& r) { return r.end; }, 68},
                   {tr("sade_sati_phase"), [](const SadeSatiSpanRow& r) { return r.phase; }, 62}};
  table.rows = spans;
  return table;
}

TextPiece sadeSatiRunningPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 420, 40); }
TextPiece sadeSatiNextPiece(const std::string& text) { return TextPiece::content(text, 420); }

TextPieces sadeSatiPagePieces(const SadeSatiPdfData& data, const std::vector<RemedyPdfData>& remedies,
                              const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "sadeSathi")};
  if (data.unavailable) {
    out.push_back(hybridNotePiece(*data.unavailable));
  } else {
    out.push_back(hybridNotePiece(tr("sade_sati_intro")));
    out.push_back(hybridNotePiece(tr("sade_sati_retrograde_note")));
    // The two summary lines are independent, and each is listed only when it was set.
    if (data.runningLine) out.push_back(sadeSatiRunningPiece(*data.runningLine));
    if (data.nextLine) out.push_back(sadeSatiNextPiece(*data.nextLine));
    out.push_back(TextPiece::headingBold(tr("sade_sati_all_passages"), 300));
    appendPieces(out, sadeSatiSpanTable(data.spans, tr).pieces());
  }
  // Outside the branch on purpose of the flow: the remedies do not depend on the spans and follow
  // the notice as well.
  for (const RemedyPdfData& remedy : remedies) appendPieces(out, remedyBlockPieces(remedy));
  return out;
}

}  // namespace tarvano::pdf
