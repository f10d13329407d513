/*
 * Builds the rules that judge a chart for business. Each section function returns rows that pair
 * signed axis weights with a predicate; the predicate reads the analysis context and returns a
 * RuleMatch, or nothing when the rule does not apply. Predicates are independent of one another,
 * so supporting and opposing rows can match the same chart. kBusinessRules() joins the sections
 * once and hands out the same list afterwards.
 */
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The business catalogue: initiative, the market of the 7th, the karakas of
// trade, partnership, expansion, risk, the D10 and timing. Rows keep this
// order; it is also the order of paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;

// Fixes the domain for every row in the catalogue. The weight ids used with it have to be axes of
// the business row in domain_registry.cpp, since a rule's weights belong to its own domain.
AstrologyRule business(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::business, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// All three rows weigh on entrepreneurship_potential, with 3, 2 and 4, and a chart may match more
// than one of them. Only the first two also carry independence.
std::vector<AstrologyRule> _initiativeRules() {
  return {
      withVariants(
          business("business_3rd_lord_strong", "business_personality", E::natalConfiguration,
                   {{"independence", 4}, {"entrepreneurship_potential", 3}, {"persistence", 2}}, lordOrHouseStrong(3)),
          2),
      business("business_lagna_lord_independent", "business_personality", E::planetDignity,
               {{"independence", 3}, {"entrepreneurship_potential", 2}, {"risk_tolerance", 2}},
               lordWhen(Varga::d1, 1, strongByDignity)),
      business("business_third_seventh_linked", "business_entrepreneurship", E::natalConfiguration,
               {{"entrepreneurship_potential", 4}, {"commercial_thinking", 2}},
               lordsRelated(3, 7, "third_lord", "seventh_lord")),
  };
}

// The house and its lord are judged in separate rows, so a chart can match both, with
// entrepreneurship_potential weights of 4 and 2. The two linked-lord rows carry business_wealth
// instead, 4 for the 11th and 3 for the 2nd.
std::vector<AstrologyRule> _marketRules() {
  return {
      withVariants(
          business("business_7th_house_strong", "business_entrepreneurship", E::natalConfiguration,
                   {{"entrepreneurship_potential", 4}, {"commercial_thinking", 3}, {"partnership_potential", 2}},
                   houseStrengthAtLeast(7, 4)),
          2),
      business("business_7th_lord_dignified", "business_strengths", E::planetDignity,
               {{"commercial_thinking", 3}, {"entrepreneurship_potential", 2}},
               lordWhen(Varga::d1, 7, strongByDignity)),
      business("business_7th_11th_linked", "business_wealth_analysis", E::natalConfiguration,
               {{"business_wealth", 4}, {"expansion_potential", 2}},
               lordsRelated(7, 11, "seventh_lord", "eleventh_lord")),
      business("business_capital_supported", "business_wealth_analysis", E::natalConfiguration,
               {{"business_wealth", 3}, {"expansion_potential", 2}}, lordsRelated(2, 7, "second_lord", "seventh_lord")),
  };
}

// One row may push axes in opposite directions: Saturn's persistence row carries persistence 4 but
// risk_tolerance -2. The Mars and Rahu rows raise business_risk along with risk_tolerance, so
// boldness is not counted as pure gain.
std::vector<AstrologyRule> _karakaRules() {
  return {
      // Names Mercury's house also when dignity alone made the match.
      business("business_mercury_trade", "business_strengths", E::natalConfiguration,
               {{"commercial_thinking", 4}, {"entrepreneurship_potential", 2}},
               [](const Context& c) -> Match {
                 const int house = c.d1().houseOf("Mercury");
                 const bool tradeHouse = house == 3 || house == 7 || house == 10 || house == 11;
                 // Either condition is enough: Mercury in the 10th matches whatever its dignity,
                 // while in the 6th it matches only when strong by dignity, and the text then
                 // names the 6th.
                 if (!tradeHouse && !c.d1().isStrongByDignity("Mercury")) return std::nullopt;
                 return RuleMatch{.args = {{"house", yoga::_ordinal(house)}}, .planets = {"Mercury"}};
               }),
      business("business_mars_enterprise", "business_personality", E::natalConfiguration,
               {{"risk_tolerance", 4}, {"independence", 2}, {"business_risk", 1}}, grahaIn("Mars", {1, 3, 7, 10, 11})),
      business(
          "business_rahu_unconventional", "business_entrepreneurship", E::natalConfiguration,
          {{"entrepreneurship_potential", 3}, {"risk_tolerance", 3}, {"foreign_business", 2}, {"business_risk", 2}},
          grahaIn("Rahu", {3, 7, 10, 11})),
      business("business_saturn_persistence", "business_strengths", E::planetDignity,
               {{"persistence", 4}, {"risk_tolerance", -2}}, dignified("Saturn")),
      business("business_saturn_hesitation", "business_challenges", E::natalConfiguration,
               {{"entrepreneurship_potential", -2}, {"business_opportunity", -2}},
               [](const Context& c) -> Match {
                 // Debilitation counts in whatever house Saturn stands, and an aspect on the 3rd
                 // counts whatever its dignity. House 3 is recorded in both cases, and with no
                 // args the text has nothing to fill in.
                 if (!c.d1().isDebilitated("Saturn") && !c.d1().aspectsHouse("Saturn", 3)) return std::nullopt;
                 return RuleMatch{.planets = {"Saturn"}, .houses = {3}};
               }),
      business("business_jupiter_judgement", "business_strengths", E::minorAspect,
               {{"commercial_thinking", 2}, {"expansion_potential", 3}, {"business_risk", -1}},
               [](const Context& c) -> Match {
                 // One aspect is enough, yet both houses are recorded, so the match does not tell
                 // which of them Jupiter aspects.
                 if (!c.d1().aspectsHouse("Jupiter", 7) && !c.d1().aspectsHouse("Jupiter", 11)) return std::nullopt;
                 return RuleMatch{.planets = {"Jupiter"}, .houses = {7, 11}};
               }),
  };
}

std::vector<AstrologyRule> _partnershipRules() {
  return {
      // The benefics of the 7th; Jupiter's aspect alone names Jupiter.
      business("business_partnership_supported", "business_partnership", E::natalConfiguration,
               {{"partnership_potential", 4}},
               [](const Context& c) -> Match {
                 auto names = occupants(c.d1(), 7, true);
                 // The aspect is consulted only when no benefic occupies the 7th. With Venus
                 // there, Jupiter's aspect goes unnamed. Past this block the list is never empty,
                 // so the text has at least one name.
                 if (names.empty()) {
                   if (!c.d1().aspectsHouse("Jupiter", 7)) return std::nullopt;
                   names = {"Jupiter"};
                 }
                 return RuleMatch{.args = {{"planets", yoga::_list(names)}}, .planets = names, .houses = {7}};
               }),
      business("business_partnership_strained", "business_partnership", E::natalConfiguration,
               {{"partnership_potential", -3}, {"solo_potential", 3}},
               [](const Context& c) -> Match {
                 const auto lord = c.d1().lordOfHouse(7);
                 // Tests the lord, while the supported row above tests occupants and Jupiter's
                 // aspect. Both can match one chart, giving partnership_potential weights of 4 and
                 // -3.
                 if (!debilitatedOrInDusthana(c.d1(), lord)) return std::nullopt;
                 return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}, .houses = {7}};
               }),
      business("business_solo_supported", "business_solo_vs_partnership", E::natalConfiguration,
               {{"solo_potential", 4}, {"independence", 2}},
               lordWhen(Varga::d1, 1,
                        [](const yoga::YogaChartView& d1, const std::string& lord) {
                          // Dignity alone is not enough: a strong lagna lord in the 8th fails,
                          // while in the 5th it matches as a trikona, and in the 4th as a kendra.
                          return d1.isStrongByDignity(lord) && (d1.inKendra(lord) || d1.inTrikona(lord));
                        })),
  };
}

std::vector<AstrologyRule> _expansionRules() {
  return {
      business("business_expansion_ninth", "business_expansion", E::natalConfiguration, {{"expansion_potential", 4}},
               lordsRelated(9, 10, "ninth_lord", "tenth_lord")),
      business("business_foreign_trade", "business_foreign", E::natalConfiguration,
               {{"foreign_business", 4}, {"expansion_potential", 2}},
               [](const Context& c) -> Match {
                 // Rahu's tie to the 7th or a link between the 12th and 7th lords suffices. The
                 // match records the same houses for both and names no graha.
                 if (!onHouse(c.d1(), "Rahu", 7) && !lordsLinked(c.d1(), 12, 7)) return std::nullopt;
                 return RuleMatch{.houses = {7, 12}};
               }),
      business("business_yoga_support", "business_strengths", E::yoga,
               {{"entrepreneurship_potential", 3}, {"business_wealth", 2}},
               [](const Context& c) -> Match {
                 // However many yogas are found, they make one hit with the same weights; the
                 // number shows only in the count argument.
                 const auto found = yogasInCategory(c.yogas, yoga::YogaCategory::business);
                 if (found.empty()) return std::nullopt;
                 return RuleMatch{.args = {{"count", std::to_string(found.size())}, {"names", yogaNames(found)}}};
               }),
  };
}

// Both rows raise business_risk, by 4 and 3; the 6th lord's row alone also lowers
// entrepreneurship_potential.
std::vector<AstrologyRule> _riskRules() {
  return {
      business("business_risk_sixth", "business_risk", E::natalConfiguration,
               {{"business_risk", 4}, {"entrepreneurship_potential", -1}},
               lordsRelated(6, 7, "sixth_lord", "seventh_lord")),
      // Names only the 8th lord.
      business("business_risk_eighth", "business_risk", E::natalConfiguration, {{"business_risk", 3}},
               [](const Context& c) -> Match {
                 if (!lordsLinked(c.d1(), 8, 11)) return std::nullopt;
                 return RuleMatch{.args = {{"eighth_lord", c.d1().lordOfHouse(8)}}, .houses = {8, 11}};
               }),
  };
}

// D10 is given twice for each row: lordWhen reads the lord from that chart, and onVarga marks the
// rule as needing it, so that it is skipped when the context has no D10 view. Changing one without
// the other would break that match.
std::vector<AstrologyRule> _dashamshaRules() {
  return {
      onVarga(business("business_d10_seventh_strong", "business_dashamsha", E::divisionalConfirmation,
                       {{"entrepreneurship_potential", 3}, {"commercial_thinking", 2}},
                       lordWhen(Varga::d10, 7, strongByDignity)),
              Varga::d10),
      onVarga(business("business_d10_lagna_independent", "business_dashamsha", E::divisionalConfirmation,
                       {{"solo_potential", 3}, {"independence", 2}}, lordWhen(Varga::d10, 1, strongByDignity)),
              Varga::d10),
  };
}

// The gates carry the real condition, above all for the transit row, whose predicate is always.
// These are the only rows that raise business_opportunity, by 3 each; the Saturn hesitation row
// lowers it by 2.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(business("business_dasha_activation", "business_timing", E::mahadasha,
                     {{"business_opportunity", 3}, {"expansion_potential", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(
          business("business_transit_activation", "business_timing", E::transit, {{"business_opportunity", 3}}, always),
          {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

// Sections are joined in the order listed, so moving one here moves its rows in the catalogue. The
// list is built on the first call, and the reference stays valid until exit.
const std::vector<AstrologyRule>& kBusinessRules() {
  static const std::vector<AstrologyRule> rules =
      joined({_initiativeRules, _marketRules, _karakaRules, _partnershipRules, _expansionRules, _riskRules,
              _dashamshaRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
