/*
 * Turns a week of planetary positions into a ranked list of contacts with a natal chart. A fixed
 * table says, for a life domain, which houses, house lords, natal planets and divisional houses a
 * body activates. hitsFor resolves these to signs and asks the sky on which days the body stands
 * in them. The sorted order is part of the result, since the forecast engine takes the first
 * suitable hit as the week's driver.
 */
#include "features/weekly/weekly_activation.h"

#include <algorithm>

#include "features/reports/analysis_context.h"

namespace tarvano::weekly {

using reports::ReportDomain;
using reports::Varga;

namespace {

using B = WeeklyBody;
using T = WeeklyTone;

// A row gives body, tone, houses from the lagna, houses from the Moon, lord houses, natal planets
// and divisional houses by position, so an empty brace between filled ones holds a place and
// cannot be dropped. A body may have two rows, as the Moon does under health, once challenging and
// once supportive. The table is built on the first call and kept for the life of the program.
const std::map<ReportDomain, std::vector<WeeklyTrigger>>& triggerTable() {
  static const std::map<ReportDomain, std::vector<WeeklyTrigger>> table = {
      {ReportDomain::love,
       {
           {B::venus, T::supportive, {5, 7, 11}, {}, {7}, {"Venus"}, {}},
           {B::moon, T::supportive, {5, 7}, {5, 7}, {}, {}, {}},
           {B::mercury, T::supportive, {3, 5, 7}, {}, {}, {}, {}},
           {B::mars, T::challenging, {5, 7}, {}, {}, {"Venus"}, {}},
           {B::sun, T::challenging, {7}, {}, {}, {}, {}},
           {B::jupiter, T::supportive, {5, 7}, {}, {7}, {}, {}},
           {B::saturn, T::challenging, {5, 7}, {}, {7}, {}, {}},
       }},
      {ReportDomain::career,
       {
           {B::sun, T::supportive, {6, 10, 11}, {}, {10}, {}, {{Varga::d10, {1, 10}}}},
           {B::mercury, T::supportive, {3, 10, 11}, {}, {10}, {}, {}},
           {B::mars, T::supportive, {3, 10}, {}, {}, {}, {}},
           {B::venus, T::supportive, {10, 11}, {}, {}, {}, {}},
           {B::moon, T::supportive, {10, 11}, {}, {}, {}, {}},
           {B::jupiter, T::supportive, {6, 10, 11}, {}, {10}, {}, {{Varga::d10, {1, 10}}}},
           {B::saturn, T::mixed, {6, 10, 11}, {}, {10}, {}, {}},
       }},
      {ReportDomain::health,
       {
           {B::moon, T::challenging, {6, 8, 12}, {8}, {}, {}, {}},
           {B::moon, T::supportive, {}, {1, 4, 10}, {}, {}, {}},
           {B::sun, T::challenging, {1, 6, 8}, {}, {}, {"Moon"}, {}},
           {B::mars, T::challenging, {1, 6}, {}, {}, {}, {}},
           {B::venus, T::supportive, {1}, {}, {}, {}, {}},
           {B::jupiter, T::supportive, {1, 6}, {}, {}, {}, {}},
           {B::saturn, T::challenging, {1, 6, 8, 12}, {}, {}, {"Sun", "Moon"}, {}},
       }},
      {ReportDomain::foreign,
       {
           {B::jupiter, T::supportive, {3, 9, 12}, {}, {9, 12}, {}, {}},
           {B::mercury, T::supportive, {3, 9}, {}, {3}, {}, {}},
           {B::moon, T::supportive, {3, 9, 12}, {3, 9}, {}, {}, {}},
           {B::venus, T::supportive, {4, 9, 12}, {}, {}, {}, {}},
           {B::sun, T::challenging, {4}, {}, {4}, {}, {}},
           {B::mars, T::challenging, {3, 12}, {}, {}, {}, {}},
           {B::saturn, T::mixed, {3, 4, 9, 12}, {}, {}, {"Moon", "Saturn"}, {}},
       }},
  };
  return table;
}

}  // namespace

std::string_view valueName(WeeklyTone tone) {
  switch (tone) {
    case WeeklyTone::supportive: return "supportive";
    case WeeklyTone::challenging: return "challenging";
    case WeeklyTone::mixed: return "mixed";
  }
  return "mixed";
}

std::string toString(WeeklyTone tone) { return "WeeklyTone." + std::string(valueName(tone)); }

double weightOf(WeeklyBody body) {
  switch (body) {
    case WeeklyBody::moon: return 1.0;
    case WeeklyBody::mercury: return 1.3;
    case WeeklyBody::venus: return 1.5;
    case WeeklyBody::sun: return 1.6;
    case WeeklyBody::mars: return 1.8;
    case WeeklyBody::jupiter: return 2.4;
    case WeeklyBody::saturn: return 2.4;
  }
  return 1.0;
}

const std::vector<WeeklyTrigger>& weeklyTriggersFor(ReportDomain domain) {
  // Domains missing from the table share this one static empty vector, so the returned reference
  // stays valid either way.
  static const std::vector<WeeklyTrigger> none;
  const auto& table = triggerTable();
  const auto it = table.find(domain);
  return it == table.end() ? none : it->second;
}

std::vector<WeeklyHit> WeeklyActivationEngine::hitsFor(const reports::AstrologyAnalysisContext& context,
                                                       const WeeklySky& sky, ReportDomain domain) const {
  std::vector<WeeklyHit> hits;
  if (sky.isEmpty()) return hits;
  const yoga::YogaChartView& d1 = context.d1();
  const int lagna = d1.lagnaSign();
  const int moon = context.moonSign;

  for (const WeeklyTrigger& row : weeklyTriggersFor(domain)) {
    const BodyTrack track = sky.track(row.body);
    const double weight = weightOf(row.body);
    // Adds a hit only if the body is in that sign on at least one day. Nothing removes repeats:
    // with the natal Moon in the lagna sign, house 5 from either is the same sign and gives two
    // equal hits.
    const auto record = [&](int sign) {
      std::vector<int> days = track.daysIn(sign);
      if (!days.empty()) hits.push_back(WeeklyHit{row.body, row.tone, sign, std::move(days), weight});
    };
    for (int h : row.fromLagna) record(transits::signOfHouse(h, lagna));
    for (int h : row.fromMoon) record(transits::signOfHouse(h, moon));
    for (int h : row.lordHouses) {
      // What is recorded is the sign the lord occupies at birth, not the house it rules; a lord
      // absent from the chart is passed over.
      const std::string lord = d1.lordOfHouse(h);
      if (d1.has(lord)) record(d1.signOf(lord));
    }
    for (const std::string& name : row.natalPlanets) {
      if (d1.has(name)) record(d1.signOf(name));
    }
    for (const auto& [varga, houses] : row.divisional) {
      const yoga::YogaChartView* chart = context.chart(varga);
      if (!chart) continue;
      // Only the house count uses the divisional lagna; the resulting sign is matched against the
      // same track as the other contacts.
      for (int h : houses) record(transits::signOfHouse(h, chart->lagnaSign()));
    }
  }
  // Stability matters because Jupiter and Saturn both weigh 2.4: with equal day counts they keep
  // the table's order.
  std::stable_sort(hits.begin(), hits.end(), [](const WeeklyHit& a, const WeeklyHit& b) {
    if (a.weight != b.weight) return a.weight > b.weight;
    return a.days.size() > b.days.size();
  });
  return hits;
}

}  // namespace tarvano::weekly
