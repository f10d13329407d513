/*
 * Checks the registry of report domains and the engine that turns rules into hits and axis scores.
 * The registry gives each domain its axes, its primary axis and a timing category; the engine
 * tests borrow the career set and run small handmade rules against it. A run evaluates the ungated
 * rules first, scores them on an interim board, and then admits gated rules by that score and by
 * the activation reasons of their domain. The final board is scored from both groups, ungated hits
 * first. Most tests hold everything fixed except one gate, weight or chart, so a changed result
 * points to a single cause.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "features/reports/domain_registry.h"
#include "features/reports/rule_engine.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// The numbers are signs from 1 to 12. With the lagna in 9, the seventh house falls in sign 3,
// whose lord Mercury stands in sign 6, where it is exalted; the last test relies on this.
const yoga_test::Placements kChart{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                                   .jupiter = 4, .venus = 7, .saturn = 10, .rahu = 2};

// A fixed match that reads nothing from the chart, so hits made with it depend on gates and
// weights alone.
RuleMatch matched() { return RuleMatch{.args = {{"lord", "Mercury"}}, .planets = {"Mercury"}, .houses = {10}}; }

// A rule that always matches, moving the career primary axis by `weight`.
AstrologyRule always(std::string id, int weight, EvidenceKind kind = EvidenceKind::natalConfiguration,
                     std::set<Activation> gates = {}, std::string category = "career_nature") {
  // The domain is always career here. Tests that need another domain, axis, division or predicate
  // overwrite that field on the returned rule.
  return AstrologyRule{.id = std::move(id),
                       .domain = ReportDomain::career,
                       .category = std::move(category),
                       .evidence = kind,
                       .weights = {{axis("career_strength"), weight}},
                       .gates = std::move(gates),
                       .predicate = [](const AstrologyAnalysisContext&) -> std::optional<RuleMatch> { return matched(); },
                       .variants = 2};
}

// Each flag adds one reason to the career domain. With both false the domain is still present but
// its lists are empty, which must open no activation gate.
ActivationState activeBy(bool dasha, bool transit) {
  DomainActivation a;
  if (dasha) a.dashaReasons.push_back({"report_activation_dasha_karaka", {{"planet", "Sun"}, {"level", "maha"}}});
  if (transit) a.transitReasons.push_back({"report_activation_transit_house", {{"planet", "Jupiter"}, {"house", "10th"}}});
  return ActivationState({{ReportDomain::career, a}});
}

// Keeps the order of the hits, since several tests check that order and not just which rules
// matched.
std::vector<std::string> idsOf(const std::vector<RuleHit>& hits) {
  std::vector<std::string> ids;
  for (const auto& h : hits) ids.push_back(h.rule->id);
  return ids;
}

// Only the axes and the primary axis come from the registry; the rules are the caller's own. The
// last argument names the axis on which the natal promise is judged, so evidence on other axes
// does not count towards it.
RuleRunResult runCareer(const std::vector<AstrologyRule>& rules, const ActivationState& activation,
                        const AstrologyAnalysisContext& context) {
  const auto& set = ruleSetFor(ReportDomain::career);
  return RuleEngine().run(context, rules, set.axes, activation, {set.primaryAxis});
}

TEST(DomainRegistry, AxesPrimaryAxesAndTimingCategories) {
  const auto& love = _axesOf(ReportDomain::love);
  // The order of the axes is part of the contract: the first is the domain's primary axis, as the
  // table below confirms for love and marriage.
  ASSERT_EQ(love.size(), 5u);
  EXPECT_EQ(love.front().id, "relationship_potential");
  EXPECT_EQ(love.back().id, "relationship_opportunity");
  EXPECT_EQ(_axesOf(ReportDomain::marriage).front().id, "marriage_potential");
  EXPECT_EQ(_axesOf(ReportDomain::marriage).size(), 5u);
  // Columns are the domain, its primary axis, its timing category and its number of axes. Love and
  // marriage share the timing category "marriage" but have different primary axes.
  const std::vector<std::tuple<ReportDomain, std::string, std::string, std::size_t>> rows = {
      {ReportDomain::career, "career_strength", "career_growth", 12},
      {ReportDomain::job, "employment_strength", "job_change", 10},
      {ReportDomain::love, "relationship_potential", "marriage", 5},
      {ReportDomain::marriage, "marriage_potential", "marriage", 5},
      {ReportDomain::health, "vitality", "wellness", 7},
      {ReportDomain::property, "property_potential", "property", 10},
      {ReportDomain::wealth, "wealth_potential", "wealth", 10},
      {ReportDomain::business, "entrepreneurship_potential", "business", 12},
      {ReportDomain::trading, "speculation_potential", "trading", 11},
      {ReportDomain::foreign, "foreign_connection", "relocation", 15},
      {ReportDomain::education, "learning_ability", "education", 13},
  };
  for (const auto& [domain, primary, timing, count] : rows) {
    const auto& set = ruleSetFor(domain);
    EXPECT_EQ(set.primaryAxis.id, primary);
    EXPECT_EQ(set.primaryAxis.domain, domain);
    EXPECT_EQ(set.timingCategory, timing);
    EXPECT_EQ(set.axes.size(), count) << valueName(domain);
    for (const auto& a : set.axes) EXPECT_EQ(a.domain, domain) << a.id;
  }
  // axis finds an id without being told the domain, so the domain has to come from the axis
  // itself.
  EXPECT_EQ(axis("stress_tendency").domain, ReportDomain::health);
  EXPECT_EQ(axis("arranged_marriage_tendency").domain, ReportDomain::marriage);
  // The last letters are swapped on purpose. An unknown id throws, so a typo in a rule's weights
  // cannot pass as a new axis.
  EXPECT_THROW(axis("career_strenght"), std::invalid_argument);
}

TEST(DomainRegistry, OnlyKeepsTheDomainsRulesInOrder) {
  auto love = always("l1", 1);
  love.domain = ReportDomain::love;
  auto marriage = always("m1", 1);
  marriage.domain = ReportDomain::marriage;
  auto love2 = always("l2", 1);
  love2.domain = ReportDomain::love;
  // The marriage rule sits between the two love rules, so the result shows both the filtering and
  // the kept order.
  const auto kept = _only({love, marriage, love2}, ReportDomain::love);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].id, "l1");
  EXPECT_EQ(kept[1].id, "l2");
}

TEST(AstrologyRule, InterpretationKeyAndCategories) {
  AstrologyRule rule{.id = "love_fifth_seventh_connected"};
  EXPECT_EQ(rule.interpretationKey(2), "report_rule_love_fifth_seventh_connected_v2");
  const auto context = contextOf(kChart);
  // Rule c has weight 0 and still counts as a hit: matching decides that, not the effect on a
  // score.
  const std::vector<AstrologyRule> rules = {always("a", 1), always("b", 1, EvidenceKind::yoga, {}, "career_growth"),
                                            always("c", 0)};
  const auto run = runCareer(rules, ActivationState::empty(), *context);
  EXPECT_EQ(idsOf(run.inCategory("career_nature")), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(run.inCategory("nothing_here").empty());
  EXPECT_EQ(run.hits[0].match.args, (ReportArgs{{"lord", "Mercury"}}));
  EXPECT_EQ(run.hits[0].rawEffect(axis("career_strength")), 1);
  // An axis that the rule gives no weight reads as 0 and is not an error.
  EXPECT_EQ(run.hits[0].rawEffect(axis("leadership")), 0);
  // The board covers all 12 career axes, although these rules touch only one.
  EXPECT_EQ(run.board.scores().size(), 12u);
}

TEST(RuleEngine, NatalPromiseGateOpensAboveForty) {
  const auto context = contextOf(kChart);
  // -3 natal: 40, the promise fails; -7 minor aspect (-2.8): 41, it passes.
  struct Case {
    AstrologyRule base;
    int expectedPromise;
    bool gatedHit;
  };
  const std::vector<Case> cases = {
      {always("base", -3), 40, false},
      {always("base", -7, EvidenceKind::minorAspect), 41, true},
      {always("base", 1), 54, true},
  };
  for (const auto& c : cases) {
    // The gated rule is listed first, yet base leads the expected hits, because ungated rules run
    // before gated ones.
    const std::vector<AstrologyRule> rules = {
        always("timed", 2, EvidenceKind::mahadasha, {Activation::natalPromise, Activation::dashaActivation}), c.base};
    // Both activations are on, so the promise alone decides whether "timed" gets in.
    const auto run = runCareer(rules, activeBy(true, true), *context);
    const auto expected = c.gatedHit ? std::vector<std::string>{"base", "timed"} : std::vector<std::string>{"base"};
    EXPECT_EQ(idsOf(run.hits), expected) << c.expectedPromise;
    // The first hit is base in every case. Scoring it alone rebuilds the number that the gate saw,
    // without the share of "timed" in the final board.
    EXPECT_EQ(RuleEngine::standardScoring().score({run.hits[0]}, {axis("career_strength")}).of(axis("career_strength")).value,
              c.expectedPromise);
  }
}

TEST(RuleEngine, NoUngatedEvidenceKeepsEveryPromiseGatedRuleOut) {
  const auto context = contextOf(kChart);
  auto elsewhere = always("other_axis", 5);
  // Moved off the primary axis, this rule matches but says nothing about the promise. A strong
  // score on leadership must not open the gate.
  elsewhere.weights = {{axis("leadership"), 5}};
  const std::vector<AstrologyRule> rules = {
      elsewhere, always("timed", 2, EvidenceKind::transit, {Activation::natalPromise, Activation::transitActivation})};
  EXPECT_EQ(idsOf(runCareer(rules, activeBy(true, true), *context).hits), std::vector<std::string>{"other_axis"});
}

TEST(RuleEngine, ActivationGatesNeedTheirReasons) {
  const auto context = contextOf(kChart);
  const std::set<Activation> both = {Activation::dashaActivation, Activation::transitActivation};
  // Columns are dasha active, transit active, the rule's gates and whether it should hit. A rule
  // with both gates needs both activations; one of them is not enough.
  const std::vector<std::tuple<bool, bool, std::set<Activation>, bool>> cases = {
      {true, false, {Activation::dashaActivation}, true},    {false, true, {Activation::dashaActivation}, false},
      {false, true, {Activation::transitActivation}, true},  {true, false, {Activation::transitActivation}, false},
      {true, false, both, false},                            {false, true, both, false},
      {true, true, both, true},                              {false, false, both, false},
  };
  for (const auto& [dasha, transit, gates, hit] : cases) {
    // There is no natalPromise gate here, so the rule needs no ungated evidence beside it.
    const std::vector<AstrologyRule> rules = {always("g", 1, EvidenceKind::transit, gates)};
    EXPECT_EQ(runCareer(rules, activeBy(dasha, transit), *context).hits.size(), hit ? 1u : 0u)
        << dasha << transit << gates.size();
  }
  // The reasons of another domain open nothing.
  DomainActivation a;
  // The reason is filed under job while the rule belongs to career, so its dasha gate stays shut.
  a.dashaReasons.push_back({"k", {{"planet", "Sun"}}});
  const std::vector<AstrologyRule> rules = {always("g", 1, EvidenceKind::transit, {Activation::dashaActivation})};
  EXPECT_TRUE(runCareer(rules, ActivationState({{ReportDomain::job, a}}), *context).hits.empty());
}

TEST(RuleEngine, GatedRulesDoNotSeeEachOthersHits) {
  const auto context = contextOf(kChart);
  // The first gated rule would lift the promise above 40, but the interim
  // board is scored before any gated rule runs.
  const std::vector<AstrologyRule> rules = {
      always("lift", 20, EvidenceKind::mahadasha, {Activation::dashaActivation}),
      always("timed", 2, EvidenceKind::mahadasha, {Activation::natalPromise}),
      always("base", -3),
  };
  // Base alone gives 40, so "timed" is refused. Had the +20 of "lift" been counted first, the
  // promise would have passed.
  const auto run = runCareer(rules, activeBy(true, false), *context);
  EXPECT_EQ(idsOf(run.hits), (std::vector<std::string>{"base", "lift"}));
  // Ungated hits come first on the final board.
  EXPECT_EQ(run.board.of(axis("career_strength")).contributing, (std::vector<std::string>{"base", "lift"}));
}

TEST(RuleEngine, RulesOnAMissingChartAreSkippedUnasked) {
  const auto context = contextOf(kChart);
  // The next check means something only if this context really has no D30 chart.
  ASSERT_FALSE(context->chart(Varga::d30));
  auto d30 = always("d30_rule", 4);
  d30.varga = Varga::d30;
  // Throwing proves that the predicate was never called; returning no match would look the same as
  // being skipped.
  d30.predicate = [](const AstrologyAnalysisContext&) -> std::optional<RuleMatch> {
    throw std::logic_error("asked a chart that is not there");
  };
  const auto run = runCareer({d30}, ActivationState::empty(), *context);
  EXPECT_TRUE(run.hits.empty());
  // A skipped rule leaves its axis without evidence, as if the rule had not been in the list.
  EXPECT_TRUE(run.board.of(axis("career_strength")).isUnevidenced());
  // A predicate's failure on a present chart reaches the caller.
  d30.varga = Varga::d1;
  // Only the division has changed, so the predicate is now called and its exception passes through
  // the run.
  EXPECT_THROW(runCareer({d30}, ActivationState::empty(), *context), std::logic_error);
}

TEST(RuleEngine, PredicatesReadTheContext) {
  const auto context = contextOf(kChart);
  AstrologyRule rule = always("seventh_lord_exalted", 3);
  rule.predicate = [](const AstrologyAnalysisContext& c) -> std::optional<RuleMatch> {
    // Counting seven signs from 9 gives 3, so the lord is Mercury, exalted in sign 6. The house
    // must also reach a strength of 5.
    const auto lord = c.d1().lordOfHouse(7);
    if (!c.d1().isExalted(lord) || houseStrength(c.d1(), 7) < 5) return std::nullopt;
    return RuleMatch{.args = {{"lord", lord}, {"house", "7th"}}, .planets = {lord}, .houses = {7}};
  };
  AstrologyRule never = always("never", 3);
  never.predicate = [](const AstrologyAnalysisContext& c) -> std::optional<RuleMatch> {
    // Saturn stands in sign 10 but is exalted in sign 7, so this rule finds no match.
    if (c.d1().isExalted("Saturn")) return RuleMatch{};
    return std::nullopt;
  };
  const auto run = runCareer({rule, never}, ActivationState::empty(), *context);
  ASSERT_EQ(run.hits.size(), 1u);
  EXPECT_EQ(run.hits[0].match.args, (ReportArgs{{"lord", "Mercury"}, {"house", "7th"}}));
  // The one hit has a weight of +3, which scores 60, against 40 for the -3 in the promise test.
  EXPECT_EQ(run.board.of(axis("career_strength")).value, 60);
}

}  // namespace
}  // namespace report_test
