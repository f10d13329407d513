/*
 * Builds the table of rules that score a chart for trading: appetite for risk, judgement,
 * discipline and exposure to loss. Small functions return groups of rows made through trading(),
 * and kTradingRules joins them in a set order and keeps the result. Each predicate reads the
 * Context and answers with std::nullopt or with a RuleMatch holding the facts for the text. Rows
 * are independent, so favourable and adverse ones can match the same chart and pull one dimension
 * both ways.
 */
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The trading catalogue: speculation, temperament, discipline, exposure, the
// hora balance and timing. Rows keep this order; it is also the order of
// paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;

AstrologyRule trading(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::trading, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// A weight's sign is about its dimension, not about good or bad: the afflicted row adds 4 to
// speculative_loss, which means more loss, and takes 2 from speculation_potential.
std::vector<AstrologyRule> _speculationRules() {
  return {
      withVariants(trading("trading_5th_lord_strong", "trading_speculation_potential", E::natalConfiguration,
                           {{"speculation_potential", 4}, {"speculative_gain", 3}},
                           lordOrHouseStrong(5)),
                   2),
      trading("trading_5th_11th_linked", "trading_gain_potential", E::natalConfiguration,
              {{"speculative_gain", 4}, {"speculation_potential", 2}},
              lordsRelated(5, 11, "fifth_lord", "eleventh_lord")),
      trading("trading_5th_afflicted", "trading_loss_risk", E::natalConfiguration,
              {{"speculative_loss", 4}, {"speculation_potential", -2}},
              houseStrengthAtMost(5, -3)),
      trading("trading_9th_fortune", "trading_speculation_potential", E::natalConfiguration,
              {{"speculation_potential", 2}, {"speculative_gain", 2}},
              lordsRelated(9, 5, "ninth_lord", "fifth_lord")),
  };
}

std::vector<AstrologyRule> _temperamentRules() {
  return {
      withVariants(trading("trading_mercury_analysis", "trading_analytical", E::planetDignity,
                           {{"analytical_ability", 4}, {"decision_making", 3}, {"short_term_orientation", 2}},
                           dignified("Mercury")),
                   2),
      trading("trading_mercury_afflicted", "trading_weaknesses", E::planetDignity,
              {{"analytical_ability", -3}, {"decision_making", -2}, {"speculative_loss", 2}},
              [](const Context& c) -> Match {
                if (!c.d1().isDebilitated("Mercury") && !c.d1().isCombust("Mercury")) return std::nullopt;
                return RuleMatch{.planets = {"Mercury"}};
              }),
      trading("trading_moon_steady", "trading_emotional", E::natalConfiguration,
              {{"emotional_discipline", 4}, {"decision_making", 2}},
              [](const Context& c) -> Match {
                // A Moon in a dusthana is turned away here and taken by the reactive row below. A
                // benefic Moon elsewhere that is conjunct a malefic can match both rows, and their
                // emotional_discipline weights, 4 and -4, then cancel.
                if (!c.d1().isBenefic("Moon") || c.d1().inDusthana("Moon")) return std::nullopt;
                return RuleMatch{.planets = {"Moon"}};
              }),
      withVariants(trading("trading_moon_reactive", "trading_emotional", E::natalConfiguration,
                           {{"emotional_discipline", -4}, {"speculative_loss", 2}, {"short_term_orientation", 1}},
                           [](const Context& c) -> Match {
                             bool reactive = c.d1().inDusthana("Moon");
                             // The break must come first in the loop. The last statement assigns
                             // rather than accumulates, so without it a later graha that is not
                             // conjunct would reset reactive to false. It also skips the search
                             // when the dusthana test has already settled the matter.
                             for (auto graha : yoga::kGrahaNames) {
                               if (reactive) break;
                               // Keeps the Moon from being tested for conjunction with itself.
                               if (graha == "Moon") continue;
                               reactive = c.d1().isMalefic(graha) && c.d1().conjunct(graha, "Moon");
                             }
                             if (!reactive) return std::nullopt;
                             // Gives the Moon's house whichever cause applied; the match does not
                             // say whether it was the dusthana or a conjunction.
                             return RuleMatch{.args = {{"house", yoga::_ordinal(c.d1().houseOf("Moon"))}},
                                              .planets = {"Moon"}};
                           }),
                   2),
      trading("trading_mars_impulse", "trading_decision_making", E::natalConfiguration,
              {{"risk_appetite", 4}, {"short_term_orientation", 3}, {"emotional_discipline", -2}, {"speculative_loss", 2}},
              [](const Context& c) -> Match {
                // By the classical aspects of Mars, on the 4th, 7th and 8th places from itself,
                // the 5th is reached from the 2nd, 11th and 10th. Together with the 5th itself,
                // those are the houses that match.
                const int house = c.d1().houseOf("Mars");
                if (house != 5 && house != 11 && !c.d1().aspectsHouse("Mars", 5)) return std::nullopt;
                return RuleMatch{.planets = {"Mars"}, .houses = {5}};
              }),
      withVariants(trading("trading_rahu_appetite", "trading_risk_appetite", E::natalConfiguration,
                           {{"risk_appetite", 4}, {"speculation_potential", 3}, {"speculative_loss", 3},
                            {"emotional_discipline", -2}},
                           grahaIn("Rahu", {2, 5, 8, 11})),
                   2),
  };
}

std::vector<AstrologyRule> _disciplineRules() {
  return {
      trading("trading_saturn_discipline", "trading_discipline", E::planetDignity,
              {{"patience_discipline", 4}, {"long_term_orientation", 3}, {"risk_appetite", -2}, {"speculative_loss", -2}},
              dignified("Saturn")),
      trading("trading_jupiter_judgement", "trading_strengths", E::natalConfiguration,
              {{"decision_making", 3}, {"long_term_orientation", 3}, {"speculative_loss", -2}},
              [](const Context& c) -> Match {
                const auto& d1 = c.d1();
                // With Jupiter's classical aspects on the 5th, 7th and 9th places, one of the two
                // aspect tests holds from every odd house: the 1st, 9th and 11th reach the 5th,
                // and the 3rd, 5th and 7th reach the 11th. From an even house, dignity has to
                // carry the match.
                if (!d1.isStrongByDignity("Jupiter") && !d1.aspectsHouse("Jupiter", 5) && !d1.aspectsHouse("Jupiter", 11))
                  return std::nullopt;
                return RuleMatch{.planets = {"Jupiter"}, .houses = {5, 11}};
              }),
      trading("trading_no_restraint", "trading_weaknesses", E::natalConfiguration,
              {{"patience_discipline", -3}, {"speculative_loss", 3}},
              [](const Context& c) -> Match {
                const auto& d1 = c.d1();
                if (d1.houseOf("Rahu") != 5 && d1.houseOf("Mars") != 5) return std::nullopt;
                // The veto is wider than the trigger: Rahu or Mars must stand in the 5th, but
                // Jupiter or Saturn restrains them by aspect too. Rahu in the 5th with Saturn in
                // the 11th gives no match.
                if (onHouse(d1, "Jupiter", 5) || onHouse(d1, "Saturn", 5)) return std::nullopt;
                return RuleMatch{.houses = {5}};
              }),
  };
}

std::vector<AstrologyRule> _exposureRules() {
  return {
      trading("trading_8th_volatility", "trading_loss_risk", E::natalConfiguration,
              {{"speculative_loss", 3}, {"speculative_gain", 2}, {"risk_appetite", 2}},
              lordsRelated(8, 5, "eighth_lord", "fifth_lord")),
      trading("trading_capital_exposed", "trading_loss_risk", E::natalConfiguration, {{"speculative_loss", 3}},
              lordsRelated(2, 12, "second_lord", "twelfth_lord")),
      trading("trading_wealth_yoga_support", "trading_strengths", E::yoga,
              {{"speculation_potential", 2}, {"speculative_gain", 2}},
              [](const Context& c) -> Match {
                const auto n = yogasInCategory(c.yogas, yoga::YogaCategory::wealth).size();
                // Without this return a chart with no wealth yogas would match and report a count
                // of "0".
                if (n == 0) return std::nullopt;
                return RuleMatch{.args = {{"count", std::to_string(n)}}};
              }),
  };
}

// horaLeaning is called here without the second argument that the wealth catalogue's hora rows set
// to true, so the calls are not interchangeable.
std::vector<AstrologyRule> _horaRules() {
  return {
      trading("trading_hora_active", "trading_hora", E::divisionalConfirmation,
              {{"short_term_orientation", 2}, {"speculation_potential", 2}}, horaLeaning(Hora::sun)),
      trading("trading_hora_holding", "trading_hora", E::divisionalConfirmation,
              {{"long_term_orientation", 3}, {"patience_discipline", 2}}, horaLeaning(Hora::moon)),
  };
}

// These are the rows that feed trading_opportunity; no other group in this catalogue gives it a
// weight.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(trading("trading_dasha_activation", "trading_timing", E::mahadasha, {{"trading_opportunity", 3}},
                    currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(trading("trading_transit_activation", "trading_timing", E::transit, {{"trading_opportunity", 3}}, always),
            {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

// Built once, on first use. The group functions sit in an unnamed namespace, so _timingRules here
// is separate from its namesakes in the other catalogues.
const std::vector<AstrologyRule>& kTradingRules() {
  static const std::vector<AstrologyRule> rules =
      joined({_speculationRules, _temperamentRules, _disciplineRules, _exposureRules, _horaRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
