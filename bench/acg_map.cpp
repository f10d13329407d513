// Paints of the astrocartography map with a real chart's 48 lines, the
// flowing dots and the birth marker: a frame of a drag (the camera moves
// a few pixels), a frame at a new zoom set by the program and one of a
// zoom gesture (either shows the last drawing scaled while the worker
// draws the exact one), a frame where only the lines change and a frame
// of the flow animation; beside them, the time from a new zoom until its
// exact drawing is in. At zoom 1 and zoom 6 on a desktop-sized map (zoom 1
// is held at the smallest zoom that fills it), on every core and on one
// (one_core:1 leaves the pool one thread, and the bands are then painted
// one after the other; run under taskset -c N for one real core); each
// frame should stay under 16 ms. The times are wall-clock and the CPU
// column counts every thread of the process, but for the gesture's
// frames, where it is the window's thread alone. Needs the App library and
// runs off screen; reads <build>/assets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QWheelEvent>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "acg_bench_input.h"
#include "bench_support.h"
#include "ephemeris/swiss_ephemeris.h"
#include "extensions/app_assets.h"
#include "features/astrocartography/astrocartography_calculator.h"
#include "observability/app_logger.h"
#include "core/state/provider_container.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "ui/astrocartography/acg_map.h"
#include "qt_bench_main.h"

namespace {

using namespace tarvano;
using namespace tarvano::astrocartography;

struct Map {
  Map() {
    const std::string assets = std::filesystem::path(bench::ephemerisDir()).parent_path().string();
    AppAssets::setRoot(QString::fromStdString(assets));
    styles::AppFonts::registerFonts(styles::AppFonts::defaultFolder());
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
    ephemeris::SwissEphemeris::setDataPath(bench::ephemerisDir());
    observability::AppLogger::setSinks({});
    const AcgChartInput in = bench::acgInput();
    ephemeris::SwissEphemeris swiss;
    const AcgChart chart = AstrocartographyCalculator(swiss).compute(in);
    map = std::make_unique<AcgMap>(container, chart.lines, in.birthPoint(), AcgMap::Hooks{});
    map->setAttribute(Qt::WA_DontShowOnScreen);
    map->resize(1280, 744);
    map->show();
    // The outlines and cities load on a worker.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!map->hasWorld() && std::chrono::steady_clock::now() < until) QApplication::processEvents();
    if (!map->hasWorld()) throw std::runtime_error("the map outlines did not load");
    map->stopMotion();
    map->setFlowValue(0.3);
  }

  providers::ProviderContainer container;
  std::unique_ptr<AcgMap> map;
};

Map& map() {
  static Map* m = new Map;
  return *m;
}

// Waits for the worker's drawing, asleep until it is posted, so that on
// one core the worker has the core to itself.
void awaitDrawing(AcgMap& m) {
  while (m.isDrawingAhead()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Paints the map once the worker's exact drawing for its camera is in.
void renderAtRest(AcgMap& m, QImage& image) {
  for (;;) {
    {
      QPainter painter(&image);
      m.render(painter);
    }
    if (!m.isDrawingAhead()) return;
    awaitDrawing(m);
  }
}

// The image a loop paints into, the map drawn at rest at a zoom in it.
QImage drawnAt(AcgMap& m, double zoom) {
  m.setCamera({28.6, 77.2}, zoom);
  QImage image(m.size(), QImage::Format_ARGB32_Premultiplied);
  renderAtRest(m, image);
  return image;
}

// Leaves the global pool one thread while it lives, when asked to.
class PoolLimit {
 public:
  explicit PoolLimit(bool oneCore) : kept_(QThreadPool::globalInstance()->maxThreadCount()) {
    if (oneCore) QThreadPool::globalInstance()->setMaxThreadCount(1);
  }
  ~PoolLimit() { QThreadPool::globalInstance()->setMaxThreadCount(kept_); }

 private:
  int kept_;
};

// Zoom 1 and 6, on every core and on one.
void zoomsAndCores(benchmark::internal::Benchmark* b) {
  b->ArgsProduct({{1, 6}, {0, 1}})
      ->ArgNames({"zoom", "one_core"})
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime();
}

// Each paint moves the camera by a few pixels, as a drag does (back and
// forth, so it stays clear of the map's edges).
void paintLoop(benchmark::State& state, AcgMap& m) {
  const double zoom = double(state.range(0));
  const PoolLimit limit(state.range(1) != 0);
  const QPointF middle(m.width() / 2.0, m.height() / 2.0);
  QImage image = drawnAt(m, zoom);  // the drag starts from a drawn map
  int frame = 0;
  for (auto _ : state) {
    const QPointF step = (frame++ / 20) % 2 ? QPointF(-6.3, -4.1) : QPointF(6.3, 4.1);
    m.setCamera(m.toGeo(middle + step), zoom);
    QPainter painter(&image);
    m.render(painter);
  }
}
void BM_MapPaint(benchmark::State& state) { paintLoop(state, *map().map); }
BENCHMARK(BM_MapPaint)->Apply(zoomsAndCores);

// Each paint at another zoom set by the program: the last drawing stands
// in, scaled, while the worker draws the exact one, which is swapped in
// when done.
void newZoomLoop(benchmark::State& state, AcgMap& m) {
  const PoolLimit limit(state.range(1) != 0);
  QImage image = drawnAt(m, double(state.range(0)));
  const double zoom = m.zoom();  // zoom 1 is held at the smallest that fills the view
  for (auto _ : state) {
    m.setCamera({28.6, 77.2}, m.zoom() == zoom ? zoom + 0.01 : zoom);
    QApplication::sendPostedEvents(&m, QEvent::MetaCall);  // the worker's drawing, when done
    QPainter painter(&image);
    m.render(painter);
  }
  // Untimed: the last drawing comes before the next benchmark.
  awaitDrawing(m);
}
void BM_MapPaintNewZoom(benchmark::State& state) { newZoomLoop(state, *map().map); }
BENCHMARK(BM_MapPaintNewZoom)->Apply(zoomsAndCores);

// Frames of a zoom gesture (wheel notches of a twentieth of a level about
// the middle, in and out): each shows the last drawing scaled while the
// worker draws the exact one. The CPU column is the window's thread alone;
// the wall time includes what the worker takes from it on one core.
void BM_MapZoomGestureFrame(benchmark::State& state) {
  AcgMap& m = *map().map;
  const PoolLimit limit(state.range(1) != 0);
  QImage image = drawnAt(m, double(state.range(0)));  // the gesture starts from a drawn map
  const QPointF middle(m.width() / 2.0, m.height() / 2.0);
  int frame = 0;
  for (auto _ : state) {
    const int delta = (frame++ / 10) % 2 ? -6 : 6;
    QWheelEvent wheel(middle, m.mapToGlobal(middle), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m, &wheel);
    QApplication::sendPostedEvents(&m, QEvent::MetaCall);  // the worker's drawing, when done
    QPainter painter(&image);
    m.render(painter);
  }
  // Untimed: the last drawing comes before the next benchmark.
  awaitDrawing(m);
}
BENCHMARK(BM_MapZoomGestureFrame)
    ->ArgsProduct({{1, 6}, {0, 1}})
    ->ArgNames({"zoom", "one_core"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From a zoom set by the program until its exact drawing is in: how long
// the scaled one stands in (land, cities and lines all drawn anew).
void exactLoop(benchmark::State& state, AcgMap& m) {
  const PoolLimit limit(state.range(1) != 0);
  QImage image = drawnAt(m, double(state.range(0)));
  const double zoom = m.zoom();
  for (auto _ : state) {
    m.setCamera({28.6, 77.2}, m.zoom() == zoom ? zoom + 0.01 : zoom);
    renderAtRest(m, image);
  }
}
void BM_MapExactDrawing(benchmark::State& state) { exactLoop(state, *map().map); }
BENCHMARK(BM_MapExactDrawing)->Apply(zoomsAndCores);

// The same with the land and cities alone, to tell their share from the
// lines'.
void BM_MapExactDrawingWithoutLines(benchmark::State& state) {
  AcgMap& m = *map().map;
  const std::vector<AcgLine> lines = m.lines();
  m.setLines({});
  m.finishReveal();
  exactLoop(state, m);
  m.setLines(lines);
  m.finishReveal();
}
BENCHMARK(BM_MapExactDrawingWithoutLines)->Apply(zoomsAndCores);

// A frame where only the lines change (a frame of their growing in, a
// legend choice): they are stroked anew over the kept land and cities.
void BM_MapNewLinesFrame(benchmark::State& state) {
  AcgMap& m = *map().map;
  const PoolLimit limit(state.range(1) != 0);
  QImage image = drawnAt(m, double(state.range(0)));
  const std::vector<AcgLine> lines = m.lines();
  for (auto _ : state) {
    m.setLines(lines);  // the same ids: nothing grows in, but the strokes are made anew
    QPainter painter(&image);
    m.render(painter);
  }
}
BENCHMARK(BM_MapNewLinesFrame)->Apply(zoomsAndCores);

// A frame of the flow animation: camera and lines stay, so only the dots
// and the birth marker are drawn over the kept land and lines.
void BM_MapFlowFrame(benchmark::State& state) {
  AcgMap& m = *map().map;
  QImage image = drawnAt(m, double(state.range(0)));
  double t = 0;
  for (auto _ : state) {
    t = t > 0.98 ? 0 : t + 0.01;
    m.setFlowValue(t);
    QPainter painter(&image);
    m.render(painter);
  }
}
BENCHMARK(BM_MapFlowFrame)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
