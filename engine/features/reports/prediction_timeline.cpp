/*
 * Turns the antardasha periods inside a time horizon into rated windows, then shortens the list. A
 * natal promise from the score board comes first, and without one no window is made. Each period
 * is clipped to the horizon, tested for activation at its midpoint, and dropped when dormant or of
 * low confidence; the rest get a strength, an interpretation key and reasons split into supporting
 * and challenging. The merge step then joins like windows that follow each other in the list and
 * counts those it leaves out.
 */
#include "features/reports/prediction_timeline.h"

#include <algorithm>
#include <cmath>

#include "features/reports/analysis_context.h"
#include "features/reports/report_engine.h"

namespace tarvano::reports {

namespace {

constexpr std::size_t kMaxWindows = 8;
constexpr int kMaxReasons = 6;
constexpr double kMixedPenalty = -4.0;

// The interpretation and the reasons are not compared, so windows that count as alike may name
// different planets.
bool alike(const ReportTimelineEntry& a, const ReportTimelineEntry& b) {
  return a.strength == b.strength && a.confidence == b.confidence && a.category == b.category && a.domain == b.domain;
}

ReportParagraph paragraphOf(const ActivationReason& reason) { return ReportParagraph{reason.key, reason.args}; }

}  // namespace

const MergedTimeline& MergedTimeline::empty() {
  static const MergedTimeline timeline;
  return timeline;
}

DateTime midpointOf(const DateTime& s, const DateTime& e) {
  return s.add(Duration::microseconds(e.difference(s).inMicroseconds() / 2));
}

std::optional<AxisScore> PredictionTimelineEngine::_natalPromise(const ScoreBoard& board) {
  return natalPromiseOf(board);
}

// A score of 75 gives b = 0.5 and a pressure of 12 * 0.5 / 0.5 = 12; 25 gives -12 and 50 gives 0.
// At 0 and 100 the divisor would be zero, so a large finite value is returned instead, which the
// small terms added in _strength barely move.
double PredictionTimelineEngine::_pressureOf(int score) {
  const double b = (score - 50) / 50.0;
  if (std::fabs(b) >= 1.0) return b > 0 ? 1'000'000.0 : -1'000'000.0;
  return 12.0 * b / (1.0 - std::fabs(b));
}

// Works on the pressure scale, where contributions can be added, and converts back to a score at
// the end. A promise of 75 with three reasons and mixed evidence gives 12 + 6 - 4 = 14 as the
// input to bandScore. Dasha and transit reasons share one cap, so a seventh reason of either kind
// changes nothing.
PredictionStrength PredictionTimelineEngine::_strength(const AxisScore& promise, const DomainActivation& activation) {
  const int n = std::clamp(static_cast<int>(activation.dashaReasons.size() + activation.transitReasons.size()), 0,
                           kMaxReasons);
  const double penalty = isMixed(promise.support, promise.against) ? kMixedPenalty : 0.0;
  return strengthOf(ScoringEngine::bandScore(_pressureOf(promise.value) + 2.0 * n + penalty));
}

// The order of the tests settles conflicts. A combust planet is difficult even when strong by
// dignity, and a planet strong by dignity is not difficult even when it is no benefic. A null
// name, or a planet the chart does not have, counts as difficult.
bool PredictionTimelineEngine::_isDifficult(const AstrologyAnalysisContext& context, const std::string* planet) {
  if (!planet) return true;
  const auto& chart = context.d1();
  if (!chart.has(*planet)) return true;
  if (chart.isDebilitated(*planet) || chart.isCombust(*planet) || chart.inDusthana(*planet)) return true;
  if (chart.isStrongByDignity(*planet)) return false;
  return !chart.isBenefic(*planet);
}

std::optional<ReportTimelineEntry> PredictionTimelineEngine::_window(const std::string& category, const DateTime& from,
                                                                     const DateTime& to,
                                                                     const AstrologyAnalysisContext& context,
                                                                     ReportDomain domain, const AxisScore& promise,
                                                                     const dashas::DashaPeriod& antardasha) {
  // Clipping comes before the midpoint is taken. With a horizon of days 0 to 365, a period from
  // day -100 to day 200 becomes 0 to 200 and is judged at day 100, not day 50. A stretch with no
  // length left is dropped.
  const DateTime s = antardasha.start.isBefore(from) ? from : antardasha.start;
  const DateTime e = antardasha.end.isAfter(to) ? to : antardasha.end;
  if (!e.isAfter(s)) return std::nullopt;
  const DateTime mid = midpointOf(s, e);
  const ActivationState state = activationAt(context, {domain}, mid);
  const DomainActivation& activation = state.of(domain);
  if (activation.isDormant()) return std::nullopt;
  // The natal layer can be assumed because build has already required a promise; dasha and transit
  // are added only when they activate the domain.
  std::vector<EvidenceLayer> layers{EvidenceLayer::natal};
  if (activation.byDasha()) layers.push_back(EvidenceLayer::dasha);
  if (activation.byTransit()) layers.push_back(EvidenceLayer::transit);
  const PredictionConfidence confidence = confidenceFrom(layers);
  if (confidence == PredictionConfidence::low) return std::nullopt;

  ReportTimelineEntry window;
  window.start = s;
  window.end = e;
  window.domain = domain;
  window.category = category;
  window.confidence = confidence;
  const auto sort = [&](const std::vector<ActivationReason>& reasons) {
    for (const auto& reason : reasons) {
      auto& list = _isDifficult(context, argOf(reason.args, "planet")) ? window.challenging : window.supporting;
      list.push_back(paragraphOf(reason));
    }
  };
  sort(activation.dashaReasons);
  sort(activation.transitReasons);
  window.strength = _strength(promise, activation);
  // The key carries the category and the strength name, so the strength must be set before this
  // step. The planet argument is the lord of the whole period, whichever planets the reasons name.
  window.interpretation = ReportParagraph{
      "report_timing_" + category + "_" + std::string(valueName(window.strength)), {{"planet", antardasha.lord}}};
  return window;
}

std::vector<ReportTimelineEntry> PredictionTimelineEngine::build(const std::string& category,
                                                                 const AstrologyAnalysisContext& context,
                                                                 ReportDomain domain, TimelineHorizon horizon,
                                                                 const ScoreBoard& board) const {
  // One promise serves all windows of the call, so their strengths can differ only through the
  // number of reasons.
  const auto promise = _natalPromise(board);
  if (!promise) return {};
  const DateTime from = context.now;
  const DateTime to = from.add(duration(horizon));
  std::vector<ReportTimelineEntry> windows;
  for (const auto& antardasha : context.dashas->antardashasBetween(from, to)) {
    if (auto w = _window(category, from, to, context, domain, *promise, antardasha)) windows.push_back(std::move(*w));
  }
  return windows;
}

std::vector<ReportParagraph> _union(const std::vector<ReportParagraph>& paragraphs) {
  std::vector<ReportParagraph> kept;
  for (const auto& p : paragraphs) {
    // Only key and arguments decide what is a duplicate, and the first one seen keeps its place in
    // the order.
    const bool seen = std::any_of(kept.begin(), kept.end(),
                                  [&](const ReportParagraph& k) { return k.key == p.key && k.args == p.args; });
    if (!seen) kept.push_back(p);
  }
  return kept;
}

// Needs a non-empty run. The start, ratings and interpretation come from the first window and the
// end from the last, while the reasons of all are pooled without duplicates.
ReportTimelineEntry _combine(const std::vector<ReportTimelineEntry>& run) {
  ReportTimelineEntry combined = run.front();
  combined.end = run.back().end;
  std::vector<ReportParagraph> supporting, challenging;
  for (const auto& w : run) {
    supporting.insert(supporting.end(), w.supporting.begin(), w.supporting.end());
    challenging.insert(challenging.end(), w.challenging.begin(), w.challenging.end());
  }
  combined.supporting = _union(supporting);
  combined.challenging = _union(challenging);
  return combined;
}

MergedTimeline mergeTimelineWindows(const std::vector<ReportTimelineEntry>& windows) {
  if (windows.empty()) return MergedTimeline::empty();
  std::vector<ReportTimelineEntry> merged;
  std::vector<ReportTimelineEntry> run;
  const auto close = [&] {
    merged.push_back(run.size() == 1 ? run.front() : _combine(run));
    run.clear();
  };
  for (const auto& w : windows) {
    // Only consecutive windows are joined: strengths A, A, B, A with all else equal give three
    // windows, not two.
    if (!run.empty() && !alike(run.back(), w)) close();
    run.push_back(w);
  }
  // The loop closes a run only when a different window arrives, so the last run is still open
  // here. The early return for an empty list guarantees that it holds something.
  close();
  if (merged.size() <= kMaxWindows) return MergedTimeline{std::move(merged), 0};
  std::vector<std::size_t> order(merged.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorting indices leaves the merged windows in place. The sort is stable, so of two equally long
  // windows the earlier one is kept; sorting the surviving indices afterwards restores the list
  // order. Eleven merged windows keep eight and report three omitted.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return merged[a].end.difference(merged[a].start) > merged[b].end.difference(merged[b].start);
  });
  order.resize(kMaxWindows);
  std::sort(order.begin(), order.end());
  MergedTimeline kept;
  for (auto i : order) kept.windows.push_back(merged[i]);
  std::stable_sort(kept.windows.begin(), kept.windows.end(),
                   [](const auto& a, const auto& b) { return a.start.isBefore(b.start); });
  kept.omitted = static_cast<int>(merged.size() - kMaxWindows);
  return kept;
}

}  // namespace tarvano::reports
