#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "features/reports/astrology_rule.h"
#include "features/reports/report_vocabulary.h"

// Rule hits become numbers: per axis a support and an against total of the
// kind-weighted effects, a 0..100 score from their difference, the rules that
// contributed and the evidence layers that carry enough weight.
namespace tarvano::reports {

// The weight of each evidence kind; 1.0 for a kind not in the map.
struct RuleWeights {
  std::map<EvidenceKind, double> byKind;

  double of(EvidenceKind kind) const;
  // natalConfiguration, planetDignity, divisionalConfirmation 1.0; yoga 0.8;
  // mahadasha, antardasha 1.2; transit 0.7; minorAspect 0.4.
  static const RuleWeights& standard();
};

// 0..20 veryWeak, 21..40 weak, 41..60 moderate, 61..80 strong, above veryStrong.
PredictionStrength strengthOf(int value);

struct AxisScore {
  ReportAxis axis;
  int value = 50;
  double support = 0.0;
  double against = 0.0;
  // In the order in which they first received weight.
  std::vector<EvidenceLayer> layers{};
  // Rule ids in hit order.
  std::vector<std::string> contributing{};

  PredictionStrength strength() const { return strengthOf(value); }
  PredictionConfidence confidence() const { return confidenceFrom(layers); }
  bool isUnevidenced() const { return contributing.empty(); }
  // "AxisScore(career_strength: 60 moderate/low +3.0 -0.0)".
  std::string toString() const;

  static AxisScore neutral(const ReportAxis& axis) { return AxisScore{axis}; }
};

// Scores in the order their axes were scored.
class ScoreBoard {
 public:
  ScoreBoard() = default;

  // Replaces an earlier score of the same axis in place.
  void put(AxisScore score);
  // The axis's score, or its neutral score.
  AxisScore of(const ReportAxis& axis) const;
  const AxisScore* find(const ReportAxis& axis) const;
  // The evidenced scores, highest value first; equal values keep board order.
  std::vector<AxisScore> evidenced() const;
  const std::vector<AxisScore>& scores() const { return scores_; }

 private:
  std::vector<AxisScore> scores_;
};

// A domain's natal promise: the board's best evidenced score, kept only when
// it is above 40. Without a promise no gated rule fires and no timing window
// opens.
inline constexpr int kPromiseFloor = 40;
std::optional<AxisScore> natalPromiseOf(const ScoreBoard& board);

class ScoringEngine {
 public:
  static constexpr double saturation = 12.0;
  static constexpr double layerThreshold = 1.0;

  explicit ScoringEngine(const RuleWeights& weights = RuleWeights::standard()) : weights_(&weights) {}

  const RuleWeights& weights() const { return *weights_; }

  // One score per listed axis; an axis listed twice is scored twice, the later
  // replacing the earlier.
  ScoreBoard score(const std::vector<RuleHit>& hits, const std::vector<ReportAxis>& axes) const;
  AxisScore scoreAxis(const std::vector<RuleHit>& hits, const ReportAxis& axis) const;

  // 50 for 0; otherwise round(x / (|x| + 12) * 50 + 50), halves away from
  // zero, clamped to 0..100.
  static int bandScore(double x);

 private:
  const RuleWeights* weights_;
};

}  // namespace tarvano::reports
