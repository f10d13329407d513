#pragma once

#include <string>
#include <vector>

#include "features/reports/report_engine.h"
#include "features/weekly/week_window.h"
#include "features/weekly/weekly_activation.h"
#include "features/weekly/weekly_forecast.h"
#include "features/weekly/weekly_sky.h"

// A chart's forecast for one week: each domain's natal score from the domain
// analysis, shifted by the week's planetary contacts, with a reading and a
// driver sentence, and one overall sentence.
namespace tarvano::weekly {

class WeeklyForecastEngine {
 public:
  explicit WeeklyForecastEngine(const reports::DomainAnalyzer& analyzer = reports::DomainAnalyzer::standard())
      : analyzer_(&analyzer) {}

  // The context should hold the divisional charts D9 and D10. Throws what
  // the domain analysis throws.
  WeeklyForecast generate(const reports::AstrologyAnalysisContext& context, const WeeklySky& sky,
                          const WeekWindow& window) const;

  WeeklyCategory _category(const reports::AstrologyAnalysisContext& context, const WeeklySky& sky,
                           const WeekWindow& window, reports::ReportDomain domain) const;

  // The base shifted by the strongest non-mixed contact of each body:
  // weight x (+1 supportive, -1 challenging) x (days / 7 x 0.6 + 0.4),
  // summed, halved when unevidenced, x 3 and rounded, clamped to +-18
  // (health +-9); the score is clamped to 5 .. 95.
  static int _weeklyScore(int base, reports::ReportDomain domain, const std::vector<WeeklyHit>& hits,
                          bool unevidenced);
  // The primary score's layers, with transit when there is a hit and dasha
  // when a pratyantardasha runs now.
  static reports::PredictionConfidence _confidence(const reports::AxisScore& primary,
                                                   const std::vector<WeeklyHit>& hits,
                                                   const reports::AstrologyAnalysisContext& context);
  // The reading of the score's band, then the driver.
  static std::vector<reports::ReportParagraph> _paragraphs(const reports::AstrologyAnalysisContext& context,
                                                           reports::ReportDomain domain,
                                                           const std::vector<WeeklyHit>& hits,
                                                           const std::string& chartId, int score,
                                                           const WeekWindow& window);
  // 1 or 2, from the parity of FNV-1a over chartId|week|domain.
  static int _variantFor(const std::string& chartId, const WeekWindow& window, reports::ReportDomain domain);
  static reports::ReportParagraph _driverParagraph(const reports::AstrologyAnalysisContext& context,
                                                   reports::ReportDomain domain, const std::vector<WeeklyHit>& hits);
  // The band of the evidenced categories' mean score (of all when none is).
  static std::string _overallKey(const std::vector<WeeklyCategory>& categories);

 private:
  const reports::DomainAnalyzer* analyzer_;
  WeeklyActivationEngine activation_;
};

}  // namespace tarvano::weekly
