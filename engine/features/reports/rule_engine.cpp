/*
 * Evaluates a rule list against an analysis context in two passes and scores the resulting hits.
 * Ungated rules run first, their hits form an interim board, and that board together with the
 * activation state decides which gated rules run. The final board then covers the hits of both
 * passes.
 */
#include "features/reports/rule_engine.h"

#include "features/reports/analysis_context.h"

namespace tarvano::reports {

namespace {

void evaluate(const AstrologyAnalysisContext& context, const AstrologyRule& rule, std::vector<RuleHit>& hits) {
  // Skipping here lets a predicate count on its divisional chart being present; D1 is not checked.
  if (rule.varga != Varga::d1 && !context.chart(rule.varga)) return;
  if (!rule.predicate) return;
  // The hit keeps the address of the rule, so the rule list must outlive the result.
  if (auto match = rule.predicate(context)) hits.push_back(RuleHit{&rule, std::move(*match)});
}

}  // namespace

std::vector<RuleHit> RuleRunResult::inCategory(const std::string& category) const {
  std::vector<RuleHit> kept;
  for (const auto& hit : hits) {
    if (hit.rule->category == category) kept.push_back(hit);
  }
  return kept;
}

const ScoringEngine& RuleEngine::standardScoring() {
  static const ScoringEngine engine;
  return engine;
}

// Gates combine with AND, and a rule without gates passes.
bool RuleEngine::gatesPass(const AstrologyRule& rule, const ScoreBoard& interim, const ActivationState& activation) {
  const auto& domainActivation = activation.of(rule.domain);
  for (auto gate : rule.gates) {
    switch (gate) {
      case Activation::natalPromise:
        if (!natalPromiseOf(interim)) return false;
        break;
      case Activation::dashaActivation:
        if (!domainActivation.byDasha()) return false;
        break;
      case Activation::transitActivation:
        if (!domainActivation.byTransit()) return false;
        break;
    }
  }
  return true;
}

RuleRunResult RuleEngine::run(const AstrologyAnalysisContext& context, const std::vector<AstrologyRule>& rules,
                              const std::vector<ReportAxis>& axes, const ActivationState& activation,
                              const std::vector<ReportAxis>& interimAxes) const {
  std::vector<RuleHit> hits;
  for (const auto& rule : rules) {
    if (rule.gates.empty()) evaluate(context, rule, hits);
  }
  // Fixed before the second pass, so a gated hit cannot open the gate of a later rule.
  const ScoreBoard interim = scoring_->score(hits, interimAxes);
  for (const auto& rule : rules) {
    if (!rule.gates.empty() && gatesPass(rule, interim, activation)) evaluate(context, rule, hits);
  }
  RuleRunResult result;
  result.board = scoring_->score(hits, axes);
  // Moved only after scoring, which still reads the hits.
  result.hits = std::move(hits);
  return result;
}

}  // namespace tarvano::reports
