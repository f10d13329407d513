// A year of chart events over the Swiss Ephemeris: the slow-body ingresses,
// Sadhe Sati phases and dasha starts of 365 days, and the notifications of
// each day that has events. Reads the ephemeris files from <build>/assets/emp
// or TARVANO_EPHE_DIR.
#include <benchmark/benchmark.h>

#include <map>
#include <vector>

#include "bench_support.h"

#include "ephemeris/swiss_ephemeris.h"
#include "features/chart_events/chart_event_notification.h"
#include "features/chart_events/chart_events.h"
#include "time/date_time.h"

namespace {

namespace eph = tarvano::ephemeris;
using tarvano::DateTime;
using namespace tarvano::chart_events;

eph::SwissEphemeris& ephemeris() {
  static eph::SwissEphemeris* instance = [] {
    eph::SwissEphemeris::setDataPath(tarvano::bench::ephemerisDir());
    return new eph::SwissEphemeris;
  }();
  return *instance;
}

void BM_ChartEventsOneYear(benchmark::State& state) {
  const ChartEventScanner scanner(ephemeris());
  const DateTime from = DateTime::utc(2025, 1, 1);
  std::size_t events = 0, notifications = 0;
  for (auto _ : state) {
    const std::vector<ChartEvent> found =
        scanner.scan(365, "14/8/1990", from, 1, "Venus", "37.5", 1, eph::ayanamsa::lahiri);
    std::map<std::int64_t, std::vector<ChartEvent>> byDay;
    for (const ChartEvent& e : found) byDay[_dateOnly(e.time).microsecondsSinceEpoch()].push_back(e);
    notifications = 0;
    for (const auto& [day, list] : byDay) {
      const auto n = ChartEventNotification::forEvents(list);
      benchmark::DoNotOptimize(n->body.data());
      ++notifications;
    }
    events = found.size();
  }
  state.counters["events"] = static_cast<double>(events);
  state.counters["notifications"] = static_cast<double>(notifications);
}
BENCHMARK(BM_ChartEventsOneYear)->Unit(benchmark::kMillisecond);

}  // namespace
