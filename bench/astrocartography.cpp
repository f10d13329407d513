// Astrocartography: one chart's 48 lines and positions, and the search for
// places near them over the generated city list (scripts/prepare_cities).
// Both run on the UI thread when the screen opens a chart or the places
// list; each should stay under 20 ms. Reads <build>/assets (TARVANO_EPHE_DIR
// and TARVANO_ACG_DATA_DIR override the folders).
#include <benchmark/benchmark.h>

#include "acg_bench_input.h"
#include "bench_assets.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/astrocartography/acg_data.h"
#include "features/astrocartography/acg_place_finder.h"
#include "features/astrocartography/astrocartography_calculator.h"

namespace {

using namespace tarvano;
using namespace tarvano::astrocartography;

AcgChartInput input() { return bench::acgInput(); }

struct Fixture {
  Fixture() { ephemeris::SwissEphemeris::setDataPath(bench::assetsPath("emp", "TARVANO_EPHE_DIR").string()); }
  ephemeris::SwissEphemeris swiss;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ComputeChart(benchmark::State& state) {
  const AstrocartographyCalculator calculator(fixture().swiss);
  AcgChartInput in = input();
  for (auto _ : state) {
    in.hour += 1e-6;  // a new chart every time
    benchmark::DoNotOptimize(calculator.compute(in));
  }
}
BENCHMARK(BM_ComputeChart)->Unit(benchmark::kMillisecond);

void BM_FindHitsAllLines(benchmark::State& state) {
  const std::vector<AcgCity> cities = parseAcgCities(bench::readAsset(
      bench::assetsPath("data", "TARVANO_ACG_DATA_DIR") / "acg_cities.json", "scripts/prepare_cities"));
  const AcgChart chart = AstrocartographyCalculator(fixture().swiss).compute(input());
  for (auto _ : state) benchmark::DoNotOptimize(AcgPlaceFinder::findHits(cities, chart.lines));
  state.counters["cities"] = double(cities.size());
}
BENCHMARK(BM_FindHitsAllLines)->Unit(benchmark::kMillisecond);

void BM_ParseCityList(benchmark::State& state) {
  const std::string bytes = bench::readAsset(bench::assetsPath("data", "TARVANO_ACG_DATA_DIR") / "acg_cities.json",
                                             "scripts/prepare_cities");
  for (auto _ : state) benchmark::DoNotOptimize(parseAcgCities(bytes));
}
BENCHMARK(BM_ParseCityList)->Unit(benchmark::kMillisecond);

void BM_ParseDetailedOutlines(benchmark::State& state) {
  const std::string bytes = bench::readAsset(bench::assetsPath("data", "TARVANO_ACG_DATA_DIR") / "acg_world_in.json",
                                             "scripts/prepare_basemap");
  for (auto _ : state) benchmark::DoNotOptimize(parseAcgRings(bytes));
}
BENCHMARK(BM_ParseDetailedOutlines)->Unit(benchmark::kMillisecond);

}  // namespace
