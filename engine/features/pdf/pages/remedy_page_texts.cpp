/*
 * Turns remedies into card texts and those into text pieces. The remedies come either from a
 * chart, optionally narrowed to one trigger, or from the catalogue without a chart. Both ways meet
 * in one conversion that applies script and language, and the resulting cards are laid out by a
 * block function that other pages can call too.
 */
#include "features/pdf/pages/remedy_page_texts.h"

#include "features/pdf/shared_page_texts.h"
#include "utils/remedies.h"

namespace tarvano::pdf {

std::vector<RemedyPdfData> remediesPdfData(const std::vector<utils::Remedy>& remedies, utils::MantraScript script,
                                           const utils::TranslateFn& tr) {
  const kundali_details::RemedyTranslators translators{tr, tr};
  std::vector<RemedyPdfData> out;
  for (const utils::Remedy& remedy : remedies) out.push_back(kundali_details::remedyCardText(remedy, script, translators));
  return out;
}

// Selects first and converts afterwards, so card text is built only for the remedies that are
// kept.
RemediesPdfData readRemedies(const models::KundaliModelPtr& chart, utils::MantraScript script,
                             const utils::TranslateFn& tr, std::optional<utils::RemedyTrigger> trigger) {
  std::vector<utils::Remedy> chosen;
  // The non-const reference lets a kept remedy be moved out of the list, which is not read again
  // after the loop.
  for (utils::Remedy& remedy : utils::remediesFor(chart)) {
    if (!trigger || remedy.trigger == *trigger) chosen.push_back(std::move(remedy));
  }
  RemediesPdfData data;
  data.remedies = remediesPdfData(chosen, script, tr);
  // Decided on the filtered list: a chart with three remedies, none of the requested trigger,
  // still gets "remedies_none".
  data.intro = tr(data.remedies.empty() ? "remedies_none" : "remedies_intro");
  return data;
}

// Needs no chart, since the trigger is fixed and the lookup takes nothing else.
std::vector<RemedyPdfData> readSectionRemedies(utils::MantraScript script, const utils::TranslateFn& tr) {
  return remediesPdfData(utils::remediesForTrigger(utils::RemedyTrigger::sadeSathi), script, tr);
}

TextPiece remedyTitlePiece(const std::string& text) { return TextPiece::headingBold(text, 480); }
TextPiece remedyWhyPiece(const std::string& text) { return TextPiece::content(text, 480, 200); }
TextPiece remedyStepNumberPiece(int number) { return TextPiece::contentSemiBold(std::to_string(number), 20); }
TextPiece remedyStepTitlePiece(const std::string& text) { return TextPiece::contentSemiBold(text, 440); }
TextPiece remedyStepDetailPiece(const std::string& text) { return TextPiece::content(text, 480, 200); }
TextPiece remedyChipPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 160); }
TextPiece remedyMantraLabelPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480); }
// The italic flag picks the box as well as the weight: regular text gets 460 by 80, bold text 460
// by 60.
TextPiece remedyMantraPiece(const kundali_details::MantraLineText& line) {
  return line.italic ? TextPiece::content(line.text, 460, 80) : TextPiece::contentSemiBold(line.text, 460, 60);
}

// Title and reason come first, then for each step its number, title, detail, chips and mantra
// lines in that order.
TextPieces remedyBlockPieces(const RemedyPdfData& remedy) {
  TextPieces out{remedyTitlePiece(remedy.title), remedyWhyPiece(remedy.why)};
  for (const kundali_details::RemedyStepText& step : remedy.steps) {
    out.push_back(remedyStepNumberPiece(step.number));
    out.push_back(remedyStepTitlePiece(step.title));
    out.push_back(remedyStepDetailPiece(step.detail));
    for (const std::string& chip : step.chips) out.push_back(remedyChipPiece(chip));
    for (const kundali_details::MantraLineText& line : step.mantraLines) {
      // Skipping before the label is added keeps a label from appearing above an empty mantra.
      if (line.text.empty()) continue;
      out.push_back(remedyMantraLabelPiece(line.label));
      out.push_back(remedyMantraPiece(line));
    }
  }
  return out;
}

TextPieces remediesPagePieces(const RemediesPdfData& data, const utils::TranslateFn& tr) {
  TextPieces out{TextPiece::content(data.intro, 500, 80), pageTitlePiece(tr, "remedies")};
  for (const RemedyPdfData& remedy : data.remedies) appendPieces(out, remedyBlockPieces(remedy));
  return out;
}

}  // namespace tarvano::pdf
