/*
 * Builds the list of foreign settlement rules from small group functions that kForeignRules joins
 * on first use. A rule's predicate examines the birth chart, or a divisional chart for the D4 and
 * D9 rows, and returns nullopt or a RuleMatch with what the text needs. Several ideas are shared
 * between rules: rootsWeak feeds both a rule of its own and the settlement score, and
 * _reasonForGoing produces five rows from one pattern. The section strings have to match the ids
 * listed by ForeignReportEngine.
 */
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The foreign settlement catalogue: the 12th house, journeys, roots, the
// karakas of movement, the reasons for going, settlement, the D4 and D9 and
// timing. Rows keep this order; it is also the order of paragraphs in a
// section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;

// Puts the foreign domain on a row, so no row below states it. The id comes first here, whereas
// _reasonForGoing takes the section first and the id last; both are strings, so mixing them up
// compiles.
AstrologyRule foreign(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::foreign, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// One reason for going abroad: the lord of house h joined to the 12th lord.
AstrologyRule _reasonForGoing(std::string section, Weights w, int h, std::string id) {
  // h is captured by value because the predicate is stored in the rule and runs long after this
  // function has returned.
  return foreign(std::move(id), std::move(section), E::natalConfiguration, w, [h](const Context& c) -> Match {
    if (!lordsLinked(c.d1(), h, 12)) return std::nullopt;
    const auto lord = c.d1().lordOfHouse(h);
    // The house argument is h itself, the house that is ruled, not the one its lord occupies. With
    // h = 10 the match names the 10th lord, the ordinal of 10, and houses 10 and 12.
    return RuleMatch{.args = {{"lord", lord}, {"house", yoga::_ordinal(h)}},
                     .planets = {lord, c.d1().lordOfHouse(12)},
                     .houses = {h, 12}};
  });
}

// Shared by the uprooting rule and by settlementIndications, so a change here moves both. The D4
// roots row applies the same test to its own chart through lordWhen.
bool rootsWeak(const yoga::YogaChartView& d1) { return debilitatedOrInDusthana(d1, d1.lordOfHouse(4)); }

std::vector<AstrologyRule> _twelfthHouseRules() {
  return {
      withVariants(foreign("foreign_12th_lord_strong", "foreign_connection_strength", E::natalConfiguration,
                           {{"foreign_connection", 4}, {"long_term_residence", 3}, {"foreign_travel", 2}},
                           [strong = lordOrHouseStrong(12)](const Context& c) -> Match {
                             // The captured helper decides whether the rule applies; the code
                             // after it only adds detail to its result.
                             auto match = strong(c);
                             // Without this guard, a chart that fails the test would lead to
                             // dereferencing an empty optional.
                             if (match) {
                               const int house = c.d1().houseOf(c.d1().lordOfHouse(12));
                               // Appended after whatever arguments the helper has set. Here house
                               // is where the 12th lord sits, unlike in _reasonForGoing.
                               match->args.emplace_back("house", yoga::_ordinal(house));
                             }
                             return match;
                           }),
                   2),
      foreign("foreign_12th_lagna_linked", "foreign_connection_strength", E::natalConfiguration,
              {{"foreign_connection", 4}, {"long_term_residence", 3}, {"away_from_birthplace", 3}},
              lordsRelated(12, 1, "twelfth_lord", "lagna_lord")),
      foreign("foreign_lagna_lord_in_12th", "foreign_residence", E::natalConfiguration,
              {{"long_term_residence", 4}, {"away_from_birthplace", 3}, {"permanent_settlement", 2}},
              lordIn(1, {12}, false)),
  };
}

std::vector<AstrologyRule> _journeyRules() {
  return {
      foreign("foreign_9th_journeys", "foreign_travel_analysis", E::natalConfiguration,
              {{"foreign_travel", 4}, {"foreign_connection", 2}},
              [](const Context& c) -> Match {
                // Rejected only when both tests fail: a 9th house score of 3 or more matches by
                // itself, and a lower score still matches if the 9th and 12th lords are linked.
                if (houseStrength(c.d1(), 9) < 3 && !lordsLinked(c.d1(), 9, 12)) return std::nullopt;
                return RuleMatch{.args = {{"lord", c.d1().lordOfHouse(9)}}, .houses = {9, 12}};
              }),
      foreign("foreign_3rd_movement", "foreign_travel_analysis", E::natalConfiguration,
              {{"foreign_travel", 3}, {"repeated_relocation", 2}}, lordsRelated(3, 12, "third_lord", "twelfth_lord")),
  };
}

// The two rows pull return_to_homeland in opposite directions: weak roots take 2 from it, a strong
// 4th house adds 4 and takes 2 from permanent_settlement.
std::vector<AstrologyRule> _rootsRules() {
  return {
      foreign("foreign_4th_weak_uproots", "foreign_away_from_birthplace", E::natalConfiguration,
              {{"away_from_birthplace", 4}, {"long_term_residence", 2}, {"return_to_homeland", -2}},
              [](const Context& c) -> Match {
                if (!rootsWeak(c.d1())) return std::nullopt;
                const auto lord = c.d1().lordOfHouse(4);
                // house is the position of the 4th lord: a lord sitting in the 8th gives the
                // ordinal of 8, while the houses list still names the 4th.
                return RuleMatch{.args = {{"lord", lord}, {"house", yoga::_ordinal(c.d1().houseOf(lord))}},
                                 .planets = {lord},
                                 .houses = {4}};
              }),
      foreign("foreign_4th_strong_pulls_back", "foreign_return", E::natalConfiguration,
              {{"return_to_homeland", 4}, {"permanent_settlement", -2}}, houseStrengthAtLeast(4, 4)),
  };
}

// A row can support one axis and weaken another. Rahu adds 4 to foreign_connection but takes 1
// from foreign_stability, and Saturn lengthens residence while lowering relocation_opportunity.
std::vector<AstrologyRule> _karakaRules() {
  return {
      withVariants(foreign("foreign_rahu_placement", "foreign_connection_strength", E::natalConfiguration,
                           {{"foreign_connection", 4}, {"adaptability", 2}, {"foreign_stability", -1}},
                           grahaIn("Rahu", {1, 4, 7, 9, 12})),
                   2),
      foreign("foreign_moon_movement", "foreign_travel_analysis", E::natalConfiguration,
              {{"foreign_travel", 3}, {"repeated_relocation", 2}, {"adaptability", 2}}, grahaIn("Moon", {3, 9, 12})),
      foreign("foreign_saturn_long_stay", "foreign_stability_analysis", E::natalConfiguration,
              {{"long_term_residence", 3}, {"foreign_stability", 3}, {"relocation_opportunity", -2}},
              [](const Context& c) -> Match {
                if (!onHouse(c.d1(), "Saturn", 12)) return std::nullopt;
                return RuleMatch{.planets = {"Saturn"}, .houses = {12}};
              }),
      foreign("foreign_jupiter_fortune_abroad", "foreign_stability_analysis", E::minorAspect,
              {{"foreign_stability", 3}, {"adaptability", 2}, {"foreign_connection", 2}},
              [](const Context& c) -> Match {
                // An aspect on either house is enough; the match lists both 9 and 12 regardless.
                if (!c.d1().aspectsHouse("Jupiter", 12) && !c.d1().aspectsHouse("Jupiter", 9)) return std::nullopt;
                return RuleMatch{.planets = {"Jupiter"}, .houses = {9, 12}};
              }),
      foreign("foreign_ketu_detachment", "foreign_away_from_birthplace", E::natalConfiguration,
              {{"away_from_birthplace", 3}, {"return_to_homeland", -2}}, grahaIn("Ketu", {4, 12})),
  };
}

// Four of the five generated rows go to the section of their own subject, and the 11th house row
// goes to the general foreign_reason. The 7th house row also weighs marriage_abroad, so it can add
// to the marriage row at the end.
std::vector<AstrologyRule> _reasonRules() {
  return {
      _reasonForGoing("foreign_career_abroad", {{"career_abroad", 4}, {"foreign_connection", 2}}, 10,
                      "foreign_reason_career"),
      _reasonForGoing("foreign_business_abroad", {{"business_abroad", 4}, {"marriage_abroad", 2}}, 7,
                      "foreign_reason_business"),
      _reasonForGoing("foreign_education_abroad", {{"education_abroad", 4}}, 9, "foreign_reason_education"),
      _reasonForGoing("foreign_property_abroad", {{"property_abroad", 3}, {"long_term_residence", 2}}, 4,
                      "foreign_reason_property"),
      _reasonForGoing("foreign_reason", {{"career_abroad", 2}, {"business_abroad", 2}, {"foreign_stability", 2}}, 11,
                      "foreign_reason_wealth"),
      // Names the 7th lord also when Rahu alone made the match.
      foreign("foreign_marriage_abroad", "foreign_marriage_abroad", E::natalConfiguration, {{"marriage_abroad", 4}},
              [](const Context& c) -> Match {
                const auto lord = c.d1().lordOfHouse(7);
                const int house = c.d1().houseOf(lord);
                // Matches with the 7th lord in the 9th or 12th, or with Rahu in the 7th wherever
                // that lord sits.
                if (house != 9 && house != 12 && c.d1().houseOf("Rahu") != 7) return std::nullopt;
                return RuleMatch{.args = {{"lord", lord}}, .houses = {7, 12}};
              }),
  };
}

// Four independent indications of settling abroad, one point each.
int settlementIndications(const yoga::YogaChartView& d1) {
  const int rahu = d1.houseOf("Rahu");
  // Each bool becomes 0 or 1, so the sum runs from 0 to 4. The lagna lord being in the 12th and
  // being linked to its lord share one point. Example: that point, weak roots, a 12th house score
  // of 2 and Rahu in the 9th give 2; with Rahu in the 7th the sum is 3. Unlike the Rahu placement
  // rule, this list leaves out the 9th.
  return int(d1.houseOf(d1.lordOfHouse(1)) == 12 || lordsLinked(d1, 1, 12)) + int(rootsWeak(d1)) +
         int(houseStrength(d1, 12) >= 3) + int(rahu == 1 || rahu == 4 || rahu == 7 || rahu == 12);
}

std::vector<AstrologyRule> _settlementRules() {
  return {
      foreign("foreign_settlement_corroborated", "foreign_settlement_analysis", E::natalConfiguration,
              {{"permanent_settlement", 5}, {"long_term_residence", 3}, {"away_from_birthplace", 2}},
              [](const Context& c) -> Match {
                const int count = settlementIndications(c.d1());
                // Three of the four indications are needed, so the count reported is 3 or 4.
                if (count < 3) return std::nullopt;
                return RuleMatch{.args = {{"count", std::to_string(count)}}, .houses = {1, 4, 12}};
              }),
      foreign("foreign_repeated_relocation", "foreign_repeated_relocation", E::natalConfiguration,
              {{"repeated_relocation", 4}, {"foreign_stability", -3}},
              [](const Context& c) -> Match {
                const auto& d1 = c.d1();
                const bool restless =
                    d1.houseOf("Rahu") == 3 || d1.houseOf("Moon") == 3 || d1.isDebilitated(d1.lordOfHouse(4));
                // Two things must hold together: one of the three signs of restlessness, and a
                // 12th lord in a dusthana. For the 4th lord only debilitation counts here, which
                // is narrower than rootsWeak.
                if (!restless || !d1.inDusthana(d1.lordOfHouse(12))) return std::nullopt;
                return RuleMatch{.houses = {3, 4, 12}};
              }),
      foreign("foreign_adaptability_supported", "foreign_adaptability", E::natalConfiguration,
              {{"adaptability", 3}, {"foreign_stability", 2}},
              [](const Context& c) -> Match {
                // Needs both a benefic Moon and Mercury outside the dusthanas; failing either one
                // ends the rule.
                if (!c.d1().isBenefic("Moon") || c.d1().inDusthana("Mercury")) return std::nullopt;
                return RuleMatch{.planets = {"Moon", "Mercury"}};
              }),
  };
}

std::vector<AstrologyRule> _divisionalRules() {
  return {
      onVarga(foreign("foreign_d4_property_abroad", "foreign_d4", E::divisionalConfirmation,
                      {{"property_abroad", 3}, {"long_term_residence", 2}},
                      [](const Context& c) -> Match {
                        const auto* d4 = c.chart(Varga::d4);
                        // chart returns a pointer, and a null one means no match. The null test
                        // has to stay first, since lordsLinked receives the dereferenced chart.
                        if (!d4 || !lordsLinked(*d4, 12, 4)) return std::nullopt;
                        const auto twelfth = d4->lordOfHouse(12);
                        const auto fourth = d4->lordOfHouse(4);
                        // Both lords are read from the D4, not the birth chart, so they may differ
                        // from the 12th and 4th lords named by other rules.
                        return RuleMatch{.args = {{"twelfth_lord", twelfth}, {"fourth_lord", fourth}},
                                         .planets = {twelfth, fourth}};
                      }),
              Varga::d4),
      onVarga(foreign("foreign_d4_roots_weak", "foreign_d4", E::divisionalConfirmation,
                      {{"away_from_birthplace", 3}, {"return_to_homeland", -1}},
                      lordWhen(Varga::d4, 4, debilitatedOrInDusthana)),
              Varga::d4),
      onVarga(foreign("foreign_d9_supports", "foreign_d9", E::divisionalConfirmation,
                      {{"foreign_connection", 2}, {"foreign_stability", 2}}, lordWhen(Varga::d9, 12, strongByDignity)),
              Varga::d9),
  };
}

// The transit row's predicate is always, which leaves the activations given to gated as its
// condition. The dasha row has a test of its own, currentDasha, besides its gate.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(foreign("foreign_dasha_activation", "foreign_timing", E::mahadasha,
                    {{"relocation_opportunity", 3}, {"foreign_connection", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(
          foreign("foreign_transit_activation", "foreign_timing", E::transit, {{"relocation_opportunity", 3}}, always),
          {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

const std::vector<AstrologyRule>& kForeignRules() {
  // Built on the first call and shared by later ones, so callers get a reference to one constant
  // list. A new group function has no effect until it is added to this joined list.
  static const std::vector<AstrologyRule> rules =
      joined({_twelfthHouseRules, _journeyRules, _rootsRules, _karakaRules, _reasonRules, _settlementRules,
              _divisionalRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
