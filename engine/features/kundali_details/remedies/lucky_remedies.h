#pragma once

// What the lucky remedies section shows: the five lucky facts and the
// mantra cards of the lords of the ascendant and Moon signs.

#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/remedies/remedy_cards.h"
#include "utils/mantra.h"

namespace tarvano::models {
class KundaliModel;
}

namespace tarvano::kundali_details {

struct LuckyFact {
  std::string label;
  std::string value;
};

// Each text translated (as a data word) and joined with ", ".
std::string joinTranslated(const std::vector<std::string>& texts, const utils::TranslateFn& translate);

// Ascendant sign, Moon sign, lucky days, colours and gems; empty when the
// chart has no lucky attributes (no planets, or a sign number outside 1..12).
std::vector<LuckyFact> luckyFacts(const models::KundaliModel& chart, const RemedyTranslators& tr);

// Which cards the mantra block shows.
struct MantraCardEntry {
  std::string labelKey;  // "know_your_mantra_from_both", "_from_ascendant", "_from_moon_sign"
  std::string signText;  // "Aries", or "Aries / Scorpio"
  utils::Graha graha;
  friend bool operator==(const MantraCardEntry&, const MantraCardEntry&) = default;
};

// One card when both signs have the same lord, else one per sign that has
// a lord (ascendant first); none when neither has.
std::vector<MantraCardEntry> mantraCards(const models::KundaliModel& chart);

struct MantraCardText {
  std::string label;     // the translated label key
  std::string signLine;  // "know_your_mantra_sign_lord" with sign and planet
  std::string beej;
  std::string stotraCaption;  // empty with the stotra
  std::string stotra;         // empty when no script has one
  std::string meaningTitle;
  std::string meaning;
  std::string benefitTitle;
  std::string benefit;
};

MantraCardText mantraCardText(const MantraCardEntry& chosen, utils::MantraScript script, const RemedyTranslators& tr);

}  // namespace tarvano::kundali_details
