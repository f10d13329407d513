// The panchang of one day and of a year of days at the muhurta reference
// place (Ujjain). Run by hand: build with -DTARVANO_BENCH=ON, then
// bench_panchang. The ephemeris files are read from TARVANO_EPHE_DIR, else
// from the Debian package's folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "ephemeris/swiss_ephemeris.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/panchang_extras.h"
#include "time/date_time.h"

namespace {

using namespace tarvano;
using namespace tarvano::panchang;

constexpr double kLat = 23.1828;
constexpr double kLon = 75.7772;
const std::string kZone = "Asia/Kolkata";

ephemeris::SwissEphemeris& ephemerisForBench() {
  static ephemeris::SwissEphemeris* eph = [] {
    const char* dir = std::getenv("TARVANO_EPHE_DIR");
    ephemeris::SwissEphemeris::setDataPath(dir && *dir ? dir : "/usr/share/libswe/ephe");
    return new ephemeris::SwissEphemeris;
  }();
  return *eph;
}

// What the panchang details show for a day: the snapshot and the extras.
void oneDay(const MuhurtaPanchangEngine& engine, const DateTime& date) {
  const LocalFields f = date.fields();
  benchmark::DoNotOptimize(engine.snapshotAt(DateTime::utc(f.year, f.month, f.day, 6), kZone));
  benchmark::DoNotOptimize(panchangExtrasFor(engine, date, kLat, kLon, kZone));
}

// The engine keeps the last sunrises and crossings it found, so a day asked
// again costs next to nothing: each iteration here starts with a new engine,
// as the first view of a date does.
void BM_DaySnapshotAndExtras(benchmark::State& state) {
  for (auto _ : state) {
    const MuhurtaPanchangEngine engine(ephemerisForBench());
    oneDay(engine, DateTime::utc(2026, 3, 2));
  }
}
BENCHMARK(BM_DaySnapshotAndExtras)->Unit(benchmark::kMicrosecond);

void BM_YearOfDays(benchmark::State& state) {
  const MuhurtaPanchangEngine engine(ephemerisForBench());
  for (auto _ : state) {
    for (int d = 0; d < 365; ++d) oneDay(engine, DateTime::utc(2026, 1, 1 + d));
  }
}
BENCHMARK(BM_YearOfDays)->Unit(benchmark::kMillisecond);

// A date as the panchang page shows it, stepping one day at a time as a
// user does: the snapshot, the extras and the lunar month, read from one
// calendar kept for the place. The first date of the run searches the new
// moons around it; a later one searches only when it lies past the new
// moons the calendar holds, about once a month.
void BM_PageDateStepping(benchmark::State& state) {
  const MuhurtaPanchangEngine engine(ephemerisForBench());
  AmavasyaCache cache;
  LunarCalendar calendar(kZone, kLat, kLon, engine, &cache);
  int d = 0;
  const auto showDate = [&](const DateTime& date) {
    const LocalFields f = date.fields();
    const PanchangSnapshot s = engine.snapshotAt(DateTime::utc(f.year, f.month, f.day, 6), kZone);
    benchmark::DoNotOptimize(panchangExtrasFor(engine, date, kLat, kLon, kZone));
    const DateTime noon = DateTime::utc(f.year, f.month, f.day, 12);
    if (!calendar.knowsMonthOf(noon)) calendar.prepare(noon, noon);
    benchmark::DoNotOptimize(calendar.amantaMonthFor(noon, s.tithiNumber));
    benchmark::DoNotOptimize(calendar.purnimantaMonthFor(noon, s.tithiNumber));
  };
  showDate(DateTime::utc(2026, 3, 1));
  for (auto _ : state) showDate(DateTime::utc(2026, 3, 2 + d++));
}
BENCHMARK(BM_PageDateStepping)->Unit(benchmark::kMicrosecond);

// The pieces, to see where a day's time goes. Each iteration asks for
// another instant: the library answers a repeated one from its own cache.
void BM_Snapshot(benchmark::State& state) {
  const MuhurtaPanchangEngine engine(ephemerisForBench());
  int i = 0;
  for (auto _ : state) {
    const DateTime at = DateTime::utc(2026, 3, 2, 6).add(Duration::minutes(37 * (i++ % 10000)));
    benchmark::DoNotOptimize(engine.snapshotAt(at, kZone));
  }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

void BM_SunRiseSet(benchmark::State& state) {
  for (auto _ : state) {
    const MuhurtaPanchangEngine engine(ephemerisForBench());
    benchmark::DoNotOptimize(engine.sunRiseSetForDate(DateTime::utc(2026, 3, 2), kZone, kLat, kLon));
  }
}
BENCHMARK(BM_SunRiseSet)->Unit(benchmark::kMicrosecond);

void BM_NakshatraWindow(benchmark::State& state) {
  const ZonedTime at = ZonedTime::fromLocal(TimeZone::find(kZone), 2026, 3, 2, 6, 41);
  for (auto _ : state) {
    const MuhurtaPanchangEngine engine(ephemerisForBench());
    benchmark::DoNotOptimize(engine.moonNakshatraWindow(at, kZone));
  }
}
BENCHMARK(BM_NakshatraWindow)->Unit(benchmark::kMicrosecond);

// A year's lunar calendar searched afresh (no cache).
void BM_LunarCalendarYear(benchmark::State& state) {
  const MuhurtaPanchangEngine engine(ephemerisForBench());
  for (auto _ : state) {
    AmavasyaCache cache;
    LunarCalendar calendar(kZone, kLat, kLon, engine, &cache);
    calendar.prepare(DateTime::utc(2026, 1, 1), DateTime::utc(2026, 12, 31));
    benchmark::DoNotOptimize(calendar.events().size());
  }
}
BENCHMARK(BM_LunarCalendarYear)->Unit(benchmark::kMillisecond);

}  // namespace
