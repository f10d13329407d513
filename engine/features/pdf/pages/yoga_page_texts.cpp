/*
 * Detects the yogas of a chart, has them arranged into sections, groups and cards of text, and
 * flattens that tree into one list of text pieces. Each level has its own function that adds its
 * heading and then appends the level below, from page to section to card. Optional texts are
 * dropped when empty, so they take up no place in the list.
 */
#include "features/pdf/pages/yoga_page_texts.h"

#include "features/pdf/shared_page_texts.h"
#include "features/yoga/services/yoga_engine.h"

namespace tarvano::pdf {

YogaPdfData readYogas(const models::KundaliModel& chart, const utils::TranslateFn& tr) {
  // The translator is passed twice because the builder takes two; here both speak the document
  // language.
  YogaPdfData data = yoga::buildYogaSectionsContent(yoga::detectYogas(chart), tr, tr);
  // Set after building, so it replaces whatever disclaimer the builder returned.
  data.disclaimer = tr("yoga_disclaimer");
  return data;
}

// Two categories A and B give "A  •  B"; a card without categories gives an empty string, which
// the card function uses to skip the line.
std::string yogaCategoriesLine(const yoga::YogaCardText& card) {
  std::string out;
  for (const std::string& c : card.categories) out += (out.empty() ? "" : "  \u2022  ") + c;
  return out;
}

TextPiece yogaLabelPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 200); }
TextPiece yogaHeadingPiece(const std::string& text) { return TextPiece::headingBold(text, 480); }
TextPiece yogaSectionNotePiece(const std::string& text) { return TextPiece::content(text, 460, 100); }
TextPiece yogaGroupTitlePiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480); }
TextPiece yogaGroupCountPiece(const std::string& text) { return TextPiece::content(text, 480, 60); }
TextPiece yogaHindiNamePiece(const std::string& text) { return TextPiece::content(text, 480, 40); }
TextPiece yogaCategoriesPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 480); }
TextPiece yogaReasonPiece(const std::string& text) { return TextPiece::contentSemiBold(text, 460, 120); }
TextPiece yogaModifierPiece(const std::string& text) { return TextPiece::content(text, 460, 100); }
TextPiece yogaLongTextPiece(const std::string& text, double maxHeight) { return TextPiece::content(text, 480, maxHeight); }

TextPieces yogaLabelPieces(const YogaPdfData& data) {
  const auto& l = data.labels;
  TextPieces out;
  // Pointers are listed so that the six labels are not copied on the way.
  for (const std::string* label : {&l.whyForms, &l.modified, &l.about, &l.prediction, &l.potential, &l.watchFor}) {
    out.push_back(yogaLabelPiece(*label));
  }
  return out;
}

// Hindi name and categories may be absent. Reasons and modifiers add one piece each, and the four
// long texts at the end are added even when empty.
TextPieces yogaCardPieces(const yoga::YogaCardText& card) {
  TextPieces out{yogaHeadingPiece(card.name)};
  if (!card.hindiName.empty()) out.push_back(yogaHindiNamePiece(card.hindiName));
  if (const std::string line = yogaCategoriesLine(card); !line.empty()) out.push_back(yogaCategoriesPiece(line));
  for (const auto& r : card.reasons) out.push_back(yogaReasonPiece(r));
  for (const auto& m : card.modifiers) out.push_back(yogaModifierPiece(m));
  // Explanation and prediction may grow to 260 in height, potential and caution only to 120.
  out.push_back(yogaLongTextPiece(card.explanation, 260));
  out.push_back(yogaLongTextPiece(card.prediction, 260));
  out.push_back(yogaLongTextPiece(card.potential, 120));
  out.push_back(yogaLongTextPiece(card.caution, 120));
  return out;
}

TextPieces yogaSectionPieces(const yoga::YogaSectionContent& section) {
  TextPieces out{yogaHeadingPiece(section.heading)};
  if (!section.note.empty()) out.push_back(yogaSectionNotePiece(section.note));
  for (const auto& group : section.groups) {
    // The count line depends on the heading: a group without one lists its cards directly and its
    // count is not shown.
    if (!group.heading.empty()) {
      out.push_back(yogaGroupTitlePiece(group.heading));
      out.push_back(yogaGroupCountPiece(group.countLine));
    }
    for (const auto& card : group.cards) appendPieces(out, yogaCardPieces(card));
  }
  return out;
}

// The labels shared by the cards are listed once, ahead of the sections, and not again with each
// card.
TextPieces yogaPagePieces(const YogaPdfData& data, const utils::TranslateFn& tr) {
  TextPieces out{pageTitlePiece(tr, "yogas"), TextPiece::content(data.subtitle, 500, 140),
                 TextPiece::content(data.disclaimer, 500, 120)};
  appendPieces(out, yogaLabelPieces(data));
  for (const auto& section : data.sections) appendPieces(out, yogaSectionPieces(section));
  return out;
}

}  // namespace tarvano::pdf
