#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/dashas/dasha_timeline.h"
#include "features/reports/activation.h"
#include "features/reports/report_records.h"
#include "features/reports/scoring.h"

// Timing windows of a domain report: the horizon cut at antardasha
// boundaries, each stretch rated by what activates the domain at its middle.
namespace tarvano::reports {

class AstrologyAnalysisContext;

struct MergedTimeline {
  std::vector<ReportTimelineEntry> windows;  // in start order
  int omitted = 0;

  static const MergedTimeline& empty();
};

class PredictionTimelineEngine {
 public:
  // Windows in antardasha order; none while the board's best evidenced axis
  // scores 40 or less, or no axis is evidenced.
  std::vector<ReportTimelineEntry> build(const std::string& category, const AstrologyAnalysisContext& context,
                                         ReportDomain domain, TimelineHorizon horizon, const ScoreBoard& board) const;

  // The promise: the board's best evidenced axis, above 40; its score and its
  // mixed evidence rate every window.
  static std::optional<AxisScore> _natalPromise(const ScoreBoard& board);
  static std::optional<ReportTimelineEntry> _window(const std::string& category, const DateTime& from,
                                                    const DateTime& to, const AstrologyAnalysisContext& context,
                                                    ReportDomain domain, const AxisScore& promise,
                                                    const dashas::DashaPeriod& antardasha);
  // band(pressure of the promise + 2 per reason (at most 6) - 4 when the
  // promise's evidence is mixed).
  static PredictionStrength _strength(const AxisScore& promise, const DomainActivation& activation);
  // The inverse of the band score; +-1,000,000 at the ends.
  static double _pressureOf(int score);
  static bool _isDifficult(const AstrologyAnalysisContext& context, const std::string* planet);
};

// Joins runs of like windows (strength, confidence, category, domain) and
// keeps the eight longest, in start order.
MergedTimeline mergeTimelineWindows(const std::vector<ReportTimelineEntry>& windows);

ReportTimelineEntry _combine(const std::vector<ReportTimelineEntry>& run);
// The first of each group of paragraphs with the same key and arguments.
std::vector<ReportParagraph> _union(const std::vector<ReportParagraph>& paragraphs);

// The midpoint of [s, e] in whole microseconds, truncated.
DateTime midpointOf(const DateTime& s, const DateTime& e);

}  // namespace tarvano::reports
