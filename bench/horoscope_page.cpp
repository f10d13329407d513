// The horoscope page built and shown, and a sign's dialog opened over it
// with its texts at hand (budget: 50 ms each). Run by hand.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>

#include "app_bench_support.h"
#include "core/state/provider_container.h"
#include "features/home/horoscope_repository.h"
#include "qt_bench_main.h"
#include "ui/home/horoscope_page.h"
#include "utils/constants.h"

namespace {

using namespace tarvano;

void BM_OpenHoroscopePage(benchmark::State& state) {
  bench::setUpApp();
  providers::ProviderContainer container;
  QMainWindow window;
  window.resize(1440, 900);
  window.show();
  for (auto _ : state) {
    auto* page = new home_ui::HoroScopePage(container);
    window.setCentralWidget(page);
    page->grab();
  }
}
BENCHMARK(BM_OpenHoroscopePage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenSignDialog(benchmark::State& state) {
  bench::setUpApp();
  providers::ProviderContainer container;
  container.notifier(home::horoscopeProvider)
      .setState(home::HoroscopeValue::data({"A calm, steady day for careful plans.", "Tomorrow brings news.",
                                            "Yesterday asked for patience."}));
  QMainWindow window;
  window.resize(1440, 900);
  window.setCentralWidget(new home_ui::HoroScopePage(container));
  window.show();
  QApplication::processEvents();
  const utils::HoroscopeSign& leo = utils::horoscopeSigns([](const std::string& k) { return k; })[4];
  for (auto _ : state) {
    auto* dialog = new home_ui::HoroscopeDialog(&window, new home_ui::HoroScopeDetailsWidget(container, leo));
    dialog->grab();
    dialog->close();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_OpenSignDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
