#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "features/reports/report_vocabulary.h"

// The rule record the domain catalogues are built from. A catalogue entry
// reads, with designated initialisers:
//
//   AstrologyRule{.id = "career_tenth_lord_kendra",
//                 .domain = ReportDomain::career,
//                 .category = "career_nature",
//                 .evidence = EvidenceKind::natalConfiguration,
//                 .varga = Varga::d1,
//                 .weights = {{axis("career_strength"), 3}, {axis("career_stability"), 2}},
//                 .predicate = [](const AstrologyAnalysisContext& c) -> std::optional<RuleMatch> {
//                   const auto lord = c.d1().lordOfHouse(10);
//                   if (!c.d1().inKendra(lord)) return std::nullopt;
//                   return RuleMatch{.args = {{"lord", lord}}, .planets = {lord}, .houses = {10}};
//                 },
//                 .variants = 2}
namespace tarvano::reports {

class AstrologyAnalysisContext;

// What a predicate returns when its rule applies. Only args reach the report.
struct RuleMatch {
  ReportArgs args{};
  std::vector<std::string> planets{};
  std::vector<int> houses{};
  double weight = 1.0;
};

using RulePredicate = std::function<std::optional<RuleMatch>(const AstrologyAnalysisContext&)>;

struct AstrologyRule {
  // Snake case, unique over the catalogues; names the rule in stored reports
  // and in its text keys.
  std::string id;
  ReportDomain domain = ReportDomain::career;
  // The section whose paragraphs the hit produces.
  std::string category;
  EvidenceKind evidence = EvidenceKind::natalConfiguration;
  // The chart the rule needs; a rule on a chart the context lacks is skipped.
  Varga varga = Varga::d1;
  // Signed weights on axes of the rule's domain; empty for a text-only rule.
  std::map<ReportAxis, int> weights{};
  // How much one hit counts towards the evidence layer.
  double layerWeight = 1.0;
  // Empty for an unconditional rule.
  std::set<Activation> gates{};
  RulePredicate predicate{};
  // Text variants; below 1 counts as 1.
  int variants = 1;

  // "report_rule_" + id + "_v" + variant.
  std::string interpretationKey(int variant) const;
  // The weight for the axis, 0 when the rule has none.
  int weightFor(const ReportAxis& axis) const;
};

// A rule that matched. The rule is borrowed: catalogues live for the process,
// a test catalogue must outlive the results it produced.
struct RuleHit {
  const AstrologyRule* rule = nullptr;
  RuleMatch match{};

  int rawEffect(const ReportAxis& axis) const { return rule->weightFor(axis); }
};

}  // namespace tarvano::reports
