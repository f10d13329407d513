// Planning and scheduling the day series: the delivery plan of every
// channel, then 30 days of each series handed to the App's notification
// service (its pending list, one write per series). Budget: under 20 ms.
// The due check at start (the notification service over a full pending
// list) is bench_notification_service; budget under 2 ms.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_notifications
//   build/bin/bench_notifications

#include <benchmark/benchmark.h>

#include "features/notifications/delivery_plan.h"
#include "features/notifications/notification_schedule.h"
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

void BM_PlanAndScheduleEverySeriesForThirtyDays(benchmark::State& state) {
  const TimeZone zone = TimeZone::find("Europe/Berlin");
  auto clock = std::make_shared<FixedClock>(zone.instantFromLocal(2026, 3, 20, 10, 0));
  const NotificationPreferences prefs;
  auto box = storage::makeMemoryBox("local_notifications");
  // Room for five series of 30 days.
  NotificationService service(box, std::make_shared<SilentPresenter>(), clock, [zone] { return zone; }, {}, 400);
  const VerseOfDay verse{2, 47, "You have a right to action alone, never to its fruits."};
  for (auto _ : state) {
    const DateTime now = clock->now();
    const DeliveryPlan plan = buildDeliveryPlan(prefs, now, zone);
    int posted = 0;
    for (const NotificationChannel channel : {NotificationChannel::dailyNudge, NotificationChannel::relationship,
                                              NotificationChannel::geeta, NotificationChannel::muhurta,
                                              NotificationChannel::chartEvent}) {
      const TimeOfDay at = plan.timeFor(channel, prefs.timeFor(channel));
      posted += service
                    .scheduleSeries(
                        channel, 30,
                        [&](const LocalFields& date) -> std::optional<SeriesEntry> {
                          if (channel == NotificationChannel::geeta) return verseNotification(verse, {2, date.day});
                          return SeriesEntry{std::string(infoOf(channel).title), "The day's text for " + dateKey(date)};
                        },
                        at.hour, at.minute)
                    .posted;
      benchmark::DoNotOptimize(muhurtaSignature(zone.localFields(now), at, "amanta", 30));
    }
    benchmark::DoNotOptimize(posted);
  }
}
BENCHMARK(BM_PlanAndScheduleEverySeriesForThirtyDays)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
