/*
 * Runs the report engine against small made-up rule sets, and once on a computed chart. A
 * TestCatalogue supplies the rules and their analyzer; generate takes the domain's analysis from
 * it and builds sections, summary and timeline. The analysis stays in the context, so tests that
 * need a new result take a new context. The first tests cover the variant choice and the analysis
 * result on their own, and the last one sends its reports through the store.
 */
#include <gtest/gtest.h>

#include "computed_chart.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/reports/domains/domain_report_engines.h"
#include "features/reports/generated_report_store.h"
#include "features/reports/prediction_timeline.h"
#include "features/reports/report_engine.h"
#include "features/reports/year_report_engine.h"
#include "features/transits/transit_timeline.h"
#include "features/yoga/rules/yoga_rule_support.h"
#include "report_fixture.h"
#include "report_fixture_rules.h"
#include "sandbox.h"
#include "storage/memory_box.h"

namespace report_test {
namespace {

// Sagittarius lagna; a Jupiter mahadasha activates career through the lagna
// lordship.
const yoga_test::Placements kChart{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                                   .jupiter = 4, .venus = 7, .saturn = 9, .rahu = 2};

// Gives a new context at each call, so no analysis carries over. The mahadasha began ten days
// before kNow and lasts 16 years, so the twelve months after kNow lie inside it.
AstrologyAnalysisContextPtr activeContext() {
  auto context = contextOf(kChart);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  return context;
}

// A career report with three sections, as a definition would give it.
class TestCareerEngine final : public ReportEngine {
 public:
  ReportType type() const override { return ReportType::career; }
  std::vector<ReportDomain> domains() const override { return {ReportDomain::career}; }
  // A rule's paragraph lands in the section whose id equals the rule's category. career_timing has
  // no axes, so it appears only when a rule gives it a paragraph. career_unused has an axis that
  // no rule in these tests scores, so it is left out of the reports.
  std::vector<SectionPlan> sections() const override {
    return {{"career_nature", {axis("career_strength")}},
            {"career_unused", {axis("recognition")}},
            {"career_metrics_only", {axis("leadership")}},
            {"career_timing", {}}};
  }
  std::vector<ReportAxis> summaryAxes() const override { return {axis("career_strength"), axis("recognition")}; }
  std::optional<std::string> disclaimerKey() const override { return "report_test_disclaimer"; }
};

std::vector<std::string> sectionIds(const GeneratedReport& report) {
  std::vector<std::string> ids;
  for (const auto& s : report.sections) ids.push_back(s.id);
  return ids;
}

// Points into the report given, so the report must outlive the pointer; an absent section gives
// nullptr, which the gate test relies on.
const ReportSection* sectionOf(const GeneratedReport& report, const std::string& id) {
  for (const auto& s : report.sections) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

TEST(TemplateSelector, Fnv1aOverTheLowByteOfEachUnit) {
  EXPECT_EQ(TemplateSelector::_fnv1a(""), 2166136261u);
  EXPECT_EQ(TemplateSelector::_fnv1a("a"), 0xe40c292cu);  // the published FNV-1a value of "a"
  // The two UTF-8 bytes form one unit, 0x0161, whose low byte 0x61 is the code of "a"; hashing the
  // raw bytes would take two rounds instead of one.
  EXPECT_EQ(TemplateSelector::_fnv1a("\xC5\xA1"), TemplateSelector::_fnv1a("a"));  // U+0161
  TemplateSelector selector("abc");
  EXPECT_EQ(selector.variantFor("career", 2), 2);
  EXPECT_EQ(selector.variantFor("career", 2), 2);
  // A count of zero still yields variant 1, and the choice is recorded.
  EXPECT_EQ(selector.variantFor("anything", 0), 1);
  EXPECT_EQ(selector.choices(), (std::map<std::string, int>{{"anything", 1}, {"career", 2}}));
}

TEST(TemplateSelector, PreviousChoicesWinAndAreClamped) {
  TemplateSelector selector("new-id", {{"kept", 2}, {"shrunk", 5}, {"unused", 2}});
  EXPECT_EQ(selector.variantFor("kept", 2), 2);
  // The stored 5 is above the two variants left, so it is cut to 2, and choices() then holds the
  // 2.
  EXPECT_EQ(selector.variantFor("shrunk", 2), 2);
  EXPECT_EQ(selector.variantFor("kept", 1), 1);
  // A stored choice that is not asked for stays, so it is still there if its paragraph comes back
  // later.
  EXPECT_EQ(selector.choices().at("unused"), 2);
  EXPECT_EQ(selector.choices().at("shrunk"), 2);
}

TEST(DomainAnalysisResult, ContestedAndSortedAgainstHits) {
  // Either side may be the weaker one. At 1.0 against 3.0 the weaker is a third of the stronger
  // and nothing is contested; at 1.2 it is 0.4 of it and the result is. A side at 0 gives no
  // contest.
  const std::vector<std::tuple<double, double, bool>> cases = {
      {3.0, 1.0, false}, {3.0, 1.2, true}, {0, 0, false}, {1.0, 3.0, false}, {1.2, 3.0, true}, {0, 2, false}};
  for (const auto& [support, against, contested] : cases) {
    DomainAnalysisResult r;
    r.primaryAxis = axis("career_strength");
    AxisScore s{r.primaryAxis};
    s.support = support;
    s.against = against;
    r.board.put(s);
    EXPECT_EQ(r.isContested(), contested) << support << "/" << against;
  }
  const auto a = ruleOf("a", ReportDomain::career, "x", {{axis("career_strength"), -1}});
  const auto b = ruleOf("b", ReportDomain::career, "x", {{axis("career_strength"), -3}});
  const auto c = ruleOf("c", ReportDomain::career, "x", {{axis("career_strength"), 2}});
  const auto d = ruleOf("d", ReportDomain::career, "x", {{axis("career_strength"), -3}});
  DomainAnalysisResult r;
  r.primaryAxis = axis("career_strength");
  // The hits hold pointers to the rules above, which therefore have to outlive r.
  r.hits = {{&a, {}}, {&b, {}}, {&c, {}}, {&d, {}}};
  std::vector<std::string> ids;
  for (const auto& h : r._sorted()) ids.push_back(h.rule->id);
  // c supports the axis and is dropped. The rest run from the most negative effect up, and b and
  // d, tied at -3, keep their order among the hits.
  EXPECT_EQ(ids, (std::vector<std::string>{"b", "d", "a"}));
  EXPECT_EQ(r.primary().value, 50);  // absent from the board: neutral
}

TEST(ReportEngine, EngineCatalogue) {
  EXPECT_EQ(engineFor(ReportType::general), nullptr);
  EXPECT_NE(dynamic_cast<const YearReportEngine*>(engineFor(ReportType::nextTwelveMonths)), nullptr);
  for (auto type : kReportTypes) {
    if (type == ReportType::general) continue;
    ASSERT_NE(engineFor(type), nullptr) << id(type);
    EXPECT_EQ(engineFor(type)->type(), type);
  }
  const ReportEngine& love = *engineFor(ReportType::loveMarriage);
  EXPECT_EQ(love._leadDomain(), ReportDomain::love);
  EXPECT_EQ(love.primaryAxis().id, "relationship_potential");
  // The category need not be the lead domain's name: the lead is love, but the timing is filed
  // under marriage.
  EXPECT_EQ(love.timingCategory(), "marriage");
  const auto axes = love.axes();
  ASSERT_EQ(axes.size(), 10u);
  EXPECT_EQ(axes[4].id, "relationship_opportunity");
  EXPECT_EQ(axes[5].id, "marriage_potential");
  EXPECT_EQ(engineFor(ReportType::foreignSettlement)->horizon(), TimelineHorizon::threeYears);
  EXPECT_EQ(engineFor(ReportType::career)->horizon(), TimelineHorizon::twelveMonths);
  EXPECT_EQ(engineFor(ReportType::wealth)->disclaimerKey(), "report_finance_disclaimer");
  EXPECT_EQ(engineFor(ReportType::job)->disclaimerKey(), std::nullopt);
  const YearReportEngine& year = dynamic_cast<const YearReportEngine&>(*engineFor(ReportType::nextTwelveMonths));
  EXPECT_EQ(year._leadDomain(), ReportDomain::love);
  EXPECT_FALSE(year.isDomainReport());
  EXPECT_EQ(year.referenceDomains().size(), 10u);
  EXPECT_EQ(year.referenceDomains().back(), ReportDomain::marriage);
  EXPECT_EQ(year.summaryAxes().size(), 9u);
  EXPECT_EQ(year.summaryAxes()[3].id, "entrepreneurship_potential");
}

TEST(ReportEngine, PromiseOfFortyGatesTimingRulesAndWindowsOut) {
  // Both scores fit 50 + 50x / (12 + |x|): -3 gives 50 - 150 / 15 = 40, and -2.8 gives 50 - 140 /
  // 14.8 = 40.54, rounded to 41.
  const ReportAxis& primary = axis("career_strength");
  // -3 natal gives 40, -7 minor aspect (-2.8) gives 41.
  for (const auto& [base, promise] : std::vector<std::pair<AstrologyRule, int>>{
           {ruleOf("base", ReportDomain::career, "career_nature", {{primary, -3}}), 40},
           {ruleOf("base", ReportDomain::career, "career_nature", {{primary, -7}}, EvidenceKind::minorAspect), 41}}) {
    // timed is listed before base, yet it opens only on the promise base creates, so the ungated
    // rules have to be scored first. Its own +3 must not count towards that promise, or it would
    // help to open its own gate.
    const TestCatalogue catalogue({{ReportDomain::career,
                                    {ruleOf("timed", ReportDomain::career, "career_timing", {{primary, 3}},
                                            EvidenceKind::mahadasha, {Activation::natalPromise, Activation::dashaActivation}),
                                     base}}});
    // Each pass needs its own context: a shared one would hand the first pass's cached analysis to
    // the second.
    const auto context = activeContext();
    const auto report = TestCareerEngine().generate(*context, "rid", std::nullopt, catalogue.analyzer());
    const bool open = promise > 40;
    EXPECT_EQ(sectionOf(report, "career_timing") != nullptr, open) << promise;
    EXPECT_EQ(report.timeline.empty(), !open) << promise;
    // The windows take the promise from the ungated hits alone.
    const auto analysis = context->cachedDomain(ReportDomain::career);
    ASSERT_TRUE(analysis);
    // A closed gate leaves no hit at all, not a hit with a zero score.
    EXPECT_EQ(analysis->hits.size(), open ? 2u : 1u);
  }
}

TEST(ReportEngine, GeneratesOverviewSectionsSummaryAndWindows) {
  // up2 counts towards the primary axis although its category has no section, and its leadership
  // effect feeds career_metrics_only. Against over support is 3 / 8 = 0.375, more than a third,
  // hence mixed; the value is 50 + 250 / 17 = 64.7, rounded to 65.
  const ReportAxis& primary = axis("career_strength");
  // Support 8 against 3: contested, difference 5 gives 65 (strong).
  const TestCatalogue catalogue({{ReportDomain::career,
                                  {ruleOf("up", ReportDomain::career, "career_nature", {{primary, 5}}),
                                   ruleOf("up2", ReportDomain::career, "career_other", {{primary, 3}, {axis("leadership"), 2}}),
                                   ruleOf("down", ReportDomain::career, "career_nature", {{primary, -3}}, EvidenceKind::natalConfiguration, {}, 1)}}});
  auto context = activeContext();
  const auto report = TestCareerEngine().generate(*context, "rid", std::nullopt, catalogue.analyzer());
  // career_unused is absent because recognition has no evidence, and career_timing because no rule
  // here has that category.
  EXPECT_EQ(sectionIds(report), (std::vector<std::string>{"overview", "career_nature", "career_metrics_only"}));
  EXPECT_EQ(report.sections[0].paragraphs, std::vector<ReportParagraph>{ReportParagraph{"report_overview_career_strong_mixed"}});
  const auto& nature = report.sections[1];
  ASSERT_EQ(nature.paragraphs.size(), 2u);
  EXPECT_EQ(nature.paragraphs[0].rule, "up");
  EXPECT_EQ(nature.paragraphs[0].args, (ReportArgs{{"house", "10th"}}));
  // down has one variant, so its key is certain; up's key depends on the report id, so only its
  // rule id is checked.
  EXPECT_EQ(nature.paragraphs[1].key, "report_rule_down_v1");
  EXPECT_EQ(nature.metrics, (std::vector<ReportMetric>{{"report_axis_career_strength", PredictionStrength::strong,
                                                        PredictionConfidence::low}}));
  // A section with metrics and no paragraphs stays.
  EXPECT_TRUE(report.sections[2].paragraphs.empty());
  EXPECT_EQ(report.sections[2].metrics.size(), 1u);
  // Summary: the unevidenced recognition axis gives no metric.
  EXPECT_EQ(report.summary, (std::vector<ReportMetric>{nature.metrics[0]}));
  EXPECT_EQ(report.id, "rid");
  EXPECT_EQ(report.type, ReportType::career);
  EXPECT_EQ(report.kundaliId, "");
  EXPECT_EQ(report.generatedAt, kNow);
  EXPECT_EQ(report.versions, (ReportVersions{"1.0", "1.0", "1.1"}));
  EXPECT_EQ(report.disclaimer, "report_test_disclaimer");
  // Only paragraphs shown choose a variant: up2's category is no section.
  EXPECT_EQ(report.variants.size(), 2u);
  EXPECT_EQ(report.variants.at("down"), 1);
  EXPECT_FALSE(report.variants.contains("up2"));
  // The Jupiter antardasha that opens the mahadasha lasts about two years, so the twelve months
  // form one window. career_strength at 65 beats leadership at 57, which lets the check below
  // recompute the strength from primary() and the activation at the window's midpoint.
  ASSERT_EQ(report.timeline.size(), 1u);
  EXPECT_EQ(report.timeline[0].category, "career_growth");
  EXPECT_EQ(report.omittedWindows, 0);
  // The mixed evidence takes four pressure units off the window.
  EXPECT_EQ(report.timeline[0].strength, PredictionTimelineEngine::_strength(
                                             context->cachedDomain(ReportDomain::career)->primary(),
                                             activationAt(*context, {ReportDomain::career},
                                                          midpointOf(report.timeline[0].start, report.timeline[0].end))
                                                 .of(ReportDomain::career)));
}

TEST(ReportEngine, NoOverviewWithoutPrimaryEvidence) {
  const TestCatalogue catalogue(
      {{ReportDomain::career, {ruleOf("lead", ReportDomain::career, "career_timing", {{axis("leadership"), 2}})}}});
  const auto report = TestCareerEngine().generate(*activeContext(), "rid", std::nullopt, catalogue.analyzer());
  EXPECT_EQ(sectionIds(report), (std::vector<std::string>{"career_metrics_only", "career_timing"}));
  // Neither summary axis, career_strength or recognition, has evidence.
  EXPECT_TRUE(report.summary.empty());
  // The timing windows rest on the best evidenced axis, here leadership,
  // not on the primary axis.
  EXPECT_FALSE(report.timeline.empty());
}

TEST(ReportEngine, RegenerationKeepsTheVariants) {
  // b and c score no axis but still give paragraphs, so three variant choices are there to be
  // kept.
  const TestCatalogue catalogue({{ReportDomain::career,
                                  {ruleOf("a", ReportDomain::career, "career_nature", {{axis("career_strength"), 2}}),
                                   ruleOf("b", ReportDomain::career, "career_nature", {}),
                                   ruleOf("c", ReportDomain::career, "career_nature", {})}}});
  const auto first = TestCareerEngine().generate(*activeContext(), "first", std::nullopt, catalogue.analyzer());
  auto previous = first.variants;
  previous["x"] = 2;
  for (const char* id : {"second", "third", "fourth"}) {
    // The id differs from the first report's, so a choice made afresh could come out differently;
    // the stored map has to win.
    const auto again = TestCareerEngine().generate(*activeContext(), id, previous, catalogue.analyzer());
    EXPECT_EQ(again.sections[1].paragraphs, first.sections[1].paragraphs) << id;
    EXPECT_EQ(again.variants.at("x"), 2);
  }
  // The choices follow the report id when nothing was stored.
  std::set<std::string> keys;
  // Six ids are enough for both variants of rule a to turn up, and the set comparison also rules
  // out a third key. After a change to the hash or the ids, all six could fall on one variant.
  for (const char* id : {"r1", "r2", "r3", "r4", "r5", "r6"}) {
    keys.insert(TestCareerEngine().generate(*activeContext(), id, std::nullopt, catalogue.analyzer())
                    .sections[1].paragraphs[0].key);
  }
  EXPECT_EQ(keys, (std::set<std::string>{"report_rule_a_v1", "report_rule_a_v2"}));
}

TEST(ReportEngine, EachDomainIsAnalysedOncePerContext) {
  int calls = 0;
  AstrologyRule counted = ruleOf("counted", ReportDomain::career, "career_nature", {{axis("career_strength"), 2}});
  // The lambda holds calls by reference, so calls has to outlive the catalogue and its analyzer.
  counted.predicate = [&](const AstrologyAnalysisContext&) -> std::optional<RuleMatch> {
    ++calls;
    return RuleMatch{};
  };
  const TestCatalogue catalogue({{ReportDomain::career, {counted}}});
  const auto analyzer = catalogue.analyzer();
  const auto context = activeContext();
  const auto first = analyzer.analyze(*context, ReportDomain::career);
  TestCareerEngine().generate(*context, "r", std::nullopt, analyzer);
  // analyze ran the rule once, and generate reused its result from the context.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(analyzer.analyze(*context, ReportDomain::career), first);
  // A new context with the same analyzer runs the rule again, so the cache belongs to the context
  // and not to the analyzer.
  analyzer.analyze(*activeContext(), ReportDomain::career);
  EXPECT_EQ(calls, 2);
}

TEST(ReportEngine, RuleFailuresReachTheCaller) {
  AstrologyRule failing = ruleOf("failing", ReportDomain::career, "career_nature", {});
  failing.predicate = [](const AstrologyAnalysisContext&) -> std::optional<RuleMatch> {
    throw std::runtime_error("rule failed");
  };
  const TestCatalogue catalogue({{ReportDomain::career, {failing}}});
  // An exception from a rule leaves generate with its type kept, so a broken rule stops the report
  // instead of just losing its paragraph.
  EXPECT_THROW(TestCareerEngine().generate(*activeContext(), "r", std::nullopt, catalogue.analyzer()),
               std::runtime_error);
}

// Birth data to stored report on a computed chart with its computed transits.
TEST(ReportEngine, RealChartReportIsStoredAndReadBackEqual) {
  auto birth = tarvano::test::delhiBirth();
  birth.dob = "05/01/1990";
  birth.city = "New Delhi";
  const auto kundali = tarvano::test::computeChart(birth);
  ephemeris::SwissEphemeris::setDataPath(tarvano::test::assetsDir() + "/emp");
  ephemeris::SwissEphemeris swiss;
  const auto& d1 = *yoga::YogaChart::fromKundali(*kundali);
  const auto transits = std::make_shared<const transits::TransitTimeline>(
      transits::TransitTimelineCalculator(swiss).compute(kNow, d1.lagnaSign(), d1.signOf("Moon"), 1, 400));
  ASSERT_FALSE(transits->isEmpty());
  // The context's present is the moment the transits were computed from, so dashas and transits
  // are read for the same time.
  const FixedClock clock{kNow};
  const auto context = AstrologyAnalysisContext::build(kundali, transits, {Varga::d9, Varga::d10}, clock);
  ASSERT_TRUE(context);
  // Every career rule set reads the chart: the tenth lord, a kendra lagna
  // lord, a D10 confirmation and a timing rule.
  const ReportAxis& primary = axis("career_strength");
  AstrologyRule tenthLord = ruleOf("tenth_lord", ReportDomain::career, "career_nature", {{primary, 3}});
  tenthLord.predicate = [](const AstrologyAnalysisContext& c) -> std::optional<RuleMatch> {
    const auto lord = c.d1().lordOfHouse(10);
    return RuleMatch{.args = {{"lord", lord}, {"house", yoga::_ordinal(c.d1().houseOf(lord))}}};
  };
  AstrologyRule d10 = ruleOf("d10_lagna", ReportDomain::career, "career_nature", {{primary, 2}},
                             EvidenceKind::divisionalConfirmation);
  // Names the chart the rule needs. The predicate dereferences chart(Varga::d10) unchecked, so it
  // may run only where the D10 was loaded, as the build call above requests.
  d10.varga = Varga::d10;
  d10.predicate = [](const AstrologyAnalysisContext& c) -> std::optional<RuleMatch> {
    return RuleMatch{.args = {{"lord", c.chart(Varga::d10)->lordOfHouse(1)}}};
  };
  AstrologyRule timing = ruleOf("running_maha", ReportDomain::career, "career_timing", {{primary, 2}},
                                EvidenceKind::mahadasha, {Activation::natalPromise});
  // Without a running mahadasha there is no lord to name, so the rule gives no match. Its promise
  // gate is open here: tenth_lord alone gives 50 + 150 / 15 = 60, above 40.
  timing.predicate = [](const AstrologyAnalysisContext& c) -> std::optional<RuleMatch> {
    const auto maha = c.currentMahadasha();
    if (!maha) return std::nullopt;
    return RuleMatch{.args = {{"maha", maha->lord}}};
  };
  const TestCatalogue catalogue({{ReportDomain::career, {tenthLord, d10, timing}}});
  const auto report = TestCareerEngine().generate(*context, "real", std::nullopt, catalogue.analyzer());
  EXPECT_EQ(report.kundaliId, *kundali->id);
  EXPECT_EQ(report.birth.place, "New Delhi");
  ASSERT_NE(sectionOf(report, "career_timing"), nullptr);
  EXPECT_EQ(sectionOf(report, "career_timing")->paragraphs[0].args[0].second, context->currentMahadasha()->lord);
  const auto score = context->cachedDomain(ReportDomain::career)->primary();
  // Each of the three rules adds one layer, and with all three the confidence is strong, where the
  // made-up rules of the overview test gave low.
  EXPECT_EQ(score.layers, (std::vector<EvidenceLayer>{EvidenceLayer::natal, EvidenceLayer::divisional, EvidenceLayer::dasha}));
  EXPECT_EQ(score.confidence(), PredictionConfidence::strong);

  auto box = storage::makeMemoryBox(kGeneratedReportsBoxName, storage::BoxKind::text());
  const GeneratedReportStore store(box);
  store.save(report);
  const auto back = store.find(*kundali->id, ReportType::career);
  ASSERT_TRUE(back);
  // Compares the reports after the trip through the text box, so a compared field lost in writing
  // or reading fails here.
  EXPECT_EQ(*back, report);
  // The year report of the same context, with the shared cache.
  const auto year = engineFor(ReportType::nextTwelveMonths)->generate(*context, "year", std::nullopt, catalogue.analyzer());
  EXPECT_EQ(year.type, ReportType::nextTwelveMonths);
  // The catalogue has rules for career alone, so this section and year_transits must not depend on
  // hits in other domains.
  ASSERT_NE(sectionOf(year, "year_dasha"), nullptr);
  EXPECT_NE(sectionOf(year, "year_transits"), nullptr);
  store.save(year);
  // The chart id is the same as for the career report, so the type has to tell the two apart. An
  // empty result compares unequal to year and fails without being dereferenced.
  EXPECT_EQ(store.find(*kundali->id, ReportType::nextTwelveMonths), year);
}

}  // namespace
}  // namespace report_test
