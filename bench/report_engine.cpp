// A domain report (career) and the twelve-month report from birth data to
// the stored record, as the report page makes one: the complete chart, the
// analysis context with D9 and the kind's vargas, generation with the
// registry's catalogues, and the save into the "generated_reports" box. The
// transit timeline is the day's cached one, computed once before timing, as
// the app's transit provider holds it. Each iteration moves the birth time
// on so that no cache flatters the numbers. Reads the ephemeris files from
// <build>/assets/emp or TARVANO_EPHE_DIR.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench_support.h"

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/reports/analysis_context.h"
#include "features/reports/generated_report_store.h"
#include "features/reports/report_engine.h"
#include "features/transits/transit_timeline.h"
#include "observability/app_logger.h"
#include "storage/memory_box.h"
#include "text/ids.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using namespace tarvano::reports;

using bench::birthData;
using bench::ephemerisDir;

struct Road {
  Road() {
    ephemeris::SwissEphemeris::setDataPath(ephemerisDir());
    observability::AppLogger::setSinks({});
    input.updateKundaliDetailModel(birthData(4.5));
    const auto chart = repo.getPersonalKundali();
    const auto view = yoga::YogaChart::fromKundali(*chart);
    transits = std::make_shared<const transits::TransitTimeline>(
        transits::TransitTimelineCalculator(swiss).compute(clock.now(), view->lagnaSign(), view->signOf("Moon"), 1));
  }

  // One report of the kind for the birth time, stored.
  void report(ReportType type, double hour) {
    input.updateKundaliDetailModel(birthData(hour));
    const auto chart = repo.getPersonalKundali();
    std::vector<Varga> vargas{Varga::d9};
    for (auto v : reports::vargas(type)) vargas.push_back(v);
    const auto context = AstrologyAnalysisContext::build(chart, transits, vargas, clock);
    if (!context) throw std::runtime_error("no analysis context");
    const auto previous = store.find(chart->id.value_or(""), type);
    store.save(engineFor(type)->generate(*context, text::uuidV4(),
                                         previous ? std::optional(previous->variants) : std::nullopt));
  }

  ephemeris::SwissEphemeris swiss;
  FixedClock clock{DateTime::utc(2026, 3, 2, 9, 41)};
  chart::ChartStateHolders holders;
  chart::CreateKundaliProvider input;
  chart::AyanmasMode ayanamsa;
  chart::CreateKundliRepo repo{swiss, clock, holders, input, ayanamsa};
  transits::TransitTimelinePtr transits;
  GeneratedReportStore store{storage::makeMemoryBox(kGeneratedReportsBoxName, storage::BoxKind::text())};
};

void runReports(benchmark::State& state, ReportType type) {
  Road road;
  int i = 0;
  for (auto _ : state) road.report(type, 4.5 + (i++ % 500) * 0.05);
}

void BM_CareerReport(benchmark::State& state) { runReports(state, ReportType::career); }
BENCHMARK(BM_CareerReport)->Unit(benchmark::kMillisecond);

void BM_YearReport(benchmark::State& state) { runReports(state, ReportType::nextTwelveMonths); }
BENCHMARK(BM_YearReport)->Unit(benchmark::kMillisecond);

// Generation and save alone, on one context per iteration.
void BM_YearReportGenerationOnly(benchmark::State& state) {
  Road road;
  road.input.updateKundaliDetailModel(birthData(4.5));
  const auto chart = road.repo.getPersonalKundali();
  for (auto _ : state) {
    const auto context =
        AstrologyAnalysisContext::build(chart, road.transits, {Varga::d9, Varga::d10}, road.clock);
    road.store.save(engineFor(ReportType::nextTwelveMonths)->generate(*context, "bench", std::nullopt));
  }
}
BENCHMARK(BM_YearReportGenerationOnly)->Unit(benchmark::kMillisecond);

}  // namespace
