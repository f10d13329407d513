/*
 * Answers what belongs to a life purpose from one constant table, and finds the translated texts
 * of bodies and angles by building their keys. The intent functions reach their row through
 * info(), which uses the enum value as the index; intentBodies and intentMatches then work on the
 * lines that intentLines returns. The texts go through translate(), and key words are split at
 * commas afterwards.
 */
#include "features/astrocartography/acg_intent.h"

#include <algorithm>

#include "text/unicode.h"

namespace tarvano::astrocartography {

namespace {

using B = AcgBody;
using A = AcgAngle;

struct IntentInfo {
  std::string_view name;
  std::string_view labelKey;
  std::vector<AcgLineKind> lines;
};

// Rows must stand in the order of AcgIntent, since info() finds them by position. A new intent
// needs its enum value, its kAcgIntents entry, a larger array size and a row at the same place.
// The table is built on the first call and lives until the program ends, so references into it
// stay valid.
const std::array<IntentInfo, 11>& intents() {
  static const std::array<IntentInfo, 11> table = {{
      {"love", "acg_intent_love", {{B::venus, A::dsc}, {B::venus, A::asc}, {B::venus, A::ic}, {B::moon, A::dsc},
                                   {B::jupiter, A::dsc}}},
      {"career", "acg_intent_career", {{B::sun, A::mc}, {B::jupiter, A::mc}, {B::saturn, A::mc}, {B::pluto, A::mc}}},
      {"job", "acg_intent_job", {{B::mars, A::mc}, {B::mercury, A::mc}, {B::mercury, A::dsc}, {B::saturn, A::mc}}},
      {"money", "acg_intent_money", {{B::jupiter, A::mc}, {B::jupiter, A::asc}, {B::venus, A::mc}, {B::venus, A::ic}}},
      {"study", "acg_intent_study",
       {{B::mercury, A::asc}, {B::mercury, A::mc}, {B::mercury, A::ic}, {B::jupiter, A::asc}}},
      {"home", "acg_intent_home", {{B::moon, A::ic}, {B::sun, A::ic}, {B::venus, A::ic}, {B::jupiter, A::ic}}},
      {"health", "acg_intent_health", {{B::sun, A::asc}, {B::mars, A::asc}, {B::jupiter, A::asc}}},
      {"vacation", "acg_intent_vacation",
       {{B::venus, A::asc}, {B::jupiter, A::asc}, {B::neptune, A::asc}, {B::uranus, A::asc}}},
      {"spiritual", "acg_intent_spiritual",
       {{B::ketu, A::asc}, {B::ketu, A::ic}, {B::neptune, A::ic}, {B::jupiter, A::ic}}},
      {"freshStart", "acg_intent_fresh_start",
       {{B::uranus, A::asc}, {B::rahu, A::asc}, {B::sun, A::asc}, {B::pluto, A::asc}}},
      {"finalRest", "acg_intent_final_rest",
       {{B::ketu, A::ic}, {B::ketu, A::asc}, {B::saturn, A::ic}, {B::neptune, A::ic}, {B::jupiter, A::ic}}},
  }};
  return table;
}

const IntentInfo& info(AcgIntent intent) { return intents()[static_cast<std::size_t>(intent)]; }

// Without a translation function the key itself is the text.
std::string translate(const utils::TranslateFn& tr, const std::string& key) { return tr ? tr(key) : key; }

}  // namespace

std::string_view intentName(AcgIntent intent) { return info(intent).name; }
std::string intentLabelKey(AcgIntent intent) { return std::string(info(intent).labelKey); }
std::string intentLabel(AcgIntent intent, const utils::TranslateFn& tr) { return translate(tr, intentLabelKey(intent)); }
const std::vector<AcgLineKind>& intentLines(AcgIntent intent) { return info(intent).lines; }

// For love, venus stands in three lines but is added once, giving venus, moon, jupiter.
AcgBodySet intentBodies(AcgIntent intent) {
  AcgBodySet bodies;
  for (const auto& [body, angle] : intentLines(intent))
    if (!containsBody(bodies, body)) bodies.push_back(body);
  return bodies;
}

// Body and angle must both agree: a venus line on mc does not match love, although other venus
// lines do.
bool intentMatches(AcgIntent intent, const AcgLine& line) {
  const auto& lines = intentLines(intent);
  return std::find(lines.begin(), lines.end(), AcgLineKind{line.body, line.angle}) != lines.end();
}

std::vector<std::string> AcgInterpretations::splitKeywords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  // At start == size the last piece is empty and gets dropped, as after the final comma of "a,b,".
  while (start <= text.size()) {
    // With no comma left, find gives npos. Cutting it to the text's size lets start pass the end;
    // npos + 1 would wrap to 0 and loop forever.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string word = text::trimUnicode(text.substr(start, comma - start));
    if (!word.empty()) words.push_back(std::move(word));
    start = comma + 1;
  }
  return words;
}

std::vector<std::string> AcgInterpretations::keywordsFor(AcgBody body, const utils::TranslateFn& tr) {
  return splitKeywords(translate(tr, "acg_keywords_" + std::string(bodyName(body))));
}

// The key is made from bodyName and angleName, so changing what they return means renaming the
// keys in the translations too.
std::string AcgInterpretations::paragraphFor(AcgBody body, AcgAngle angle, const utils::TranslateFn& tr) {
  return translate(tr, "acg_interp_" + std::string(bodyName(body)) + "_" + std::string(angleName(angle)));
}

std::string AcgInterpretations::angleHintFor(AcgAngle angle, const utils::TranslateFn& tr) {
  return translate(tr, "acg_angle_hint_" + std::string(angleName(angle)));
}

}  // namespace tarvano::astrocartography
