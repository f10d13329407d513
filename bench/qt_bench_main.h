#pragma once

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

// Benchmarks of widgets and documents need a QApplication; they run on the
// offscreen platform so no display is needed.
namespace tarvano::bench {

inline int runOffscreenBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace tarvano::bench
