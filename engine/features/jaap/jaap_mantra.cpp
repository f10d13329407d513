/*
 * Names the categories and tags, picks mantra texts by script, and searches catalogue entries. The
 * name tables feed the translation keys, which matchesQuery uses to compare a query with
 * translated labels.
 */
#include "features/jaap/jaap_mantra.h"

#include "text/unicode.h"

namespace tarvano::jaap {

namespace {

// Indexed by the enum's value, so the order must match JaapCategory exactly; the tag table below
// depends on JaapTag in the same way.
constexpr std::array<std::string_view, 8> kCategoryNames{"universal", "ganesh",  "shiva",     "vishnu",
                                                         "hanuman",   "devi",    "navagraha", "guru"};
constexpr std::array<std::string_view, kJaapTagCount> kTagNames{
    "wealth", "health",   "knowledge", "protection", "obstacles", "peace", "devotion",   "marriage",
    "career", "longevity", "children", "love",       "mind",      "sleep", "confidence", "relationships"};

std::string_view withFallback(const std::array<std::string_view, utils::kMantraScriptCount>& texts,
                              MantraScript script) {
  // Tries the requested script first. An entry with only Latin text returns it for a Devanagari
  // request too.
  for (const MantraScript s : {script, MantraScript::devanagari, MantraScript::latin}) {
    if (!texts[std::size_t(s)].empty()) return texts[std::size_t(s)];
  }
  return {};
}

bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

}  // namespace

std::string_view valueName(JaapCategory category) { return kCategoryNames[std::size_t(category)]; }
std::string_view valueName(JaapTag tag) { return kTagNames[std::size_t(tag)]; }
std::string labelKey(JaapCategory category) { return "jaap_category_" + std::string(valueName(category)); }
std::string labelKey(JaapTag tag) { return "jaap_tag_" + std::string(valueName(tag)); }

std::string_view JaapMantra::textIn(MantraScript script) const { return withFallback(texts, script); }
std::string_view JaapMantra::stotraIn(MantraScript script) const { return withFallback(stotras, script); }

bool JaapMantra::matchesQuery(std::string_view query, const utils::TranslateFn& translate) const {
  if (query.empty()) return true;
  // Both sides are lower-cased, so the comparison ignores case.
  const std::string q = text::toLowerUnicode(query);
  for (const std::string_view key : {nameKey, deityKey, sanskritKey, meaningKey}) {
    if (contains(text::toLowerUnicode(translate(std::string(key))), q)) return true;
  }
  for (const JaapTag tag : tags()) {
    // The tag's own name is already lower case and needs no conversion: "Wea" finds the wealth tag
    // whatever the translation says.
    if (contains(std::string(valueName(tag)), q)) return true;
    if (contains(text::toLowerUnicode(translate(labelKey(tag))), q)) return true;
  }
  return false;
}

const JaapMantra* jaapMantraById(std::string_view id) {
  // Iterates by reference, so the returned pointer refers to the catalogue entry and not to a loop
  // copy.
  for (const JaapMantra& m : jaapMantras()) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

}  // namespace tarvano::jaap
