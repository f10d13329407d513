/*
 * Checks how rule hits become axis scores on a 0 to 100 scale centred on 50. Each scoring test
 * builds hits by hand, passes them to ScoringEngine with the axes to score, and reads the board
 * back by axis or in evidenced order. The engine weighs a hit by its evidence kind, sums support
 * and opposition separately, and squeezes the net effect through bandScore. Layers, strength and
 * confidence are then read from the resulting score. The remaining tests pin the band edges and
 * the weight table on their own.
 */
#include <gtest/gtest.h>

#include <deque>

#include "features/reports/domain_registry.h"
#include "features/reports/scoring.h"

namespace tarvano::reports {
namespace {

// The two axes share a domain and differ only in id, so a weight that leaked from one to the other
// would show up in the tests that score both.
const ReportAxis kAxis{"career_strength", ReportDomain::career};
const ReportAxis kOther{"career_stability", ReportDomain::career};

// Rules live as long as the hits that point at them.
struct Hits {
  // A deque keeps references to its elements valid across push_back. In a vector, a reallocation
  // would leave the rule pointers in earlier hits dangling.
  std::deque<AstrologyRule> rules;
  std::vector<RuleHit> hits;

  Hits& add(const std::string& id, EvidenceKind kind, std::map<ReportAxis, int> weights, double layerWeight = 1.0) {
    rules.push_back(AstrologyRule{.id = id, .evidence = kind, .weights = std::move(weights), .layerWeight = layerWeight});
    // The hit stores the address of the rule just pushed, so the rule must be added first. A
    // copied Hits would still point into the rules of the one it was copied from.
    hits.push_back(RuleHit{&rules.back(), {}});
    return *this;
  }
};

TEST(ScoringEngine, BandScoreSaturatesAroundFifty) {
  // The cases fit 50 + 50 * x / (|x| + 12), rounded to the nearest integer with halves going up.
  // For 4 that is 50 + 50 * 4/16 = 62.5, giving 63. The ends are reached only by rounding:
  // 1188/1200 gives 99.5 and so 100, while 1187/1199 stays just under 99.5 and gives 99.
  const std::vector<std::pair<double, int>> cases = {
      {0, 50},    {12, 75},    {-12, 25},    {4, 63},  {1.4, 55},    {588, 99},
      {1188, 100}, {1187, 99}, {-1188, 1},  {-1189, 0}, {-1e9, 0},   {1e9, 100},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(ScoringEngine::bandScore(x), expected) << x;
}

TEST(ScoringEngine, StrengthBands) {
  // Both edges of each band are listed, because an upper bound belongs to its own band: 20 is
  // still veryWeak and 21 is already weak.
  const std::vector<std::pair<int, PredictionStrength>> cases = {
      {0, PredictionStrength::veryWeak},  {20, PredictionStrength::veryWeak}, {21, PredictionStrength::weak},
      {40, PredictionStrength::weak},     {41, PredictionStrength::moderate}, {60, PredictionStrength::moderate},
      {61, PredictionStrength::strong},   {80, PredictionStrength::strong},   {81, PredictionStrength::veryStrong},
      {100, PredictionStrength::veryStrong},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(strengthOf(value), expected) << value;
}

TEST(ScoringEngine, NoHitsGiveNeutralUnevidencedScores) {
  // A requested axis gets a score even when no hit touches it, so the board has two entries here
  // rather than none.
  const auto board = ScoringEngine().score({}, {kAxis, kOther});
  ASSERT_EQ(board.scores().size(), 2u);
  for (const auto& s : board.scores()) {
    EXPECT_EQ(s.value, 50);
    EXPECT_TRUE(s.layers.empty());
    EXPECT_TRUE(s.isUnevidenced());
    EXPECT_EQ(s.confidence(), PredictionConfidence::low);
  }
  // The evidenced list leaves out neutral placeholders, although scores() still holds them.
  EXPECT_TRUE(board.evidenced().empty());
}

TEST(ScoringEngine, WeightedEffectsByKind) {
  struct Case {
    EvidenceKind kind;
    int weight;
    int value;
    double support;
    double against;
  };
  // Effect is weight times kind weight, and its sign decides between support and against. For the
  // mahadasha row, -2 * 1.2 puts 2.4 in against, and 50 - 50 * 2.4/14.4 = 41.67 rounds to 42. For
  // the yoga row, 5 * 0.8 = 4.0 gives 62.5 and so 63.
  const std::vector<Case> cases = {
      {EvidenceKind::natalConfiguration, 3, 60, 3.0, 0.0},
      {EvidenceKind::transit, 2, 55, 1.4, 0.0},
      {EvidenceKind::mahadasha, -2, 42, 0.0, 2.4},
      {EvidenceKind::minorAspect, -7, 41, 0.0, 2.8},
      {EvidenceKind::yoga, 5, 63, 4.0, 0.0},
  };
  for (const auto& c : cases) {
    Hits h;
    h.add("r", c.kind, {{kAxis, c.weight}});
    const auto s = ScoringEngine().score(h.hits, {kAxis}).of(kAxis);
    EXPECT_EQ(s.value, c.value) << valueName(c.kind);
    EXPECT_NEAR(s.support, c.support, 1e-9);
    EXPECT_NEAR(s.against, c.against, 1e-9);
    EXPECT_EQ(s.contributing, std::vector<std::string>{"r"});
  }
}

TEST(ScoringEngine, OneNatalHitIsModerateWithLowConfidence) {
  Hits h;
  h.add("a", EvidenceKind::natalConfiguration, {{kAxis, 3}});
  const auto s = ScoringEngine().score(h.hits, {kAxis}).of(kAxis);
  EXPECT_EQ(s.layers, std::vector<EvidenceLayer>{EvidenceLayer::natal});
  EXPECT_EQ(s.strength(), PredictionStrength::moderate);
  EXPECT_EQ(s.confidence(), PredictionConfidence::low);
  // The text prints support and against separately with one decimal, and puts strength before
  // confidence.
  EXPECT_EQ(s.toString(), "AxisScore(career_strength: 60 moderate/low +3.0 -0.0)");
}

TEST(ScoringEngine, OpposedHitsCancelButStayEvidenced) {
  Hits h;
  h.add("up", EvidenceKind::natalConfiguration, {{kAxis, 2}}).add("down", EvidenceKind::natalConfiguration, {{kAxis, -2}});
  const auto s = ScoringEngine().score(h.hits, {kAxis}).of(kAxis);
  // The net effect is 2 - 2 = 0, so the value alone cannot be told from an axis without hits.
  // Evidence has to be judged by the contributing ids instead.
  EXPECT_EQ(s.value, 50);
  EXPECT_EQ(s.contributing, (std::vector<std::string>{"up", "down"}));
  EXPECT_FALSE(s.isUnevidenced());
  EXPECT_EQ(s.layers, std::vector<EvidenceLayer>{EvidenceLayer::natal});
}

TEST(ScoringEngine, ZeroOrMissingWeightsNeverContribute) {
  Hits h;
  // The first rule lists kAxis with weight 0 and the second omits it. Both must leave kAxis
  // untouched while still counting towards kOther.
  h.add("zero", EvidenceKind::natalConfiguration, {{kAxis, 0}, {kOther, 1}})
      .add("other", EvidenceKind::yoga, {{kOther, 2}});
  const auto board = ScoringEngine().score(h.hits, {kAxis, kOther});
  EXPECT_TRUE(board.of(kAxis).isUnevidenced());
  EXPECT_TRUE(board.of(kAxis).layers.empty());
  EXPECT_EQ(board.of(kOther).contributing, (std::vector<std::string>{"zero", "other"}));
  // Layers in the order they first received weight.
  EXPECT_EQ(board.of(kOther).layers, (std::vector<EvidenceLayer>{EvidenceLayer::natal, EvidenceLayer::yoga}));
}

TEST(ScoringEngine, HalfWeightRulesNeedTwoHitsToOpenALayer) {
  Hits one;
  // The layer weight of 0.5 leaves this layer short of what it needs to open. A second such hit in
  // the same layer brings the sum to 1.0, which is enough.
  one.add("a", EvidenceKind::divisionalConfirmation, {{kAxis, 1}}, 0.5);
  EXPECT_TRUE(ScoringEngine().score(one.hits, {kAxis}).of(kAxis).layers.empty());
  Hits two;
  two.add("a", EvidenceKind::divisionalConfirmation, {{kAxis, 1}}, 0.5)
      .add("b", EvidenceKind::divisionalConfirmation, {{kAxis, 1}}, 0.5);
  EXPECT_EQ(ScoringEngine().score(two.hits, {kAxis}).of(kAxis).layers,
            std::vector<EvidenceLayer>{EvidenceLayer::divisional});
}

TEST(ScoreBoard, EvidencedOrderAndNeutralFallback) {
  Hits h;
  h.add("low", EvidenceKind::natalConfiguration, {{kAxis, 1}})
      .add("high", EvidenceKind::natalConfiguration, {{kOther, 4}});
  const ReportAxis third{"leadership", ReportDomain::career};
  // The axis order differs from the score order on purpose: scores() follows the request, while
  // evidenced() puts kOther (4/16, value 63) ahead of kAxis (1/13, value 54) and drops the axis
  // without hits.
  const auto board = ScoringEngine().score(h.hits, {kAxis, third, kOther, kAxis});
  // An axis listed twice keeps its first place.
  ASSERT_EQ(board.scores().size(), 3u);
  EXPECT_EQ(board.scores()[0].axis, kAxis);
  const auto evidenced = board.evidenced();
  ASSERT_EQ(evidenced.size(), 2u);
  EXPECT_EQ(evidenced[0].axis, kOther);
  EXPECT_EQ(evidenced[1].axis, kAxis);
  const ReportAxis absent{"recognition", ReportDomain::career};
  // Looking up an axis that was never requested yields a neutral score, so callers need no
  // separate presence check.
  EXPECT_EQ(board.of(absent).value, 50);
  EXPECT_TRUE(board.of(absent).isUnevidenced());
}

TEST(RuleWeights, UnlistedKindsWeighOne) {
  // An empty table falls back to 1.0 per kind, so leaving a kind out of a table means full weight,
  // not zero.
  EXPECT_DOUBLE_EQ(RuleWeights{}.of(EvidenceKind::yoga), 1.0);
  EXPECT_DOUBLE_EQ(RuleWeights::standard().of(EvidenceKind::minorAspect), 0.4);
  EXPECT_DOUBLE_EQ(RuleWeights::standard().of(EvidenceKind::antardasha), 1.2);
}

}  // namespace
}  // namespace tarvano::reports
