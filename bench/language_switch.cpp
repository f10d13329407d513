// The app language switched on the real shell, as the kundali header's
// language control switches it, with the rail's screens opened first so
// their pages stand in the branches behind the one in front. Each figure is
// the longest time the window's thread went without turning (target 50 ms):
// the switch itself, with the page in front drawn in the new language, and
// then the first visit of each screen that was open behind it. Runs off
// screen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "qt_bench_main.h"
#include "routing/router_view.h"
#include "shell_bench_support.h"
#include "ui/kundali/widgets/language_selector.h"

namespace {

using namespace tarvano;
using routing::HomeScreen;

// The screens a user has been through before switching: each leaves its
// page in its branch.
const HomeScreen kOpened[] = {HomeScreen::home,      HomeScreen::panchang,   HomeScreen::muhurta,
                              HomeScreen::horoscope, HomeScreen::numerology, HomeScreen::calendar,
                              HomeScreen::jaapMantra, HomeScreen::settings,  HomeScreen::kundali};

bench::ShellRun& shell() {
  static bench::ShellRun* run = [] {
    auto* r = new bench::ShellRun("en");
    for (const HomeScreen screen : kOpened) r->open(screen);
    return r;
  }();
  return *run;
}

// The language every switch goes to in turn: scripts of their own, and back.
const char* const kLanguages[] = {"hi", "ta", "de", "en"};

// What the person does before a pick: opens the language list on the
// kundali header and reads it a moment.
void openTheList() {
  if (auto* selector = shell().window.findChild<kundali::LanguageSelector*>()) {
    if (!selector->isVisible()) return;
    selector->showPopup();
    bench::ShellRun::settle(300);
    selector->hidePopup();
  }
}

void switchTo(const std::string& code) {
  const kundali::AppLocaleHooks hooks = shell().container().read(kundali::appLocaleHooksProvider);
  hooks.setAppLocale(code);
}

void BM_LanguageSwitchOnTheShell(benchmark::State& state) {
  bench::ShellRun& run = shell();
  std::size_t next = 0;
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    openTheList();
    state.ResumeTiming();
    const std::string code = kLanguages[next++ % std::size(kLanguages)];
    const double block = bench::longestBlock([&] { switchTo(code); },
                                             [&] { return run.startup->localization()->currentLanguage() == code; });
    state.SetIterationTime(block / 1000.0);
    longest = std::max(longest, block);
  }
  state.counters["longest_block_ms"] = longest;
}

// After a switch, a screen that stood behind is opened again: its page
// comes in the new language. One case per screen of the rail a user had
// been through, each visit after a switch of its own.
void BM_FirstVisitAfterSwitch(benchmark::State& state, HomeScreen screen) {
  bench::ShellRun& run = shell();
  std::size_t next = 0;
  double longest = 0;
  std::vector<double> blocks;
  for (auto _ : state) {
    state.PauseTiming();
    run.open(HomeScreen::kundali);
    openTheList();
    const std::string code = kLanguages[next++ % std::size(kLanguages)];
    bench::longestBlock([&] { switchTo(code); }, [] { return true; });
    state.ResumeTiming();
    const double block = bench::longestBlock([&] { run.click(screen); }, [] { return true; });
    state.SetIterationTime(block / 1000.0);
    longest = std::max(longest, block);
    blocks.push_back(block);
  }
  state.counters["longest_block_ms"] = longest;
  // The middle visit beside the worst: a busy machine stretches single ones.
  std::sort(blocks.begin(), blocks.end());
  if (!blocks.empty()) state.counters["median_block_ms"] = blocks[blocks.size() / 2];
}

BENCHMARK(BM_LanguageSwitchOnTheShell)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

const std::pair<const char*, HomeScreen> kRevisited[] = {
    {"home", HomeScreen::home},           {"panchang", HomeScreen::panchang},     {"muhurta", HomeScreen::muhurta},
    {"horoscope", HomeScreen::horoscope}, {"numerology", HomeScreen::numerology}, {"calendar", HomeScreen::calendar},
    {"jaapMantra", HomeScreen::jaapMantra}, {"settings", HomeScreen::settings},
};

const bool kRegistered = [] {
  for (const auto& [name, screen] : kRevisited) {
    benchmark::RegisterBenchmark((std::string("BM_FirstVisitAfterSwitch/") + name).c_str(), BM_FirstVisitAfterSwitch,
                                 screen)
        ->UseManualTime()
        ->Iterations(8)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
