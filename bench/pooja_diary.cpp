// The diary's list work on the sizes its screens and sync meet: a merge of
// a full pull, a search per keystroke; and what a person waits for on the
// desktop page: a month switch drawn with 1,000 bookings (budget: under
// 16 ms), a day's panel opened and drawn (budget: under 30 ms) and the
// booking search opened over 10,000 bookings, every one of them found by
// the empty field, and drawn (budget: under 50 ms).
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_pooja_diary
//   build/bin/bench_pooja_diary

#include <benchmark/benchmark.h>

#include <QWidget>

#include "app_bench_support.h"
#include "core/state/provider_container.h"
#include "features/calendar_crm/booking_search.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/calendar_crm/pooja_records.h"
#include "features/calendar_crm/sync_record.h"
#include "prefs/prefs_store.h"
#include "qt_bench_main.h"
#include "ui/calendar_crm/diary_screens.h"

namespace {

using namespace tarvano;
using namespace tarvano::calendar_crm;

std::vector<PoojaBooking> bookings(int n, int offset, std::int64_t stamp) {
  std::vector<PoojaBooking> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    PoojaBooking b;
    b.id = std::to_string(offset + i);
    b.title = i % 3 ? "Satyanarayan Katha" : "Griha Pravesh";
    b.clientName = "Client " + std::to_string(i);
    b.phone = "+91 98" + std::to_string(100000 + i);
    b.location = "Kothrud, Pune";
    b.notes = "bring flowers and a coconut";
    b.date = DateTime(2025, 1 + i % 12, 1 + i % 28);
    b.time = {i % 24, i % 60};
    b.createdAt = i;
    b.updatedAt = DateTime::fromMicrosecondsSinceEpoch(stamp + i);
    out.push_back(std::move(b));
  }
  return out;
}

void BM_MergeTenThousandRemoteIntoTenThousandLocal(benchmark::State& state) {
  const auto local = bookings(10000, 0, 1'000'000);
  const auto remote = bookings(10000, 5000, 2'000'000);  // half new, half newer
  const DateTime now(2025, 6, 1);
  for (auto _ : state) benchmark::DoNotOptimize(prune(mergeLww(local, remote), now));
}
BENCHMARK(BM_MergeTenThousandRemoteIntoTenThousandLocal)->Unit(benchmark::kMillisecond);

void BM_SearchTenThousandBookings(benchmark::State& state) {
  const auto list = bookings(10000, 0, 0);
  for (auto _ : state) benchmark::DoNotOptimize(searchBookings(list, "client 12 9810"));
}
BENCHMARK(BM_SearchTenThousandBookings)->Unit(benchmark::kMillisecond);

// A diary of its own in memory, with the app's place for the panchang.
struct Diary {
  providers::ProviderContainer container;
  Diary() {
    bench::setUpApp();
    auto store = std::make_shared<prefs::MemoryPrefsStore>();
    container.overrideWith(poojaDiaryPrefsProvider,
                           providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                               "poojaDiaryPrefsProvider", [store](providers::Ref&) { return std::shared_ptr<prefs::PrefsStore>(store); }));
  }
};

// Month to month and back, each drawn as the page draws it: the bookings
// of the month grouped into its cells, the cells painted. The panchang of
// a month is computed once and kept, as on the page.
void BM_MonthSwitchWithAThousandBookingsDrawn(benchmark::State& state) {
  Diary diary;
  const BookingList list = bookings(1000, 0, 0);
  const models::CityData place = diary.container.read(panchangLocationProvider);
  QWidget window;
  window.resize(1060, 820);
  auto* month = new DiaryCalendar(diary.container, DiaryCalendar::Kind::month, &window);
  month->setGeometry(window.rect());
  window.show();
  int step = 0;
  for (auto _ : state) {
    month->setInputs(DateTime(2025, 3 + step % 2, 1), std::nullopt, list, place);
    ++step;
    benchmark::DoNotOptimize(month->grab());
  }
}
BENCHMARK(BM_MonthSwitchWithAThousandBookingsDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// A day tapped: its panel built with the day's bookings and drawn; its
// panchang is computed behind the first frame.
void BM_OpenTheDayPanel(benchmark::State& state) {
  Diary diary;
  for (const PoojaBooking& b : bookings(1000, 0, 0)) diary.container.notifier(poojaBookingProvider).add(b);
  QWidget window;
  window.resize(380, 820);
  window.show();
  for (auto _ : state) {
    auto* panel = new DayDetailPanel(diary.container, DateTime(2025, 3, 5), {}, &window);
    panel->setGeometry(window.rect());
    panel->show();
    benchmark::DoNotOptimize(panel->grab());
    state.PauseTiming();
    delete panel;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheDayPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

// The booking search opened over a diary of years: the empty field finds
// every booking, the dialog lists them and is drawn.
void BM_OpenTheBookingSearchOverTenThousand(benchmark::State& state) {
  Diary diary;
  // Past any version the stores' own first read may publish.
  diary.container.notifier(poojaBookingProvider).show(bookings(10000, 0, 0), 1'000'000);
  QWidget window;
  window.resize(1060, 820);
  window.show();
  for (auto _ : state) {
    QWidget* dialog = showBookingSearchDialog(diary.container, &window, {});
    benchmark::DoNotOptimize(window.grab());
    state.PauseTiming();
    delete dialog;
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTheBookingSearchOverTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
