/*
 * Gives the yoga rules their common building blocks: texts for reason parameters, tests for house
 * sets, and factories that pack a rule's findings and its detector into the domain types. The
 * functions keep no state, and the factories take their arguments by value and move them into the
 * result.
 */
#include "features/yoga/rules/yoga_rule_support.h"

#include <memory>

#include "utils/constants.h"

namespace tarvano::yoga {

std::string _ordinal(int n) {
  std::string text = std::to_string(n);
  // Tested before the last digit, which would turn 11 into "11st"; 21 passes on to the switch and
  // becomes "21st".
  if (n == 11 || n == 12 || n == 13) return text + "th";
  switch ((n < 0 ? -n : n) % 10) {
    case 1:
      return text + "st";
    case 2:
      return text + "nd";
    case 3:
      return text + "rd";
    default:
      return text + "th";
  }
}

std::string _list(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

std::string signName(int sign) {
  if (sign < 1 || sign > 12) return "---";
  // Signs count from 1 and the table from 0, so sign 1 reads entry 0; the range check above keeps
  // the index within 0..11.
  return std::string(utils::zodiacSigns[static_cast<std::size_t>(sign - 1)].name);
}

bool isKendraHouse(int house) { return house == 1 || house == 4 || house == 7 || house == 10; }
bool isTrikonaHouse(int house) { return house == 1 || house == 5 || house == 9; }
bool isDusthanaHouse(int house) { return house == 6 || house == 8 || house == 12; }

YogaOccurrence occurrence(std::string key, YogaParams params, std::vector<std::string> grahas,
                          std::optional<YogaCancellation> cancellation) {
  return YogaOccurrence{YogaReason{std::move(key), std::move(params)}, std::move(grahas), std::move(cancellation)};
}

YogaDefinitionPtr defineYoga(std::string id, std::string hindiName, YogaNature nature, YogaGroup group,
                             std::initializer_list<YogaCategory> categories, YogaDetector detect) {
  return std::make_shared<const YogaDefinition>(YogaDefinition{
      std::move(id), std::move(hindiName), nature, group, std::vector<YogaCategory>(categories), std::move(detect)});
}

}  // namespace tarvano::yoga
