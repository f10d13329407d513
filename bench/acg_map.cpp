// One full paint of the astrocartography map, as a pan or zoom makes it:
// the land and cities redrawn for the new camera, then a real chart's 48
// lines, the flowing dots and the birth marker. At zoom 1 and zoom 6 on
// a desktop-sized map (zoom 1 is held at the smallest zoom that fills it);
// each should stay under 16 ms (one frame). The map paints its layers on
// worker threads, so the times are wall-clock and the CPU column counts
// every thread of the process. Needs the App library and runs off screen;
// reads <build>/assets.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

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

// Each paint moves the camera a little, as a drag does, so the land and
// cities are drawn anew every time.
void paintLoop(benchmark::State& state, AcgMap& m) {
  const double zoom = double(state.range(0));
  QImage image(m.size(), QImage::Format_ARGB32_Premultiplied);
  double nudge = 0;
  for (auto _ : state) {
    nudge = nudge > 1 ? 0 : nudge + 0.01;
    m.setCamera({28.6 + nudge, 77.2 + nudge}, zoom);
    QPainter painter(&image);
    m.render(painter);
  }
}
void BM_MapPaint(benchmark::State& state) { paintLoop(state, *map().map); }
BENCHMARK(BM_MapPaint)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The land and cities alone, to tell their share from the lines'.
void BM_MapPaintWithoutLines(benchmark::State& state) {
  AcgMap& m = *map().map;
  const std::vector<AcgLine> lines = m.lines();
  m.setLines({});
  m.finishReveal();
  paintLoop(state, m);
  m.setLines(lines);
  m.finishReveal();
}
BENCHMARK(BM_MapPaintWithoutLines)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// A frame of the flow animation: camera and lines stay, so only the dots
// and the birth marker are drawn over the kept land and lines.
void BM_MapFlowFrame(benchmark::State& state) {
  AcgMap& m = *map().map;
  m.setCamera({28.6, 77.2}, double(state.range(0)));
  QImage image(m.size(), QImage::Format_ARGB32_Premultiplied);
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
