#pragma once

#include <string>
#include <vector>

#include "features/reports/activation.h"
#include "features/reports/astrology_rule.h"
#include "features/reports/scoring.h"

// Runs a domain's rules in two passes: the unconditional rules, then the
// rules gated on the natal promise and on dasha and transit activation.
namespace tarvano::reports {

struct RuleRunResult {
  std::vector<RuleHit> hits;
  ScoreBoard board;

  // The hits whose rule's category is the text, in hit order.
  std::vector<RuleHit> inCategory(const std::string& category) const;
};

class RuleEngine {
 public:
  explicit RuleEngine(const ScoringEngine& scoring = standardScoring()) : scoring_(&scoring) {}

  // Ungated rules first, each skipped when its chart is missing; the hits so
  // far scored on the interim axes; then each gated rule whose gates pass
  // against that interim board. A predicate's exception reaches the caller.
  RuleRunResult run(const AstrologyAnalysisContext& context, const std::vector<AstrologyRule>& rules,
                    const std::vector<ReportAxis>& axes, const ActivationState& activation,
                    const std::vector<ReportAxis>& interimAxes) const;

  // Every gate of the rule passes: natalPromise when the best evidenced
  // interim score is above 40, dashaActivation / transitActivation when the
  // rule's domain has dasha / transit reasons.
  static bool gatesPass(const AstrologyRule& rule, const ScoreBoard& interim, const ActivationState& activation);

  static const ScoringEngine& standardScoring();

 private:
  const ScoringEngine* scoring_;
};

}  // namespace tarvano::reports
