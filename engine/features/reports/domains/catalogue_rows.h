#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "features/reports/analysis_context.h"
#include "features/reports/astrology_rule.h"
#include "features/reports/domain_registry.h"

// Small builders the catalogue files write their rows with, so a row reads as
// its table line: id, section, evidence, weights, predicate.
namespace tarvano::reports::rows {

using Match = std::optional<RuleMatch>;
using Context = AstrologyAnalysisContext;
using Weights = std::initializer_list<std::pair<std::string_view, int>>;

// Axis ids are looked up, so a misspelt one fails on first use.
inline std::map<ReportAxis, int> weights(Weights list) {
  std::map<ReportAxis, int> map;
  for (const auto& [id, weight] : list) map.emplace(axis(id), weight);
  return map;
}

inline AstrologyRule row(ReportDomain domain, std::string id, std::string section, EvidenceKind evidence, Weights w,
                         RulePredicate predicate) {
  return AstrologyRule{.id = std::move(id),
                       .domain = domain,
                       .category = std::move(section),
                       .evidence = evidence,
                       .weights = weights(w),
                       .predicate = std::move(predicate)};
}

inline AstrologyRule withVariants(AstrologyRule rule, int variants) {
  rule.variants = variants;
  return rule;
}

inline AstrologyRule gated(AstrologyRule rule, std::set<Activation> gates) {
  rule.gates = std::move(gates);
  return rule;
}

// The current mahadasha lord as "maha", and the antardasha lord as "antar"
// when there is one; none without a running mahadasha.
inline Match currentDasha(const Context& c) {
  const auto maha = c.currentMahadasha();
  if (!maha) return std::nullopt;
  RuleMatch match{.args = {{"maha", maha->lord}}};
  if (const auto antar = c.currentAntardasha()) match.args.emplace_back("antar", antar->lord);
  return match;
}

inline Match always(const Context&) { return RuleMatch{}; }

}  // namespace tarvano::reports::rows
