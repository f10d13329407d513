/*
 * Holds, per life domain, the scored axes, the rules and the timing category in tables that are
 * built on first use and kept until exit. The static rows feed axisTables(), which indexes the
 * axes by domain and by id; ruleSetFor() then joins those tables with the rule catalogues into one
 * DomainRuleSet per domain. The two steps are separate statics, so a catalogue may call axis()
 * while the registry is being filled. A catalogue that called ruleSetFor() at that point would
 * re-enter an initialisation still in progress, which is undefined behaviour.
 */
#include "features/reports/domain_registry.h"

#include <array>
#include <map>
#include <stdexcept>

#include "features/reports/rule_catalogues.h"

namespace tarvano::reports {

namespace {

struct AxisRow {
  std::string_view id;
  ReportDomain domain;
};

// Love and marriage draw on one shared list, each axis tagged with its domain.
constexpr std::array<AxisRow, 10> kLoveMarriageAxes = {{
    {"relationship_potential", ReportDomain::love},
    {"romantic_expression", ReportDomain::love},
    {"emotional_harmony", ReportDomain::love},
    {"commitment_depth", ReportDomain::love},
    {"marriage_potential", ReportDomain::marriage},
    {"marriage_stability", ReportDomain::marriage},
    {"spouse_support", ReportDomain::marriage},
    {"love_marriage_tendency", ReportDomain::marriage},
    {"arranged_marriage_tendency", ReportDomain::marriage},
    {"relationship_opportunity", ReportDomain::love},
}};

// The views point at string literals, so a row owns no text. List order matters: the first id
// becomes the domain's primary axis.
struct DomainRow {
  ReportDomain domain;
  std::string_view timingCategory;
  std::vector<std::string_view> axes;  // empty: from the shared love and marriage list
};

const std::vector<DomainRow>& domainRows() {
  static const std::vector<DomainRow> rows = {
      {ReportDomain::career,
       "career_growth",
       {"career_strength", "career_stability", "career_growth", "professional_income", "leadership",
        "specialist_depth", "entrepreneurship", "employment_fit", "foreign_career", "recognition", "network_support",
        "career_opportunity"}},
      {ReportDomain::job,
       "job_change",
       {"employment_strength", "job_stability", "job_change", "promotion_potential", "salary_growth",
        "senior_relations", "colleague_relations", "workplace_recognition", "foreign_employment",
        "government_service"}},
      {ReportDomain::love, "marriage", {}},
      {ReportDomain::marriage, "marriage", {}},
      {ReportDomain::health,
       "wellness",
       {"vitality", "constitution", "mental_wellbeing", "energy_levels", "recovery_capacity", "sensitivity",
        "stress_tendency"}},
      {ReportDomain::property,
       "property",
       {"property_potential", "home_comfort", "ownership_potential", "property_wealth", "inheritance_potential",
        "vehicle_comfort", "foreign_property", "relocation_tendency", "property_dispute", "property_opportunity"}},
      {ReportDomain::wealth,
       "wealth",
       {"wealth_potential", "income_potential", "wealth_accumulation", "savings_potential", "multiple_income",
        "sudden_gains", "inheritance_wealth", "financial_stability", "expenditure_pressure",
        "financial_opportunity"}},
      {ReportDomain::business,
       "business",
       {"entrepreneurship_potential", "risk_tolerance", "independence", "commercial_thinking", "persistence",
        "expansion_potential", "partnership_potential", "solo_potential", "foreign_business", "business_wealth",
        "business_risk", "business_opportunity"}},
      {ReportDomain::trading,
       "trading",
       {"speculation_potential", "risk_appetite", "decision_making", "emotional_discipline", "analytical_ability",
        "patience_discipline", "speculative_gain", "speculative_loss", "short_term_orientation",
        "long_term_orientation", "trading_opportunity"}},
      {ReportDomain::foreign,
       "relocation",
       {"foreign_connection", "foreign_travel", "long_term_residence", "permanent_settlement", "career_abroad",
        "business_abroad", "education_abroad", "marriage_abroad", "property_abroad", "adaptability",
        "foreign_stability", "repeated_relocation", "return_to_homeland", "away_from_birthplace",
        "relocation_opportunity"}},
      {ReportDomain::education,
       "education",
       {"learning_ability", "academic_strength", "concentration", "memory", "communication", "higher_education",
        "research_potential", "technical_aptitude", "creative_aptitude", "foreign_education", "competitive_exams",
        "education_obstacles", "study_opportunity"}},
  };
  return rows;
}

const DomainRow& rowOf(ReportDomain domain) {
  for (const auto& row : domainRows()) {
    if (row.domain == domain) return row;
  }
  throw std::logic_error("No registry row for domain " + std::string(valueName(domain)));
}

struct AxisTables {
  std::map<ReportDomain, std::vector<ReportAxis>> byDomain;
  std::map<std::string, ReportAxis, std::less<>> byId;
  std::map<ReportDomain, std::string> timing;
};

const AxisTables& axisTables() {
  static const AxisTables tables = [] {
    AxisTables t;
    for (const auto& row : domainRows()) {
      auto& list = t.byDomain[row.domain];
      // Love and marriage have empty rows and pick their axes from the shared table, in table
      // order. Love gets five, from relationship_potential to relationship_opportunity; marriage
      // gets five, starting with marriage_potential.
      if (row.axes.empty()) {
        for (const auto& shared : kLoveMarriageAxes) {
          if (shared.domain == row.domain) list.push_back(ReportAxis{std::string(shared.id), row.domain});
        }
      } else {
        for (auto id : row.axes) list.push_back(ReportAxis{std::string(id), row.domain});
      }
      // emplace keeps the entry already present, so an id repeated in a later domain would still
      // resolve to the earlier one. Ids must therefore differ across domains, as entrepreneurship
      // (career) and entrepreneurship_potential (business) do.
      for (const auto& a : list) t.byId.emplace(a.id, a);
      t.timing[row.domain] = std::string(row.timingCategory);
    }
    return t;
  }();
  return tables;
}

// Love and marriage share one catalogue, split by each rule's own domain field; the other
// catalogues are taken whole, with no filter. Returning by value gives each DomainRuleSet its own
// copies of the rules.
std::vector<AstrologyRule> catalogueOf(ReportDomain domain) {
  switch (domain) {
    case ReportDomain::career: return kCareerRules();
    case ReportDomain::job: return kJobRules();
    case ReportDomain::love:
    case ReportDomain::marriage: return _only(kLoveRules(), domain);
    case ReportDomain::health: return kHealthRules();
    case ReportDomain::property: return kPropertyRules();
    case ReportDomain::wealth: return kWealthRules();
    case ReportDomain::business: return kBusinessRules();
    case ReportDomain::trading: return kTradingRules();
    case ReportDomain::foreign: return kForeignRules();
    case ReportDomain::education: return kEducationRules();
  }
  // A domain value without a case above gets an empty rule list, not an error.
  return {};
}

}  // namespace

// at() throws std::out_of_range for a domain without a row.
const std::vector<ReportAxis>& _axesOf(ReportDomain domain) { return axisTables().byDomain.at(domain); }

// front() needs a non-empty list, so a domain with an empty row must have at least one entry
// tagged for it in kLoveMarriageAxes.
const ReportAxis& primaryAxisOf(ReportDomain domain) { return _axesOf(domain).front(); }

const std::string& timingCategoryOf(ReportDomain domain) { return axisTables().timing.at(domain); }

const ReportAxis& axis(std::string_view id) {
  const auto& byId = axisTables().byId;
  // The map's std::less<> comparator allows this lookup by string_view without building a
  // std::string.
  const auto it = byId.find(id);
  if (it == byId.end()) throw std::invalid_argument("Unknown report axis \"" + std::string(id) + "\"");
  return it->second;
}

std::vector<AstrologyRule> _only(const std::vector<AstrologyRule>& rules, ReportDomain domain) {
  std::vector<AstrologyRule> kept;
  for (const auto& rule : rules) {
    if (rule.domain == domain) kept.push_back(rule);
  }
  return kept;
}

// The first call fills the registry for all of kReportDomains, whichever domain is asked for, so
// an exception from one catalogue also fails requests for the others. A static whose initialiser
// throws stays uninitialised, and the next call tries again.
const DomainRuleSet& ruleSetFor(ReportDomain domain) {
  static const std::map<ReportDomain, DomainRuleSet> registry = [] {
    std::map<ReportDomain, DomainRuleSet> sets;
    for (auto d : kReportDomains) {
      sets.emplace(d, DomainRuleSet{_axesOf(d), primaryAxisOf(d), catalogueOf(d), timingCategoryOf(d)});
    }
    return sets;
  }();
  return registry.at(domain);
}

}  // namespace tarvano::reports
