#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "features/astrocartography/acg_types.h"
#include "utils/translate_fn.h"

namespace tarvano::astrocartography {

// Life purposes, each served by a handful of body-and-angle lines; they
// filter the places list.
enum class AcgIntent { love, career, job, money, study, home, health, vacation, spiritual, freshStart, finalRest };

inline constexpr std::array<AcgIntent, 11> kAcgIntents = {
    AcgIntent::love,   AcgIntent::career,   AcgIntent::job,       AcgIntent::money,
    AcgIntent::study,  AcgIntent::home,     AcgIntent::health,    AcgIntent::vacation,
    AcgIntent::spiritual, AcgIntent::freshStart, AcgIntent::finalRest};

using AcgLineKind = std::pair<AcgBody, AcgAngle>;

std::string_view intentName(AcgIntent intent);      // "freshStart"
std::string intentLabelKey(AcgIntent intent);       // "acg_intent_fresh_start"
std::string intentLabel(AcgIntent intent, const utils::TranslateFn& tr);
// The intent's lines in their set order.
const std::vector<AcgLineKind>& intentLines(AcgIntent intent);
// The bodies of those lines in order of first occurrence.
AcgBodySet intentBodies(AcgIntent intent);
bool intentMatches(AcgIntent intent, const AcgLine& line);

// The texts of a body, an angle and a line, through the translations.
class AcgInterpretations {
 public:
  // The body's comma-separated key words, trimmed, empty pieces dropped.
  static std::vector<std::string> keywordsFor(AcgBody body, const utils::TranslateFn& tr);
  static std::string paragraphFor(AcgBody body, AcgAngle angle, const utils::TranslateFn& tr);
  static std::string angleHintFor(AcgAngle angle, const utils::TranslateFn& tr);

  // Splits a key-word text as keywordsFor does.
  static std::vector<std::string> splitKeywords(std::string_view text);
};

}  // namespace tarvano::astrocartography
