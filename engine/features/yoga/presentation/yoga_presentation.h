#pragma once

#include <string>
#include <vector>

#include "features/yoga/domain/yoga_types.h"
#include "utils/translate_fn.h"

// Turning detected yogas into texts: the card of one yoga, and the whole
// yoga section of the chart-details screen as data for a thin view.
namespace tarvano::yoga {

struct YogaSectionLabel {
  // "yoga_section_" + value name.
  static std::string headingKey(YogaSection section);
};

struct YogaGroupLabel {
  // "yoga_group_" + value name.
  static std::string headingKey(YogaGroup group);
  // "yoga_group_" + value name + "_count"; its text holds "{count}".
  static std::string countKey(YogaGroup group);
};

// "yoga_category_" + value name.
std::string categoryLabelKey(YogaCategory category);

// The translated texts of one yoga card.
struct YogaCardText {
  std::string name;
  // The definition's Hindi name, or "" when it equals the translated name.
  std::string hindiName;
  // In the order of YogaCategory, whatever the definition's order.
  std::vector<std::string> categories;
  // One per occurrence, in occurrence order.
  std::vector<std::string> reasons;
  std::string explanation;
  std::string prediction;
  std::string potential;
  std::string caution;
  // The reasons of the partial cancellations, in occurrence order.
  std::vector<std::string> modifiers;
};

// The reason's key translated, then each "{name}" of a parameter replaced by
// its value through translateValue, in one pass (inserted values are not
// searched again). A value holding commas is a list: each item is trimmed and
// translated on its own, and the items are joined again with ", ".
std::string resolveYogaReason(const YogaReason& reason, const utils::TranslateFn& translate,
                              const utils::TranslateFn& translateValue);

YogaCardText buildYogaCardText(const std::vector<YogaOccurrence>& occurrences, const utils::TranslateFn& translate,
                               const utils::TranslateFn& translateValue, const YogaDefinition& definition);

// The text with every "{count}" replaced by n in decimal.
std::string withCount(std::string text, int n);

// One group of a section. A group of one match has no heading and no count
// line (both empty).
struct YogaGroupContent {
  YogaGroup group = YogaGroup::auspicious;
  std::string heading;
  std::string countLine;
  std::vector<YogaCardText> cards;
};

struct YogaSectionContent {
  YogaSection section = YogaSection::mostAuspicious;
  std::string heading;
  // The remedy note of the challenging section; empty for the others.
  std::string note;
  std::vector<YogaGroupContent> groups;
};

// Titles of the blocks of every card.
struct YogaCardLabels {
  std::string whyForms;    // "yoga_why_forms"
  std::string modified;    // "yoga_modified"
  std::string about;       // "yoga_about"
  std::string prediction;  // "yoga_prediction"
  std::string potential;   // "yoga_potential"
  std::string watchFor;    // "yoga_watch_for"
};

// Everything the yoga section shows, top to bottom.
struct YogaSectionsContent {
  std::string title;     // "yogas"
  std::string subtitle;  // "yoga_none" without matches, else "yoga_intro"
  std::vector<YogaSectionContent> sections;
  // "yoga_disclaimer" when the report has matches, else empty.
  std::string disclaimer;
  YogaCardLabels labels;
};

YogaSectionsContent buildYogaSectionsContent(const YogaReport& report, const utils::TranslateFn& translate,
                                             const utils::TranslateFn& translateValue);

}  // namespace tarvano::yoga
