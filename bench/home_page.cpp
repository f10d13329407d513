// The home page as the window draws it, with the day's content already at
// hand: its first paint (budget 150 ms), a rail switch away and back (50
// ms), a backdrop frame while a card folds open (8 ms), each of its sheets
// opening (50 ms each), and a 2160-pixel share picture of a long horoscope
// drawn and encoded (300 ms). Run by hand.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QStackedWidget>
#include <QVariantAnimation>

#include "app_bench_support.h"
#include "process_memory.h"
#include "common_widgets/bottom_sheet.h"
#include "core/state/provider_container.h"
#include "features/home/gita_repo.h"
#include "features/home/home_data.h"
#include "features/home/horoscope_repository.h"
#include "features/home/unsplash_repo.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "qt_bench_main.h"
#include "ui/home/home_page.h"
#include "ui/home/home_sheets.h"
#include "ui/home/home_widgets.h"
#include "ui/home/share_pictures.h"
#include "ui/home/share_png.h"

namespace {

using namespace tarvano;

const DateTime kNow(2026, 3, 2, 9, 30);

bool settle(const std::function<bool()>& done, int limitMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return done();
}

// The day loaded for the user's own chart; the daily texts in the state
// the cards read them in (cached); no photo for the day.
struct Day {
  Day() {
    bench::setUpApp();
    bench::fixClock(container, kNow);
    const models::KundaliDetailModelPtr birth = bench::birthData(4.5);
    container.notifier(user_kundali::userKundaliProvider).save(birth, bench::personalChart(birth, kNow));
    container.read(home::homeDataProvider);
    // The daily texts are dropped when nothing watches them: held here, so
    // each is loaded once, and the texts set below stay for every page the
    // cases open. Unheld, every read between two pages built them again and
    // asked the (absent) server again, in a loop as fast as reads come.
    kept.push_back(container.listen(home::dailyHoroscopeProvider, [](const auto&) {}));
    kept.push_back(container.listen(home::dailyGitaProvider, [](const auto&) {}));
    // The daily texts' own loads (no backend here) end first; then the
    // texts stand as a cache gives them.
    settle([&] {
      return !container.read(home::homeDataProvider).isLoading() && !container.read(home::dailyHoroscopeProvider).isLoading() &&
             !container.read(home::dailyGitaProvider).isLoading();
    });
    container.notifier(home::dailyHoroscopeProvider)
        .setState(providers::AsyncValue<std::optional<home::DailyHoroscope>>::data(
            home::DailyHoroscope{"Capricorn", "A calm, steady day for careful plans and honest words."}));
    container.notifier(home::dailyGitaProvider)
        .setState(providers::AsyncValue<std::optional<home::GitaVerse>>::data(
            home::GitaVerse{2, 47, "कर्मण्येवाधिकारस्ते", std::nullopt, "You have a right to your actions.", "T"}));
    for (const std::string& keyword : {home::unsplashKeywordForSign("Capricorn"),
                                       home::unsplashKeywordForGita(home::GitaVerse{2, 47})}) {
      container.notifier(home::unsplashPhotoUrlProvider(keyword))
          .setState(providers::AsyncValue<home::OptionalText>::data(std::nullopt));
    }
    window.resize(1440, 900);
    window.setCentralWidget(stack);
    stack->addWidget(other);
    window.show();
    QApplication::processEvents();
  }

  home_ui::HomePage* openPage() {
    auto* page = new home_ui::HomePage(container, {});
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    return page;
  }

  // The page with every section in: the first turn builds what the window
  // shows, the turns after it the rest.
  home_ui::HomePage* wholePage() {
    home_ui::HomePage* page = openPage();
    for (int turn = 0; turn < 1000 && page->shown() != home_ui::HomePage::Shown::dashboard; ++turn) {
      QApplication::processEvents();
    }
    return page;
  }

  providers::ProviderContainer container;
  std::vector<providers::ProviderSubscription> kept;
  QMainWindow window;
  QStackedWidget* stack = new QStackedWidget();
  QWidget* other = new QWidget();
};

void BM_HomeFirstPaint(benchmark::State& state) {
  Day day;
  for (auto _ : state) {
    home_ui::HomePage* page = day.openPage();
    day.window.repaint();
    state.PauseTiming();
    delete page;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_HomeFirstPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RailSwitchAwayAndBack(benchmark::State& state) {
  Day day;
  home_ui::HomePage* page = day.wholePage();
  day.window.repaint();
  for (auto _ : state) {
    day.stack->setCurrentWidget(day.other);
    day.window.repaint();
    day.stack->setCurrentWidget(page);
    day.window.repaint();
  }
}
BENCHMARK(BM_RailSwitchAwayAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the backdrop's stars while the muhurat card folds open
// beside them: the card's height steps, the stars move, the page repaints.
void BM_BackdropFrameWhileACardAnimates(benchmark::State& state) {
  Day day;
  home_ui::HomePage* page = day.wholePage();
  day.window.repaint();
  auto* card = page->findChild<home_ui::ExpandableCard*>(QStringLiteral("muhuratCard"));
  if (!card) {
    state.SkipWithError("no muhurat card");
    return;
  }
  double t = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (card->heightAnimation()->state() != QAbstractAnimation::Running) {
      card->toggle();
      card->heightAnimation()->pause();
    }
    state.ResumeTiming();
    QVariantAnimation* fold = card->heightAnimation();
    fold->setCurrentTime((fold->currentTime() + 16) % fold->duration());
    t = t + 0.004 > 1 ? 0 : t + 0.004;
    page->background()->setValue(t);
    page->repaint();
  }
}
BENCHMARK(BM_BackdropFrameWhileACardAnimates)->Unit(benchmark::kMillisecond)->UseRealTime();

template <class Open>
void openSheetBench(benchmark::State& state, Open open) {
  Day day;
  home_ui::HomePage* page = day.wholePage();
  day.window.repaint();
  for (auto _ : state) {
    widgets::BottomSheetOverlay* sheet = open(day, page);
    day.window.repaint();
    state.PauseTiming();
    sheet->close();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void BM_OpenPanchangSheet(benchmark::State& state) {
  openSheetBench(state, [](Day& day, QWidget* page) {
    return home_ui::showTodayPanchangSheet(page, day.container, day.container.read(home::homeDataProvider).value());
  });
}
BENCHMARK(BM_OpenPanchangSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenLagnaSheet(benchmark::State& state) {
  openSheetBench(state, [](Day& day, QWidget* page) { return home_ui::showLagnaKundaliSheet(page, day.container, {}); });
}
BENCHMARK(BM_OpenLagnaSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenMantraSheet(benchmark::State& state) {
  openSheetBench(state, [](Day& day, QWidget* page) { return home_ui::showKnowYourMantraSheet(page, day.container, {}); });
}
BENCHMARK(BM_OpenMantraSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// A horoscope on a photo, drawn at 2160 pixels wide and encoded as PNG (the
// share's work on its worker): the usual text (a 2160 by 2700 picture), a
// 4,000-character one and the server's largest (250,000 characters, within
// its 256 KiB cap), both of which stop at the tallest picture, 2160 by 3840.
// memory_mb: how far the process's resident memory rose above where it
// stood before (its peak, for the picture and its encoding).
void BM_SharePicture2160(benchmark::State& state) {
  bench::setUpApp();
  QString text = QStringLiteral("A calm, steady day for careful plans and honest words. ");
  while (text.size() < state.range(0)) text += QStringLiteral("The stars favour patient work and honest words today. ");
  QImage photo(1080, 1350, QImage::Format_RGB32);
  photo.fill(QColor(0x70, 0x80, 0xA0));
  home_ui::HoroscopeShareCard card;
  card.sign = "Leo";
  card.text = text;
  card.dateLine = QStringLiteral("Monday, 2 March 2026");
  card.title = QStringLiteral("Today's Horoscope");
  card.photo = photo;
  bench::resetPeakResident();
  const double before = bench::residentMb();
  int height = 0;
  for (auto _ : state) {
    const QImage picture = home_ui::renderHoroscopeShareCard(card);
    const QByteArray png = home_ui::encodeSharePng(picture);
    height = picture.height();
    benchmark::DoNotOptimize(png.size());
  }
  state.counters["memory_mb"] = bench::peakResidentMb() - before;
  state.counters["height_px"] = height;
}
BENCHMARK(BM_SharePicture2160)->Arg(300)->Arg(4000)->Arg(250000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
