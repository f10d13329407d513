/*
 * Supplies the fixed layout of ten report kinds: which sections appear and in what order, which
 * axes a section shows and which axes form the summary. The tables are nested braced lists;
 * sectionsOf turns their rows into SectionPlan objects and axesNamed turns axis ids into
 * ReportAxis values, both keeping the written order. The table functions read no member state and
 * build a new vector per call. Career also adds a section computed from the build context. Ids are
 * plain strings, so the compiler does not notice one that is misspelt or differs from the string a
 * rule row uses.
 */
#include "features/reports/domains/domain_report_engines.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "features/reports/domains/career_fields.h"

// The section lists and summary axes of each report kind. Section ids are
// also the categories the catalogue rows name, and both are stored in
// reports: they stay exactly as written here.
namespace tarvano::reports {

namespace {

// One written row of a section table. Both members only refer to storage held elsewhere: id views
// a literal, and axes points at a temporary array that lasts no longer than the call it is written
// in. A row must therefore not be kept; sectionsOf takes out what it needs before returning.
struct SectionRow {
  std::string_view id;
  // May be empty: the row for career_skills becomes a plan with an empty axis vector.
  std::initializer_list<std::string_view> axes;
};

// Passes the ids to axis one by one, in the order given. Nothing is sorted or deduplicated, and an
// empty list gives an empty vector.
std::vector<ReportAxis> axesNamed(std::initializer_list<std::string_view> ids) {
  std::vector<ReportAxis> list;
  for (auto id : ids) list.push_back(axis(id));
  return list;
}

// Turns borrowed rows into plans that own their data. The row career_leadership, for example,
// becomes a plan with that id and two axes, leadership before specialist_depth.
std::vector<SectionPlan> sectionsOf(std::initializer_list<SectionRow> rows) {
  std::vector<SectionPlan> plans;
  // The explicit std::string makes the copy that outlives the row; a string_view does not convert
  // to std::string by itself.
  for (const auto& row : rows) plans.push_back(SectionPlan{std::string(row.id), axesNamed(row.axes)});
  return plans;
}

}  // namespace

// Section ids and axis ids are different strings even where they look alike:
// career_stability_analysis is the section, career_stability the axis it shows. Swapping one for
// the other still compiles.
std::vector<SectionPlan> CareerReportEngine::sections() const {
  return sectionsOf({
      {"career_personality", {}},
      {"career_skills", {}},
      {"career_leadership", {"leadership", "specialist_depth"}},
      {"career_strengths", {}},
      {"career_challenges", {}},
      {"career_tenth_house", {}},
      {"career_tenth_lord", {}},
      {"career_planets", {}},
      {"career_dashamsha", {}},
      {"career_growth_potential", {"career_growth", "career_opportunity"}},
      {"career_employment_vs_business", {"employment_fit", "entrepreneurship"}},
      {"career_foreign", {"foreign_career"}},
      {"career_stability_analysis", {"career_stability"}},
      {"career_recognition", {"recognition", "network_support"}},
      {"career_cautions", {}},
  });
}

// career_strength is listed here but under no section above, while the other six axes also appear
// in a section. It is one letter away from the section id career_strengths.
std::vector<ReportAxis> CareerReportEngine::summaryAxes() const {
  return axesNamed({"career_strength", "career_growth", "career_stability", "leadership", "entrepreneurship",
                    "foreign_career", "recognition"});
}

// Adds at most one section, built from the ranking that rankCareerFields derives from the build
// context. It is separate from sections(), whose list is the same for every chart.
std::vector<ReportSection> CareerReportEngine::extraSections(const ReportBuild& build) const {
  auto ranking = rankCareerFields(build.context);
  // An empty ranking yields no section at all, so the intro paragraph never stands without a list
  // under it.
  if (ranking.empty()) return {};
  ReportSection fields{"career_suitable_fields", {ReportParagraph{"report_section_career_fields_intro"}}};
  // ranking is moved from here, so the empty test has to come before this line.
  fields.rankings = std::move(ranking);
  // The braces build the vector from an initializer_list, whose elements are const and get copied.
  // ReportSection must stay copyable for this to compile, despite the move.
  return {std::move(fields)};
}

// Most axes here sit alone in their section; love_marriage_route and love_stability show two each,
// the first setting the love and arranged tendencies side by side.
std::vector<SectionPlan> LoveReportEngine::sections() const {
  return sectionsOf({
      {"love_relationship_nature", {}},
      {"love_emotional_style", {"emotional_harmony"}},
      {"love_romantic_strengths", {"romantic_expression"}},
      {"love_challenges", {}},
      {"love_fifth_house", {}},
      {"love_seventh_house", {}},
      {"love_venus", {}},
      {"love_marriage_potential", {"marriage_potential"}},
      {"love_navamsha", {}},
      {"love_spouse", {"spouse_support"}},
      {"love_marriage_route", {"love_marriage_tendency", "arranged_marriage_tendency"}},
      {"love_manglik", {}},
      {"love_stability", {"marriage_stability", "commitment_depth"}},
      {"love_advice", {}},
  });
}

// relationship_potential appears in the summary but in no section; the other four are repeated
// from the sections above.
std::vector<ReportAxis> LoveReportEngine::summaryAxes() const {
  return axesNamed({"relationship_potential", "marriage_potential", "marriage_stability", "emotional_harmony",
                    "spouse_support"});
}

// The first ten sections show exactly one axis each and the last three show none.
std::vector<SectionPlan> JobReportEngine::sections() const {
  return sectionsOf({
      {"job_current_strength", {"employment_strength"}},
      {"job_stability_analysis", {"job_stability"}},
      {"job_seniors", {"senior_relations"}},
      {"job_colleagues", {"colleague_relations"}},
      {"job_recognition", {"workplace_recognition"}},
      {"job_salary", {"salary_growth"}},
      {"job_promotion", {"promotion_potential"}},
      {"job_change_analysis", {"job_change"}},
      {"job_foreign", {"foreign_employment"}},
      {"job_sector", {"government_service"}},
      {"job_dashamsha", {}},
      {"job_workplace_challenges", {}},
      {"job_recommended_actions", {}},
  });
}

// The summary has its own order: promotion_potential comes before salary_growth here, while the
// salary section precedes the promotion section.
std::vector<ReportAxis> JobReportEngine::summaryAxes() const {
  return axesNamed({"employment_strength", "job_stability", "promotion_potential", "salary_growth", "job_change"});
}

// Nine of the fifteen sections show an axis. The last row pairs the plural section id
// property_disputes with the singular axis property_dispute.
std::vector<SectionPlan> PropertyReportEngine::sections() const {
  return sectionsOf({
      {"property_overview", {"property_potential"}},
      {"property_home_comfort", {"home_comfort"}},
      {"property_fourth_house", {}},
      {"property_fourth_lord", {}},
      {"property_ownership", {"ownership_potential"}},
      {"property_wealth_analysis", {"property_wealth"}},
      {"property_buying_building", {}},
      {"property_through_family", {}},
      {"property_inheritance", {"inheritance_potential"}},
      {"property_vehicle", {"vehicle_comfort"}},
      {"property_foreign", {"foreign_property"}},
      {"property_relocation", {"relocation_tendency"}},
      {"property_chaturthamsha", {}},
      {"property_challenges", {}},
      {"property_disputes", {"property_dispute"}},
  });
}

// Takes five of the nine section axes; vehicle_comfort, foreign_property, relocation_tendency and
// property_dispute stay in their sections.
std::vector<ReportAxis> PropertyReportEngine::summaryAxes() const {
  return axesNamed({"property_potential", "ownership_potential", "home_comfort", "property_wealth",
                    "inheritance_potential"});
}

// Section and axis ids seldom match here: health_attention_areas shows sensitivity, and
// health_moon_wellbeing shows mental_wellbeing.
std::vector<SectionPlan> HealthReportEngine::sections() const {
  return sectionsOf({
      {"health_overview", {"vitality"}},
      {"health_constitution", {"constitution"}},
      {"health_lagna", {}},
      {"health_sun_vitality", {}},
      {"health_moon_wellbeing", {"mental_wellbeing"}},
      {"health_attention_areas", {"sensitivity"}},
      {"health_stress", {"stress_tendency"}},
      {"health_energy", {"energy_levels"}},
      {"health_recovery", {"recovery_capacity"}},
      {"health_lifestyle", {}},
      {"health_trimshamsha", {}},
      {"health_suggestions", {}},
  });
}

// sensitivity and stress_tendency are shown in sections but left out of the summary.
std::vector<ReportAxis> HealthReportEngine::summaryAxes() const {
  return axesNamed({"vitality", "constitution", "mental_wellbeing", "energy_levels", "recovery_capacity"});
}

// wealth_challenges shows expenditure_pressure, and wealth_long_term shows financial_opportunity,
// so the section id does not tell which axis belongs to it.
std::vector<SectionPlan> WealthReportEngine::sections() const {
  return sectionsOf({
      {"wealth_potential_analysis", {"wealth_potential"}},
      {"wealth_income", {"income_potential"}},
      {"wealth_accumulation_analysis", {"wealth_accumulation"}},
      {"wealth_savings", {"savings_potential"}},
      {"wealth_income_sources", {}},
      {"wealth_multiple_income", {"multiple_income"}},
      {"wealth_dhana_yogas", {}},
      {"wealth_hora", {}},
      {"wealth_sudden_gains", {"sudden_gains"}},
      {"wealth_inheritance", {"inheritance_wealth"}},
      {"wealth_challenges", {"expenditure_pressure"}},
      {"wealth_long_term", {"financial_opportunity"}},
  });
}

// financial_stability is named here and in no wealth section; the other four also appear above.
std::vector<ReportAxis> WealthReportEngine::summaryAxes() const {
  return axesNamed({"wealth_potential", "income_potential", "wealth_accumulation", "savings_potential",
                    "financial_stability"});
}

// An axis may serve several sections: entrepreneurship_potential is listed in the first two.
// business_risk is both a section id and the axis inside that section.
std::vector<SectionPlan> BusinessReportEngine::sections() const {
  return sectionsOf({
      {"business_entrepreneurship", {"entrepreneurship_potential"}},
      // employment_fit is a career axis: the business report does not score
      // it, so this section shows the business metric alone.
      {"business_job_vs_business", {"entrepreneurship_potential", "employment_fit"}},
      {"business_personality", {"independence", "risk_tolerance", "persistence"}},
      {"business_strengths", {"commercial_thinking"}},
      {"business_challenges", {}},
      {"business_solo_vs_partnership", {"solo_potential", "partnership_potential"}},
      {"business_partnership", {}},
      {"business_expansion", {"expansion_potential"}},
      {"business_foreign", {"foreign_business"}},
      {"business_wealth_analysis", {"business_wealth"}},
      {"business_risk", {"business_risk"}},
      {"business_dashamsha", {}},
      {"business_timing", {"business_opportunity"}},
  });
}

// All five axes also appear in sections, so the summary introduces no axis of its own.
std::vector<ReportAxis> BusinessReportEngine::summaryAxes() const {
  return axesNamed({"entrepreneurship_potential", "commercial_thinking", "risk_tolerance", "partnership_potential",
                    "expansion_potential"});
}

// speculative_loss is listed twice on purpose of layout: beside speculative_gain in
// trading_gain_potential, and alone in trading_loss_risk.
std::vector<SectionPlan> TradingReportEngine::sections() const {
  return sectionsOf({
      {"trading_speculation_potential", {"speculation_potential"}},
      {"trading_risk_appetite", {"risk_appetite"}},
      {"trading_decision_making", {"decision_making"}},
      {"trading_emotional", {"emotional_discipline"}},
      {"trading_analytical", {"analytical_ability"}},
      {"trading_gain_potential", {"speculative_gain", "speculative_loss"}},
      {"trading_loss_risk", {"speculative_loss"}},
      {"trading_time_horizon", {"short_term_orientation", "long_term_orientation"}},
      {"trading_discipline", {"patience_discipline"}},
      {"trading_hora", {}},
      {"trading_strengths", {}},
      {"trading_weaknesses", {}},
      {"trading_timing", {"trading_opportunity"}},
      {"trading_guidance", {}},
  });
}

// Of the gain and loss pair only speculative_loss is carried into the summary.
std::vector<ReportAxis> TradingReportEngine::summaryAxes() const {
  return axesNamed({"speculation_potential", "risk_appetite", "emotional_discipline", "analytical_ability",
                    "speculative_loss"});
}

// The rows in kForeignRules name these ids as their sections, and each of the eighteen is used by
// at least one row. Renaming an id here means renaming it there as well. foreign_reason shows no
// axis, although its row gives weight to axes that other sections show.
std::vector<SectionPlan> ForeignReportEngine::sections() const {
  return sectionsOf({
      {"foreign_connection_strength", {"foreign_connection"}},
      {"foreign_travel_analysis", {"foreign_travel"}},
      {"foreign_residence", {"long_term_residence"}},
      {"foreign_settlement_analysis", {"permanent_settlement"}},
      {"foreign_reason", {}},
      {"foreign_career_abroad", {"career_abroad"}},
      {"foreign_business_abroad", {"business_abroad"}},
      {"foreign_education_abroad", {"education_abroad"}},
      {"foreign_marriage_abroad", {"marriage_abroad"}},
      {"foreign_property_abroad", {"property_abroad"}},
      {"foreign_away_from_birthplace", {"away_from_birthplace"}},
      {"foreign_adaptability", {"adaptability"}},
      {"foreign_stability_analysis", {"foreign_stability"}},
      {"foreign_repeated_relocation", {"repeated_relocation"}},
      {"foreign_return", {"return_to_homeland"}},
      {"foreign_d4", {}},
      {"foreign_d9", {}},
      {"foreign_timing", {"relocation_opportunity"}},
  });
}

// The five axes come from the sections on connection, travel, residence, settlement and stability;
// the reasons for going are not summarised.
std::vector<ReportAxis> ForeignReportEngine::summaryAxes() const {
  return axesNamed({"foreign_connection", "foreign_travel", "long_term_residence", "permanent_settlement",
                    "foreign_stability"});
}

// These ids are the section strings used by kEducationRules. education_obstacles serves both as a
// section id and as the axis shown in it, so a rename has to tell the two uses apart.
std::vector<SectionPlan> EducationReportEngine::sections() const {
  return sectionsOf({
      {"education_learning_ability", {"learning_ability"}},
      {"education_learning_style", {}},
      {"education_academic_strength", {"academic_strength"}},
      {"education_concentration", {"concentration"}},
      {"education_memory", {"memory"}},
      {"education_communication", {"communication"}},
      {"education_higher", {"higher_education"}},
      {"education_research", {"research_potential"}},
      {"education_technical", {"technical_aptitude"}},
      {"education_creative", {"creative_aptitude"}},
      {"education_foreign", {"foreign_education"}},
      {"education_competitive", {"competitive_exams"}},
      {"education_obstacles", {"education_obstacles"}},
      {"education_d24", {}},
      {"education_timing", {"study_opportunity"}},
  });
}

// communication comes last here although its section stands sixth, since the summary order is
// independent of the section order.
std::vector<ReportAxis> EducationReportEngine::summaryAxes() const {
  return axesNamed({"learning_ability", "academic_strength", "concentration", "higher_education", "communication"});
}

}  // namespace tarvano::reports
