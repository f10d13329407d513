// A section switch on the chart details page, as a user makes it: the
// section's view built for a real chart inside the page's section frame and
// scroll view, laid out and painted once, at the desktop width and at a
// phone's. One benchmark per section and layout. Needs the App library (built
// with the benchmarks when the tree builds App) and runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_bench_support.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "features/kundali_details/section_views.h"
#include "ui/kundali_details/widgets/section_scroll_view.h"
#include "qt_bench_main.h"

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

// The section frame of the details page at one width: the desktop page's
// rounded frame (or the phone page's rounded box) with the section in the
// page's own scroll view, so the section is laid out at the viewport's width
// and only what the viewport shows is painted, as on the page.
struct Page {
  Page() {
    bench::setUpApp();
    chart = bench::personalChart(bench::birthData(4.5), kNow);
    bench::fixClock(container, kNow);
    container.notifier(kundali::personalKundaliProvider).setState(chart);
    // The page starts decoding the sections' large pictures and computing
    // what they show of the chart when it opens, before the user picks a
    // section.
    kundali_details::preloadSectionPictures(container);
    kundali_details::preloadSectionData(container);
    QThreadPool::globalInstance()->waitForDone();
    // Both windows stand and have painted before the first section comes,
    // as the app's window has when the page opens.
    for (const bool phone : {false, true}) {
      Window& w = window(phone);
      QPainter painter(&w.backingStore);
      w.window.render(&painter);
    }
  }

  struct Window {
    explicit Window(bool phone) : phone(phone) {
      window.setAttribute(Qt::WA_DontShowOnScreen);
      auto* column = new QVBoxLayout(&window);
      column->setContentsMargins(0, 0, 0, 0);
      frame = kundali_details::sectionFrame(&window);
      auto* inner = new QVBoxLayout(frame);
      // The desktop page pads its frame by 3 % of the window; the phone
      // page pads its body by 12.
      if (phone) {
        inner->setContentsMargins(12, 12, 12, 12);
      } else {
        inner->setContentsMargins(35, 27, 35, 0);
      }
      column->addWidget(frame);
      window.resize(phone ? 390 : 1160, phone ? 844 : 720);
      window.show();
      QApplication::processEvents();
      backingStore = QImage(window.size(), QImage::Format_ARGB32_Premultiplied);
    }
    bool phone;
    QWidget window;
    QFrame* frame = nullptr;
    // Painted into again and again, as a window's backing store is: a fresh
    // image per paint would time the first touch of its memory.
    QImage backingStore;
  };

  Window& window(bool phone) {
    std::unique_ptr<Window>& w = phone ? phoneWindow : desktopWindow;
    if (!w) w = std::make_unique<Window>(phone);
    return *w;
  }

  // Builds the section into the frame, lets it lay out, paints the window
  // once, then drops the section.
  void show(KundaliDetailsType section, bool phone) {
    Window& w = window(phone);
    kundali_details::SectionInputs inputs{container, chart, nullptr, nullptr, phone};
    // As the page does: the section is built inside the scroll view's
    // viewport, where it stays.
    auto* scroll = new kundali_details::SectionScrollView(section, true, nullptr, nullptr, w.frame);
    if (phone) {
      // The phone page puts the section in a rounded box of its own.
      QFrame* box = kundali_details::phoneSectionBox(scroll->viewport());
      auto* boxLayout = new QVBoxLayout(box);
      boxLayout->setContentsMargins(12, 12, 12, 12);
      boxLayout->addWidget(kundali_details::buildSectionView(kundali::KundaliType::personal, section, inputs, box));
      boxLayout->addStretch(1);
      scroll->setContent(box);
    } else {
      scroll->setContent(
          kundali_details::buildSectionView(kundali::KundaliType::personal, section, inputs, scroll->viewport()));
    }
    w.frame->layout()->addWidget(scroll);
    QApplication::processEvents();
    QPainter painter(&w.backingStore);
    w.window.render(&painter);
    painter.end();
    delete scroll;
  }

  models::KundaliModelPtr chart;
  providers::ProviderContainer container;
  std::unique_ptr<Window> desktopWindow;
  std::unique_ptr<Window> phoneWindow;
};

Page& page() {
  static Page* p = new Page;
  return *p;
}

// The first visit of a section in this process: whatever the section's
// build fills once (decoded pictures, laid-out fonts, computed analyses) is
// still empty. Registered before the switches, each section's first visit
// follows the visits of the sections above it, as a user walks the list.
void BM_SectionFirstVisit(benchmark::State& state, KundaliDetailsType section, bool phone) {
  Page& p = page();
  for (auto _ : state) p.show(section, phone);
}

void BM_SectionSwitch(benchmark::State& state, KundaliDetailsType section, bool phone) {
  Page& p = page();
  p.show(section, phone);  // the first build of a section warms its caches
  for (auto _ : state) p.show(section, phone);
}

const std::pair<const char*, KundaliDetailsType> kSections[] = {
    {"basic", KundaliDetailsType::basic},
    {"general", KundaliDetailsType::general},
    {"generalPrediction", KundaliDetailsType::generalPrediction},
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
    {"detailedReport", KundaliDetailsType::detailedReport},
    {"remedies", KundaliDetailsType::remedies},
};

const bool kRegistered = [] {
  for (const bool phone : {false, true}) {
    for (const auto& [name, section] : kSections) {
      const std::string title = std::string(phone ? "BM_SectionFirstVisitPhone/" : "BM_SectionFirstVisit/") + name;
      benchmark::RegisterBenchmark(title.c_str(), BM_SectionFirstVisit, section, phone)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const bool phone : {false, true}) {
    for (const auto& [name, section] : kSections) {
      const std::string title = std::string(phone ? "BM_SectionSwitchPhone/" : "BM_SectionSwitch/") + name;
      benchmark::RegisterBenchmark(title.c_str(), BM_SectionSwitch, section, phone)->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
