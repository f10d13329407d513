// The saved charts list of the real app (its start-up, shell and route) over
// a profile holding 1,000 and 10,000 saved charts, read from their box file
// as at any start. Each figure is the longest time the window's thread went
// without turning (longest_block_ms, also the case's time):
// - BM_OpenSavedList: going to "/saved-kundalis" until every card is listed
//   (target 50 ms); memory_mb is what the list costs in resident memory,
//   records included (target 30 MB at 10,000): the app over this profile
//   with its list open, beside the same app over a profile with no saved
//   chart with its list open in the same process just before;
// - BM_SearchKeystroke: one key typed into the search field until the list
//   shows the matches (16 ms): narrowing ten charts to one and back, and
//   from the empty field to a letter every chart holds and back;
// - BM_ScrollFrame: the page scrolled by a wheel step and drawn (16 ms).
// Run by hand; the machine's other work makes single figures noisy, while
// the cost at 10,000 beside the cost at 1,000 is what shows the shape.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>

#include "common_widgets/card_list_view.h"
#include "common_widgets/search_widget.h"
#include "process_memory.h"
#include "qt_bench_main.h"
#include "saved_charts_fixture.h"
#include "shell_bench_support.h"
#include "ui/saved_kundalis/saved_kundali_lists.h"
#include "ui/saved_kundalis/saved_kundalis_page.h"

namespace {

using namespace tarvano;

// The app started over a profile with `count` saved charts, its read of them
// done.
struct Profile {
  explicit Profile(int charts)
      : count(charts),
        run("en", [charts](const QString& folder) { test::writeSavedCharts(folder.toStdString(), charts); }) {
    bench::ShellRun::settle(300);
  }

  saved_kundalis::SavedKundaliList* list() const {
    // The page has no meta-object of its own: found by its C++ type.
    for (QWidget* widget : run.window.findChildren<QWidget*>()) {
      auto* page = dynamic_cast<saved_kundalis::SavedKundalisPage*>(widget);
      if (page && page->isVisible()) return page->personalList();
    }
    return nullptr;
  }
  bool listed(int rows) const {
    saved_kundalis::SavedKundaliList* l = list();
    return l && l->view()->isVisible() && l->count() == rows;
  }
  void open() {
    run.router().go(QStringLiteral("/saved-kundalis"));
    bench::ShellRun::settle(100);
    while (!listed(count)) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  int count;
  bench::ShellRun run;
};

// The resident memory of the app over an empty profile, its saved list
// opened: what the app costs without a saved chart. Taken while that app
// still runs, so the heap it leaves behind is counted in it once and reused
// by the app that follows.
double residentWithoutCharts() {
  Profile empty(0);
  empty.run.router().go(QStringLiteral("/saved-kundalis"));
  bench::ShellRun::settle(500);
  return bench::residentMb();
}

void BM_OpenSavedList(benchmark::State& state) {
  const double withoutCharts = residentWithoutCharts();
  Profile profile(static_cast<int>(state.range(0)));
  double longest = 0;
  double memory = -1;
  for (auto _ : state) {
    profile.run.router().go(QStringLiteral("/home"));
    bench::ShellRun::settle(200);
    const double block = bench::longestBlock([&] { profile.run.router().go(QStringLiteral("/saved-kundalis")); },
                                             [&] { return profile.listed(profile.count); });
    if (memory < 0) memory = bench::residentMb() - withoutCharts;
    state.SetIterationTime(block / 1000.0);
    longest = std::max(longest, block);
  }
  state.counters["longest_block_ms"] = longest;
  state.counters["memory_mb"] = memory;
}
BENCHMARK(BM_OpenSavedList)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  Profile profile(static_cast<int>(state.range(0)));
  profile.open();
  QLineEdit* field = profile.list()->searchField()->lineEdit();
  field->setFocus();
  // "client 0004" matches ten charts and its next digit one; Backspace
  // brings the ten back. The same every other time from the empty field:
  // "c" matches every chart, so the whole list is filtered and shown again.
  double longest = 0;
  bool narrow = true;
  int round = 0;
  for (auto _ : state) {
    const bool whole = (round++ / 2) % 2 == 1;
    if (round % 2 == 1) {
      field->clear();
      if (!whole) QTest::keyClicks(field, QStringLiteral("client 0004"));
      bench::ShellRun::settle(50);
      narrow = true;
    }
    const int expected = whole ? profile.count : (narrow ? 1 : 10);
    const Qt::Key key = whole ? (narrow ? Qt::Key_C : Qt::Key_Backspace) : (narrow ? Qt::Key_2 : Qt::Key_Backspace);
    const double block = bench::longestBlock([&] { QTest::keyClick(field, key); },
                                             [&] { return profile.listed(expected); }, 10000, 50);
    state.SetIterationTime(block / 1000.0);
    longest = std::max(longest, block);
    narrow = !narrow;
  }
  state.counters["longest_block_ms"] = longest;
}
BENCHMARK(BM_SearchKeystroke)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_ScrollFrame(benchmark::State& state) {
  Profile profile(static_cast<int>(state.range(0)));
  profile.open();
  QScrollArea* area = nullptr;
  for (QWidget* p = profile.list()->parentWidget(); p && !area; p = p->parentWidget()) area = qobject_cast<QScrollArea*>(p);
  if (!area) {
    state.SkipWithError("the saved list stands in no scroll area");
    return;
  }
  QScrollBar* bar = area->verticalScrollBar();
  double longest = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    bar->setValue(bar->value() + 120 > bar->maximum() ? 0 : bar->value() + 120);
    profile.run.window.repaint();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    state.SetIterationTime(ms / 1000.0);
    longest = std::max(longest, ms);
  }
  state.counters["longest_block_ms"] = longest;
  state.counters["pages"] = bar->maximum() / std::max(1, bar->pageStep());
}
BENCHMARK(BM_ScrollFrame)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
