/*
 * Words a Saturn report for display relative to a given instant. The status asks the report for
 * the cycle running at that instant and, failing that, for the next one; the table walks every
 * span and flags those that hold the instant. Both share the same passage and phase wording and
 * the same test for whether a span is current, so headline and table agree.
 */
#include "features/kundali_details/analyses/sade_sati_rows.h"

#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/sade_sati/sade_sati.h"

namespace tarvano::kundali_details {

namespace {

using sade_sati::SadeSatiPhase;
using sade_sati::SaturnPassage;
using sade_sati::SaturnSpan;

std::string passageText(SaturnPassage passage, const utils::TranslateFn& translate) {
  return translate(passage == SaturnPassage::sadeSati ? "passage_sade_sati" : "passage_dhaiya");
}

std::string phaseText(SadeSatiPhase phase, const utils::TranslateFn& translate) {
  switch (phase) {
    case SadeSatiPhase::rising:
      return translate("phase_rising");
    case SadeSatiPhase::peak:
      return translate("phase_peak");
    case SadeSatiPhase::setting:
      return translate("phase_setting");
  }
  // Reached only by a value outside the three phases, since each case returns.
  return std::string(kEmDash);
}

// The start belongs to the span and the end does not. When one span ends at the moment another
// starts, that moment counts for the later one alone, so two adjoining rows are never both
// current.
bool holds(const SaturnSpan& span, const DateTime& t) { return !t.isBefore(span.start) && t.isBefore(span.end); }

}  // namespace

std::string sadeSatiRange(const DateTime& start, const DateTime& end) {
  return dayMonthYear(start) + " \u2013 " + dayMonthYear(end);
}

SadeSatiStatus sadeSatiStatus(const sade_sati::SadeSatiReport& report, const DateTime& now,
                              const utils::TranslateFn& translate) {
  SadeSatiStatus status;
  if (const std::optional<sade_sati::SaturnCycle> cycle = report.cycleAt(now)) {
    status.running = true;
    status.headline = translate("sade_sati_running") + ": " + passageText(cycle->passage, translate);
    // The phase comes from the span, not the cycle. If no span holding the instant has a phase,
    // the headline stops after the passage.
    for (const SaturnSpan& span : cycle->spans) {
      if (holds(span, now) && span.phase) {
        status.headline += " \u00b7 " + phaseText(*span.phase, translate);
        break;
      }
    }
    status.detail = sadeSatiRange(cycle->start(), cycle->end());
    return status;
  }
  status.headline = translate("sade_sati_none_running");
  // Without a later cycle the detail stays empty, and running keeps its default of false.
  if (const std::optional<sade_sati::SaturnCycle> next = report.nextCycleAfter(now)) {
    status.detail = translate("sade_sati_next") + ": " + passageText(next->passage, translate) + " \u00b7 " +
                    sadeSatiRange(next->start(), next->end());
  }
  return status;
}

std::vector<SadeSatiRow> sadeSatiRows(const sade_sati::SadeSatiReport& report, const DateTime& now,
                                      const utils::TranslateFn& translate) {
  std::vector<SadeSatiRow> rows;
  int index = 0;
  for (const SaturnSpan& span : report.spans()) {
    // The counter is raised before use, so the first row reads "1".
    rows.push_back(SadeSatiRow{std::to_string(++index), passageText(span.passage, translate), translate(span.sign),
                               dayMonthYear(span.start), dayMonthYear(span.end),
                               span.phase ? phaseText(*span.phase, translate) : std::string(kEmDash),
                               holds(span, now)});
  }
  return rows;
}

}  // namespace tarvano::kundali_details
