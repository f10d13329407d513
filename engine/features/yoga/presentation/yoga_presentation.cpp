/*
 * Builds the display texts of a yoga report through two callbacks, one translating keys and the
 * other the values placed inside reasons. Data flows from the report's sections through their
 * groups to single matches; each match becomes a card, and the card's reasons and modifying notes
 * go through the same resolver. The order of the report is kept throughout, except that a card's
 * categories are sorted. Many keys are formed from enum value names or definition ids, so changing
 * one of those changes the translation that is asked for.
 */
#include "features/yoga/presentation/yoga_presentation.h"

#include <algorithm>
#include <string_view>

#include "localization/localized_text.h"

namespace tarvano::yoga {

namespace {

std::string keyWith(std::string_view prefix, std::string_view name, std::string_view suffix = {}) {
  std::string key(prefix);
  key += name;
  key += suffix;
  return key;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string translatedValue(const std::string& value, const utils::TranslateFn& translateValue) {
  // A single value goes to translateValue untrimmed; only list items are trimmed.
  if (value.find(',') == std::string::npos) return translateValue(value);
  std::string joined;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    // For "Sun, Moon" the first comma is at 3, giving "Sun"; start becomes 4 and the rest, "
    // Moon", is trimmed to "Moon" before translation.
    const std::string_view item =
        std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // start is 0 only for the first item, so the separator goes in front of every later one. An
    // empty item, as after a trailing comma, is still passed to translateValue.
    if (start > 0) joined += ", ";
    joined += translateValue(std::string(trimmed(item)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return joined;
}

// Every occurrence of the placeholder replaced; the inserted text is not
// scanned again.
void replaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
  // An empty placeholder is found at every position, so the loop below would never end.
  if (placeholder.empty()) return;
  std::size_t at = text.find(placeholder);
  while (at != std::string::npos) {
    text.replace(at, placeholder.size(), value);
    // The search resumes behind the inserted value; otherwise a value containing the placeholder
    // would be replaced again without end.
    at = text.find(placeholder, at + value.size());
  }
}

}  // namespace

std::string YogaSectionLabel::headingKey(YogaSection section) { return keyWith("yoga_section_", valueName(section)); }

std::string YogaGroupLabel::headingKey(YogaGroup group) { return keyWith("yoga_group_", valueName(group)); }

std::string YogaGroupLabel::countKey(YogaGroup group) { return keyWith("yoga_group_", valueName(group), "_count"); }

std::string categoryLabelKey(YogaCategory category) { return keyWith("yoga_category_", valueName(category)); }

std::string resolveYogaReason(const YogaReason& reason, const utils::TranslateFn& translate,
                              const utils::TranslateFn& translateValue) {
  // One pass over the text: a translated value is never searched for
  // placeholders of the other parameters.
  localization::LocalizedText::Args values;
  values.reserve(reason.params.size());
  for (const auto& [name, value] : reason.params) values.emplace_back(name, translatedValue(value, translateValue));
  return localization::fillPlaceholders(translate(reason.key), values);
}

YogaCardText buildYogaCardText(const std::vector<YogaOccurrence>& occurrences, const utils::TranslateFn& translate,
                               const utils::TranslateFn& translateValue, const YogaDefinition& definition) {
  YogaCardText card;
  card.name = translate(definition.nameKey());
  // The Hindi name is blanked when the translation already reads the same, so the card does not
  // carry one name twice.
  card.hindiName = definition.hindiName == card.name ? std::string() : definition.hindiName;

  // Sorts a copy because the definition is shared and const. Enum order is declaration order:
  // wealth, fame, authority becomes wealth, authority, fame.
  std::vector<YogaCategory> categories = definition.categories;
  std::sort(categories.begin(), categories.end());
  for (YogaCategory category : categories) card.categories.push_back(translate(categoryLabelKey(category)));

  for (const YogaOccurrence& occurrence : occurrences) {
    card.reasons.push_back(resolveYogaReason(occurrence.reason, translate, translateValue));
  }
  card.explanation = translate(definition.explanationKey());
  card.prediction = translate(definition.predictionKey());
  card.potential = translate(definition.potentialKey());
  card.caution = translate(definition.cautionKey());
  // Only partial cancellations become notes. The reasons loop above does not look at
  // cancellations, so fully cancelled occurrences must have been removed by the caller.
  for (const YogaOccurrence& occurrence : occurrences) {
    if (occurrence.cancellation && !occurrence.cancellation->full) {
      card.modifiers.push_back(resolveYogaReason(occurrence.cancellation->reason, translate, translateValue));
    }
  }
  return card;
}

std::string withCount(std::string text, int n) {
  replaceAll(text, "{count}", std::to_string(n));
  return text;
}

YogaSectionsContent buildYogaSectionsContent(const YogaReport& report, const utils::TranslateFn& translate,
                                             const utils::TranslateFn& translateValue) {
  YogaSectionsContent content;
  content.title = translate("yogas");
  // The subtitle and disclaimer depend on report.matches, while the loop below walks
  // report.sections, so the two have to be filled consistently.
  content.subtitle = translate(report.isEmpty() ? "yoga_none" : "yoga_intro");
  if (!report.isEmpty()) content.disclaimer = translate("yoga_disclaimer");
  content.labels =
      YogaCardLabels{translate("yoga_why_forms"),  translate("yoga_modified"),  translate("yoga_about"),
                     translate("yoga_prediction"), translate("yoga_potential"), translate("yoga_watch_for")};

  for (const auto& [section, groups] : report.sections) {
    YogaSectionContent sectionContent;
    sectionContent.section = section;
    sectionContent.heading = translate(YogaSectionLabel::headingKey(section));
    if (section == YogaSection::challenging) sectionContent.note = translate("yoga_challenging_remedy_note");
    for (const YogaGroupResult& result : groups) {
      YogaGroupContent group;
      group.group = result.group;
      // With three matches the group gets a heading, and "{count}" in its count line becomes "3";
      // with one match both stay empty and the card stands alone.
      if (result.matches.size() > 1) {
        group.heading = translate(YogaGroupLabel::headingKey(result.group));
        group.countLine =
            withCount(translate(YogaGroupLabel::countKey(result.group)), static_cast<int>(result.matches.size()));
      }
      for (const YogaMatch& match : result.matches) {
        // The definition pointer is dereferenced directly, so every match must hold one.
        group.cards.push_back(buildYogaCardText(match.occurrences, translate, translateValue, *match.definition));
      }
      sectionContent.groups.push_back(std::move(group));
    }
    content.sections.push_back(std::move(sectionContent));
  }
  return content;
}

}  // namespace tarvano::yoga
