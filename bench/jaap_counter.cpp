// A counted bead to the repainted dial of the jaap counter (budget: 8 ms).
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app_bench_support.h"
#include "core/state/provider_container.h"
#include "qt_bench_main.h"
#include "ui/services/jaap_counter_screen.h"

namespace {

void BM_TapToRepaintedDial(benchmark::State& state) {
  tarvano::bench::setUpApp();
  tarvano::providers::ProviderContainer container;
  tarvano::services::JaapCounterScreen screen(container, "Om", "Brahman", "ॐ", 1, {});
  screen.resize(1100, 820);
  screen.show();
  QApplication::processEvents();
  for (auto _ : state) {
    screen.tap();
    screen.dial()->repaint();
  }
}
BENCHMARK(BM_TapToRepaintedDial)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
