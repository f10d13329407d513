/*
 * Combines the natal score of each forecast domain with the week's planetary contacts. For a
 * domain, the analyzer's primary score sets a base, the hits shift it within limits, and the same
 * hits feed the confidence and the driver paragraph; the final score then helps choose the wording
 * of the reading. Hits are expected heaviest first, the order hitsFor returns. The overall
 * sentence is picked last, from the finished category scores.
 */
#include "features/weekly/weekly_forecast_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "features/chart_events/chart_events.h"
#include "features/reports/scoring.h"

namespace tarvano::weekly {

using reports::AxisScore;
using reports::EvidenceLayer;
using reports::PredictionConfidence;
using reports::ReportDomain;
using reports::ReportParagraph;

namespace {

std::string chartIdOf(const reports::AstrologyAnalysisContext& context) {
  return context.kundali && context.kundali->id ? *context.kundali->id : std::string();
}

}  // namespace

WeeklyForecast WeeklyForecastEngine::generate(const reports::AstrologyAnalysisContext& context, const WeeklySky& sky,
                                              const WeekWindow& window) const {
  WeeklyForecast forecast;
  forecast.chartId = chartIdOf(context);
  forecast.week = window;
  // Appended in kWeeklyDomains order, which WeeklyForecast::fromJson demands when the forecast is
  // read back.
  for (ReportDomain domain : kWeeklyDomains) forecast.categories.push_back(_category(context, sky, window, domain));
  forecast.generatedAt = context.now;
  forecast.overallKey = _overallKey(forecast.categories);
  return forecast;
}

WeeklyCategory WeeklyForecastEngine::_category(const reports::AstrologyAnalysisContext& context, const WeeklySky& sky,
                                               const WeekWindow& window, ReportDomain domain) const {
  const AxisScore primary = analyzer_->analyze(context, domain)->primary();
  const std::vector<WeeklyHit> hits = activation_.hitsFor(context, sky, domain);
  WeeklyCategory category;
  category.domain = domain;
  category.unevidenced = primary.isUnevidenced();
  const int base = category.unevidenced ? 50 : primary.value;
  category.score = _weeklyScore(base, domain, hits, category.unevidenced);
  category.confidence = _confidence(primary, hits, context);
  category.paragraphs = _paragraphs(context, domain, hits, chartIdOf(context), category.score, window);
  return category;
}

// Venus supportive on all 7 days gives 1.5 and a challenging Moon on 2 days gives -(2/7 * 0.6 +
// 0.4), about -0.57; the sum of 0.93 times 3 rounds to a shift of 3, so an evidenced base of 60
// becomes 63.
int WeeklyForecastEngine::_weeklyScore(int base, ReportDomain domain, const std::vector<WeeklyHit>& hits,
                                       bool unevidenced) {
  // The strongest contact of each body counts, the first one on a tie.
  std::vector<std::pair<WeeklyBody, double>> kept;
  for (const WeeklyHit& hit : hits) {
    // Mixed contacts leave the score alone, yet they still count in _confidence and can become the
    // driver.
    if (hit.tone == WeeklyTone::mixed) continue;
    const double sign = hit.tone == WeeklyTone::supportive ? 1.0 : -1.0;
    const double value = hit.weight * sign * (static_cast<double>(hit.days.size()) / 7.0 * 0.6 + 0.4);
    const auto it = std::find_if(kept.begin(), kept.end(), [&](const auto& k) { return k.first == hit.body; });
    if (it == kept.end()) {
      kept.emplace_back(hit.body, value);
    } else if (std::abs(value) > std::abs(it->second)) {
      // Sizes are compared without their sign, so a body with both tones keeps only its stronger
      // contact and the two do not cancel out.
      it->second = value;
    }
  }
  double sum = 0;
  for (const auto& [body, value] : kept) sum += value;
  // Without natal evidence the base is a fixed 50 and the week moves it half as far: a sum of 2
  // shifts it by 3 instead of 6.
  if (unevidenced) sum /= 2;
  const int limit = domain == ReportDomain::health ? 9 : 18;
  const int shift = std::clamp(static_cast<int>(std::round(sum * 3)), -limit, limit);
  // The limit on the shift does not by itself keep the range: 90 plus 18 has to be cut to 95.
  return std::clamp(base + shift, 5, 95);
}

PredictionConfidence WeeklyForecastEngine::_confidence(const AxisScore& primary, const std::vector<WeeklyHit>& hits,
                                                       const reports::AstrologyAnalysisContext& context) {
  std::vector<EvidenceLayer> layers = primary.layers;
  if (!hits.empty()) layers.push_back(EvidenceLayer::transit);
  if (context.currentPratyantardasha()) layers.push_back(EvidenceLayer::dasha);
  return reports::confidenceFrom(layers);
}

// Hashing chart, week and domain makes the choice repeatable, so generating the same week again
// picks the same variant. An odd hash gives 2, an even one 1.
int WeeklyForecastEngine::_variantFor(const std::string& chartId, const WeekWindow& window, ReportDomain domain) {
  const std::uint32_t hash = reports::TemplateSelector::_fnv1a(chartId + "|" + window.isoKey() + "|" +
                                                               std::string(reports::valueName(domain)));
  return hash % 2 == 1 ? 2 : 1;
}

std::vector<ReportParagraph> WeeklyForecastEngine::_paragraphs(const reports::AstrologyAnalysisContext& context,
                                                               ReportDomain domain, const std::vector<WeeklyHit>& hits,
                                                               const std::string& chartId, int score,
                                                               const WeekWindow& window) {
  const std::string name(reports::valueName(domain));
  const std::string band(reports::valueName(reports::strengthOf(score)));
  ReportParagraph reading{"weekly_read_" + name + "_" + band + "_" + std::to_string(_variantFor(chartId, window, domain))};
  return {std::move(reading), _driverParagraph(context, domain, hits)};
}

ReportParagraph WeeklyForecastEngine::_driverParagraph(const reports::AstrologyAnalysisContext& context,
                                                       ReportDomain domain, const std::vector<WeeklyHit>& hits) {
  const std::string name(reports::valueName(domain));
  if (hits.empty()) return ReportParagraph{"weekly_driver_" + name + "_quiet"};
  // A contact of only part of the week says more about this week than one
  // that lasts all of it.
  const auto partial = std::find_if(hits.begin(), hits.end(), [](const WeeklyHit& h) { return h.days.size() < 7; });
  // As hits come heaviest first, this is the heaviest partial contact: Venus on 3 days is named
  // ahead of Saturn on 7. front() relies on the empty case having returned above.
  const WeeklyHit& driver = partial != hits.end() ? *partial : hits.front();
  // The house is counted from the natal lagna even when the hit was found from the Moon or a
  // divisional chart.
  return ReportParagraph{
      "weekly_driver_" + name + "_" + std::string(valueName(driver.tone)),
      {{"planet", std::string(planet(driver.body))},
       {"house", chart_events::_ordinal(transits::houseFrom(driver.sign, context.lagnaSign))}}};
}

std::string WeeklyForecastEngine::_overallKey(const std::vector<WeeklyCategory>& categories) {
  std::vector<const WeeklyCategory*> counted;
  for (const WeeklyCategory& c : categories) {
    if (!c.unevidenced) counted.push_back(&c);
  }
  // When every category lacks natal evidence, all of them are averaged instead.
  if (counted.empty()) {
    for (const WeeklyCategory& c : categories) counted.push_back(&c);
  }
  // Stops an empty list before the division by its size.
  if (counted.empty()) return "weekly_overall_moderate";
  double total = 0;
  for (const WeeklyCategory* c : counted) total += c->score;
  // Scores of 70, 55 and 60 beside one unevidenced category average 61.67, which rounds to 62.
  const int mean = static_cast<int>(std::round(total / static_cast<double>(counted.size())));
  return "weekly_overall_" + std::string(reports::valueName(reports::strengthOf(mean)));
}

}  // namespace tarvano::weekly
