// The chart details page. First the real page in the real shell: the app's
// own start-up, the chart made as the kundali form makes it, the page pushed
// over the report selection as its card pushes it, its first open in this
// process, then the switch to the yoga section with every later part drawn;
// each figure is the longest time the window's thread went without turning
// (longest_block_ms, also the case's time), beside the time until the page
// stood whole (done_ms). Then a section switch as a user makes it, section
// by section: the section's view built for a real chart inside the page's
// section frame and scroll view, laid out and painted once, at the desktop
// width and at a phone's. Needs the App library (built with the benchmarks
// when the tree builds App) and runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_bench_support.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_fonts.h"
#include "styles/styles.h"
#include "features/kundali_details/later_steps.h"
#include "features/kundali_details/section_views.h"
#include "ui/kundali_details/widgets/section_scroll_view.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "qt_bench_main.h"
#include "routing/router_view.h"
#include "shell_bench_support.h"
#include "ui/kundali_details/kundali_details_page.h"

namespace {

using namespace tarvano;
using kundali::KundaliDetailsType;
using kundali::KundaliType;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

// The section frame of the details page at one width: the desktop page's
// rounded frame (or the phone page's rounded box) with the section in the
// page's own scroll view, so the section is laid out at the viewport's width
// and only what the viewport shows is painted, as on the page.
struct Page {
  Page() {
    bench::setUpApp();
    chart = bench::personalChart(bench::birthData(4.5), kNow);
    // The partner of the match-making sections.
    femaleChart = bench::personalChart(bench::birthData(17.25), kNow);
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
  // once, then drops the section. With `laterTurns`, first runs the turns
  // that build the section's later parts, each painted, and answers the
  // longest of them in milliseconds.
  double show(KundaliType kind, KundaliDetailsType section, bool phone, bool laterTurns = false) {
    Window& w = window(phone);
    kundali_details::SectionInputs inputs{container, chart, kind == KundaliType::matchMaking ? femaleChart : nullptr,
                                          nullptr, phone};
    // As the page does: the section is built inside the scroll view's
    // viewport, where it stays.
    auto* scroll = new kundali_details::SectionScrollView(section, kind == KundaliType::personal, nullptr, nullptr,
                                                          w.frame);
    if (phone) {
      // The phone page puts the section in a rounded box of its own.
      QFrame* box = kundali_details::phoneSectionBox(scroll->viewport());
      auto* boxLayout = new QVBoxLayout(box);
      boxLayout->setContentsMargins(12, 12, 12, 12);
      boxLayout->addWidget(kundali_details::buildSectionView(kind, section, inputs, box));
      boxLayout->addStretch(1);
      scroll->setContent(box);
    } else {
      scroll->setContent(kundali_details::buildSectionView(kind, section, inputs, scroll->viewport()));
    }
    w.frame->layout()->addWidget(scroll);
    QApplication::processEvents();
    QPainter painter(&w.backingStore);
    w.window.render(&painter);
    painter.end();
    double longest = 0;
    const auto pending = [scroll] {
      for (const auto* steps : scroll->findChildren<kundali_details::LaterSteps*>()) {
        if (!steps->isComplete()) return true;
      }
      return false;
    };
    for (int turn = 0; laterTurns && turn < 1000 && pending(); ++turn) {
      QElapsedTimer clock;
      clock.start();
      QApplication::processEvents();
      QPainter again(&w.backingStore);
      w.window.render(&again);
      again.end();
      longest = std::max(longest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    delete scroll;
    return longest;
  }

  models::KundaliModelPtr chart;
  models::KundaliModelPtr femaleChart;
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
void BM_SectionFirstVisit(benchmark::State& state, KundaliType kind, KundaliDetailsType section, bool phone) {
  Page& p = page();
  for (auto _ : state) p.show(kind, section, phone);
}

void BM_SectionSwitch(benchmark::State& state, KundaliType kind, KundaliDetailsType section, bool phone) {
  Page& p = page();
  p.show(kind, section, phone);  // the first build of a section warms its caches
  for (auto _ : state) p.show(kind, section, phone);
}

// The turns after a switch to a section that builds its lower parts later:
// the longest of them, each with its paint.
void BM_SectionLaterTurns(benchmark::State& state, KundaliType kind, KundaliDetailsType section, bool phone) {
  Page& p = page();
  p.show(kind, section, phone);
  double longest = 0;
  for (auto _ : state) longest = std::max(longest, p.show(kind, section, phone, true));
  state.counters["longest_turn_ms"] = longest;
}


// --- the real page in the real shell

struct RealPage {
  RealPage() { bench::makeChartToShow(run); }

  // The page in front, once it is.
  QWidget* page() const {
    routing::RouterView* view = run.window.findChild<routing::RouterView*>();
    return view ? dynamic_cast<kundali_details::KundaliDetailsPage*>(view->currentPage()) : nullptr;
  }

  // The page stands, its section built whole.
  bool whole() const {
    QWidget* p = page();
    if (!p || !p->isVisible()) return false;
    for (const auto* steps : p->findChildren<kundali_details::LaterSteps*>()) {
      if (!steps->isComplete()) return false;
    }
    return true;
  }

  void open() {
    const bench::Blocks blocks =
        bench::watchBlocks([this] { run.router().push(QStringLiteral("/kundali/kundali-details")); },
                           [this] { return whole(); });
    note(blocks);
  }

  void section(KundaliDetailsType section) {
    const bench::Blocks blocks = bench::watchBlocks(
        [this, section] { run.container().notifier(kundali::kundaliDetailsTypeProvider).setState(section); },
        [this] { return whole(); });
    note(blocks);
  }

  void note(const bench::Blocks& blocks) {
    longest = std::max(longest, blocks.longestMs);
    done = std::max(done, blocks.doneMs);
    last = blocks.longestMs;
  }

  void report(benchmark::State& state) const {
    state.counters["longest_block_ms"] = longest;
    state.counters["done_ms"] = done;
  }

  bench::ShellRun run;
  double longest = 0;
  double done = 0;
  double last = 0;
};

RealPage& realPage() {
  static RealPage* p = new RealPage;
  return *p;
}

// The first open of the page in this process: nothing the page fills once
// (decoded pictures, laid-out fonts, computed analyses) is filled yet.
void BM_RealPageFirstOpen(benchmark::State& state) {
  RealPage& p = realPage();
  for (auto _ : state) {
    p.open();
    state.SetIterationTime(p.last / 1000.0);
  }
  p.report(state);
}

// The first switch to the yoga section in this process, then later ones
// (from the basic section each time).
void BM_RealPageYogaSwitch(benchmark::State& state) {
  RealPage& p = realPage();
  p.longest = p.done = 0;
  for (auto _ : state) {
    p.section(KundaliDetailsType::yoga);
    state.SetIterationTime(p.last / 1000.0);
    state.PauseTiming();
    p.section(KundaliDetailsType::basic);
    p.longest = std::max(p.longest, p.last);
    state.ResumeTiming();
  }
  p.report(state);
}

// --- section by section

struct Section {
  const char* name;
  KundaliType kind;
  KundaliDetailsType section;
};

// Every section the page has, for one chart and for a pair.
const Section kSections[] = {
    {"basic", KundaliType::personal, KundaliDetailsType::basic},
    {"general", KundaliType::personal, KundaliDetailsType::general},
    {"generalPrediction", KundaliType::personal, KundaliDetailsType::generalPrediction},
    {"navamsa", KundaliType::personal, KundaliDetailsType::navamansh},
    {"natalChart", KundaliType::personal, KundaliDetailsType::natalChart},
    {"numerology", KundaliType::personal, KundaliDetailsType::numerology},
    {"luckyRemedies", KundaliType::personal, KundaliDetailsType::luckyRemedies},
    {"yoga", KundaliType::personal, KundaliDetailsType::yoga},
    {"kp", KundaliType::personal, KundaliDetailsType::kp},
    {"kalsarpa", KundaliType::personal, KundaliDetailsType::kalsarpa},
    {"dChart", KundaliType::personal, KundaliDetailsType::dChart},
    {"sadeSathi", KundaliType::personal, KundaliDetailsType::sadeSathi},
    {"mangalik", KundaliType::personal, KundaliDetailsType::mangalik},
    {"sudarshanchakra", KundaliType::personal, KundaliDetailsType::sudarshanchakra},
    {"shodashavarga", KundaliType::personal, KundaliDetailsType::shodashavarga},
    {"vimshottari", KundaliType::personal, KundaliDetailsType::vimshottarri},
    {"yoginiDasha", KundaliType::personal, KundaliDetailsType::yoginiDasha},
    {"charDasha", KundaliType::personal, KundaliDetailsType::charDasha},
    {"jaimini", KundaliType::personal, KundaliDetailsType::jaimini},
    {"aspects", KundaliType::personal, KundaliDetailsType::aspects},
    {"lalKitab", KundaliType::personal, KundaliDetailsType::lalKitab},
    {"varshaphal", KundaliType::personal, KundaliDetailsType::varshaphal},
    {"avakadaChakra", KundaliType::personal, KundaliDetailsType::avakadaChakra},
    {"maitri", KundaliType::personal, KundaliDetailsType::maitri},
    {"detailedReport", KundaliType::personal, KundaliDetailsType::detailedReport},
    {"remedies", KundaliType::personal, KundaliDetailsType::remedies},
    {"matchBasic", KundaliType::matchMaking, KundaliDetailsType::basic},
    {"matchGeneral", KundaliType::matchMaking, KundaliDetailsType::general},
    {"matchGunMelan", KundaliType::matchMaking, KundaliDetailsType::gunMelan},
    {"matchManglik", KundaliType::matchMaking, KundaliDetailsType::mangalik},
};

const bool kRegistered = [] {
  // The real page first: its first open is the first in the process.
  benchmark::RegisterBenchmark("BM_RealPageFirstOpen", BM_RealPageFirstOpen)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RealPageFirstYogaSwitch", BM_RealPageYogaSwitch)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_RealPageYogaSwitch", BM_RealPageYogaSwitch)
      ->UseManualTime()
      ->Iterations(5)
      ->Unit(benchmark::kMillisecond);
  for (const bool phone : {false, true}) {
    for (const auto& [name, kind, section] : kSections) {
      const std::string title = std::string(phone ? "BM_SectionFirstVisitPhone/" : "BM_SectionFirstVisit/") + name;
      benchmark::RegisterBenchmark(title.c_str(), BM_SectionFirstVisit, kind, section, phone)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (const bool phone : {false, true}) {
    for (const auto& [name, kind, section] : kSections) {
      const std::string title = std::string(phone ? "BM_SectionSwitchPhone/" : "BM_SectionSwitch/") + name;
      benchmark::RegisterBenchmark(title.c_str(), BM_SectionSwitch, kind, section, phone)->Unit(benchmark::kMillisecond);
    }
  }
  for (const bool phone : {false, true}) {
    for (const auto& [name, kind, section] : kSections) {
      if (section != KundaliDetailsType::yoga && section != KundaliDetailsType::vimshottarri &&
          section != KundaliDetailsType::aspects) {
        continue;
      }
      const std::string title = std::string(phone ? "BM_SectionLaterTurnsPhone/" : "BM_SectionLaterTurns/") + name;
      benchmark::RegisterBenchmark(title.c_str(), BM_SectionLaterTurns, kind, section, phone)
          ->Unit(benchmark::kMillisecond);
    }
  }
  return true;
}();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
