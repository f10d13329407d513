// The chart engine as a chart screen uses it: a complete birth chart
// (kernel, assembly, hora and the sixteen divisional charts, chart
// panchang) and a present-moment chart, plus the kernel alone. Each
// iteration moves the moment on by a few minutes so that the ephemeris'
// cache of the last computed positions does not flatter the numbers.
// Reads the ephemeris files from <build>/assets/emp or TARVANO_EPHE_DIR.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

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

// The birth data of the iterations, made before the timing: pausing the
// timer around it would cost more than a tenth of a chart.
std::vector<models::KundaliDetailModelPtr> birthHours() {
  std::vector<models::KundaliDetailModelPtr> births;
  for (int k = 0; k < 500; ++k) births.push_back(birthData(4.5 + k * 0.05));
  return births;
}

void BM_CompleteChart(benchmark::State& state) {
  Engine e;
  const std::vector<models::KundaliDetailModelPtr> births = birthHours();
  std::size_t i = 0;
  for (auto _ : state) {
    e.input.updateKundaliDetailModel(births[i++ % births.size()]);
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
    e.clock.advance(Duration::minutes(3 + (i++ % 7)));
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

// The bound a chart cannot beat: the same astronomy asked of the Swiss
// Ephemeris directly (calibration/ephemeris_bound.cpp), at one birth hour.
// A complete chart should stay within a small factor of it.
using bench::swissEphemerisBound;

void BM_SwissEphemerisBound(benchmark::State& state) {
  Engine e;
  int i = 0;
  for (auto _ : state) swissEphemerisBound(4.5 + (i++ % 500) * 0.05);
}
BENCHMARK(BM_SwissEphemerisBound)->Unit(benchmark::kMicrosecond);

// A complete chart over the bound, the two run in turn at the same birth
// hour so that whatever else the machine does weighs on both alike: two
// separate runs may meet a quiet and a busy moment. over_bound is the
// chart's time over the bound's; the case's time is one of each.
void BM_CompleteChartOverBound(benchmark::State& state) {
  Engine e;
  const std::vector<models::KundaliDetailModelPtr> births = birthHours();
  using Clock = std::chrono::steady_clock;
  Clock::duration chart{}, bound{};
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % births.size();
    const auto timeChart = [&] {
      const Clock::time_point start = Clock::now();
      e.input.updateKundaliDetailModel(births[k]);
      benchmark::DoNotOptimize(e.repo.getPersonalKundali());
      chart += Clock::now() - start;
    };
    const auto timeBound = [&] {
      const Clock::time_point start = Clock::now();
      swissEphemerisBound(4.5 + static_cast<double>(k) * 0.05);
      bound += Clock::now() - start;
    };
    // Each goes first every other time: neither always finds the caches the
    // other left.
    if (i % 2) {
      timeChart();
      timeBound();
    } else {
      timeBound();
      timeChart();
    }
  }
  const auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  const double runs = static_cast<double>(std::max<std::size_t>(i, 1));
  state.counters["over_bound"] = bound.count() ? us(chart) / us(bound) : 0;
  state.counters["chart_us"] = us(chart) / runs;
  state.counters["bound_us"] = us(bound) / runs;
}
BENCHMARK(BM_CompleteChartOverBound)->Unit(benchmark::kMicrosecond);

}  // namespace
