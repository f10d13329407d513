/*
 * Checks the text on remedy cards, mantra cards and lucky facts, using small charts built in
 * memory. The helpers at the top make planet rows and put them in an otherwise empty chart, which
 * goes to inlineRemedies, mantraCards or luckyFacts. The card functions then take a remedy or a
 * mantra entry, a script and a pair of translators. The stub translators mark what they touch, so
 * an expected string shows which words were looked up as keys and which were passed as values.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/kundali_details/remedies/lucky_remedies.h"
#include "features/kundali_details/remedies/remedy_cards.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"
#include "utils/mantra.h"
#include "utils/remedies.h"

namespace {

using namespace tarvano;
using kundali_details::MantraCardEntry;
using kundali_details::RemedyTranslators;
using utils::Graha;

// Square brackets mark a translated key and braces a translated value. The repetitions key returns
// a real template instead, so that filling in {count} can be seen: 108 becomes "108 times".
const RemedyTranslators tr{[](const std::string& k) { return k == "remedy_repetitions" ? "{count} times" : "[" + k + "]"; },
                           [](const std::string& v) { return "{" + v + "}"; }};

// A number or house that is not given leaves the default of PlanetsFields in place, while a
// missing sign or nakshatra is passed on as an empty optional.
models::PlanetsPtr body(const char* name, std::optional<std::string> sign, std::optional<int> number,
                        std::optional<int> house = {}, std::optional<std::string> nakshatra = {}) {
  models::PlanetsFields f;
  f.name = name;
  f.zodiacSign = std::move(sign);
  if (number) f.zodiacNumber = *number;
  if (house) f.houseNumber = *house;
  f.nakshatra = std::move(nakshatra);
  return models::Planets::create(f);
}

// Copies the fields of an empty model and replaces just the planet list, so whatever a test sees
// comes from its own rows.
models::KundaliModelPtr chartWith(models::PlanetsList rows) {
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(rows));
  return models::KundaliModel::create(std::move(f));
}

// The Sun stays in Leo, so cases differ by ascendant and Moon alone. Sign name and number are
// separate arguments, which lets a test pair a real name with an impossible number.
models::KundaliModelPtr signs(const char* lagna, int lagnaNumber, const char* moon, int moonNumber) {
  return chartWith({body("Ascendant", lagna, lagnaNumber), body("Sun", "Leo", 5), body("Moon", moon, moonNumber)});
}

TEST(RemedyCards, CadenceKeys) {
  using utils::RemedyCadence;
  const std::pair<RemedyCadence, const char*> cases[] = {
      {RemedyCadence::daily, "remedy_cadence_daily"},         {RemedyCadence::everySunday, "remedy_cadence_sunday"},
      {RemedyCadence::everyMonday, "remedy_cadence_monday"},   {RemedyCadence::everyTuesday, "remedy_cadence_tuesday"},
      {RemedyCadence::everyWednesday, "remedy_cadence_wednesday"},
      {RemedyCadence::everyThursday, "remedy_cadence_thursday"},
      {RemedyCadence::everyFriday, "remedy_cadence_friday"},   {RemedyCadence::everySaturday, "remedy_cadence_saturday"},
      {RemedyCadence::oneTime, "remedy_cadence_once"}};
  for (const auto& [cadence, key] : cases) EXPECT_EQ(kundali_details::cadenceKey(cadence), key);
}

TEST(RemedyCards, ManglikCardStepsChipsAndMantras) {
  const std::vector<utils::Remedy> manglik = utils::remediesForTrigger(utils::RemedyTrigger::manglik);
  // Stops the test here on any other size, because manglik[0] is read from now on.
  ASSERT_EQ(manglik.size(), 1u);
  const auto card = kundali_details::remedyCardText(manglik[0], utils::MantraScript::latin, tr);
  EXPECT_EQ(card.title, "[remedy_manglik_title]");
  EXPECT_EQ(card.why, "[remedy_manglik_why]");
  // Steps follow the remedy's actions one to one and in the same order, and their numbers shown on
  // the card start at 1, not 0.
  ASSERT_EQ(card.steps.size(), manglik[0].actions.size());
  const auto& mantra = card.steps[0];
  EXPECT_EQ(mantra.number, 1);
  // The cadence chip comes first, then the repetition count.
  EXPECT_EQ(mantra.chips, (std::vector<std::string>{"[remedy_cadence_daily]", "108 times"}));
  // The expected text is read from the same mantra table that the card uses. The test therefore
  // pins which graha and script are picked, not the wording of the mantra.
  const utils::MantraEntry& mars = utils::mantraForGraha(Graha::mars);
  ASSERT_GE(mantra.mantraLines.size(), 1u);
  EXPECT_EQ(mantra.mantraLines[0].label, "[know_your_mantra_beej]");
  EXPECT_EQ(mantra.mantraLines[0].text, mars.beejIn(utils::MantraScript::latin));
  EXPECT_FALSE(mantra.mantraLines[0].italic);
  // The stotra is optional for a script. When there is one it takes the second line in italics,
  // below the upright beej line; otherwise the test makes no demand about a second line.
  if (!mars.stotraIn(utils::MantraScript::latin).empty()) {
    ASSERT_EQ(mantra.mantraLines.size(), 2u);
    EXPECT_TRUE(mantra.mantraLines[1].italic);
    EXPECT_EQ(mantra.mantraLines[1].text, mars.stotraIn(utils::MantraScript::latin));
  }
  // The Ganesh step: no count, no graha.
  EXPECT_EQ(card.steps[1].number, 2);
  EXPECT_EQ(card.steps[1].chips, (std::vector<std::string>{"[remedy_cadence_tuesday]"}));
  EXPECT_TRUE(card.steps[1].mantraLines.empty());

  const auto deva = kundali_details::remedyCardText(manglik[0], utils::MantraScript::devanagari, tr);
  EXPECT_EQ(deva.steps[0].mantraLines[0].text, mars.beejIn(utils::MantraScript::devanagari));
  // Without this check, a card that ignored its script argument could still pass if the table held
  // the same text for both scripts.
  EXPECT_NE(deva.steps[0].mantraLines[0].text, mantra.mantraLines[0].text);
}

TEST(RemedyCards, ParametersAreTranslatedItemByItem) {
  utils::Remedy remedy;
  remedy.titleKey = "title";
  remedy.whyKey = "why";
  // A value may hold a list. "kemadruma, shakata" is split at the comma, each item is translated
  // and the results are joined again, giving "<kemadruma>, <shakata>" and not "<kemadruma,
  // shakata>".
  remedy.params = {{"yogas", "kemadruma, shakata"}, {"planet", "moon"}};
  const RemedyTranslators withTemplate{
      [](const std::string& k) { return k == "why" ? std::string("{planet} forms {yogas}") : k; },
      [](const std::string& v) { return "<" + v + ">"; }};
  const auto card = kundali_details::remedyCardText(remedy, utils::MantraScript::latin, withTemplate);
  EXPECT_EQ(card.why, "<moon> forms <kemadruma>, <shakata>");
  EXPECT_TRUE(card.steps.empty());
}

TEST(RemedyCards, InlineRemediesByTrigger) {
  using utils::RemedyTrigger;
  // With no chart there is nothing to filter by, so the full list for the trigger comes back.
  EXPECT_EQ(kundali_details::inlineRemedies(nullptr, RemedyTrigger::sadeSathi),
            utils::remediesForTrigger(RemedyTrigger::sadeSathi));
  // Mars in house 7 makes the chart manglik; in house 3 it does not.
  const auto manglik = chartWith({body("Ascendant", "Aries", 1), body("Mars", "Libra", 7, 7)});
  const auto inline7 = kundali_details::inlineRemedies(manglik, RemedyTrigger::manglik);
  ASSERT_EQ(inline7.size(), 1u);
  EXPECT_EQ(inline7[0].id, "manglik");
  // A chart without the condition gives an empty list. It must not fall back to the full list that
  // a null chart gets.
  const auto calm = chartWith({body("Ascendant", "Aries", 1), body("Mars", "Gemini", 3, 3)});
  EXPECT_TRUE(kundali_details::inlineRemedies(calm, RemedyTrigger::manglik).empty());
  // The chart's remedies of that trigger, in the chart's order.
  for (const utils::Remedy& r : kundali_details::inlineRemedies(manglik, RemedyTrigger::dusthana))
    EXPECT_EQ(r.trigger, RemedyTrigger::dusthana);
}

TEST(LuckyRemedies, MantraCardsFromTheTwoSigns) {
  struct Case {
    const char* what;
    models::KundaliModelPtr chart;
    std::vector<MantraCardEntry> cards;
  };
  // Cards depend on the lords of the ascendant and Moon signs. Aries and Scorpio are both ruled by
  // Mars, so one card names both signs; equal signs are written once, without the " / ". Different
  // lords give two cards, ascendant first. Blanks around " Virgo " are trimmed, and a sign given
  // as "---" or empty adds no card.
  const Case cases[] = {
      {"Aries and Scorpio share Mars", signs("Aries", 1, "Scorpio", 8),
       {{"know_your_mantra_from_both", "Aries / Scorpio", Graha::mars}}},
      {"one sign named once", signs("Leo", 5, "Leo", 5), {{"know_your_mantra_from_both", "Leo", Graha::sun}}},
      {"Leo and Cancer: Sun first, then Moon", signs("Leo", 5, "Cancer", 4),
       {{"know_your_mantra_from_ascendant", "Leo", Graha::sun},
        {"know_your_mantra_from_moon_sign", "Cancer", Graha::moon}}},
      {"unknown Moon sign", signs(" Virgo ", 6, "---", 0), {{"know_your_mantra_from_ascendant", "Virgo", Graha::mercury}}},
      {"no signs at all", signs("", 0, "", 0), {}},
      {"no planets", chartWith({}), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(kundali_details::mantraCards(*c.chart), c.cards) << c.what;
}

TEST(LuckyRemedies, MantraCardTextFollowsTheScript) {
  // The entry is written by hand, so this test of the wording does not depend on mantraCards.
  const MantraCardEntry mantraEntry{"know_your_mantra_from_both", "Aries / Scorpio", Graha::mars};
  const RemedyTranslators signLord{[](const std::string& k) {
                                     return k == "know_your_mantra_sign_lord" ? std::string("{sign} ruled by {planet}")
                                                                              : "[" + k + "]";
                                   },
                                   [](const std::string& v) { return "{" + v + "}"; }};
  const utils::MantraEntry& mars = utils::mantraForGraha(Graha::mars);
  for (const utils::MantraScript script :
       {utils::MantraScript::latin, utils::MantraScript::devanagari, utils::MantraScript::tamil}) {
    const auto card = kundali_details::mantraCardText(mantraEntry, script, signLord);
    EXPECT_EQ(card.label, "[know_your_mantra_from_both]");
    // The pair of signs goes through the value translator as one piece, hence a single pair of
    // braces, while the planet's name is looked up as a key.
    EXPECT_EQ(card.signLine, "{Aries / Scorpio} ruled by [graha_sanskrit_mars]");
    EXPECT_EQ(card.beej, mars.beejIn(script));
    EXPECT_EQ(card.stotra, mars.stotraIn(script));
    // The caption appears exactly when there is a stotra, so no heading is left standing over an
    // empty text.
    EXPECT_EQ(card.stotraCaption.empty(), card.stotra.empty());
    EXPECT_EQ(card.meaning, "[mantra_meaning_mars]");
    EXPECT_EQ(card.benefit, "[mantra_benefit_mars]");
  }
}

TEST(LuckyRemedies, FactsFromBothSigns) {
  const auto facts = kundali_details::luckyFacts(*signs("Leo", 5, "Leo", 5), tr);
  ASSERT_EQ(facts.size(), 5u);
  EXPECT_EQ(facts[0].label, "[ascendant_sign]");
  EXPECT_EQ(facts[0].value, "{Leo}");
  EXPECT_EQ(facts[1].label, "[moonSign]");
  EXPECT_EQ(facts[2].label, "[lucky_days]");
  // Same sign: one item per list, no ", ".
  for (std::size_t i = 2; i < 5; ++i) EXPECT_EQ(facts[i].value.find(", "), std::string::npos) << facts[i].label;

  const auto two = kundali_details::luckyFacts(*signs("Leo", 5, "Capricorn", 10), tr);
  ASSERT_EQ(two.size(), 5u);
  // Leo and Capricorn have different lords, so this row lists more than one item. The "}, {" shows
  // that the items were translated one by one before joining.
  EXPECT_NE(two[3].value.find("}, {"), std::string::npos) << two[3].value;

  // Both sign numbers must be usable. 13 and 0 lie outside the twelve signs, and one bad number
  // empties the whole list, whereas mantraCards still gives a card for the sign it knows.
  EXPECT_TRUE(kundali_details::luckyFacts(*signs("Leo", 5, "Cancer", 13), tr).empty());
  EXPECT_TRUE(kundali_details::luckyFacts(*signs("Leo", 0, "Cancer", 4), tr).empty());
  EXPECT_TRUE(kundali_details::luckyFacts(*chartWith({}), tr).empty());
  EXPECT_EQ(kundali_details::joinTranslated({"Sunday", "Monday"}, tr.value), "{Sunday}, {Monday}");
}

}  // namespace
