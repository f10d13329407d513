/*
 * Pins what each of the ten report kinds is made of and checks that the rule catalogues fit it.
 * One table states the domains, sections, axes, summary, disclaimer and horizon expected of each
 * kind, and the first two tests walk it against the engine that engineFor gives. The last two
 * start from the catalogues instead: their rows must point at sections and domains of the kind
 * they feed, and no two rows may share an id. A new section, axis or row therefore has to agree
 * with both the table and its engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "features/reports/domains/domain_report_engines.h"
#include "features/reports/report_engine.h"

namespace report_test {
namespace {

// A section written as its id, then ":" and its axes joined by ",".
std::vector<std::string> sectionLines(const ReportEngine& engine) {
  std::vector<std::string> lines;
  for (const auto& plan : engine.sections()) {
    // The colon stays when a section has no axes, so career_personality is written
    // "career_personality:" and a section that loses its axes still differs from the table.
    std::string line = plan.id + ":";
    // The comma goes before each axis but the first: leadership and specialist_depth give
    // "career_leadership:leadership,specialist_depth". Axis order is part of the line, so swapping
    // two axes fails the comparison.
    for (std::size_t i = 0; i < plan.axes.size(); ++i) line += (i ? "," : "") + plan.axes[i].id;
    lines.push_back(line);
  }
  return lines;
}

// Reduces axes to their ids in the order given, so the summary can be compared with plain strings;
// the domain of an axis is lost here and is checked by a separate test.
std::vector<std::string> idsOf(const std::vector<ReportAxis>& axes) {
  std::vector<std::string> ids;
  for (const auto& a : axes) ids.push_back(a.id);
  return ids;
}

// What is expected of one report kind. The rows fill it by position, so a new member belongs at
// the end, with a default, unless all the rows are changed too.
struct Definition {
  ReportType type;
  std::vector<ReportDomain> domains;
  std::vector<std::string> sections;
  std::vector<std::string> summary;
  // The key of the disclaimer text, not the text itself; nullopt states that the kind has none.
  std::optional<std::string> disclaimer;
  // The default lets a row leave the horizon out. Foreign settlement is the one row that states
  // it, with three years.
  TimelineHorizon horizon = TimelineHorizon::twelveMonths;
};

// The table is built on the first call and shared by the tests that walk it, which is why it is
// handed out as a const reference. A kind without a row here is not looked at by those tests.
const std::vector<Definition>& definitions() {
  using D = ReportDomain;
  static const std::vector<Definition> all = {
      {ReportType::career,
       {D::career},
       {"career_personality:", "career_skills:", "career_leadership:leadership,specialist_depth", "career_strengths:",
        "career_challenges:", "career_tenth_house:", "career_tenth_lord:", "career_planets:", "career_dashamsha:",
        "career_growth_potential:career_growth,career_opportunity",
        "career_employment_vs_business:employment_fit,entrepreneurship", "career_foreign:foreign_career",
        "career_stability_analysis:career_stability", "career_recognition:recognition,network_support",
        "career_cautions:"},
       {"career_strength", "career_growth", "career_stability", "leadership", "entrepreneurship", "foreign_career",
        "recognition"},
       std::nullopt},
      {ReportType::loveMarriage,
       {D::love, D::marriage},
       {"love_relationship_nature:", "love_emotional_style:emotional_harmony",
        "love_romantic_strengths:romantic_expression", "love_challenges:", "love_fifth_house:",
        "love_seventh_house:", "love_venus:", "love_marriage_potential:marriage_potential", "love_navamsha:",
        "love_spouse:spouse_support", "love_marriage_route:love_marriage_tendency,arranged_marriage_tendency",
        "love_manglik:", "love_stability:marriage_stability,commitment_depth", "love_advice:"},
       {"relationship_potential", "marriage_potential", "marriage_stability", "emotional_harmony", "spouse_support"},
       std::nullopt},
      {ReportType::job,
       {D::job},
       {"job_current_strength:employment_strength", "job_stability_analysis:job_stability",
        "job_seniors:senior_relations", "job_colleagues:colleague_relations",
        "job_recognition:workplace_recognition", "job_salary:salary_growth", "job_promotion:promotion_potential",
        "job_change_analysis:job_change", "job_foreign:foreign_employment", "job_sector:government_service",
        "job_dashamsha:", "job_workplace_challenges:", "job_recommended_actions:"},
       {"employment_strength", "job_stability", "promotion_potential", "salary_growth", "job_change"},
       std::nullopt},
      {ReportType::property,
       {D::property},
       {"property_overview:property_potential", "property_home_comfort:home_comfort", "property_fourth_house:",
        "property_fourth_lord:", "property_ownership:ownership_potential", "property_wealth_analysis:property_wealth",
        "property_buying_building:", "property_through_family:", "property_inheritance:inheritance_potential",
        "property_vehicle:vehicle_comfort", "property_foreign:foreign_property",
        "property_relocation:relocation_tendency", "property_chaturthamsha:", "property_challenges:",
        "property_disputes:property_dispute"},
       {"property_potential", "ownership_potential", "home_comfort", "property_wealth", "inheritance_potential"},
       std::nullopt},
      {ReportType::health,
       {D::health},
       {"health_overview:vitality", "health_constitution:constitution", "health_lagna:", "health_sun_vitality:",
        "health_moon_wellbeing:mental_wellbeing", "health_attention_areas:sensitivity",
        "health_stress:stress_tendency", "health_energy:energy_levels", "health_recovery:recovery_capacity",
        "health_lifestyle:", "health_trimshamsha:", "health_suggestions:"},
       {"vitality", "constitution", "mental_wellbeing", "energy_levels", "recovery_capacity"},
       "report_health_disclaimer"},
      {ReportType::wealth,
       {D::wealth},
       {"wealth_potential_analysis:wealth_potential", "wealth_income:income_potential",
        "wealth_accumulation_analysis:wealth_accumulation", "wealth_savings:savings_potential",
        "wealth_income_sources:", "wealth_multiple_income:multiple_income", "wealth_dhana_yogas:", "wealth_hora:",
        "wealth_sudden_gains:sudden_gains", "wealth_inheritance:inheritance_wealth",
        "wealth_challenges:expenditure_pressure", "wealth_long_term:financial_opportunity"},
       {"wealth_potential", "income_potential", "wealth_accumulation", "savings_potential", "financial_stability"},
       "report_finance_disclaimer"},
      {ReportType::business,
       {D::business},
       {"business_entrepreneurship:entrepreneurship_potential",
        "business_job_vs_business:entrepreneurship_potential,employment_fit",
        "business_personality:independence,risk_tolerance,persistence", "business_strengths:commercial_thinking",
        "business_challenges:", "business_solo_vs_partnership:solo_potential,partnership_potential",
        "business_partnership:", "business_expansion:expansion_potential", "business_foreign:foreign_business",
        "business_wealth_analysis:business_wealth", "business_risk:business_risk", "business_dashamsha:",
        "business_timing:business_opportunity"},
       {"entrepreneurship_potential", "commercial_thinking", "risk_tolerance", "partnership_potential",
        "expansion_potential"},
       std::nullopt},
      {ReportType::trading,
       {D::trading},
       {"trading_speculation_potential:speculation_potential", "trading_risk_appetite:risk_appetite",
        "trading_decision_making:decision_making", "trading_emotional:emotional_discipline",
        "trading_analytical:analytical_ability", "trading_gain_potential:speculative_gain,speculative_loss",
        "trading_loss_risk:speculative_loss", "trading_time_horizon:short_term_orientation,long_term_orientation",
        "trading_discipline:patience_discipline", "trading_hora:", "trading_strengths:", "trading_weaknesses:",
        "trading_timing:trading_opportunity", "trading_guidance:"},
       {"speculation_potential", "risk_appetite", "emotional_discipline", "analytical_ability", "speculative_loss"},
       "report_trading_disclaimer"},
      {ReportType::foreignSettlement,
       {D::foreign},
       {"foreign_connection_strength:foreign_connection", "foreign_travel_analysis:foreign_travel",
        "foreign_residence:long_term_residence", "foreign_settlement_analysis:permanent_settlement",
        "foreign_reason:", "foreign_career_abroad:career_abroad", "foreign_business_abroad:business_abroad",
        "foreign_education_abroad:education_abroad", "foreign_marriage_abroad:marriage_abroad",
        "foreign_property_abroad:property_abroad", "foreign_away_from_birthplace:away_from_birthplace",
        "foreign_adaptability:adaptability", "foreign_stability_analysis:foreign_stability",
        "foreign_repeated_relocation:repeated_relocation", "foreign_return:return_to_homeland", "foreign_d4:",
        "foreign_d9:", "foreign_timing:relocation_opportunity"},
       {"foreign_connection", "foreign_travel", "long_term_residence", "permanent_settlement", "foreign_stability"},
       "report_foreign_disclaimer",
       TimelineHorizon::threeYears},
      {ReportType::education,
       {D::education},
       {"education_learning_ability:learning_ability", "education_learning_style:",
        "education_academic_strength:academic_strength", "education_concentration:concentration",
        "education_memory:memory", "education_communication:communication", "education_higher:higher_education",
        "education_research:research_potential", "education_technical:technical_aptitude",
        "education_creative:creative_aptitude", "education_foreign:foreign_education",
        "education_competitive:competitive_exams", "education_obstacles:education_obstacles", "education_d24:",
        "education_timing:study_opportunity"},
       {"learning_ability", "academic_strength", "concentration", "higher_education", "communication"},
       "report_education_disclaimer"},
  };
  return all;
}

// Compares each engine with its row of the table. After the null check the comparisons are all
// EXPECT, so one run shows every difference of every kind rather than the first.
TEST(DomainDefinitions, SectionsSummaryDisclaimerAndHorizonOfEveryKind) {
  for (const auto& d : definitions()) {
    const ReportEngine* engine = engineFor(d.type);
    // Must come before the engine is used: ASSERT leaves the test on null, where EXPECT would go
    // on to dereference it. The kind is streamed here because the trace is set up on the next
    // line.
    ASSERT_NE(engine, nullptr) << id(d.type);
    SCOPED_TRACE(std::string(id(d.type)));
    EXPECT_EQ(engine->type(), d.type);
    EXPECT_EQ(engine->domains(), d.domains);
    // The same for all ten kinds, so it is written here and not as a column of the table.
    EXPECT_EQ(engine->referenceDomains(), std::vector<ReportDomain>{});
    // Compares order as well as content: the same sections in another sequence fail.
    EXPECT_EQ(sectionLines(*engine), d.sections);
    EXPECT_EQ(idsOf(engine->summaryAxes()), d.summary);
    EXPECT_EQ(engine->disclaimerKey(), d.disclaimer);
    EXPECT_EQ(engine->horizon(), d.horizon);
  }
}

// A section or summary axis of another domain than the kind's own is shown
// only when the kind scores it; the only such entry is business's
// employment_fit, which belongs to career.
TEST(DomainDefinitions, AxesBelongToTheKindsDomainsButOne) {
  for (const auto& d : definitions()) {
    const ReportEngine& engine = *engineFor(d.type);
    const auto scored = engine.axes();
    // A copy, since the section axes are appended to it below. An axis that stands in both the
    // summary and a section is checked twice, which does no harm.
    std::vector<ReportAxis> shown = engine.summaryAxes();
    for (const auto& plan : engine.sections()) shown.insert(shown.end(), plan.axes.begin(), plan.axes.end());
    for (const auto& a : shown) {
      // Own means that the engine itself scores the axis, not merely that the id exists.
      const bool own = std::find(scored.begin(), scored.end(), a) != scored.end();
      // Business shows employment_fit in business_job_vs_business beside
      // entrepreneurship_potential. The career report shows the same axis, but there it is scored
      // by the kind itself and takes the else branch.
      if (d.type == ReportType::business && a.id == "employment_fit") {
        EXPECT_FALSE(own);
        EXPECT_EQ(a.domain, ReportDomain::career);
      } else {
        EXPECT_TRUE(own) << id(d.type) << " " << a.id;
      }
    }
  }
  // The love report covers two domains, love and marriage, and its summary mixes axes of both.
  // These two lines fix one axis on each side, which the loop above cannot tell apart.
  EXPECT_EQ(axis("spouse_support").domain, ReportDomain::marriage);
  EXPECT_EQ(axis("emotional_harmony").domain, ReportDomain::love);
}

// Ties each catalogue row to the report it feeds: its category must be a section id of that
// engine, and its own domain and the domains of its weighted axes must be among the engine's.
TEST(DomainDefinitions, EveryRowNamesASectionOfItsKind) {
  // The love catalogue feeds the love report with rows of two domains.
  const std::map<std::string, ReportType> kinds = {
      {"career", ReportType::career},         {"job", ReportType::job},
      {"love", ReportType::loveMarriage},     {"health", ReportType::health},
      {"property", ReportType::property},     {"wealth", ReportType::wealth},
      {"business", ReportType::business},     {"trading", ReportType::trading},
      {"foreign", ReportType::foreignSettlement}, {"education", ReportType::education}};
  for (const auto& [name, catalogue] : allCatalogues()) {
    // at() throws for a name the map lacks, so a catalogue added to the registry fails this test
    // until its kind is entered above.
    const ReportEngine& engine = *engineFor(kinds.at(name));
    std::vector<std::string> ids;
    for (const auto& plan : engine.sections()) ids.push_back(plan.id);
    const auto domains = engine.domains();
    for (const auto& rule : *catalogue) {
      // The category is matched against section ids exactly. A job row with category "job_salary"
      // passes; one with "salary" would fail.
      EXPECT_NE(std::find(ids.begin(), ids.end(), rule.category), ids.end()) << rule.id << " " << rule.category;
      EXPECT_NE(std::find(domains.begin(), domains.end(), rule.domain), domains.end()) << rule.id;
      // A row needs at least one text; the upper end is left open.
      EXPECT_GE(rule.variants, 1) << rule.id;
      // A weight may not reach outside the kind's domains. A business row weighing employment_fit
      // would fail, because that axis belongs to career and business covers business alone, even
      // though its report shows the axis.
      for (const auto& [a, weight] : rule.weights) {
        EXPECT_NE(std::find(domains.begin(), domains.end(), a.domain), domains.end()) << rule.id << " " << a.id;
      }
    }
  }
}

// One set runs through all ten catalogues, so an id used in career and again in job fails at the
// job row. This is wider than uniqueness within a single catalogue, where such a pair would pass.
TEST(DomainDefinitions, RuleIdsAreUniqueOverAllCatalogues) {
  std::set<std::string> seen;
  for (const auto& [name, catalogue] : allCatalogues()) {
    for (const auto& rule : *catalogue) EXPECT_TRUE(seen.insert(rule.id).second) << rule.id;
  }
}

}  // namespace
}  // namespace report_test
