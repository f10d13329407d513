#pragma once

// What the remedy cards show: every text already resolved in the screen's
// language, so the views only lay them out.

#include <string>
#include <string_view>
#include <vector>

#include "utils/remedies.h"
#include "utils/translate_fn.h"

namespace tarvano::kundali_details {

// The two lookups a card needs: `key` gives a translation key's text
// (language, else English, else the key); `value` translates a data word
// or English text (TranslationsManager::getTranslation).
struct RemedyTranslators {
  utils::TranslateFn key;
  utils::TranslateFn value;
};

struct MantraLineText {
  std::string label;
  std::string text;
  bool italic = false;
};

struct RemedyStepText {
  int number = 0;  // from 1
  std::string title;
  // The cadence, then the repetitions when the step has a count.
  std::vector<std::string> chips;
  std::string detail;
  // The beej mantra, then the stotra when the script has one; none for a
  // step without a graha.
  std::vector<MantraLineText> mantraLines;
};

struct RemedyCardText {
  std::string title;
  std::string why;
  std::vector<RemedyStepText> steps;
};

// "remedy_cadence_daily", "remedy_cadence_sunday" ... "remedy_cadence_once".
std::string_view cadenceKey(utils::RemedyCadence cadence);

// The key's text with its parameters filled in (values translated, comma
// lists item by item).
std::string resolveRemedy(const std::string& key, const utils::RemedyParams& params, const RemedyTranslators& tr);

RemedyCardText remedyCardText(const utils::Remedy& remedy, utils::MantraScript script, const RemedyTranslators& tr);

// The remedies an embedded block shows: without a chart the trigger's
// catalogue rows; with one, the chart's remedies of that trigger in their
// order.
std::vector<utils::Remedy> inlineRemedies(const models::KundaliModelPtr& chart, utils::RemedyTrigger trigger);

}  // namespace tarvano::kundali_details
