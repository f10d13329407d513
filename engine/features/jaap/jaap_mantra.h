#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "utils/mantra.h"
#include "utils/translate_fn.h"

// The built-in catalogue of mantras for japa (repetition counting). Its
// entries are generated at build time from tools/mantra_catalogue; every
// displayed word comes from translation keys, the mantra texts are data.
namespace tarvano::jaap {

using utils::MantraScript;

// The order of the value list, of the category chips and of the sections.
enum class JaapCategory { universal, ganesh, shiva, vishnu, hanuman, devi, navagraha, guru };
inline constexpr std::array<JaapCategory, 8> kJaapCategories{
    JaapCategory::universal, JaapCategory::ganesh, JaapCategory::shiva,     JaapCategory::vishnu,
    JaapCategory::hanuman,   JaapCategory::devi,   JaapCategory::navagraha, JaapCategory::guru};

enum class JaapTag {
  wealth, health, knowledge, protection, obstacles, peace, devotion, marriage,
  career, longevity, children, love, mind, sleep, confidence, relationships,
};
inline constexpr int kJaapTagCount = 16;
inline constexpr std::array<JaapTag, kJaapTagCount> kJaapTags{
    JaapTag::wealth,   JaapTag::health,    JaapTag::knowledge, JaapTag::protection, JaapTag::obstacles,
    JaapTag::peace,    JaapTag::devotion,  JaapTag::marriage,  JaapTag::career,     JaapTag::longevity,
    JaapTag::children, JaapTag::love,      JaapTag::mind,      JaapTag::sleep,      JaapTag::confidence,
    JaapTag::relationships};

// "universal"; "wealth".
std::string_view valueName(JaapCategory category);
std::string_view valueName(JaapTag tag);
// "jaap_category_universal"; "jaap_tag_wealth".
std::string labelKey(JaapCategory category);
std::string labelKey(JaapTag tag);

// One constant catalogue entry; the views point at static texts.
struct JaapMantra {
  std::string_view id;
  std::string_view nameKey;
  std::string_view deityKey;
  std::string_view sanskritKey;
  JaapCategory category;
  std::array<JaapTag, 5> tagSlots;  // the first tagCount are the entry's tags, in order
  int tagCount;
  // By MantraScript; an empty text is a script the entry is not written in.
  std::array<std::string_view, utils::kMantraScriptCount> texts;
  std::array<std::string_view, utils::kMantraScriptCount> stotras;
  std::string_view meaningKey;
  std::string_view benefitKey;
  int count;  // recommended repetitions
  std::string_view dayKey;
  std::string_view timeKey;

  std::span<const JaapTag> tags() const { return std::span<const JaapTag>(tagSlots.data(), std::size_t(tagCount)); }
  bool hasText(MantraScript script) const { return !texts[std::size_t(script)].empty(); }
  // The script's text, else Devanagari, else Latin, else "".
  std::string_view textIn(MantraScript script) const;
  // The same fallback over the stotras.
  std::string_view stotraIn(MantraScript script) const;
  // Whether the search text matches: the empty text always does; otherwise,
  // lower-cased, it must occur in the translated name, deity, epithet or
  // meaning, or in a tag's own name or its translated label. The query is
  // taken as given (not trimmed).
  bool matchesQuery(std::string_view query, const utils::TranslateFn& translate) const;
};

// The whole catalogue in library order.
std::span<const JaapMantra> jaapMantras();
// The entry with that id, or null.
const JaapMantra* jaapMantraById(std::string_view id);

}  // namespace tarvano::jaap
