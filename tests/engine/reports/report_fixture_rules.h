#pragma once

// Small rule catalogues for the report engine tests, served to the domain
// analyser in place of the registry's catalogues.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "features/reports/domain_registry.h"
#include "features/reports/report_engine.h"

namespace report_test {

using namespace tarvano::reports;

// A rule of `domain` that always matches, with the given weights.
inline AstrologyRule ruleOf(std::string id, ReportDomain domain, std::string category,
                            std::map<ReportAxis, int> weights, EvidenceKind kind = EvidenceKind::natalConfiguration,
                            std::set<Activation> gates = {}, int variants = 2) {
  return AstrologyRule{.id = std::move(id),
                       .domain = domain,
                       .category = std::move(category),
                       .evidence = kind,
                       .weights = std::move(weights),
                       .gates = std::move(gates),
                       .predicate = [](const AstrologyAnalysisContext&) -> std::optional<RuleMatch> {
                         return RuleMatch{.args = {{"house", "10th"}}};
                       },
                       .variants = variants};
}

// Per domain the registry's axes and timing category with the given rules;
// domains without rules get none.
class TestCatalogue {
 public:
  explicit TestCatalogue(std::map<ReportDomain, std::vector<AstrologyRule>> rules) {
    for (auto d : kReportDomains) {
      sets_.emplace(d, DomainRuleSet{_axesOf(d), primaryAxisOf(d), rules[d], timingCategoryOf(d)});
    }
  }
  TestCatalogue(const TestCatalogue&) = delete;

  DomainAnalyzer analyzer() const {
    return DomainAnalyzer([this](ReportDomain d) -> const DomainRuleSet& { return sets_.at(d); });
  }

 private:
  std::map<ReportDomain, DomainRuleSet> sets_;
};

}  // namespace report_test
