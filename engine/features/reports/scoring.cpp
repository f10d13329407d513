/*
 * Converts rule hits into one score per axis and keeps the scores on a board. Each hit's raw
 * effect on an axis is multiplied by the weight of its evidence kind and added to support or
 * against; their difference is squeezed into 0..100. Layer weights are summed separately and
 * decide only the confidence, so strength and confidence can diverge.
 */
#include "features/reports/scoring.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace tarvano::reports {

double RuleWeights::of(EvidenceKind kind) const {
  const auto it = byKind.find(kind);
  return it == byKind.end() ? 1.0 : it->second;
}

const RuleWeights& RuleWeights::standard() {
  static const RuleWeights weights{{
      {EvidenceKind::natalConfiguration, 1.0},
      {EvidenceKind::planetDignity, 1.0},
      {EvidenceKind::divisionalConfirmation, 1.0},
      {EvidenceKind::yoga, 0.8},
      {EvidenceKind::mahadasha, 1.2},
      {EvidenceKind::antardasha, 1.2},
      {EvidenceKind::transit, 0.7},
      {EvidenceKind::minorAspect, 0.4},
  }};
  return weights;
}

PredictionStrength strengthOf(int value) {
  if (value <= 20) return PredictionStrength::veryWeak;
  if (value <= 40) return PredictionStrength::weak;
  if (value <= 60) return PredictionStrength::moderate;
  if (value <= 80) return PredictionStrength::strong;
  return PredictionStrength::veryStrong;
}

std::string AxisScore::toString() const {
  return "AxisScore(" + axis.id + ": " + std::to_string(value) + " " + std::string(valueName(strength())) + "/" +
         std::string(valueName(confidence())) + " +" + text::toStringAsFixed(support, 1) + " -" +
         text::toStringAsFixed(against, 1) + ")";
}

void ScoreBoard::put(AxisScore score) {
  for (auto& existing : scores_) {
    if (existing.axis == score.axis) {
      existing = std::move(score);
      return;
    }
  }
  scores_.push_back(std::move(score));
}

// The pointer leads into the board's vector, so a later put may invalidate it.
const AxisScore* ScoreBoard::find(const ReportAxis& axis) const {
  for (const auto& s : scores_) {
    if (s.axis == axis) return &s;
  }
  return nullptr;
}

AxisScore ScoreBoard::of(const ReportAxis& axis) const {
  const AxisScore* s = find(axis);
  return s ? *s : AxisScore::neutral(axis);
}

std::vector<AxisScore> ScoreBoard::evidenced() const {
  std::vector<AxisScore> kept;
  for (const auto& s : scores_) {
    if (!s.isUnevidenced()) kept.push_back(s);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const AxisScore& a, const AxisScore& b) { return a.value > b.value; });
  return kept;
}

// The evidenced list is sorted highest first, so testing its front settles the whole board. A best
// value of 40 gives no promise, 41 does.
std::optional<AxisScore> natalPromiseOf(const ScoreBoard& board) {
  const std::vector<AxisScore> evidenced = board.evidenced();
  if (evidenced.empty() || evidenced.front().value <= kPromiseFloor) return std::nullopt;
  return evidenced.front();
}

AxisScore ScoringEngine::scoreAxis(const std::vector<RuleHit>& hits, const ReportAxis& axis) const {
  AxisScore score{axis};
  std::vector<std::pair<EvidenceLayer, double>> layerSums;  // first-weight order
  for (const auto& hit : hits) {
    const double effect = hit.rawEffect(axis) * weights_->of(hit.rule->evidence);
    // A rule that does not touch this axis, or whose kind weighs nothing, leaves no trace: it is
    // not listed as contributing, and an axis with only such hits stays unevidenced.
    if (effect == 0.0) continue;
    if (effect > 0) {
      score.support += effect;
    } else {
      score.against += -effect;
    }
    score.contributing.push_back(hit.rule->id);
    // Layer weights add up whatever the sign of the effect, so opposing evidence raises confidence
    // as well. Two rules of layerWeight 0.5 in one layer reach the threshold of 1.0 together; one
    // alone does not.
    const EvidenceLayer layer = layerOf(hit.rule->evidence);
    auto it = std::find_if(layerSums.begin(), layerSums.end(), [&](const auto& p) { return p.first == layer; });
    if (it == layerSums.end()) {
      layerSums.emplace_back(layer, hit.rule->layerWeight);
    } else {
      it->second += hit.rule->layerWeight;
    }
  }
  for (const auto& [layer, sum] : layerSums) {
    if (sum >= layerThreshold) score.layers.push_back(layer);
  }
  score.value = bandScore(score.support - score.against);
  return score;
}

ScoreBoard ScoringEngine::score(const std::vector<RuleHit>& hits, const std::vector<ReportAxis>& axes) const {
  ScoreBoard board;
  for (const auto& axis : axes) board.put(scoreAxis(hits, axis));
  return board;
}

// Each further point moves the score less: 3 gives 3 / 15 * 50 + 50 = 60, 12 gives 75, and 36
// gives 87.5, rounded to 88. Negative input mirrors this around 50, so -12 gives 25.
int ScoringEngine::bandScore(double x) {
  if (x == 0.0) return 50;
  const double raw = std::round(x / (std::fabs(x) + saturation) * 50.0 + 50.0);
  return static_cast<int>(std::clamp(raw, 0.0, 100.0));
}

}  // namespace tarvano::reports
