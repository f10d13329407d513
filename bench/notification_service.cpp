// The due check at start: a full pending list (64 requests) read, sorted
// and the due ones shown. Budget: under 2 ms.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_notification_service
//   build/bin/bench_notification_service

#include <benchmark/benchmark.h>

#include "qt_bench_main.h"
#include "silent_presenter.h"
#include "services/notification_service.h"
#include "storage/memory_box.h"
#include "time/clock.h"
#include "time/time_zone.h"

namespace {

using namespace tarvano;
using namespace tarvano::notifications;

using bench::SilentPresenter;

void BM_DueCheckAtStart(benchmark::State& state) {
  const TimeZone zone = TimeZone::find("Asia/Kolkata");
  auto clock = std::make_shared<FixedClock>(zone.instantFromLocal(2026, 3, 1, 8, 0));
  auto presenter = std::make_shared<SilentPresenter>();
  for (auto _ : state) {
    state.PauseTiming();
    auto box = storage::makeMemoryBox("local_notifications");
    NotificationService service(box, presenter, clock, [zone] { return zone; }, {});
    service.scheduleSeries(
        NotificationChannel::dailyNudge, 56,
        [](const LocalFields&) { return std::optional<SeriesEntry>(SeriesEntry{"Daily Nudge", "Stretch"}); }, 9, 0);
    clock->set(zone.instantFromLocal(2026, 3, 20, 8, 0));
    state.ResumeTiming();
    benchmark::DoNotOptimize(service.deliverDue());
    state.PauseTiming();
    clock->set(zone.instantFromLocal(2026, 3, 1, 8, 0));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DueCheckAtStart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
