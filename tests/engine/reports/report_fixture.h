#pragma once

// Analysis contexts for the report tests: sign-placement charts (the yoga
// tests' fixture) with a chosen dasha timeline and transit timeline.

#include <functional>
#include <vector>

#include "../yoga/yoga_fixture.h"
#include "features/dashas/dasha_timeline.h"
#include "features/reports/analysis_context.h"
#include "features/transits/transit_timeline.h"
#include "time/clock.h"

namespace report_test {

using namespace tarvano;
using namespace tarvano::reports;

inline const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 0).toLocal();

// The rows of the placements as the record's birth chart; `edit` may set
// further planet lists (d10Planets, ...) or birth data.
inline AstrologyAnalysisContextPtr contextOf(const yoga_test::Placements& placements,
                                             const std::function<void(models::KundaliModelFields&)>& edit = {},
                                             const std::vector<Varga>& vargas = {}) {
  const FixedClock clock{kNow};
  models::KundaliModelFields fields = *yoga_test::kundaliOf(yoga_test::planetRows(placements));
  if (edit) edit(fields);
  return AstrologyAnalysisContext::build(models::KundaliModel::create(std::move(fields)), nullptr, vargas, clock);
}

// One mahadasha of `lord` from `start` for `years` years.
inline dashas::DashaTimelinePtr mahadashaOf(const std::string& lord, DateTime start, int years) {
  const DateTime end = start.add(Duration::days(365LL * years));
  return std::make_shared<const dashas::DashaTimeline>(
      std::vector<dashas::DashaPeriod>{{lord, dashas::DashaLevel::maha, start, end}});
}

// Start signs for the given bodies at `from`, then the listed ingresses.
inline transits::TransitTimelinePtr transitsOf(std::vector<std::pair<transits::TransitBody, int>> startSigns,
                                               std::vector<transits::SignIngress> ingresses = {},
                                               DateTime from = DateTime::utc(2026, 1, 1)) {
  transits::TransitTimeline t;
  t.start = from;
  t.end = from.add(Duration::days(5 * 365));
  for (const auto& [body, sign] : startSigns) {
    transits::SignIngress s;
    s.body = body;
    s.signNumber = sign;
    s.sign = std::string(transits::signName(sign));
    s.time = from;
    t.startSigns.emplace(body, s);
  }
  t.ingresses = std::move(ingresses);
  return std::make_shared<const transits::TransitTimeline>(std::move(t));
}

inline transits::SignIngress ingress(transits::TransitBody body, int sign, DateTime at) {
  transits::SignIngress s;
  s.body = body;
  s.signNumber = sign;
  s.sign = std::string(transits::signName(sign));
  s.time = at;
  return s;
}

}  // namespace report_test
