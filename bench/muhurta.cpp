// A year of muhurta scanning for one event at the reference place (Ujjain).
// Run by hand: build with -DTARVANO_BENCH=ON, then bench_muhurta. The
// ephemeris files are read from TARVANO_EPHE_DIR, else from the Debian
// package's folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "ephemeris/swiss_ephemeris.h"
#include "features/muhurta/auspicious_day_forecast.h"
#include "features/muhurta/muhurta_scanner.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "time/date_time.h"

namespace {

using namespace tarvano;
using namespace tarvano::muhurta;

ephemeris::SwissEphemeris& ephemerisForBench() {
  static ephemeris::SwissEphemeris* eph = [] {
    const char* dir = std::getenv("TARVANO_EPHE_DIR");
    ephemeris::SwissEphemeris::setDataPath(dir && *dir ? dir : "/usr/share/libswe/ephe");
    return new ephemeris::SwissEphemeris;
  }();
  return *eph;
}

int scanYear(const MuhurtaScanner& scanner, MuhurtaEventType event) {
  MuhurtaDaySequence days =
      scanner.scanRangeFast(LunarConvention::amanta, event, DateTime(2026, 3, 1), DateTime(2027, 3, 1));
  int found = 0;
  while (auto day = days.next()) {
    benchmark::DoNotOptimize(*day);
    ++found;
  }
  return found;
}

// The year as the list page pulls it the second time: the new moons come
// from the cache.
void BM_YearScanCachedNewMoons(benchmark::State& state) {
  const panchang::MuhurtaPanchangEngine engine(ephemerisForBench());
  panchang::AmavasyaCache cache;
  const MuhurtaScanner scanner(engine, &cache);
  const auto event = static_cast<MuhurtaEventType>(state.range(0));
  scanYear(scanner, event);
  int found = 0;
  for (auto _ : state) found = scanYear(scanner, event);
  state.counters["days"] = found;
}
BENCHMARK(BM_YearScanCachedNewMoons)
    ->Arg(static_cast<int>(MuhurtaEventType::marriage))
    ->Arg(static_cast<int>(MuhurtaEventType::grahaPravesh))
    ->Arg(static_cast<int>(MuhurtaEventType::vehiclePurchase))
    ->Unit(benchmark::kMillisecond);

// The first scan of a run: the year's new moons are searched as well.
void BM_YearScanFirstOfTheRun(benchmark::State& state) {
  const panchang::MuhurtaPanchangEngine engine(ephemerisForBench());
  int found = 0;
  for (auto _ : state) {
    panchang::AmavasyaCache cache;
    const MuhurtaScanner scanner(engine, &cache);
    found = scanYear(scanner, MuhurtaEventType::marriage);
  }
  state.counters["days"] = found;
}
BENCHMARK(BM_YearScanFirstOfTheRun)->Unit(benchmark::kMillisecond);

// The auspicious-day forecast of the next sixty days, as the banner and the
// notifications ask for it, its event-loop turns run at once. The new moons
// come from the cache after the first run.
void BM_AuspiciousDayForecast(benchmark::State& state) {
  const panchang::MuhurtaPanchangEngine engine(ephemerisForBench());
  panchang::AmavasyaCache cache;
  const AuspiciousDayForecast forecast(engine, &cache);
  std::vector<Resume> queue;
  const auto run = [&] {
    std::size_t found = 0;
    forecast.scan(LunarConvention::amanta, 60, DateTime::utc(2026, 3, 1), [&](Resume r) { queue.push_back(std::move(r)); },
                  [&](std::vector<AuspiciousDayOccurrence> days, std::exception_ptr) { found = days.size(); });
    while (!queue.empty()) {
      Resume next = std::move(queue.back());
      queue.pop_back();
      next();
    }
    return found;
  };
  run();
  std::size_t found = 0;
  for (auto _ : state) found = run();
  state.counters["days"] = static_cast<double>(found);
}
BENCHMARK(BM_AuspiciousDayForecast)->Unit(benchmark::kMillisecond);

}  // namespace
