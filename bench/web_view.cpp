// The in-app web view as a policy page opens it from the settings: the
// page's frame, then the web engine and the page. The first page of a
// process starts the engine in its helper program (its libraries, its
// processes, its profile); a later one finds it running. Each figure is the
// longest time the window's thread went without turning (longest_block_ms,
// also the case's time), beside the time until the page had loaded
// (done_ms), until the page's frame was first painted (frame_ms), and what
// the app's own process grew by while the page opened (growth_mb). The
// page is the shipped copy of the privacy policy, so no network is asked.
// Runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QUrl>

#include <cstdlib>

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

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
