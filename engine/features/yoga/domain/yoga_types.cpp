/*
 * Turns the yoga enums into text, builds the text keys of a definition, and looks up reason
 * parameters and report sections. An enum value is cast to int and used as an index into a name
 * table, and toString puts the enum's own name in front of the result. Both lookups scan a vector
 * of pairs and return a pointer into the object they were called on.
 */
#include "features/yoga/domain/yoga_types.h"

#include <array>

namespace tarvano::yoga {

namespace {

constexpr std::array<std::string_view, 2> kNatureNames = {"auspicious", "challenging"};

// Entries must stand in the order of the YogaGroup enumerators, because the value is the index.
// The array size rejects a surplus name at compile time, but a missing one would leave an empty
// name at the end.
constexpr std::array<std::string_view, 10> kGroupNames = {
    "panchaMahapurusha", "raja",       "vipareetaRaja", "dhana",      "moon", "sun",
    "knowledge",         "auspicious", "parivartana",   "challenging"};

constexpr std::array<std::string_view, 17> kCategoryNames = {
    "career",       "wealth",        "authority",     "fame",       "business",         "intelligence",
    "education",    "communication", "relationships", "family",     "property",         "creativity",
    "spirituality", "resilience",    "health",        "challenges", "generalProsperity"};

constexpr std::array<std::string_view, 3> kSectionNames = {"mostAuspicious", "otherAuspicious", "challenging"};

template <std::size_t N>
std::string_view nameAt(const std::array<std::string_view, N>& names, int index) {
  // An index outside the table gives "---" instead of reading past the array.
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)]
                                                           : std::string_view("---");
}

std::string dotted(std::string_view enumName, std::string_view value) {
  std::string text(enumName);
  text += '.';
  text += value;
  return text;
}

// For id "kurma" and suffix "_name" the result is "yoga_kurma_name".
std::string keyOf(const std::string& id, std::string_view suffix) {
  std::string key = "yoga_";
  key += id;
  key += suffix;
  return key;
}

}  // namespace

std::string_view valueName(YogaNature value) { return nameAt(kNatureNames, static_cast<int>(value)); }
std::string_view valueName(YogaGroup value) { return nameAt(kGroupNames, static_cast<int>(value)); }
std::string_view valueName(YogaCategory value) { return nameAt(kCategoryNames, static_cast<int>(value)); }
std::string_view valueName(YogaSection value) { return nameAt(kSectionNames, static_cast<int>(value)); }

std::string toString(YogaNature value) { return dotted("YogaNature", valueName(value)); }
std::string toString(YogaGroup value) { return dotted("YogaGroup", valueName(value)); }
std::string toString(YogaCategory value) { return dotted("YogaCategory", valueName(value)); }
std::string toString(YogaSection value) { return dotted("YogaSection", valueName(value)); }

// The first entry wins if a name is repeated. The pointer lasts only as long as params is neither
// changed nor destroyed.
const std::string* YogaReason::param(std::string_view name) const {
  for (const auto& [paramName, value] : params) {
    if (paramName == name) return &value;
  }
  return nullptr;
}

std::string YogaDefinition::nameKey() const { return keyOf(id, "_name"); }
std::string YogaDefinition::explanationKey() const { return keyOf(id, "_explanation"); }
std::string YogaDefinition::predictionKey() const { return keyOf(id, "_prediction"); }
std::string YogaDefinition::potentialKey() const { return keyOf(id, "_potential"); }
std::string YogaDefinition::cautionKey() const { return keyOf(id, "_caution"); }

// An absent section is nullptr, not an empty list, so callers must test before dereferencing.
const std::vector<YogaGroupResult>* YogaReport::section(YogaSection wanted) const {
  for (const auto& [section, groups] : sections) {
    if (section == wanted) return &groups;
  }
  return nullptr;
}

}  // namespace tarvano::yoga
