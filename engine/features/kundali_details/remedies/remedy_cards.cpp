/*
 * Builds the texts of a remedy card in the screen's language and picks the remedies an embedded
 * block lists. remedyCardText walks the actions in order and sends titles, reasons and details
 * through resolveRemedy, while chip and mantra labels go straight to tr.key. Nothing is cached, so
 * a change of language or script needs the card built again.
 */
#include "features/kundali_details/remedies/remedy_cards.h"

#include <array>

#include "localization/localized_text.h"
#include "utils/mantra.h"

namespace tarvano::kundali_details {

namespace {

// In RemedyCadence order.
constexpr std::array<std::string_view, 9> kCadenceKeys = {
    "remedy_cadence_daily",     "remedy_cadence_sunday",   "remedy_cadence_monday",
    "remedy_cadence_tuesday",   "remedy_cadence_wednesday", "remedy_cadence_thursday",
    "remedy_cadence_friday",    "remedy_cadence_saturday", "remedy_cadence_once"};

}  // namespace

// The enumerator's value is the table index, so adding or reordering a cadence needs the same
// change in kCadenceKeys.
std::string_view cadenceKey(utils::RemedyCadence cadence) { return kCadenceKeys[static_cast<int>(cadence)]; }

std::string resolveRemedy(const std::string& key, const utils::RemedyParams& params, const RemedyTranslators& tr) {
  return utils::resolveRemedyText(key, params, tr.key, tr.value);
}

RemedyCardText remedyCardText(const utils::Remedy& remedy, utils::MantraScript script, const RemedyTranslators& tr) {
  RemedyCardText card;
  card.title = resolveRemedy(remedy.titleKey, remedy.params, tr);
  card.why = resolveRemedy(remedy.whyKey, remedy.params, tr);
  int number = 0;
  for (const utils::RemedyAction& action : remedy.actions) {
    RemedyStepText step;
    step.number = ++number;
    // An action's texts are filled from its own params, not from those of the remedy around it.
    step.title = resolveRemedy(action.titleKey, action.params, tr);
    step.chips.push_back(tr.key(std::string(cadenceKey(action.cadence))));
    if (action.count) {
      step.chips.push_back(localization::fillPlaceholders(tr.key("remedy_repetitions"),
                                                          {{"count", std::to_string(*action.count)}}));
    }
    step.detail = resolveRemedy(action.detailKey, action.params, tr);
    if (action.graha) {
      const utils::MantraEntry& entry = utils::mantraForGraha(*action.graha);
      step.mantraLines.push_back({tr.key("know_your_mantra_beej"), std::string(entry.beejIn(script)), false});
      // With an empty stotra the step keeps the beej line alone, so the view gets no label without
      // a text.
      const std::string_view stotra = entry.stotraIn(script);
      if (!stotra.empty()) step.mantraLines.push_back({tr.key("know_your_mantra_stotra"), std::string(stotra), true});
    }
    card.steps.push_back(std::move(step));
  }
  return card;
}

std::vector<utils::Remedy> inlineRemedies(const models::KundaliModelPtr& chart, utils::RemedyTrigger trigger) {
  if (!chart) return utils::remediesForTrigger(trigger);
  std::vector<utils::Remedy> out;
  for (utils::Remedy& remedy : utils::remediesFor(chart)) {
    // When the chart has no remedy of this trigger the list stays empty; the catalogue rows do not
    // stand in for it.
    if (remedy.trigger == trigger) out.push_back(std::move(remedy));
  }
  return out;
}

}  // namespace tarvano::kundali_details
