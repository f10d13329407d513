// One weekly forecast as the home card makes it for the user's own chart:
// the analysis context with D9 and D10, the week's sky (the fast movers from
// the ephemeris, Jupiter and Saturn from the day's transit timeline), the
// forecast, its save into the "weekly_forecast" box and the prune. The chart
// and the timeline exist before timing, as the app holds them. Reads the
// ephemeris files from <build>/assets/emp or TARVANO_EPHE_DIR.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench_support.h"

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/reports/analysis_context.h"
#include "features/transits/transit_timeline.h"
#include "features/weekly/weekly_forecast_engine.h"
#include "features/weekly/weekly_forecast_store.h"
#include "features/weekly/weekly_sky.h"
#include "observability/app_logger.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace {

using namespace tarvano;

void BM_WeeklyForecast(benchmark::State& state) {
  ephemeris::SwissEphemeris::setDataPath(bench::ephemerisDir());
  observability::AppLogger::setSinks({});
  ephemeris::SwissEphemeris swiss;
  const FixedClock clock{DateTime::utc(2026, 3, 4, 9, 41)};
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider input;
  chart::AyanmasMode ayanamsa;
  chart::CreateKundliRepo repo{swiss, clock, holders, input, ayanamsa};
  input.updateKundaliDetailModel(bench::birthData(4.5));
  const auto chart = repo.getPersonalKundali();
  const auto view = yoga::YogaChart::fromKundali(*chart);
  const auto timeline = std::make_shared<const transits::TransitTimeline>(
      transits::TransitTimelineCalculator(swiss).compute(clock.now(), view->lagnaSign(), view->signOf("Moon"),
                                                         ephemeris::ayanamsa::lahiri));
  const weekly::WeekWindow week = weekly::WeekWindow::containing(clock.now());
  const weekly::WeeklyForecastStore store(
      storage::makeMemoryBox(weekly::kWeeklyForecastBoxName, storage::BoxKind::text()));
  const weekly::WeeklySkyScanner scanner(swiss);
  const weekly::WeeklyForecastEngine engine;

  for (auto _ : state) {
    const auto context =
        reports::AstrologyAnalysisContext::build(chart, timeline, {reports::Varga::d9, reports::Varga::d10}, clock);
    if (!context) throw std::runtime_error("no analysis context");
    const weekly::WeeklySky sky = scanner.scan(ephemeris::ayanamsa::lahiri, *timeline, week);
    const weekly::WeeklyForecast forecast = engine.generate(*context, sky, week);
    store.save(forecast);
    store.prune(week);
    benchmark::DoNotOptimize(forecast.overallKey.data());
  }
}
BENCHMARK(BM_WeeklyForecast)->Unit(benchmark::kMillisecond);

}  // namespace
