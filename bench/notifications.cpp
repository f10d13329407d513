// Planning the day series: the delivery plan of every channel, then 30
// days of each series with its instants, entries and signatures. Budget:
// under 20 ms. The due check at start (the App's notification service over
// a full pending list) is bench_notification_service; budget under 2 ms.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_notifications
//   build/bin/bench_notifications

#include <benchmark/benchmark.h>

#include "features/notifications/delivery_plan.h"
#include "features/notifications/notification_schedule.h"
#include "time/time_zone.h"

namespace {

using namespace tarvano;
using namespace tarvano::notifications;

void BM_PlanEverySeriesForThirtyDays(benchmark::State& state) {
  const TimeZone zone = TimeZone::find("Europe/Berlin");
  const DateTime now = zone.instantFromLocal(2026, 3, 20, 10, 0);
  const NotificationPreferences prefs;
  for (auto _ : state) {
    const DeliveryPlan plan = buildDeliveryPlan(prefs, now, zone);
    std::size_t entries = 0;
    for (const NotificationChannel channel : {NotificationChannel::dailyNudge, NotificationChannel::relationship,
                                              NotificationChannel::geeta, NotificationChannel::muhurta,
                                              NotificationChannel::chartEvent}) {
      const TimeOfDay at = plan.timeFor(channel, prefs.timeFor(channel));
      for (const SeriesDay& day : seriesDays(now, at, 30, zone)) {
        const SeriesEntry entry = verseNotification(VerseOfDay{2, 47, "You have a right to action alone."}, {2, 47});
        entries += entry.body.size() + static_cast<std::size_t>(day.offset);
      }
      benchmark::DoNotOptimize(muhurtaSignature(zone.localFields(now), at, "amanta", 30));
    }
    benchmark::DoNotOptimize(entries);
  }
}
BENCHMARK(BM_PlanEverySeriesForThirtyDays)->Unit(benchmark::kMillisecond);

}  // namespace
