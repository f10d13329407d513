#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "features/reports/report_vocabulary.h"
#include "features/weekly/weekly_sky.h"

namespace tarvano::reports {
class AstrologyAnalysisContext;
}

// Which of the week's planetary positions touch the places of the natal
// chart that matter for a life domain, after a fixed trigger table.
namespace tarvano::weekly {

enum class WeeklyTone { supportive, challenging, mixed };

// "supportive", "challenging", "mixed" (also part of text keys).
std::string_view valueName(WeeklyTone tone);
// "WeeklyTone.supportive".
std::string toString(WeeklyTone tone);

// One row of the table: the places a body activates for a domain, and how.
struct WeeklyTrigger {
  WeeklyBody body = WeeklyBody::sun;
  WeeklyTone tone = WeeklyTone::supportive;
  std::vector<int> fromLagna{};
  std::vector<int> fromMoon{};
  // Houses from the lagna whose sign lord's natal sign is activated.
  std::vector<int> lordHouses{};
  std::vector<std::string> natalPlanets{};
  // Houses counted from each divisional chart's own lagna.
  std::map<reports::Varga, std::vector<int>> divisional{};
};

// A contact on at least one day of the week.
struct WeeklyHit {
  WeeklyBody body = WeeklyBody::sun;
  WeeklyTone tone = WeeklyTone::supportive;
  int sign = 0;           // the activated sign, 1 .. 12
  std::vector<int> days;  // day indices 0 .. 6, ascending, never empty
  double weight = 1.0;

  bool operator==(const WeeklyHit&) const = default;
};

// Moon 1.0, Mercury 1.3, Venus 1.5, Sun 1.6, Mars 1.8, Jupiter and Saturn 2.4.
double weightOf(WeeklyBody body);

// The domain's rows in table order; love, career, health and foreign have
// seven each, every other domain none.
const std::vector<WeeklyTrigger>& weeklyTriggersFor(reports::ReportDomain domain);

// Stateless.
class WeeklyActivationEngine {
 public:
  // The domain's hits for the week: heaviest first, then most days, else in
  // the order the table records them. None for an empty sky.
  std::vector<WeeklyHit> hitsFor(const reports::AstrologyAnalysisContext& context, const WeeklySky& sky,
                                 reports::ReportDomain domain) const;
};

}  // namespace tarvano::weekly
