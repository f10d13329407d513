// The lists of saved AI reports in the real app (its start-up, shell and
// pages), over a profile holding an astrologer's reports: the history of
// every detailed report (2,000 of them) and one chart's saved reports (200).
// Each figure is the longest time the window's thread went without turning
// (longest_block_ms, also the case's time):
// - BM_OpenReportHistory / BM_OpenSavedReports: the page pushed until its
//   rows are listed (target 50 ms); memory_mb is how far the process's
//   resident memory rose with the first opening;
// - BM_HistorySearchKeystroke: one key typed into the history's search
//   until the rows show the matches (16 ms), from one match back to all.
// Run by hand; the machine's other work makes single figures noisy.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <string>

#include "common_widgets/card_list_view.h"
#include "common_widgets/card_rows_model.h"
#include "features/ai_chat/ai_store.h"
#include "process_memory.h"
#include "providers/ai/ai_settings_providers.h"
#include "qt_bench_main.h"
#include "shell/ai_chat_routes.h"
#include "shell_bench_support.h"
#include "ui/ai_chat/saved_report_screens.h"

namespace {

using namespace tarvano;

// A detailed report's length as the AI writes one: thirteen sections of a
// few paragraphs.
std::string reportText(int n) {
  std::string text = "Detailed report " + std::to_string(n) + "\n";
  while (text.size() < 16000) text += "The ascendant lord sits in the tenth house, giving steady work and standing. ";
  return text;
}

const char* kBorn = "1990-01-05T05:30:00";

// The app started over a profile with `history` detailed reports of as many
// charts and `ofChart` reports saved for the chart of "Client 0".
struct Profile {
  Profile(int history, int ofChart) : reports(history), chartReports(ofChart) {
    auto box = run.container().read(ai::savedChatReportsBoxProvider);
    for (int i = 0; i < history; ++i) {
      const std::string name = "Client " + std::to_string(i);
      const std::string key = ai_chat::kundaliKeyFor(name, kBorn);
      ai_chat::putReport(*box, models::SavedChatReportModel::create(
                                   {.id = ai_chat::detailedReportIdFor(key) + "_" + std::to_string(i),
                                    .kundaliKey = key,
                                    .name = name,
                                    .title = "Detailed Report",
                                    .content = reportText(i),
                                    .createdAt = DateTime(2026, 1, 1, 10, 0, 0, 0).add(Duration({.minutes = i})),
                                    .isComplete = i % 7 != 0}));
    }
    const std::string key = ai_chat::kundaliKeyFor("Client 0", kBorn);
    for (int i = 0; i < ofChart; ++i) {
      ai_chat::putReport(*box, ai_chat::handSavedReport(reportText(i), key, "Client 0",
                                                        DateTime(2025, 1, 1, 10, 0, 0, 0).add(Duration({.hours = i}))));
    }
    kundali.name = "Client 0";
    kundali.birthDatetime = kBorn;
    bench::ShellRun::settle(200);
  }

  template <class Screen>
  Screen* shown() const {
    for (auto* s : run.window.findChildren<Screen*>()) {
      if (s->isVisible()) return s;
    }
    return nullptr;
  }
  template <class Screen>
  bool listed(int rows) const {
    Screen* s = shown<Screen>();
    return s && s->rows().view()->isVisible() && s->rows().model()->rowCount() == rows;
  }

  int reports;
  int chartReports;
  ai_chat::KundaliData kundali;
  bench::ShellRun run;
};

template <class Screen>
void openAndTime(benchmark::State& state, Profile& profile, const std::function<void()>& push, int rows) {
  double longest = 0;
  double memory = -1;
  for (auto _ : state) {
    const double before = bench::residentMb();
    const double block = bench::longestBlock(push, [&] { return profile.listed<Screen>(rows); });
    if (memory < 0) memory = bench::residentMb() - before;
    state.SetIterationTime(block / 1000.0);
    longest = std::max(longest, block);
    profile.run.router().pop();
    bench::ShellRun::settle(200);
  }
  state.counters["longest_block_ms"] = longest;
  state.counters["memory_mb"] = memory;
}

void BM_OpenReportHistory(benchmark::State& state) {
  Profile profile(static_cast<int>(state.range(0)), 0);
  openAndTime<ai::DetailedReportHistoryScreen>(
      state, profile, [&] { ai::openReportHistory(profile.run.router()); }, profile.reports);
}
BENCHMARK(BM_OpenReportHistory)->Arg(2000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_OpenSavedReports(benchmark::State& state) {
  Profile profile(0, static_cast<int>(state.range(0)));
  openAndTime<ai::SavedReportsScreen>(
      state, profile, [&] { ai::openSavedReports(profile.run.router(), profile.kundali); }, profile.chartReports);
}
BENCHMARK(BM_OpenSavedReports)->Arg(200)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_HistorySearchKeystroke(benchmark::State& state) {
  Profile profile(static_cast<int>(state.range(0)), 0);
  ai::openReportHistory(profile.run.router());
  while (!profile.listed<ai::DetailedReportHistoryScreen>(profile.reports)) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  QLineEdit* field = profile.shown<ai::DetailedReportHistoryScreen>()->search();
  field->setFocus();
  // "client 1234" matches one report; Backspace brings back the eleven of
  // "client 123" (123 and 1230 to 1239), and a new "4" narrows again.
  QTest::keyClicks(field, QStringLiteral("client 123"));
  bench::ShellRun::settle(100);
  double longest = 0;
  bool narrow = true;
  for (auto _ : state) {
    const int expected = narrow ? 1 : 11;
    const double block = bench::longestBlock([&] { QTest::keyClick(field, narrow ? Qt::Key_4 : Qt::Key_Backspace); },
                                             [&] { return profile.listed<ai::DetailedReportHistoryScreen>(expected); },
                                             10000, 50);
    state.SetIterationTime(block / 1000.0);
    longest = std::max(longest, block);
    narrow = !narrow;
  }
  state.counters["longest_block_ms"] = longest;
}
BENCHMARK(BM_HistorySearchKeystroke)->Arg(2000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
