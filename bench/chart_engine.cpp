// The chart engine as a chart screen uses it: a complete birth chart
// (kernel, assembly, hora and the sixteen divisional charts, chart
// panchang) and a present-moment chart, plus the kernel alone. Each
// iteration moves the moment on by a few minutes so that the ephemeris'
// cache of the last computed positions does not flatter the numbers.
// Reads the ephemeris files from <build>/assets/emp or TARVANO_EPHE_DIR.
#include <benchmark/benchmark.h>

#include "bench_support.h"

#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "chart/kundali_kernel.h"
#include "ephemeris/swiss_ephemeris.h"
#include "observability/app_logger.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using namespace tarvano::chart;

using bench::birthData;
using bench::ephemerisDir;

struct Engine {
  Engine() {
    ephemeris::SwissEphemeris::setDataPath(ephemerisDir());
    observability::AppLogger::setSinks({});  // no console lines in the timings
  }
  ephemeris::SwissEphemeris swiss;
  FixedClock clock{DateTime::utc(2026, 3, 2, 9, 41)};
  ChartStateHolders holders;
  CreateKundaliProvider input;
  AyanmasMode ayanamsa;
  CreateKundliRepo repo{swiss, clock, holders, input, ayanamsa};
};

void BM_CompleteChart(benchmark::State& state) {
  Engine e;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.input.updateKundaliDetailModel(birthData(4.5 + (i++ % 500) * 0.05));
    state.ResumeTiming();
    benchmark::DoNotOptimize(e.repo.getPersonalKundali());
  }
}
BENCHMARK(BM_CompleteChart)->Unit(benchmark::kMicrosecond);

void BM_PresentMomentChart(benchmark::State& state) {
  Engine e;
  e.input.updateKundaliDetailModel(birthData(4.5));
  e.repo.getPersonalKundali();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    e.clock.advance(Duration::minutes(3 + (i++ % 7)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(e.repo.getPersonalKundali(true));
  }
}
BENCHMARK(BM_PresentMomentChart)->Unit(benchmark::kMicrosecond);

void BM_KernelOnly(benchmark::State& state) {
  Engine e;
  KundaliComputeInput in;
  in.year = 1990;
  in.month = 1;
  in.day = 5;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.timezone = "Asia/Kolkata";
  int i = 0;
  for (auto _ : state) {
    in.hour = 4.5 + (i++ % 500) * 0.05;
    benchmark::DoNotOptimize(_runKundaliKernel(e.swiss, in));
  }
}
BENCHMARK(BM_KernelOnly)->Unit(benchmark::kMicrosecond);

// Everything after the kernel: house lists, the other charts, the sixteen
// divisions, the panchang and the read-back.
void BM_AssemblyOnly(benchmark::State& state) {
  Engine e;
  KundaliComputeInput in;
  in.year = 1990;
  in.month = 1;
  in.day = 5;
  in.hour = 4.5;
  in.latitude = 28.6139;
  in.longitude = 77.2090;
  in.timezone = "Asia/Kolkata";
  const KundaliComputeResult result = _runKundaliKernel(e.swiss, in);
  const models::KundaliDetailModelPtr data = birthData(4.5);
  for (auto _ : state) benchmark::DoNotOptimize(e.repo._assembleKundaliFromResult(false, data, result));
}
BENCHMARK(BM_AssemblyOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
