/*
 * Builds the list of health rules that is matched against a chart. A row joins an id, a section, a
 * kind of evidence and score weights to a predicate, which returns either std::nullopt or a match
 * with the words, planets and houses for the text. One builder function makes the rows of each
 * topic, and kHealthRules joins them once and hands out the shared list. Rows are judged apart
 * from one another, so a single placement can earn several of them. Only the D30 and dasha rows
 * look beyond the D1 chart.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The health catalogue: the lagna and its lord, the luminaries, the 6th,
// 8th and 12th lords, stress, the D30 and timing. Rows keep this order; it
// is also the order of paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;
using View = const yoga::YogaChartView&;

// Fixes the domain, so the builders below can't file a row under another report. Strings and
// predicate come by value and are moved on, which spares a second copy.
AstrologyRule health(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::health, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

// A graha with the ordinal of its house as "house", when the test holds.
template <typename Test>
RulePredicate grahaWhen(std::string graha, Test test) {
  // The predicate outlives this call, so the graha and the test are captured by copy. The test
  // gets only the chart and names its own graha; that name must agree with the one passed here, or
  // the text would give the house of a planet that wasn't judged.
  return [=](const Context& c) -> Match {
    if (!test(c.d1())) return std::nullopt;
    return RuleMatch{.args = {{"house", yoga::_ordinal(c.d1().houseOf(graha))}}, .planets = {graha}};
  };
}

// A lord in house 2, 3 or 11 earns neither placement row. A dignified lord in the 10th earns both
// the dignity and the kendra row, with 4 and 3 for vitality.
std::vector<AstrologyRule> _lagnaRules() {
  return {
      withVariants(health("health_lagna_lord_dignified", "health_lagna", E::planetDignity,
                          {{"vitality", 4}, {"constitution", 4}, {"recovery_capacity", 3}},
                          lordWhen(Varga::d1, 1, strongByDignity)),
                   2),
      health("health_lagna_lord_kendra", "health_lagna", E::natalConfiguration, {{"vitality", 3}, {"constitution", 2}},
             lordIn(1, {1, 4, 7, 10, 5, 9})),
      health("health_lagna_lord_dusthana", "health_attention_areas", E::natalConfiguration,
             {{"vitality", -3}, {"energy_levels", -2}, {"sensitivity", 3}}, lordIn(1, {6, 8, 12})),
      health("health_lagna_lord_debilitated", "health_attention_areas", E::planetDignity,
             {{"vitality", -3}, {"constitution", -3}, {"sensitivity", 3}},
             lordWhen(Varga::d1, 1, [](View d1, const std::string& lord) { return d1.isDebilitated(lord); })),
      health("health_lagna_benefic_support", "health_constitution", E::minorAspect,
             {{"vitality", 2}, {"recovery_capacity", 3}},
             when([](View d1) { return onHouse(d1, "Jupiter", 1); }, {"Jupiter"}, {1})),
      health("health_lagna_malefic_pressure", "health_attention_areas", E::natalConfiguration,
             {{"sensitivity", 3}, {"energy_levels", -2}},
             [](const Context& c) -> Match {
               const auto malefics = occupants(c.d1(), 1, false);
               if (malefics.empty()) return std::nullopt;
               return RuleMatch{.args = {{"planets", yoga::_list(malefics)}}, .planets = malefics, .houses = {1}};
             }),
  };
}

// The two Moon rows are not opposites. A benefic Moon in the 5th beside a malefic earns both, and
// a Moon that is not benefic, stands outside a dusthana and has no malefic beside it earns
// neither.
std::vector<AstrologyRule> _luminaryRules() {
  return {
      health("health_sun_strong", "health_sun_vitality", E::planetDignity, {{"vitality", 3}, {"energy_levels", 3}},
             dignified("Sun")),
      health("health_sun_weak", "health_sun_vitality", E::planetDignity,
             {{"energy_levels", -3}, {"vitality", -2}, {"sensitivity", 2}},
             grahaWhen("Sun", [](View d1) { return debilitatedOrInDusthana(d1, "Sun"); })),
      health("health_moon_strong", "health_moon_wellbeing", E::planetDignity,
             {{"mental_wellbeing", 4}, {"recovery_capacity", 2}},
             when([](View d1) { return d1.isBenefic("Moon") && !d1.inDusthana("Moon"); }, {"Moon"})),
      health("health_moon_pressured", "health_stress", E::natalConfiguration,
             {{"mental_wellbeing", -3}, {"stress_tendency", 3}},
             grahaWhen("Moon",
                       [](View d1) {
                         if (d1.inDusthana("Moon")) return true;
                         for (auto graha : yoga::kGrahaNames) {
                           // The Moon itself can be classed as malefic, so it is skipped;
                           // otherwise it would be tested for a conjunction with itself.
                           if (graha != "Moon" && d1.isMalefic(graha) && d1.conjunct(graha, "Moon")) return true;
                         }
                         return false;
                       })),
      health("health_moon_jupiter_support", "health_moon_wellbeing", E::minorAspect,
             {{"mental_wellbeing", 3}, {"recovery_capacity", 2}},
             when([](View d1) { return d1.aspects("Jupiter", "Moon") || d1.conjunct("Jupiter", "Moon"); },
                  {"Jupiter", "Moon"})),
  };
}

// The reach of these tests differs: the 6th lord must stand in the 1st, while the 8th lord may
// also aspect it, because onHouse accepts both. A 6th lord in a dusthana raises the scores here,
// unlike the lagna lord in the same houses.
std::vector<AstrologyRule> _sixthHouseRules() {
  return {
      health("health_sixth_lord_in_dusthana", "health_recovery", E::natalConfiguration,
             {{"recovery_capacity", 4}, {"constitution", 2}}, lordIn(6, {6, 8, 12})),
      health("health_sixth_lord_in_lagna", "health_attention_areas", E::natalConfiguration,
             {{"sensitivity", 3}, {"vitality", -2}}, lordWhen(
                 Varga::d1, 6, [](View d1, const std::string& lord) { return d1.houseOf(lord) == 1; }, {1})),
      health("health_eighth_lord_on_lagna", "health_attention_areas", E::natalConfiguration,
             {{"sensitivity", 2}, {"recovery_capacity", -1}}, lordWhen(
                 Varga::d1, 8, [](View d1, const std::string& lord) { return onHouse(d1, lord, 1); }, {1})),
      health("health_twelfth_rest", "health_lifestyle", E::natalConfiguration, {{"energy_levels", -2}, {"sensitivity", 2}},
             lordWhen(
                 Varga::d1, 12, [](View d1, const std::string& lord) { return among(d1.houseOf(lord), {1, 6}); },
                 {12})),
  };
}

std::vector<AstrologyRule> _stressRules() {
  return {
      health("health_saturn_pressure", "health_stress", E::natalConfiguration,
             {{"stress_tendency", 3}, {"energy_levels", -2}, {"constitution", 2}},
             [](const Context& c) -> Match {
               // Occupation is settled first because it also picks the word for the text: Saturn
               // in the 1st gives "occupies", and Saturn in the 7th, which looks across at the
               // 1st, gives "aspects".
               const bool occupies = c.d1().houseOf("Saturn") == 1;
               if (!occupies && !c.d1().aspectsHouse("Saturn", 1)) return std::nullopt;
               return RuleMatch{.args = {{"placement", occupies ? "occupies" : "aspects"}},
                                .planets = {"Saturn"},
                                .houses = {1}};
             }),
      health("health_mars_intensity", "health_energy", E::natalConfiguration,
             {{"energy_levels", 3}, {"stress_tendency", 2}},
             when([](View d1) { return onHouse(d1, "Mars", 1); }, {"Mars"}, {1})),
      health("health_rahu_irregularity", "health_lifestyle", E::natalConfiguration,
             {{"sensitivity", 2}, {"stress_tendency", 2}},
             grahaIn("Rahu", {1, 6, 8})),
  };
}

// The varga is named twice in a row, once for the predicate and once for onVarga, and the two must
// be changed together.
std::vector<AstrologyRule> _trimshamshaRules() {
  return {
      onVarga(health("health_d30_lagna_lord_strong", "health_trimshamsha", E::divisionalConfirmation,
                     {{"constitution", 3}, {"recovery_capacity", 2}}, lordWhen(Varga::d30, 1, strongByDignity)),
              Varga::d30),
      onVarga(health("health_d30_lagna_lord_weak", "health_attention_areas", E::divisionalConfirmation,
                     {{"sensitivity", 3}, {"constitution", -2}}, lordWhen(Varga::d30, 1, debilitatedOrInDusthana)),
              Varga::d30),
  };
}

std::vector<AstrologyRule> _timingRules() {
  return {
      gated(health("health_dasha_care_period", "health_suggestions", E::mahadasha, {{"sensitivity", 2}},
                   [](const Context& c) -> Match {
                     const auto maha = c.currentMahadasha();
                     // Without a running mahadasha there is no lord to name, so the row stays
                     // silent whatever its gate says.
                     if (!maha) return std::nullopt;
                     return RuleMatch{.args = {{"maha", maha->lord}}};
                   }),
            {Activation::natalPromise, Activation::dashaActivation}),
  };
}

}  // namespace

const std::vector<AstrologyRule>& kHealthRules() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The order of the builders in this list is the order of the rows.
  static const std::vector<AstrologyRule> rules = joined(
      {_lagnaRules, _luminaryRules, _sixthHouseRules, _stressRules, _trimshamshaRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
