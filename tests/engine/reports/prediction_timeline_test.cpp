#include <gtest/gtest.h>

#include "features/reports/domain_registry.h"
#include "features/reports/prediction_timeline.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// Sagittarius lagna: Jupiter rules the 1st, the lagna of career.
const yoga_test::Placements kChart{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                                   .jupiter = 4, .venus = 7, .saturn = 9, .rahu = 2};

AxisScore scoreOf(const ReportAxis& axis, int value, double support = 1.0, double against = 0.0) {
  AxisScore s{axis};
  s.value = value;
  s.support = support;
  s.against = against;
  s.contributing = {"some_rule"};
  s.layers = {EvidenceLayer::natal};
  return s;
}

DomainActivation withReasons(int dasha, int transit) {
  DomainActivation a;
  for (int i = 0; i < dasha; ++i) a.dashaReasons.push_back({"report_activation_dasha_karaka", {{"planet", "Sun"}}});
  for (int i = 0; i < transit; ++i) a.transitReasons.push_back({"report_activation_transit_house", {{"planet", "Jupiter"}}});
  return a;
}

TEST(PredictionTimeline, StrengthFromPromiseAndReasons) {
  const ReportAxis& primary = primaryAxisOf(ReportDomain::career);
  struct Case {
    int promise;
    double support, against;
    int dasha, transit;
    PredictionStrength expected;
  };
  const std::vector<Case> cases = {
      {50, 1, 0, 1, 0, PredictionStrength::moderate},     // band(2) = 57
      {50, 1, 0, 1, 1, PredictionStrength::strong},       // band(4) = 62.5, up to 63
      {50, 10, 4, 1, 1, PredictionStrength::moderate},    // ratio 0.4: band(0) = 50
      {50, 10, 3, 1, 1, PredictionStrength::strong},      // ratio 0.3: no penalty
      {100, 1, 0, 1, 0, PredictionStrength::veryStrong},  // pressure 1,000,000
      {0, 0, 1, 6, 6, PredictionStrength::veryWeak},
      {66, 1, 0, 7, 0, PredictionStrength::strong},       // seven count as six: band(5.65 + 12) = 80, not 81
      {70, 1, 0, 0, 1, PredictionStrength::strong},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PredictionTimelineEngine::_strength(scoreOf(primary, c.promise, c.support, c.against),
                                                  withReasons(c.dasha, c.transit)),
              c.expected)
        << c.promise << " " << c.dasha << "+" << c.transit;
  }
  // The pressure is the band score's inverse.
  for (int score : {1, 20, 41, 50, 63, 99}) {
    EXPECT_EQ(ScoringEngine::bandScore(PredictionTimelineEngine::_pressureOf(score)), score) << score;
  }
  EXPECT_EQ(ScoringEngine::bandScore(2.0), 57);
  EXPECT_EQ(ScoringEngine::bandScore(4.0), 63);
}

TEST(PredictionTimeline, ThePromiseIsTheBestEvidencedAxisAboveForty) {
  auto context = contextOf(kChart);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  const ReportAxis& primary = primaryAxisOf(ReportDomain::career);
  const ReportAxis& other = axis("career_stability");
  const PredictionTimelineEngine engine;
  // An axis given as 0 has no evidence (neutral 50, no rule); otherwise it
  // has one hit and scores the value.
  struct Case {
    int primary, other;
    bool windows;
    const char* why;
  };
  const std::vector<Case> cases = {
      {40, 0, false, "the primary axis at 40 promises nothing"},
      {41, 0, true, "the primary axis at 41 promises"},
      {0, 40, false, "another axis at 40 promises nothing"},
      {0, 41, true, "another evidenced axis at 41 promises while the primary has no evidence"},
      {30, 41, true, "the best evidenced axis counts, not the primary"},
      {41, 40, true, "the primary is the best at 41"},
      {40, 40, false, "no axis above 40"},
      {0, 0, false, "no evidence at all"},
  };
  for (const Case& c : cases) {
    ScoreBoard board;
    board.put(c.primary ? scoreOf(primary, c.primary) : AxisScore{primary});
    board.put(c.other ? scoreOf(other, c.other) : AxisScore{other});
    EXPECT_EQ(!engine.build("career_growth", *context, ReportDomain::career, TimelineHorizon::twelveMonths, board).empty(),
              c.windows)
        << c.why;
  }
  EXPECT_TRUE(
      engine.build("career_growth", *context, ReportDomain::career, TimelineHorizon::twelveMonths, ScoreBoard{}).empty());

  // The windows are rated by the best axis: a weak primary beside a strong
  // axis gives the strong axis's windows.
  ScoreBoard weakPrimary;
  weakPrimary.put(scoreOf(primary, 45));
  weakPrimary.put(scoreOf(other, 95));
  ScoreBoard strongOnly;
  strongOnly.put(scoreOf(other, 95));
  const auto rated = engine.build("career_growth", *context, ReportDomain::career, TimelineHorizon::twelveMonths, weakPrimary);
  ASSERT_FALSE(rated.empty());
  EXPECT_EQ(rated.front().strength, PredictionStrength::veryStrong);
  EXPECT_EQ(rated, engine.build("career_growth", *context, ReportDomain::career, TimelineHorizon::twelveMonths, strongOnly));
  // The promise is that axis itself, so its support and against totals
  // decide the mixed-evidence penalty.
  EXPECT_EQ(PredictionTimelineEngine::_natalPromise(weakPrimary)->axis, other);
}

TEST(PredictionTimeline, WindowsFollowAntardashasClippedToTheHorizon) {
  auto context = contextOf(kChart);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(10)), 16);
  ScoreBoard board;
  board.put(scoreOf(primaryAxisOf(ReportDomain::career), 70));
  const auto windows =
      PredictionTimelineEngine().build("career_growth", *context, ReportDomain::career, TimelineHorizon::twelveMonths, board);
  const auto antardashas = context->dashas->antardashasBetween(kNow, kNow.add(Duration::days(365)));
  ASSERT_FALSE(antardashas.empty());
  ASSERT_EQ(windows.size(), 1u);  // Jupiter/Jupiter runs for two years
  EXPECT_EQ(windows[0].start, kNow);
  EXPECT_EQ(windows[0].end, kNow.add(Duration::days(365)));
  EXPECT_EQ(windows[0].domain, ReportDomain::career);
  EXPECT_EQ(windows[0].category, "career_growth");
  EXPECT_EQ(windows[0].confidence, PredictionConfidence::moderate);
  EXPECT_EQ(windows[0].interpretation.key, "report_timing_career_growth_" + std::string(valueName(windows[0].strength)));
  EXPECT_EQ(windows[0].interpretation.args, (ReportArgs{{"planet", "Jupiter"}}));
  // Jupiter in Cancer, the 8th (a dusthana): its reasons are challenges.
  EXPECT_TRUE(windows[0].supporting.empty());
  EXPECT_FALSE(windows[0].challenging.empty());
  // A three-year horizon reaches into the next antardashas.
  const auto longer =
      PredictionTimelineEngine().build("relocation", *context, ReportDomain::career, TimelineHorizon::threeYears, board);
  EXPECT_GT(longer.size(), 1u);
  EXPECT_EQ(longer.back().end, kNow.add(Duration::days(1095)));
}

TEST(PredictionTimeline, DormantStretchesGiveNoWindow) {
  // Leo lagna: Mercury, Venus and Ketu neither rule, occupy nor aspect the
  // health houses 1, 6, 8 and 12 and are no health karakas.
  const yoga_test::Placements leo{.lagna = 5, .sun = 1, .moon = 5, .mars = 3, .mercury = 1,
                                  .jupiter = 7, .venus = 2, .saturn = 11, .rahu = 9, .ketu = 3};
  auto context = contextOf(leo);
  // At the middle of the horizon Mercury/Mercury/Venus runs.
  context->dashas = mahadashaOf("Mercury", kNow.subtract(Duration::days(10)), 17);
  const DateTime mid = kNow.add(Duration::microseconds(Duration::days(365).inMicroseconds() / 2));
  ASSERT_EQ(context->dashas->pratyantarAt(mid)->lord, "Venus");
  EXPECT_TRUE(activationAt(*context, {ReportDomain::health}, mid).of(ReportDomain::health).isDormant());
  ScoreBoard board;
  board.put(scoreOf(primaryAxisOf(ReportDomain::health), 70));
  EXPECT_TRUE(
      PredictionTimelineEngine().build("wellness", *context, ReportDomain::health, TimelineHorizon::twelveMonths, board).empty());
}

TEST(PredictionTimeline, DifficultPlanets) {
  // Sun in Libra (debilitated, 11th), Mercury in Virgo (exalted, 10th) with the
  // Sun far, Jupiter in Cancer (exalted but in the 8th), Venus in Pisces
  // (exalted, 4th), Moon in Taurus (6th), Mars in Capricorn (exalted, 2nd),
  // Saturn in Aquarius (own sign, 3rd).
  const yoga_test::Placements p{.lagna = 9, .sun = 7, .moon = 2, .mars = 10, .mercury = 6,
                                .jupiter = 4, .venus = 12, .saturn = 11, .rahu = 3};
  const auto context = contextOf(p);
  const std::string names[] = {"Sun", "Moon", "Mercury", "Jupiter", "Venus", "Mars", "Saturn", "Pluto"};
  const bool difficult[] = {true, true, false, true, false, false, false, true};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(PredictionTimelineEngine::_isDifficult(*context, &names[i]), difficult[i]) << names[i];
  }
  EXPECT_TRUE(PredictionTimelineEngine::_isDifficult(*context, nullptr));
}

ReportTimelineEntry windowOf(int startDay, int days, PredictionStrength strength,
                             std::vector<ReportParagraph> supporting = {}) {
  ReportTimelineEntry w;
  w.start = DateTime::utc(2026, 1, 1).add(Duration::days(startDay));
  w.end = w.start.add(Duration::days(days));
  w.domain = ReportDomain::career;
  w.category = "career_growth";
  w.strength = strength;
  w.confidence = PredictionConfidence::moderate;
  w.supporting = std::move(supporting);
  w.interpretation = ReportParagraph{"report_timing_career_growth_" + std::string(valueName(strength))};
  return w;
}

TEST(WindowMerger, NineWindowsKeepTheEightLongestInStartOrder) {
  std::vector<ReportTimelineEntry> windows;
  const int lengths[] = {30, 40, 10, 50, 60, 70, 80, 90, 100};
  int day = 0;
  for (std::size_t i = 0; i < std::size(lengths); ++i) {
    windows.push_back(windowOf(day, lengths[i], i % 2 ? PredictionStrength::strong : PredictionStrength::moderate));
    day += lengths[i];
  }
  const auto merged = mergeTimelineWindows(windows);
  EXPECT_EQ(merged.omitted, 1);
  ASSERT_EQ(merged.windows.size(), 8u);
  for (const auto& w : merged.windows) EXPECT_NE(w.end.difference(w.start).inDays(), 10);
  for (std::size_t i = 1; i < merged.windows.size(); ++i) {
    EXPECT_TRUE(merged.windows[i - 1].start.isBefore(merged.windows[i].start));
  }
  GeneratedReport report;
  report.type = ReportType::career;
  report.timeline = merged.windows;
  report.omittedWindows = merged.omitted;
  EXPECT_NE(report.toJsonText().find(R"("omittedWindows":1})"), std::string::npos);
  // Eight or fewer stay as they are.
  windows.pop_back();
  EXPECT_EQ(mergeTimelineWindows(windows).omitted, 0);
  EXPECT_EQ(mergeTimelineWindows(windows).windows, windows);
  EXPECT_TRUE(mergeTimelineWindows({}).windows.empty());
}

TEST(WindowMerger, LikeNeighboursJoinWithoutRepeatingReasons) {
  const ReportParagraph a{"report_activation_dasha_lord", {{"planet", "Jupiter"}, {"level", "maha"}}};
  const ReportParagraph b{"report_activation_transit_house", {{"planet", "Saturn"}, {"house", "10th"}}};
  const ReportParagraph aAntar{"report_activation_dasha_lord", {{"planet", "Jupiter"}, {"level", "antar"}}};
  const std::vector<ReportTimelineEntry> windows = {
      windowOf(0, 30, PredictionStrength::strong, {a}),
      windowOf(60, 30, PredictionStrength::strong, {a, b}),  // a dormant gap before it: joined all the same
      windowOf(90, 30, PredictionStrength::strong, {b, aAntar}),
      windowOf(120, 30, PredictionStrength::moderate, {a}),
  };
  const auto merged = mergeTimelineWindows(windows);
  ASSERT_EQ(merged.windows.size(), 2u);
  EXPECT_EQ(merged.windows[0].start, windows[0].start);
  EXPECT_EQ(merged.windows[0].end, windows[2].end);
  EXPECT_EQ(merged.windows[0].supporting, (std::vector<ReportParagraph>{a, b, aAntar}));
  EXPECT_EQ(merged.windows[0].interpretation, windows[0].interpretation);
  EXPECT_EQ(merged.windows[1], windows[3]);
  // Another domain or confidence breaks the run.
  auto other = windows[1];
  other.confidence = PredictionConfidence::strong;
  EXPECT_EQ(mergeTimelineWindows({windows[0], other, windows[2]}).windows.size(), 3u);
}

}  // namespace
}  // namespace report_test
