/*
 * Builds the lucky facts and the mantra cards of a chart. The mantra part works in two steps:
 * mantraCards decides from the ascendant and Moon signs which cards exist and keeps keys and sign
 * names untranslated, then mantraCardText renders one chosen entry in a given script. An entry can
 * therefore be kept and rendered again when the language or script changes.
 */
#include "features/kundali_details/remedies/lucky_remedies.h"

#include "localization/localized_text.h"
#include "models/kundali_model.h"
#include "text/unicode.h"
#include "utils/lucky_attributes.h"

namespace tarvano::kundali_details {

std::string joinTranslated(const std::vector<std::string>& texts, const utils::TranslateFn& translate) {
  std::string out;
  for (const std::string& text : texts) {
    // The separator depends on the text built so far, so it never leads the result: "Red" and
    // "White" give "Red, White".
    if (!out.empty()) out += ", ";
    out += translate(text);
  }
  return out;
}

std::vector<LuckyFact> luckyFacts(const models::KundaliModel& chart, const RemedyTranslators& tr) {
  const std::optional<utils::LuckyAttributes> lucky = utils::LuckyAttributes::forKundali(chart);
  if (!lucky) return {};
  return {{tr.key("ascendant_sign"), tr.value(lucky->lagnaSign)},
          {tr.key("moonSign"), tr.value(lucky->moonSign)},
          {tr.key("lucky_days"), joinTranslated(lucky->days, tr.value)},
          {tr.key("lucky_colours"), joinTranslated(lucky->colours, tr.value)},
          {tr.key("lucky_gems"), joinTranslated(lucky->gems, tr.value)}};
}

std::vector<MantraCardEntry> mantraCards(const models::KundaliModel& chart) {
  std::string ascendant, moon;
  if (chart.ascendantPlanets && !chart.ascendantPlanets->empty() && chart.ascendantPlanets->front()) {
    const models::PlanetsList& rows = *chart.ascendantPlanets;
    // Starts at the first row, so without a "Moon" row the ascendant's sign serves for both and at
    // most the one combined card results.
    const models::Planets* moonRow = rows.front().get();
    for (const models::PlanetsPtr& row : rows) {
      if (row && row->name == "Moon") {
        moonRow = row.get();
        break;
      }
    }
    // Trimmed so that stray blanks do not make two equal signs look different in the comparison
    // below.
    ascendant = text::trimUnicode(rows.front()->zodiacSign.value_or(""));
    moon = text::trimUnicode(moonRow->zodiacSign.value_or(""));
  }
  const std::optional<utils::Graha> ascendantLord = utils::lordOfSign(ascendant);
  const std::optional<utils::Graha> moonLord = utils::lordOfSign(moon);
  std::vector<MantraCardEntry> cards;
  // Aries and Scorpio share Mars and give one card with "Aries / Scorpio"; two equal signs are
  // written once.
  if (ascendantLord && moonLord && *ascendantLord == *moonLord) {
    cards.push_back({"know_your_mantra_from_both", ascendant == moon ? ascendant : ascendant + " / " + moon,
                     *ascendantLord});
    return cards;
  }
  if (ascendantLord) cards.push_back({"know_your_mantra_from_ascendant", ascendant, *ascendantLord});
  if (moonLord) cards.push_back({"know_your_mantra_from_moon_sign", moon, *moonLord});
  return cards;
}

MantraCardText mantraCardText(const MantraCardEntry& chosen, utils::MantraScript script, const RemedyTranslators& tr) {
  const utils::MantraEntry& entry = utils::mantraForGraha(chosen.graha);
  MantraCardText card;
  card.label = tr.key(chosen.labelKey);
  // The sign text is a data word and goes through tr.value, whereas the planet is held as a
  // translation key and goes through tr.key.
  card.signLine = localization::fillPlaceholders(
      tr.key("know_your_mantra_sign_lord"),
      {{"sign", tr.value(chosen.signText)}, {"planet", tr.key(std::string(entry.sanskritKey))}});
  card.beej = std::string(entry.beejIn(script));
  card.stotra = std::string(entry.stotraIn(script));
  // The caption stays empty together with the stotra, so no heading stands above nothing.
  if (!card.stotra.empty()) card.stotraCaption = tr.key("know_your_mantra_stotra");
  card.meaningTitle = tr.key("know_your_mantra_meaning");
  card.meaning = tr.key(std::string(entry.meaningKey));
  card.benefitTitle = tr.key("know_your_mantra_benefit");
  card.benefit = tr.key(std::string(entry.benefitKey));
  return card;
}

}  // namespace tarvano::kundali_details
