/*
 * Builds the table of rules that score a chart for wealth, from earning and saving to sudden gains
 * and debt. Rows are made through wealth(), or through _lordPairing where two house lords are
 * compared, and kWealthRules joins the groups in paragraph order and keeps the result. Each
 * predicate reads the natal chart, a divisional chart or the yogas already found in the Context,
 * and returns std::nullopt or a RuleMatch with the names, counts and houses for the text. No row
 * depends on another having matched.
 */
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The wealth catalogue: the earning houses, dhana combinations, the karakas,
// accumulation, sudden gains, challenges, the hora balance and timing. Rows
// keep this order; it is also the order of paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;
using View = const yoga::YogaChartView&;

AstrologyRule wealth(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::wealth, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// A dhana combination: the lords of houses a and b related, as
// "first_lord" and "second_lord", the houses in that order.
AstrologyRule _lordPairing(std::string section, Weights w, int a, std::string id, int b, int variants = 1) {
  // In a call the two houses stand on either side of the id, and a last number is the variant
  // count, not a house: 2, "wealth_dhana_2_11", 11, 2 pairs houses 2 and 11 with two variants.
  return withVariants(
      wealth(std::move(id), std::move(section), E::natalConfiguration, w,
             [a, b](const Context& c) -> Match {
               // One planet can rule both houses: with Aquarius rising and whole-sign houses,
               // Jupiter rules the 2nd and the 11th. relatedLords decides whether that counts as
               // related; this code does not compare the two names.
               const auto lords = relatedLords(c, a, b);
               if (!lords) return std::nullopt;
               return RuleMatch{.args = {{"first_lord", lords->first}, {"second_lord", lords->second}},
                                .planets = {lords->first, lords->second},
                                .houses = {a, b}};
             }),
      variants);
}

// The 2nd house rows are exclusive, since strength must be at least 4 for one and at most -3 for
// the other; from -2 to 3 neither applies. The 11th has a strong row here, while its adverse row
// is among the challenges and tests the lord instead.
std::vector<AstrologyRule> _earningHouseRules() {
  return {
      withVariants(wealth("wealth_2nd_lord_dignified", "wealth_savings", E::planetDignity,
                          {{"savings_potential", 4}, {"wealth_accumulation", 3}, {"wealth_potential", 2}},
                          lordWhen(Varga::d1, 2, strongByDignity)),
                   2),
      wealth("wealth_2nd_house_strong", "wealth_savings", E::natalConfiguration,
             {{"savings_potential", 3}, {"wealth_accumulation", 2}}, houseStrengthAtLeast(2, 4)),
      wealth("wealth_2nd_house_afflicted", "wealth_challenges", E::natalConfiguration,
             {{"savings_potential", -4}, {"wealth_accumulation", -3}},
             houseStrengthAtMost(2, -3)),
      withVariants(wealth("wealth_11th_lord_dignified", "wealth_income", E::planetDignity,
                          {{"income_potential", 4}, {"wealth_potential", 3}}, lordWhen(Varga::d1, 11, strongByDignity)),
                   2),
      wealth("wealth_11th_house_strong", "wealth_income", E::natalConfiguration,
             {{"income_potential", 3}, {"multiple_income", 2}}, houseStrengthAtLeast(11, 4)),
      wealth("wealth_9th_lord_strong", "wealth_potential_analysis", E::natalConfiguration,
             {{"wealth_potential", 3}, {"financial_stability", 2}}, lordWhen(Varga::d1, 9, strongByDignity)),
  };
}

// The ids give the houses in argument order, so in wealth_dhana_9_2 the "first_lord" is the 9th
// lord. The last two rows count yogas from the Context instead, and can match alongside the
// pairings.
std::vector<AstrologyRule> _dhanaCombinationRules() {
  return {
      _lordPairing("wealth_dhana_yogas", {{"wealth_potential", 5}, {"income_potential", 3}, {"wealth_accumulation", 3}},
                   2, "wealth_dhana_2_11", 11, 2),
      _lordPairing("wealth_dhana_yogas", {{"wealth_potential", 4}, {"sudden_gains", 2}, {"income_potential", 2}}, 5,
                   "wealth_dhana_5_11", 11),
      _lordPairing("wealth_dhana_yogas", {{"wealth_potential", 4}, {"financial_stability", 3}}, 9, "wealth_dhana_9_2",
                   2),
      _lordPairing("wealth_dhana_yogas", {{"wealth_accumulation", 3}, {"savings_potential", 2}}, 1,
                   "wealth_dhana_1_2", 2),
      _lordPairing("wealth_dhana_yogas", {{"income_potential", 3}, {"wealth_potential", 2}}, 1, "wealth_dhana_1_11",
                   11),
      _lordPairing("wealth_income", {{"income_potential", 3}, {"multiple_income", 2}}, 10, "wealth_dhana_10_11", 11),
      wealth("wealth_dhana_yogas_present", "wealth_dhana_yogas", E::yoga,
             {{"wealth_potential", 4}, {"wealth_accumulation", 2}},
             [](const Context& c) -> Match {
               // The list itself is kept, since both its size and its names go into the text; the
               // raja yoga row below needs the size alone.
               const auto yogas = yogasInCategory(c.yogas, yoga::YogaCategory::wealth);
               if (yogas.empty()) return std::nullopt;
               return RuleMatch{.args = {{"count", std::to_string(yogas.size())}, {"names", yogaNames(yogas)}}};
             }),
      wealth("wealth_raja_yoga_support", "wealth_potential_analysis", E::yoga,
             {{"wealth_potential", 3}, {"financial_stability", 2}},
             [](const Context& c) -> Match {
               const auto n = yogasInGroup(c.yogas, yoga::YogaGroup::raja).size();
               if (n == 0) return std::nullopt;
               return RuleMatch{.args = {{"count", std::to_string(n)}}};
             }),
  };
}

// The Saturn row tests more than its houses suggest. By Saturn's classical aspects on the 3rd, 7th
// and 10th places, the 2nd is reached from the 12th, 8th and 5th, so those match as well as the
// 2nd and 11th. It raises wealth_accumulation but lowers financial_opportunity.
std::vector<AstrologyRule> _karakaRules() {
  return {
      wealth("wealth_jupiter_dignified", "wealth_potential_analysis", E::planetDignity,
             {{"wealth_potential", 3}, {"financial_stability", 2}},
             dignified("Jupiter")),
      wealth("wealth_venus_dignified", "wealth_income", E::planetDignity,
             {{"income_potential", 2}, {"wealth_accumulation", 2}},
             dignified("Venus")),
      wealth("wealth_mercury_commerce", "wealth_income_sources", E::natalConfiguration,
             {{"multiple_income", 3}, {"income_potential", 2}},
             grahaIn("Mercury", {2, 10, 11})),
      wealth("wealth_saturn_slow_build", "wealth_accumulation_analysis", E::natalConfiguration,
             {{"wealth_accumulation", 3}, {"financial_stability", 2}, {"financial_opportunity", -2}},
             when([](View d1) { return among(d1.houseOf("Saturn"), {2, 11}) || d1.aspectsHouse("Saturn", 2); },
                  {"Saturn"}, {2, 11})),
  };
}

std::vector<AstrologyRule> _accumulationRules() {
  return {
      wealth("wealth_multiple_sources", "wealth_multiple_income", E::natalConfiguration,
             {{"multiple_income", 4}, {"income_potential", 2}},
             [](const Context& c) -> Match {
               const auto planets = influencesOn(c.d1(), 11);
               // Three influences is the least that counts as several sources: two give nothing,
               // and three give a "count" of "3" with the same planets listed in the match.
               if (planets.size() < 3) return std::nullopt;
               return RuleMatch{.args = {{"planets", yoga::_list(planets)}, {"count", std::to_string(planets.size())}},
                                .planets = planets,
                                .houses = {11}};
             }),
      wealth("wealth_income_from_profession", "wealth_income_sources", E::natalConfiguration,
             {{"income_potential", 3}},
             lordIn(10, {2, 11})),
      wealth("wealth_family_wealth", "wealth_income_sources", E::natalConfiguration,
             {{"wealth_accumulation", 2}, {"inheritance_wealth", 2}}, lordsRelated(4, 2, "fourth_lord", "second_lord")),
  };
}

std::vector<AstrologyRule> _suddenGainRules() {
  return {
      wealth("wealth_sudden_gain_indication", "wealth_sudden_gains", E::natalConfiguration,
             {{"sudden_gains", 3}, {"financial_stability", -1}},
             [](const Context& c) -> Match {
               // Rahu in the 5th or 11th is enough, and so is a link between the 8th and 11th
               // lords. The match lists all three houses in either case and names no planet, since
               // it does not record which condition held.
               if (!among(c.d1().houseOf("Rahu"), {11, 5}) && !relatedLords(c, 8, 11)) return std::nullopt;
               return RuleMatch{.houses = {5, 8, 11}};
             }),
      wealth("wealth_inheritance_indication", "wealth_inheritance", E::natalConfiguration, {{"inheritance_wealth", 4}},
             [](const Context& c) -> Match {
               // A strength of exactly 3 passes, a lower bar than the 4 used for the 8th house in
               // the property catalogue. Below 3, a link between the lords of the 8th and 2nd can
               // still carry the match.
               if (houseStrength(c.d1(), 8) < 3 && !relatedLords(c, 8, 2)) return std::nullopt;
               return RuleMatch{.args = {{"lord", c.d1().lordOfHouse(8)}}, .houses = {2, 8}};
             }),
  };
}

std::vector<AstrologyRule> _challengeRules() {
  return {
      wealth("wealth_expenditure_pressure", "wealth_challenges", E::natalConfiguration,
             {{"expenditure_pressure", 4}, {"wealth_accumulation", -3}},
             [](const Context& c) -> Match {
               if (!relatedLords(c, 12, 2) && !relatedLords(c, 12, 11)) return std::nullopt;
               // The two tests above discard the pairs they find, so the 12th lord is looked up
               // again. It is the lord common to both, and can be named whichever of them held.
               const auto lord = c.d1().lordOfHouse(12);
               return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}, .houses = {2, 11, 12}};
             }),
      wealth("wealth_debt_tendency", "wealth_challenges", E::natalConfiguration,
             {{"expenditure_pressure", 3}, {"financial_stability", -3}}, lordsRelated(6, 2, "sixth_lord", "second_lord")),
      wealth("wealth_income_instability", "wealth_challenges", E::natalConfiguration,
             {{"financial_stability", -3}, {"income_potential", -1}}, lordWhen(Varga::d1, 11, debilitatedOrInDusthana)),
  };
}

// The rows lean opposite ways on wealth_accumulation: the Sun's takes 1 while adding 3 to
// income_potential, and the Moon's adds 3.
std::vector<AstrologyRule> _horaRules() {
  return {
      wealth("wealth_hora_sun_dominant", "wealth_hora", E::divisionalConfirmation,
             {{"income_potential", 3}, {"wealth_accumulation", -1}}, horaLeaning(Hora::sun, true)),
      wealth("wealth_hora_moon_dominant", "wealth_hora", E::divisionalConfirmation,
             {{"wealth_accumulation", 3}, {"savings_potential", 2}}, horaLeaning(Hora::moon, true)),
  };
}

// Both rows add 3 to financial_opportunity, which the Saturn row among the karakas lowers by 2.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(wealth("wealth_dasha_activation", "wealth_long_term", E::mahadasha,
                   {{"financial_opportunity", 3}, {"income_potential", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(wealth("wealth_transit_activation", "wealth_long_term", E::transit, {{"financial_opportunity", 3}}, always),
            {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

// Built on the first call and shared after that. The groups are passed as functions, not as
// finished vectors, and a group left out of the list would add no rows.
const std::vector<AstrologyRule>& kWealthRules() {
  static const std::vector<AstrologyRule> rules =
      joined({_earningHouseRules, _dhanaCombinationRules, _karakaRules, _accumulationRules, _suddenGainRules,
              _challengeRules, _horaRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
