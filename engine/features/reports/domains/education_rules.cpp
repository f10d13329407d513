/*
 * Builds the list of education rules, each tying a section and a set of axis weights to a
 * predicate. A predicate reads the Context and returns either nullopt, when the rule does not
 * apply, or a RuleMatch with the arguments, planets and houses to report. The group functions
 * below each return part of the list, and kEducationRules joins them once and keeps the result.
 * Most predicates come from shared helpers; lambdas are written out where the condition combines
 * several tests or the match carries values worked out from the chart.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/domains/catalogue_rows.h"
#include "features/reports/rule_catalogues.h"
#include "features/yoga/rules/yoga_rule_support.h"

// The education catalogue: intelligence, schooling, higher learning, the
// karakas, aptitudes, obstacles, the D24 and timing. Rows keep this order;
// it is also the order of paragraphs in a section.
namespace tarvano::reports {

namespace {

using namespace rows;
using E = EvidenceKind;

// Fixes the domain so that the rows below cannot differ in it. The strings and the predicate are
// taken by value and moved on, because the finished rule has to own them.
AstrologyRule education(std::string id, std::string section, E evidence, Weights w, RulePredicate predicate) {
  return row(ReportDomain::education, std::move(id), std::move(section), evidence, w, std::move(predicate));
}

using View = const yoga::YogaChartView&;

// A row's section does not limit the axes it weighs: the afflicted 5th house is filed under
// education_obstacles yet also lowers learning_ability and concentration. The education_obstacles
// axis runs the other way from those two, so its weight there is positive.
std::vector<AstrologyRule> _intelligenceRules() {
  return {
      withVariants(education("education_5th_lord_strong", "education_learning_ability", E::natalConfiguration,
                             {{"learning_ability", 4}, {"concentration", 2}, {"academic_strength", 2}},
                             lordOrHouseStrong(5)),
                   2),
      education("education_5th_house_afflicted", "education_obstacles", E::natalConfiguration,
                {{"learning_ability", -3}, {"concentration", -2}, {"education_obstacles", 3}},
                houseStrengthAtMost(5, -3)),
      education("education_4th_5th_linked", "education_academic_strength", E::natalConfiguration,
                {{"academic_strength", 4}, {"learning_ability", 3}}, lordsRelated(4, 5, "fourth_lord", "fifth_lord")),
  };
}

// The 4th lord row passes Varga::d1 to lordWhen; the same helper serves the D24 rows further down
// with another chart.
std::vector<AstrologyRule> _schoolingRules() {
  return {
      education("education_4th_lord_strong", "education_academic_strength", E::natalConfiguration,
                {{"academic_strength", 4}, {"concentration", 2}}, lordWhen(Varga::d1, 4, strongByDignity)),
      education("education_2nd_speech", "education_communication", E::natalConfiguration,
                {{"communication", 4}, {"memory", 2}}, lordOrHouseStrong(2)),
  };
}

// These rows overlap by design of their weights: a chart that meets the first two adds to
// higher_education, learning_ability and research_potential from both.
std::vector<AstrologyRule> _higherLearningRules() {
  return {
      withVariants(education("education_9th_lord_strong", "education_higher", E::natalConfiguration,
                             {{"higher_education", 4}, {"research_potential", 2}, {"learning_ability", 2}},
                             lordOrHouseStrong(9)),
                   2),
      education("education_5th_9th_linked", "education_higher", E::natalConfiguration,
                {{"higher_education", 4}, {"learning_ability", 3}, {"research_potential", 2}},
                lordsRelated(5, 9, "fifth_lord", "ninth_lord")),
      education("education_foreign_study", "education_foreign", E::natalConfiguration,
                {{"foreign_education", 4}, {"higher_education", 2}}, firstLink({{9, 12}, {4, 12}}, 9, {4, 9, 12})),
  };
}

// The two Moon rows exclude each other on the same chart. The memory row needs a benefic Moon
// outside the dusthanas, the unsettled row needs one inside them. A Moon that is neither benefic
// nor in a dusthana matches neither. For weak Mercury, debilitation or combustion is enough alone.
std::vector<AstrologyRule> _karakaRules() {
  return {
      withVariants(education("education_mercury_intellect", "education_learning_ability", E::planetDignity,
                             {{"learning_ability", 4}, {"communication", 3}, {"technical_aptitude", 2},
                              {"competitive_exams", 2}},
                             dignified("Mercury")),
                   2),
      education("education_mercury_weak", "education_obstacles", E::planetDignity,
                {{"learning_ability", -2}, {"communication", -2}, {"education_obstacles", 2}},
                when([](View d1) { return d1.isDebilitated("Mercury") || d1.isCombust("Mercury"); }, {"Mercury"})),
      education("education_jupiter_wisdom", "education_higher", E::planetDignity,
                {{"higher_education", 4}, {"learning_ability", 2}, {"research_potential", 2}},
                dignified("Jupiter")),
      education("education_moon_memory", "education_memory", E::natalConfiguration,
                {{"memory", 4}, {"concentration", 3}},
                when([](View d1) { return d1.isBenefic("Moon") && !d1.inDusthana("Moon"); }, {"Moon"})),
      education("education_moon_unsettled", "education_concentration", E::natalConfiguration,
                {{"concentration", -3}, {"memory", -2}, {"education_obstacles", 2}},
                [](const Context& c) -> Match {
                  if (!c.d1().inDusthana("Moon")) return std::nullopt;
                  // The house differs from chart to chart, so this row fills in its own match.
                  // Designated initializers must follow the declaration order of RuleMatch, and
                  // members left out keep their defaults.
                  return RuleMatch{.args = {{"house", yoga::_ordinal(c.d1().houseOf("Moon"))}}, .planets = {"Moon"}};
                }),
      education("education_saturn_discipline", "education_concentration", E::natalConfiguration,
                {{"concentration", 3}, {"research_potential", 2}, {"study_opportunity", -1}},
                when(
                    [](View d1) {
                      // One of three conditions is enough: an aspect on the 4th, an aspect on the
                      // 5th, or Saturn placed in the 5th. Placement in the 4th is not among them.
                      // The match lists houses 4 and 5 whichever condition held.
                      return d1.aspectsHouse("Saturn", 4) || d1.aspectsHouse("Saturn", 5) ||
                             d1.houseOf("Saturn") == 5;
                    },
                    {"Saturn"}, {4, 5})),
  };
}

// The detected yogas of the categories, each once, in category then report
// order.
std::vector<yoga::YogaMatch> yogasInCategories(const yoga::YogaReport& report,
                                               std::initializer_list<yoga::YogaCategory> categories) {
  std::vector<yoga::YogaMatch> kept;
  for (auto category : categories) {
    for (auto& m : yogasInCategory(report, category)) {
      // Compares with everything kept so far, including yogas from earlier categories. If the
      // first category gives two yogas and the second gives one of those plus a new one, three are
      // kept.
      const bool seen = std::any_of(kept.begin(), kept.end(),
                                    [&](const yoga::YogaMatch& k) { return k.definition == m.definition; });
      // m is not read again after the move, so its contents can be handed over.
      if (!seen) kept.push_back(std::move(m));
    }
  }
  // Empty when no category had a yoga; the caller treats that as no match.
  return kept;
}

std::vector<AstrologyRule> _aptitudeRules() {
  return {
      education("education_technical_aptitude", "education_technical", E::natalConfiguration,
                {{"technical_aptitude", 4}},
                when(
                    [](View d1) {
                      // Any one of the three tests is enough, and the match names Mars, Mercury
                      // and the 5th house in every case.
                      return d1.related("Mars", "Mercury") || d1.aspectsHouse("Mars", 5) ||
                             d1.houseOf("Mercury") == 5;
                    },
                    {"Mars", "Mercury"}, {5})),
      education("education_creative_aptitude", "education_creative", E::natalConfiguration,
                {{"creative_aptitude", 4}},
                when(
                    [](View d1) {
                      // Venus is tested through the onHouse helper, the Moon by placement in the
                      // 5th alone.
                      return onHouse(d1, "Venus", 5) || d1.houseOf("Moon") == 5;
                    },
                    {"Venus", "Moon"}, {5})),
      education("education_research_aptitude", "education_research", E::natalConfiguration,
                {{"research_potential", 4}, {"concentration", 2}},
                when(
                    [](View d1) {
                      // Ketu in a listed house is enough; otherwise the 8th and 5th lords must be
                      // related.
                      return among(d1.houseOf("Ketu"), {4, 5, 8, 9, 12}) ||
                             d1.related(d1.lordOfHouse(8), d1.lordOfHouse(5));
                    },
                    {"Ketu"}, {5, 8})),
      education("education_competitive_ability", "education_competitive", E::natalConfiguration,
                {{"competitive_exams", 4}},
                [](const Context& c) -> Match {
                  // Matches when the 6th house scores at least 3 or its lord is related to the 5th
                  // lord. A score of 2 with related lords passes, 2 without them does not, and 3
                  // passes without the relation being checked.
                  if (houseStrength(c.d1(), 6) < 3 && !relatedLords(c, 6, 5)) return std::nullopt;
                  return RuleMatch{.args = {{"lord", c.d1().lordOfHouse(6)}}, .houses = {5, 6}};
                }),
      education("education_knowledge_yoga", "education_learning_ability", E::yoga,
                {{"learning_ability", 3}, {"higher_education", 2}},
                [](const Context& c) -> Match {
                  // This rule reads the yogas already found in the context instead of testing the
                  // chart.
                  const auto yogas =
                      yogasInCategories(c.yogas, {yoga::YogaCategory::education, yoga::YogaCategory::intelligence});
                  if (yogas.empty()) return std::nullopt;
                  // The count is taken after duplicates are dropped, so it agrees with the list
                  // given to yogaNames and is at least 1.
                  return RuleMatch{.args = {{"count", std::to_string(yogas.size())}, {"names", yogaNames(yogas)}}};
                }),
  };
}

// The Rahu row is mixed: it takes 3 from concentration but adds 1 to creative_aptitude, although
// it is filed under obstacles.
std::vector<AstrologyRule> _obstacleRules() {
  return {
      education("education_interruption", "education_obstacles", E::natalConfiguration,
                {{"education_obstacles", 4}, {"academic_strength", -2}}, firstLink({{4, 12}, {4, 8}}, 4, {4, 8, 12})),
      education("education_rahu_scatter", "education_obstacles", E::natalConfiguration,
                {{"concentration", -3}, {"education_obstacles", 2}, {"creative_aptitude", 1}},
                grahaIn("Rahu", {4, 5})),
  };
}

// D24 is given twice per row, to lordWhen for the chart to examine and to onVarga for the rule
// itself; change both together. The last two rows test the same 4th lord with opposing conditions,
// and the weak one is filed under education_obstacles, not education_d24.
std::vector<AstrologyRule> _divisionalRules() {
  return {
      onVarga(education("education_d24_lagna_strong", "education_d24", E::divisionalConfirmation,
                        {{"learning_ability", 3}, {"academic_strength", 2}}, lordWhen(Varga::d24, 1, strongByDignity)),
              Varga::d24),
      onVarga(education("education_d24_fourth_strong", "education_d24", E::divisionalConfirmation,
                        {{"academic_strength", 3}, {"higher_education", 2}}, lordWhen(Varga::d24, 4, strongByDignity)),
              Varga::d24),
      onVarga(education("education_d24_weak", "education_obstacles", E::divisionalConfirmation,
                        {{"education_obstacles", 3}, {"academic_strength", -2}},
                        lordWhen(Varga::d24, 4, debilitatedOrInDusthana)),
              Varga::d24),
  };
}

// The transit row uses the predicate always, so what restricts it is the pair of activations
// passed to gated. Both rows list natalPromise together with their own kind of activation.
std::vector<AstrologyRule> _timingRules() {
  return {
      gated(education("education_dasha_activation", "education_timing", E::mahadasha,
                      {{"study_opportunity", 3}, {"higher_education", 1}}, currentDasha),
            {Activation::natalPromise, Activation::dashaActivation}),
      gated(education("education_transit_activation", "education_timing", E::transit, {{"study_opportunity", 3}},
                      always),
            {Activation::natalPromise, Activation::transitActivation}),
  };
}

}  // namespace

const std::vector<AstrologyRule>& kEducationRules() {
  // A function-local static is built on the first call, and C++ makes that initialization
  // thread-safe. Later calls return the same vector, so the reference stays valid until static
  // objects are destroyed at exit.
  static const std::vector<AstrologyRule> rules =
      joined({_intelligenceRules, _schoolingRules, _higherLearningRules, _karakaRules, _aptitudeRules, _obstacleRules,
              _divisionalRules, _timingRules});
  return rules;
}

}  // namespace tarvano::reports
