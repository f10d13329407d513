// The first visit of each screen of the rail in the real shell, as a click
// on its tile opens it in a process that has not shown it before: each
// figure is the longest time the window's thread went without turning
// (longest_block_ms, also the case's time; target 50 ms), beside the time
// until the page stood (done_ms, a quiet turn after the click). One process
// visits them in the rail's order, so each case is a first visit once.
// Runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>

#include "qt_bench_main.h"
#include "routing/home_screen.h"
#include "shell_bench_support.h"

namespace {

using namespace tarvano;
using routing::HomeScreen;

bench::ShellRun& shell() {
  static bench::ShellRun* run = new bench::ShellRun("en");
  return *run;
}

void BM_FirstVisit(benchmark::State& state, HomeScreen screen) {
  bench::ShellRun& run = shell();
  if (!run.tile(screen)) {
    state.SkipWithError("the rail has no tile for this screen");
    return;
  }
  // Back home between visits, as a person goes from the start page.
  if (screen != HomeScreen::home) run.open(HomeScreen::home);
  bench::Blocks blocks;
  for (auto _ : state) {
    blocks = bench::watchBlocks([&] { run.click(screen); }, [] { return true; });
    state.SetIterationTime(blocks.longestMs / 1000.0);
  }
  state.counters["longest_block_ms"] = blocks.longestMs;
  state.counters["done_ms"] = blocks.doneMs;
}

const std::pair<const char*, HomeScreen> kScreens[] = {
    {"kundali", HomeScreen::kundali},       {"horoscope", HomeScreen::horoscope},  {"panchang", HomeScreen::panchang},
    {"muhurta", HomeScreen::muhurta},       {"calendar", HomeScreen::calendar},    {"numerology", HomeScreen::numerology},
    {"jaapMantra", HomeScreen::jaapMantra}, {"savedKundalis", HomeScreen::savedKundalis},
    {"saravo", HomeScreen::saravo},         {"settings", HomeScreen::settings},    {"notifications", HomeScreen::notifications},
    {"askAi", HomeScreen::askAi},           {"services", HomeScreen::services},    {"account", HomeScreen::account},
};

const bool registered = [] {
  for (const auto& [name, screen] : kScreens) {
    benchmark::RegisterBenchmark((std::string("BM_FirstVisit/") + name).c_str(), BM_FirstVisit, screen)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
