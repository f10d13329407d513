#pragma once

#include <optional>
#include <string>
#include <vector>

#include "features/reports/report_records.h"
#include "features/reports/report_vocabulary.h"
#include "features/weekly/week_window.h"
#include "time/date_time.h"

// One week's forecast of one chart: a score and two paragraphs for each of
// love, career, health and foreign, and one overall sentence. Texts are
// translation keys resolved when shown.
namespace tarvano::weekly {

using Json = reports::Json;

// The forecast of one domain.
struct WeeklyCategory {
  reports::ReportDomain domain = reports::ReportDomain::love;
  int score = 50;  // 5 .. 95
  reports::PredictionConfidence confidence = reports::PredictionConfidence::low;
  std::vector<reports::ReportParagraph> paragraphs{};  // the reading, then the driver
  // No natal rule of the domain contributed to its natal score.
  bool unevidenced = false;

  // "weekly_title_" + the domain's name.
  std::string titleKey() const;
  bool hasInterpretation() const { return !paragraphs.empty(); }

  // "domain", "score", "confidence", "unevidenced", and "paras" when there
  // are paragraphs.
  Json toJson() const;
  // None for an unknown or missing domain or a score that is not an
  // integer; an unknown confidence reads as low.
  static std::optional<WeeklyCategory> fromJson(const Json& json);

  bool operator==(const WeeklyCategory&) const = default;
};

// The domains of a forecast, in their order.
inline constexpr reports::ReportDomain kWeeklyDomains[] = {reports::ReportDomain::love, reports::ReportDomain::career,
                                                           reports::ReportDomain::health,
                                                           reports::ReportDomain::foreign};

struct WeeklyForecast {
  std::string chartId;  // empty when the chart has none
  WeekWindow week;
  DateTime generatedAt;
  std::vector<WeeklyCategory> categories{};  // love, career, health, foreign
  std::string overallKey = "weekly_overall_moderate";

  // "kundali", "week" (for reference only), "start", "at", "overall", "rows".
  Json toJson() const;
  // The compact JSON text of toJson.
  std::string toJsonText() const;
  // None unless "start" and "at" are date texts and "rows" holds exactly the
  // four domains in their order; the week is the one containing the start.
  static std::optional<WeeklyForecast> fromJson(const Json& json);

  bool operator==(const WeeklyForecast&) const = default;
};

}  // namespace tarvano::weekly
