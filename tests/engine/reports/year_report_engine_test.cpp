/*
 * Checks the year report, which combines the results of several life domains instead of matching
 * rules of its own. Most tests feed hand-made domain results to one section builder at a time:
 * ranking and summary, opportunities, attention, dasha and transits. Two further tests cover the
 * aggregate timeline and a full generate run with a small rule catalogue. The dasha, transit and
 * timeline parts read the context, so a test sets its dashas or transits before calling them.
 * Builders with nothing to say return an empty optional or list.
 */
#include <gtest/gtest.h>

#include <deque>

#include "features/reports/year_report_engine.h"
#include "report_fixture.h"
#include "report_fixture_rules.h"

namespace report_test {
namespace {

// The lagna is sign 9, so houses are counted from there: sign 4 is the 8th house, the value the
// transit test expects.
const yoga_test::Placements kChart{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                                   .jupiter = 4, .venus = 7, .saturn = 9, .rahu = 2};

// Results made by hand: a primary score, the hits against it and whether the
// domain is active.
class Results {
 public:
  // The defaults describe an active, evidenced area with no adverse hits, so a test spells out
  // only what it varies. Score, support, against and hit count are set independently and need not
  // agree with each other.
  DomainAnalysisResultPtr add(ReportDomain domain, int value, int againstHits = 0, bool active = true,
                              double support = 3.0, double against = 0.0, bool evidenced = true) {
    auto r = std::make_shared<DomainAnalysisResult>();
    r->domain = domain;
    r->primaryAxis = primaryAxisOf(domain);
    AxisScore s{r->primaryAxis};
    s.value = value;
    s.support = support;
    s.against = against;
    if (evidenced) {
      s.contributing = {"x"};
      // Natal plus one more layer gives moderate confidence, which the metric and window checks
      // below rely on.
      s.layers = {EvidenceLayer::natal, EvidenceLayer::dasha};
    }
    r->board.put(s);
    const std::string name(valueName(domain));
    // The supporting rule goes in before the adverse ones, so the first hit is the one named with
    // _first, and an opportunity paragraph is expected to cite it.
    rules_.push_back(ruleOf(name + "_first", domain, "c", {{r->primaryAxis, 2}}));
    r->hits.push_back({&rules_.back(), {}});
    for (int i = 0; i < againstHits; ++i) {
      // The adverse hits of one domain share an id but are separate rules and separate hits, so a
      // count by hit sees each of them.
      rules_.push_back(ruleOf(name + "_against", domain, "c", {{r->primaryAxis, -1}}));
      r->hits.push_back({&rules_.back(), {}});
    }
    // A single dasha reason is what marks the domain as active. Without it the area stays dormant,
    // whatever its score.
    if (active) r->activation.dashaReasons.push_back({"report_activation_dasha_karaka", {{"planet", "Sun"}}});
    // The list and the caller share ownership of the result, so a test can also file it in a map
    // of references.
    list.push_back(r);
    return r;
  }

  std::vector<DomainAnalysisResultPtr> list;

 private:
  // Hits keep pointers into this deque, so growth must not move the rules, and this object has to
  // outlive any use of the results it handed out, even those held elsewhere.
  std::deque<AstrologyRule> rules_;
};

// Keeps paragraph order, so comparing the returned keys also checks how a section sorts its
// entries.
std::vector<std::string> keysOf(const ReportSection& s) {
  std::vector<std::string> keys;
  for (const auto& p : s.paragraphs) keys.push_back(p.key);
  return keys;
}

TEST(YearReport, RankingThemeAndSummary) {
  Results r;
  r.add(ReportDomain::love, 55);
  r.add(ReportDomain::career, 72);
  r.add(ReportDomain::job, 72);
  r.add(ReportDomain::wealth, 90, 0, true, 3, 0, false);  // unevidenced
  r.add(ReportDomain::health, 30);
  const auto ranked = YearReportEngine::_ranked(r.list);
  // Five results go in and four come out: wealth has the highest value, 90, but no evidence, so it
  // must not lead the year.
  ASSERT_EQ(ranked.size(), 4u);
  // Career and job tie at 72 and stay in the order they were added.
  EXPECT_EQ(ranked[0]->domain, ReportDomain::career);
  EXPECT_EQ(ranked[1]->domain, ReportDomain::job);
  EXPECT_EQ(ranked[3]->domain, ReportDomain::health);
  EXPECT_EQ(keysOf(*YearReportEngine::_yearAhead(r.list)), std::vector<std::string>{"report_year_theme_career_strong"});
  const auto summary = YearReportEngine::_yearSummary(r.list);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->id, "year_summary");
  ASSERT_EQ(summary->paragraphs.size(), 2u);
  // The argument is itself a key for the area's name, not text ready for display.
  EXPECT_EQ(summary->paragraphs[0].args, (ReportArgs{{"area", "year_area_career"}}));
  EXPECT_EQ(summary->paragraphs[1].key, "report_year_summary_patience");
  EXPECT_EQ(summary->paragraphs[1].args, (ReportArgs{{"area", "year_area_health"}}));
  Results one;
  one.add(ReportDomain::foreign, 50);
  // With a single area there is only the strongest paragraph; the same area is not also named as
  // the one needing patience.
  EXPECT_EQ(keysOf(*YearReportEngine::_yearSummary(one.list)), std::vector<std::string>{"report_year_summary_strongest"});
  Results none;
  none.add(ReportDomain::foreign, 50, 0, true, 3, 0, false);
  // When no area has evidence, both builders give no section at all, rather than one built on
  // neutral scores.
  EXPECT_FALSE(YearReportEngine::_yearAhead(none.list));
  EXPECT_FALSE(YearReportEngine::_yearSummary(none.list));
}

TEST(YearReport, OpportunitiesAreStrongActiveAreas) {
  Results r;
  r.add(ReportDomain::love, 85);
  r.add(ReportDomain::career, 70, 0, false);  // dormant
  r.add(ReportDomain::job, 75);
  r.add(ReportDomain::business, 65, 0, false);  // dormant
  r.add(ReportDomain::wealth, 62);
  r.add(ReportDomain::health, 60);  // moderate
  // An area needs both activity and a value of at least 61, where strong begins. Career at 70
  // fails on activity and health at 60 on strength, which leaves love, job and wealth.
  const auto sections = YearReportEngine::_opportunities(r.list);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0].id, "year_opportunities");
  EXPECT_EQ(keysOf(sections[0]), (std::vector<std::string>{"report_year_opportunity_love", "report_year_opportunity_job",
                                                           "report_year_opportunity_wealth"}));
  EXPECT_EQ(sections[0].paragraphs[0].rule, "love_first");
  ASSERT_EQ(sections[0].metrics.size(), 3u);
  // The metric carries the label key of the domain's primary axis, with strength from the value
  // (85 is veryStrong) and confidence from the two layers.
  EXPECT_EQ(sections[0].metrics[0], (ReportMetric{"report_axis_relationship_potential", PredictionStrength::veryStrong,
                                                  PredictionConfidence::moderate}));
  Results many;
  for (auto d : YearReportEngine::areas()) many.add(d, 90);
  // All these areas qualify with 90, so the section has to cut the list, and it stops at five
  // paragraphs.
  EXPECT_EQ(YearReportEngine::_opportunities(many.list)[0].paragraphs.size(), 5u);
  Results weak;
  weak.add(ReportDomain::love, 40);
  // With no qualifying area the list is empty, so the report gets no heading without content.
  EXPECT_TRUE(YearReportEngine::_opportunities(weak.list).empty());
}

TEST(YearReport, AttentionNeedsTwoAdverseHitsAndAWeakOrContestedScore) {
  Results r;
  r.add(ReportDomain::love, 35, 1);                   // one adverse hit: not listed
  r.add(ReportDomain::career, 70, 2, true, 3, 0.5);   // strong and uncontested: not listed
  // Here against is half of support, 1.5 to 3, which makes a strong score contested; at 0.5 to 3
  // the career score above is not.
  r.add(ReportDomain::job, 70, 2, true, 3, 1.5);      // strong but contested
  r.add(ReportDomain::wealth, 45, 2);                 // moderate
  r.add(ReportDomain::health, 20, 3);
  r.add(ReportDomain::property, 30, 2);
  r.add(ReportDomain::foreign, 33, 2);
  const auto sections = YearReportEngine::_attention(r.list);
  ASSERT_EQ(sections.size(), 1u);
  // The weakest area comes first: 20, 30, 33, then 45. Job at 70 would sort after these and is not
  // among the four listed.
  EXPECT_EQ(keysOf(sections[0]), (std::vector<std::string>{"report_year_attention_health", "report_year_attention_property",
                                                           "report_year_attention_foreign", "report_year_attention_wealth"}));
  // Unlike the opportunities section, this one carries no strength metrics.
  EXPECT_TRUE(sections[0].metrics.empty());
  Results calm;
  calm.add(ReportDomain::love, 35, 1);
  EXPECT_TRUE(YearReportEngine::_attention(calm.list).empty());
}

TEST(YearReport, DashaAndTransitSections) {
  auto context = contextOf(kChart);
  // A context without a dasha timeline or transits is a normal input, and each builder answers it
  // with no section.
  EXPECT_FALSE(YearReportEngine::_currentDasha(*context));
  EXPECT_FALSE(YearReportEngine::_majorTransits(*context));
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  const auto dasha = YearReportEngine::_currentDasha(*context);
  ASSERT_TRUE(dasha);
  EXPECT_EQ(dasha->id, "year_dasha");
  ASSERT_EQ(dasha->paragraphs.size(), 3u);
  // A mahadasha opens with the antardasha of its own lord. Jupiter's lasts 16 * 16 / 120, about
  // 2.1 years, so ten days in, both levels name Jupiter.
  EXPECT_EQ(dasha->paragraphs[1].args, (ReportArgs{{"planet", "Jupiter"}, {"maha", "Jupiter"}}));
  EXPECT_EQ(dasha->paragraphs[2].key, "report_year_dasha_pratyantar");

  const DateTime end = kNow.add(Duration::days(365));
  // The ingresses sit on the edges of the window, which includes both ends. Saturn is one
  // microsecond too early and Ketu one too late, while Rahu exactly at the end still counts, so
  // two paragraphs remain.
  context->transits = transitsOf({{transits::TransitBody::jupiter, 3}},
                                 {ingress(transits::TransitBody::saturn, 1, kNow.subtract(Duration::microseconds(1))),
                                  ingress(transits::TransitBody::jupiter, 4, DateTime::utc(2026, 6, 2, 1)),
                                  ingress(transits::TransitBody::rahu, 10, end),
                                  ingress(transits::TransitBody::ketu, 4, end.add(Duration::microseconds(1)))});
  const auto transits = YearReportEngine::_majorTransits(*context);
  ASSERT_TRUE(transits);
  EXPECT_EQ(transits->id, "year_transits");
  ASSERT_EQ(transits->paragraphs.size(), 2u);
  EXPECT_EQ(transits->paragraphs[0].key, "report_year_transit_ingress");
  EXPECT_EQ(transits->paragraphs[0].args,
            (ReportArgs{{"planet", "Jupiter"}, {"sign", "Cancer"}, {"house", "8th"}, {"month", "June"}}));
  EXPECT_EQ(transits->paragraphs[1].args.front().second, "Rahu");
  // A planet's position without an ingress gives the section nothing to report.
  context->transits = transitsOf({{transits::TransitBody::jupiter, 3}});
  EXPECT_FALSE(YearReportEngine::_majorTransits(*context));
}

TEST(YearReport, AggregateWindowsNameTheMostActiveArea) {
  auto context = contextOf(kChart);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  Results r;
  ReferenceResults references;
  // Marriage has the highest value but is not one of the year's areas, so it must neither win the
  // window nor appear among its supporting entries. That leaves career, with 68, as the expected
  // winner.
  for (const auto& [domain, value] : std::vector<std::pair<ReportDomain, int>>{{ReportDomain::love, 45},
                                                                              {ReportDomain::career, 68},
                                                                              {ReportDomain::job, 55},
                                                                              {ReportDomain::business, 52},
                                                                              {ReportDomain::wealth, 60},
                                                                              {ReportDomain::health, 58},
                                                                              {ReportDomain::marriage, 99}}) {
    references[domain] = r.add(domain, value);
  }
  // Education scores 95 but has no evidence, so it must not outrank career either.
  references[ReportDomain::education] = r.add(ReportDomain::education, 95, 0, true, 3, 0, false);
  const auto windows = YearReportEngine().buildAggregateTimeline(*context, references);
  // The running antardasha lasts beyond the coming year, so a single window covers it. That window
  // is cut to start at kNow, although the period began ten days earlier, and to end 365 days
  // later.
  ASSERT_EQ(windows.size(), 1u);
  const auto& w = windows[0];
  EXPECT_EQ(w.start, kNow);
  EXPECT_EQ(w.end, kNow.add(Duration::days(365)));
  EXPECT_EQ(w.domain, ReportDomain::career);
  EXPECT_EQ(w.category, "year");
  EXPECT_EQ(w.strength, PredictionStrength::strong);
  EXPECT_EQ(w.confidence, PredictionConfidence::moderate);
  // The supporting list is capped at four. It is checked for being non-empty before its first
  // entry is read.
  ASSERT_LE(w.supporting.size(), 4u);
  ASSERT_FALSE(w.supporting.empty());
  EXPECT_EQ(w.supporting[0].args, (ReportArgs{{"area", "year_area_career"}, {"strength", "strong"}}));
  for (const auto& p : w.supporting) EXPECT_NE(p.args[0].second, "year_area_marriage");
  EXPECT_TRUE(w.challenging.empty());
  EXPECT_EQ(w.interpretation,
            (ReportParagraph{"report_year_period_strong", {{"planet", "Jupiter"}, {"area", "year_area_career"}}}));
  // No dasha timeline: no windows.
  EXPECT_TRUE(YearReportEngine().buildAggregateTimeline(*contextOf(kChart), references).empty());
}

TEST(YearReport, GeneratesFromTheReferenceDomains) {
  std::map<ReportDomain, std::vector<AstrologyRule>> rules;
  for (auto d : kReportDomains) {
    const ReportAxis& primary = primaryAxisOf(d);
    const std::string name(valueName(d));
    // Career's weights sum to 5 - 1 - 1 = 3 and those of the other domains to 1 - 1 - 1 = -1, so
    // career has to lead. The two adverse rules per domain are the number the attention section
    // asks for.
    rules[d] = {ruleOf(name + "_promise", d, name + "_section", {{primary, d == ReportDomain::career ? 5 : 1}}),
                ruleOf(name + "_adverse", d, name + "_section", {{primary, -1}}),
                ruleOf(name + "_adverse2", d, name + "_section", {{primary, -1}})};
  }
  const TestCatalogue catalogue(rules);
  auto context = contextOf(kChart);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  const auto report = YearReportEngine().generate(*context, "year", std::nullopt, catalogue.analyzer());
  std::vector<std::string> ids;
  for (const auto& s : report.sections) ids.push_back(s.id);
  // The order of sections is part of the check. No transits are set and the leading area is only
  // moderate, so the transit and opportunity sections are absent.
  EXPECT_EQ(ids, (std::vector<std::string>{"year_ahead", "year_dasha", "year_attention", "year_summary"}));
  // Paragraphs come only from the year sections; every area is scored.
  EXPECT_EQ(report.summary.size(), 9u);
  EXPECT_TRUE(report.variants.empty());
  EXPECT_EQ(report.sections[0].paragraphs[0].key, "report_year_theme_career_moderate");
  ASSERT_EQ(report.timeline.size(), 1u);
  EXPECT_EQ(report.timeline[0].domain, ReportDomain::career);
  // Marriage is not among the year's areas, yet its result is in the context's cache afterwards,
  // so generate also analyses domains it does not rank.
  EXPECT_TRUE(context->cachedDomain(ReportDomain::marriage));
  EXPECT_FALSE(report.disclaimer);
}

}  // namespace
}  // namespace report_test
