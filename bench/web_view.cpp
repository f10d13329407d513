// The in-app web view as a policy page opens it from the settings: the
// page's frame, then the web engine and the page. The first page of a
// process starts the engine in its helper program (its libraries, its
// processes, its profile); a later one finds it running. Each figure is the
// longest time the window's thread went without turning (longest_block_ms,
// also the case's time), beside the time until the page had loaded
// (done_ms), until the page's frame was first painted (frame_ms), and what
// the app's own process grew by while the page opened (growth_mb). The
// page is the shipped copy of the privacy policy, so no network is asked.
// Runs off screen, then again on X11 (an Xvfb of its own, as the screen
// tests run): there the app shows the helper's window inside its own, a
// road the off-screen platform never takes. The X11 figures come from this
// program started again under xvfb-run, its cases named "/x11".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

#include "child_cases.h"
#include "process_memory.h"
#include "qt_bench_main.h"
#include "shell_bench_support.h"
#include "ui/settings/common_web_view_page.h"

namespace {

using namespace tarvano;

// Notes when the watched widget first paints.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && at < 0) at = clock.nsecsElapsed() / 1e6;
    return false;
  }
  QElapsedTimer clock;
  double at = -1;
};

struct Stage {
  Stage() {
    // Chromium refuses to run as root inside its sandbox, and there is no
    // GPU here.
    if (!std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    if (!std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    bench::setUpApp();
    window.resize(1280, 800);
    window.show();
    bench::ShellRun::settle(200);
  }
  QWidget window;
};

Stage& stage() {
  static Stage* s = new Stage;
  return *s;
}

void openPage(benchmark::State& state) {
  Stage& s = stage();
  const QString copy = settings::CommonWebViewPage::localCopyFor(QStringLiteral("/privacy-policy"));
  bench::Blocks blocks;
  double frame = -1;
  double growth = 0;
  for (auto _ : state) {
    QPointer<settings::CommonWebViewPage> page;
    FirstPaint painted;
    const double before = bench::residentMb();
    blocks = bench::watchBlocks(
        [&] {
          painted.clock.start();
          page = new settings::CommonWebViewPage(QUrl::fromLocalFile(copy).toString(), QStringLiteral("Privacy Policy"),
                                                 {}, copy, &s.window);
          page->installEventFilter(&painted);
          page->setGeometry(s.window.rect());
          page->show();
        },
        [&] { return page && page->progress() >= 1.0; }, 60000);
    frame = painted.at;
    growth = bench::residentMb() - before;
    if (!page || page->progress() < 1.0) {
      state.SkipWithError("the page did not load");
      break;
    }
    state.SetIterationTime(blocks.longestMs / 1000.0);
    delete page.data();
    bench::ShellRun::settle(100);
  }
  state.counters["longest_block_ms"] = blocks.longestMs;
  state.counters["done_ms"] = blocks.doneMs;
  state.counters["frame_ms"] = frame;
  state.counters["growth_mb"] = growth;
}

void BM_FirstWebPage(benchmark::State& state) { openPage(state); }
BENCHMARK(BM_FirstWebPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LaterWebPage(benchmark::State& state) { openPage(state); }
BENCHMARK(BM_LaterWebPage)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Set in the program started on X11: it runs the two cases above there.
constexpr const char* kOnX11 = "TARVANO_BENCH_WEB_VIEW_ON_X11";

// The run on X11, started by the first of the two X11 cases; both report
// from it.
const bench::ChildCases& x11Run() {
  static const bench::ChildCases run = bench::runChildCases(
      kOnX11, QStringLiteral("^BM_(First|Later)WebPage(/.*)?$"),
      {QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"),
       QStringLiteral("-screen 0 1440x900x24 -nolisten tcp")},
      {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}});
  return run;
}

void reportFromX11(benchmark::State& state, const char* name) {
  bench::reportChildCase(state, x11Run(), name, {"longest_block_ms", "done_ms", "frame_ms", "growth_mb"});
}

void BM_FirstWebPageOnX11(benchmark::State& state) { reportFromX11(state, "BM_FirstWebPage"); }
void BM_LaterWebPageOnX11(benchmark::State& state) { reportFromX11(state, "BM_LaterWebPage"); }
// Not in the run on X11 itself, which would start another.
const bool onX11Registered = [] {
  if (std::getenv(kOnX11)) return false;
  benchmark::RegisterBenchmark("BM_FirstWebPage/x11", BM_FirstWebPageOnX11)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_LaterWebPage/x11", BM_LaterWebPageOnX11)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv(kOnX11)) return tarvano::bench::runOffscreenBenchmarks(argc, argv);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The figures are written. This process's teardown on X11, with the
  // helper's window once embedded, now and then ends in a crash that is no
  // figure of the page's (seen under xvfb-run, not under a debugger): it is
  // skipped.
  std::fflush(nullptr);
  std::_Exit(0);
}
