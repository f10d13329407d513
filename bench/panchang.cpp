// The panchang of one day and of a year of days at the muhurta reference
// place (Ujjain). Run by hand: build with -DTARVANO_BENCH=ON, then
// bench_panchang. The ephemeris files are read from TARVANO_EPHE_DIR, else
// from the Debian package's folder.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "features/panchang/panchang_extras.h"
#include "observability/app_logger.h"
#include "time/clock.h"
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

// A date on the panchang page: the day's snapshot and extras as above, and
// what the page shows of the chart at 06:00 local time (the ascendant chart
// and the chart's panchang, CreateKundliRepo::getAscendantChart). The
// whole-chart case is the birth chart the page built before, for
// comparison. over_day is the page's date over the engine's day alone, in
// the same run.
struct PageCharts {
  PageCharts() { observability::AppLogger::setSinks({}); }  // no console lines in the timings
  FixedClock clock{DateTime::utc(2026, 3, 2, 9, 41)};
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider input;
  chart::AyanmasMode ayanamsa;
  chart::CreateKundliRepo repo{ephemerisForBench(), clock, holders, input, ayanamsa};

  static models::KundaliDetailModelPtr at6(const DateTime& date) {
    const LocalFields f = date.fields();
    models::KundaliDetailModelFields d;
    d.name = "Panchang";
    d.city = "Ujjain";
    d.country = "India";
    d.year = f.year;
    d.month = f.month;
    d.day = f.day;
    d.hour = 6;
    d.minute = 0;
    d.time = 0.5;  // 06:00 in India, in UTC
    d.latitude = kLat;
    d.longitude = kLon;
    d.timezone = kZone;
    return models::KundaliDetailModel::create(d);
  }
};

void pageDays(benchmark::State& state, bool wholeChart) {
  PageCharts charts;
  const MuhurtaPanchangEngine engine(ephemerisForBench());
  using Clock = std::chrono::steady_clock;
  Clock::duration page{}, day{};
  int d = 0;
  for (auto _ : state) {
    const DateTime date = DateTime::utc(2026, 1, 1 + d % 365);
    const DateTime other = DateTime::utc(2027, 1, 1 + d++ % 365);
    const Clock::time_point start = Clock::now();
    oneDay(engine, date);
    if (wholeChart) {
      charts.input.updateKundaliDetailModel(PageCharts::at6(date));
      benchmark::DoNotOptimize(charts.repo.getPersonalKundali());
    } else {
      benchmark::DoNotOptimize(charts.repo.getAscendantChart(PageCharts::at6(date)));
    }
    const Clock::time_point between = Clock::now();
    oneDay(engine, other);  // another date: nothing of the first is reused
    day += Clock::now() - between;
    page += between - start;
  }
  state.counters["over_day"] = day.count() ? double(page.count()) / double(day.count()) : 0;
}

void BM_PageDate(benchmark::State& state) { pageDays(state, false); }
BENCHMARK(BM_PageDate)->Unit(benchmark::kMicrosecond);
void BM_PageDateWithAWholeChart(benchmark::State& state) { pageDays(state, true); }
BENCHMARK(BM_PageDateWithAWholeChart)->Unit(benchmark::kMicrosecond);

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
