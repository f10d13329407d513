// A section switch on the chart details page, as a user makes it: the
// section's view built for a real chart, laid out at the desktop width and
// painted once. One benchmark per section. Needs the App library (built
// with the benchmarks when the tree builds App) and runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_bench_support.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/provider_container.h"
#include "styles/app_fonts.h"
#include "ui/kundali_details/section_views.h"

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

struct Page {
  Page() {
    bench::setUpApp();
    chart = bench::personalChart(bench::birthData(4.5), kNow);
    bench::fixClock(container, kNow);
    container.notifier(kundali::personalKundaliProvider).setState(chart);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    new QVBoxLayout(&window);
    window.resize(1160, 900);
    window.show();
  }

  // Builds, lays out and paints the section, then drops it.
  void show(KundaliDetailsType section) {
    kundali_details::SectionInputs inputs{container, chart, nullptr, nullptr, false};
    QWidget* view = kundali_details::buildSectionView(kundali::KundaliType::personal, section, inputs, &window);
    window.layout()->addWidget(view);
    QApplication::processEvents();
    const int height = view->hasHeightForWidth() ? view->heightForWidth(1160) : view->sizeHint().height();
    view->resize(1160, std::max(900, height));
    QImage image(1160, 900, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    view->render(&painter);
    painter.end();
    delete view;
  }

  models::KundaliModelPtr chart;
  providers::ProviderContainer container;
  QWidget window;
};

Page& page() {
  static Page* p = new Page;
  return *p;
}

void BM_SectionSwitch(benchmark::State& state, KundaliDetailsType section) {
  Page& p = page();
  p.show(section);  // the first build of a section warms its caches
  for (auto _ : state) p.show(section);
}

const std::pair<const char*, KundaliDetailsType> kSections[] = {
    {"basic", KundaliDetailsType::basic},
    {"general", KundaliDetailsType::general},
    {"navamsa", KundaliDetailsType::navamansh},
    {"natalChart", KundaliDetailsType::natalChart},
    {"numerology", KundaliDetailsType::numerology},
    {"luckyRemedies", KundaliDetailsType::luckyRemedies},
    {"yoga", KundaliDetailsType::yoga},
    {"kp", KundaliDetailsType::kp},
    {"kalsarpa", KundaliDetailsType::kalsarpa},
    {"dChart", KundaliDetailsType::dChart},
    {"sadeSathi", KundaliDetailsType::sadeSathi},
    {"mangalik", KundaliDetailsType::mangalik},
    {"sudarshanchakra", KundaliDetailsType::sudarshanchakra},
    {"shodashavarga", KundaliDetailsType::shodashavarga},
    {"vimshottari", KundaliDetailsType::vimshottarri},
    {"yoginiDasha", KundaliDetailsType::yoginiDasha},
    {"charDasha", KundaliDetailsType::charDasha},
    {"jaimini", KundaliDetailsType::jaimini},
    {"aspects", KundaliDetailsType::aspects},
    {"lalKitab", KundaliDetailsType::lalKitab},
    {"varshaphal", KundaliDetailsType::varshaphal},
    {"avakadaChakra", KundaliDetailsType::avakadaChakra},
    {"maitri", KundaliDetailsType::maitri},
    {"remedies", KundaliDetailsType::remedies},
};

const bool kRegistered = [] {
  for (const auto& [name, section] : kSections) {
    benchmark::RegisterBenchmark((std::string("BM_SectionSwitch/") + name).c_str(), BM_SectionSwitch, section)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
