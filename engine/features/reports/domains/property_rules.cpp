/*
 * Builds a fixed table of rules that score what a chart says about property. The group functions
 * return rows made through property(), and kPropertyRules joins them into one vector that callers
 * share. A row pairs signed weights with a predicate over the Context: std::nullopt means no
 * match, while a RuleMatch carries the args, planets and houses behind the finding. The predicates
 * written here keep no state between calls, so what ties the groups together is the order in which
 * they are joined.
 */
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The property catalogue: the 4th lord and house, the karakas of land, home
// and vehicles, acquisition, inheritance, location, disputes, the D4 and
// timing. Rows keep this order; it is also the order of paragraphs in a
// section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;

// Stamps ReportDomain::property on the row, so a group function cannot file one under another
// domain by mistake.
AstrologyRule property(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::property, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// The grahas of the 4th that are, or are not, benefic, named in "planets".
RulePredicate fourthOccupants(bool benefic) {
  // Captures benefic by value because the lambda is stored in a rule that outlives this call; a
  // reference would dangle.
  return [benefic](const Context& c) -> Match {
    // The two forms can both match one chart: with Jupiter counted benefic and Saturn not, and
    // both in the 4th, the true form names Jupiter and the false form Saturn.
    const auto names = occupants(c.d1(), 4, benefic);
    if (names.empty()) return std::nullopt;
    return RuleMatch{.args = {{"planets", yoga::_list(names)}}, .planets = names, .houses = {4}};
  };
}

// A graha standing in the 4th or aspecting it, with "placement" telling which.
RulePredicate onFourth(std::string graha) {
  return [graha](const Context& c) -> Match {
    if (!onHouse(c.d1(), graha, 4)) return std::nullopt;
    // Relies on the return above: once onHouse has passed, a graha not standing in the 4th must be
    // aspecting it. Mars in the 4th gives "occupies"; Mars in the 1st, whose 4th-place aspect
    // falls here, gives "aspects".
    const bool occupies = c.d1().houseOf(graha) == 4;
    return RuleMatch{.args = {{"placement", occupies ? "occupies" : "aspects"}}, .planets = {graha}, .houses = {4}};
  };
}

// The placement rows use sets that do not overlap, so one lord meets at most one of them, and in
// the 2nd, 3rd or 11th meets none. Dignity is tested apart from placement and can add to it: a
// debilitated lord in the 6th takes -3 twice on property_potential.
std::vector<AstrologyRule> _fourthLordRules() {
  return {
      withVariants(property("property_4th_lord_dignified", "property_fourth_lord", E::planetDignity,
                            {{"property_potential", 4}, {"ownership_potential", 3}, {"home_comfort", 3}},
                            lordWhen(Varga::d1, 4, strongByDignity)),
                   2),
      property("property_4th_lord_in_4th", "property_fourth_lord", E::natalConfiguration,
               {{"property_potential", 4}, {"home_comfort", 4}, {"ownership_potential", 3}},
               lordIn(4, {4}, false)),
      // Kendras and trikonas other than the 4th itself, which the row above
      // covers.
      property("property_4th_lord_kendra_trikona", "property_fourth_lord", E::natalConfiguration,
               {{"property_potential", 3}, {"ownership_potential", 2}}, lordIn(4, {1, 5, 7, 9, 10})),
      property("property_4th_lord_dusthana", "property_challenges", E::natalConfiguration,
               {{"property_potential", -3}, {"ownership_potential", -3}, {"home_comfort", -2}},
               lordIn(4, {6, 8, 12})),
      property("property_4th_lord_debilitated", "property_challenges", E::planetDignity,
               {{"property_potential", -3}, {"home_comfort", -2}},
               lordWhen(Varga::d1, 4,
                        [](const yoga::YogaChartView& d1, const std::string& lord) { return d1.isDebilitated(lord); })),
  };
}

// The strength thresholds leave a gap: 4 or more is strong, -3 or less afflicted, and a score from
// -2 to 3 matches neither row.
std::vector<AstrologyRule> _fourthHouseRules() {
  return {
      property("property_4th_house_strong", "property_fourth_house", E::natalConfiguration,
               {{"property_potential", 3}, {"home_comfort", 3}}, houseStrengthAtLeast(4, 4)),
      property("property_4th_house_afflicted", "property_challenges", E::natalConfiguration,
               {{"home_comfort", -3}, {"property_potential", -2}, {"property_dispute", 2}},
               houseStrengthAtMost(4, -3)),
      property("property_benefic_in_4th", "property_home_comfort", E::natalConfiguration,
               {{"home_comfort", 3}, {"property_potential", 2}}, fourthOccupants(true)),
      property("property_jupiter_aspects_4th", "property_home_comfort", E::minorAspect,
               {{"home_comfort", 3}, {"property_potential", 2}},
               [](const Context& c) -> Match {
                 // Asks for the aspect rather than onHouse, which would also accept Jupiter
                 // standing in the 4th; occupants belong to the benefic row above.
                 if (!c.d1().aspectsHouse("Jupiter", 4)) return std::nullopt;
                 return RuleMatch{.planets = {"Jupiter"}, .houses = {4}};
               }),
  };
}

std::vector<AstrologyRule> _karakaRules() {
  return {
      property("property_mars_land", "property_ownership", E::natalConfiguration,
               {{"ownership_potential", 3}, {"property_wealth", 2}, {"property_dispute", 1}}, onFourth("Mars")),
      property("property_venus_comfort", "property_vehicle", E::natalConfiguration,
               {{"vehicle_comfort", 4}, {"home_comfort", 2}},
               [](const Context& c) -> Match {
                 // Either condition is enough, so a dignified Venus matches from whatever house it
                 // stands in. House 4 is reported in both cases, as the house the finding is
                 // about.
                 if (!c.d1().isStrongByDignity("Venus") && !onHouse(c.d1(), "Venus", 4)) return std::nullopt;
                 return RuleMatch{.planets = {"Venus"}, .houses = {4}};
               }),
      property("property_moon_settled_home", "property_home_comfort", E::natalConfiguration, {{"home_comfort", 3}},
               [](const Context& c) -> Match {
                 // Both conditions are needed: a benefic Moon away from the 4th, or one on it that
                 // is not benefic, gives nothing.
                 if (!c.d1().isBenefic("Moon") || !onHouse(c.d1(), "Moon", 4)) return std::nullopt;
                 return RuleMatch{.planets = {"Moon"}, .houses = {4}};
               }),
      property("property_saturn_delay", "property_challenges", E::natalConfiguration,
               {{"property_opportunity", -2}, {"ownership_potential", -1}, {"property_wealth", 2}}, onFourth("Saturn")),
  };
}

// The two names given to lordsRelated follow the order of the two houses. Swapping the houses
// without the names would put each lord under the other's placeholder.
std::vector<AstrologyRule> _acquisitionRules() {
  return {
      property("property_fourth_eleventh_linked", "property_ownership", E::natalConfiguration,
               {{"ownership_potential", 4}, {"property_opportunity", 2}},
               lordsRelated(4, 11, "fourth_lord", "eleventh_lord")),
      property("property_fourth_second_linked", "property_wealth_analysis", E::natalConfiguration,
               {{"property_wealth", 4}, {"property_potential", 2}}, lordsRelated(4, 2, "fourth_lord", "second_lord")),
      property("property_through_family", "property_through_family", E::natalConfiguration,
               {{"inheritance_potential", 3}, {"ownership_potential", 2}},
               lordsRelated(4, 9, "fourth_lord", "ninth_lord")),
  };
}

std::vector<AstrologyRule> _inheritanceRules() {
  return {
      property("property_inheritance_eighth", "property_inheritance", E::natalConfiguration,
               {{"inheritance_potential", 4}}, lordsRelated(8, 4, "eighth_lord", "fourth_lord")),
      property("property_inheritance_eighth_strong", "property_inheritance", E::natalConfiguration,
               {{"inheritance_potential", 2}}, houseStrengthAtLeast(8, 4)),
  };
}

// One placement can feed several groups. A 4th lord in the 12th matches both rows here, for a
// nominal 2 + 3 on relocation_tendency, and also the dusthana row among the 4th lord rules.
std::vector<AstrologyRule> _locationRules() {
  return {
      property("property_foreign_indication", "property_foreign", E::natalConfiguration,
               {{"foreign_property", 3}, {"relocation_tendency", 2}},
               [](const Context& c) -> Match {
                 const auto& d1 = c.d1();
                 if (d1.houseOf("Rahu") != 4 && !relatedLords(c, 12, 4) && d1.houseOf(d1.lordOfHouse(4)) != 12) {
                   return std::nullopt;
                 }
                 return RuleMatch{.houses = {4, 12}};
               }),
      property("property_relocation", "property_relocation", E::natalConfiguration,
               {{"relocation_tendency", 3}, {"home_comfort", -1}}, lordIn(4, {3, 9, 12})),
  };
}

std::vector<AstrologyRule> _disputeRules() {
  return {
      property("property_dispute_malefic_fourth", "property_disputes", E::natalConfiguration, {{"property_dispute", 2}},
               fourthOccupants(false)),
      property("property_dispute_sixth_fourth", "property_disputes", E::natalConfiguration, {{"property_dispute", 3}},
               lordsRelated(6, 4, "sixth_lord", "fourth_lord")),
      property("property_dispute_rahu_fourth", "property_disputes", E::natalConfiguration,
               {{"property_dispute", 2}, {"ownership_potential", -1}},
               [](const Context& c) -> Match {
                 // onHouse lets an aspect of Rahu count as well as its presence, unlike the
                 // foreign property row, which tests houseOf and so needs Rahu in the 4th itself.
                 if (!onHouse(c.d1(), "Rahu", 4)) return std::nullopt;
                 return RuleMatch{.planets = {"Rahu"}, .houses = {4}};
               }),
  };
}

// Varga::d4 is given twice in each row, to lordWhen and to onVarga around it; keep the two in
// step. The house numbers 1 and 4 are counted in the D4, not in the natal chart.
std::vector<AstrologyRule> _chaturthamshaRules() {
  return {
      onVarga(
          property("property_d4_lagna_lord_strong", "property_chaturthamsha", E::divisionalConfirmation,
                   {{"property_potential", 3}, {"ownership_potential", 2}}, lordWhen(Varga::d4, 1, strongByDignity)),
          Varga::d4),
      onVarga(property("property_d4_fourth_lord_strong", "property_chaturthamsha", E::divisionalConfirmation,
                       {{"ownership_potential", 4}, {"property_wealth", 2}}, lordWhen(Varga::d4, 4, strongByDignity)),
              Varga::d4),
      onVarga(property("property_d4_fourth_lord_weak", "property_challenges", E::divisionalConfirmation,
                       {{"ownership_potential", -3}, {"property_potential", -2}},
                       lordWhen(Varga::d4, 4, debilitatedOrInDusthana)),
              Varga::d4),
  };
}

// The transit row's predicate is always, which sets no condition of its own, so what holds the row
// back is the gate and its list of activations.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(property("property_dasha_activation", "property_overview", E::mahadasha,
                     {{"property_opportunity", 3}, {"ownership_potential", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(property("property_transit_activation", "property_overview", E::transit, {{"property_opportunity", 3}},
                     always),
            {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

// The static local is built on the first call, with thread-safe initialisation, and the returned
// reference stays valid for later callers.
const std::vector<AstrologyRule>& kPropertyRules() {
  // A new group function has to be named in this list, or its rows never reach a report; its
  // position here sets where they come.
  static const std::vector<AstrologyRule> rules =
      joined({_fourthLordRules, _fourthHouseRules, _karakaRules, _acquisitionRules, _inheritanceRules, _locationRules,
              _disputeRules, _chaturthamshaRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
