#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/analyses/varshaphal_rows.h"
#include "utils/translate_fn.h"

namespace tarvano::models {
class KundaliModel;
}

// The verdicts of the kalsarpa and manglik sections.
namespace tarvano::kundali_details {

struct KalsarpaReading {
  // Rahu and Ketu both have a house: without them the section shows
  // "kalsarpa_unavailable".
  bool available = false;
  bool hasDosha = false;
  // "noKalsarpaDosh", or "kalsarpaDoshFound" with {name} the yoga's type
  // (after Rahu's house).
  std::string verdict;
  // The yoga's type after Rahu's house ("Anant Kaal Sarpa Yog" ...),
  // untranslated; empty when the chart has no yoga.
  std::string typeName;
  // The general paragraphs, untranslated: define, impact, remedies,
  // important notes; "---" for a text the details lack. The labels are
  // translated.
  std::vector<LabelValue> paragraphs;
};

KalsarpaReading kalsarpaReading(const models::KundaliModel& chart, const utils::TranslateFn& translate);

inline constexpr int kManglikHouses[] = {1, 4, 7, 8, 12};
bool isManglikHouse(int house);

struct ManglikReading {
  // Mars has a house 1..12: without it the section shows
  // "manglik_unavailable".
  bool available = false;
  bool manglik = false;
  int house = 0;
  // "manglik_verdict_yes" or "manglik_verdict_no" with {house} its ordinal.
  std::string verdict;
  // The house to mark in the ascendant chart: Mars's, only when manglik.
  std::optional<int> highlightHouse;
};

ManglikReading manglikReading(const models::KundaliModel& chart, const utils::TranslateFn& translate);

}  // namespace tarvano::kundali_details
