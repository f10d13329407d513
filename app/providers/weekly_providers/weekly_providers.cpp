/*
 * Keeps the current week and the primary chart's forecast for it up to date. The week's notifier
 * works out the week from the clock and arms a timer for its end; the forecast's notifier watches
 * that week, the chart and the store, so a change in one of them builds it again. A build answers
 * from the store when it can, and otherwise shows loading while a background job computes the
 * forecast, then saves and publishes it. Both notifiers count generations so that a late callback
 * from an earlier round changes nothing.
 */
#include "providers/weekly_providers/weekly_providers.h"

#include <QDebug>
#include <QPointer>
#include <QString>

#include <string>
#include <utility>

#include "ephemeris/ephemeris.h"
#include "features/reports/analysis_context.h"
#include "features/reports/report_service.h"
#include "features/weekly/weekly_forecast_engine.h"
#include "features/weekly/weekly_sky.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/one_shot_timer.h"
#include "core/state/provider_container.h"
#include "providers/report_providers/report_providers.h"
#include "repos/background_work.h"
#include "core/observability/uncaught.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::weekly {

namespace {

using providers::Ref;

// The developer log of the weekly computations.
void weeklyLog(const std::string& line) { qDebug().noquote() << "[weekly]" << QString::fromStdString(line); }

}  // namespace

// A memory box, so with this default the forecasts end with the process and are computed again
// afterwards.
const providers::Provider<std::shared_ptr<storage::Box>> weeklyForecastBoxProvider(
    "weeklyForecastBoxProvider", [](Ref&) { return storage::makeMemoryBox(kWeeklyForecastBoxName); });

const providers::Provider<std::shared_ptr<const WeeklyForecastStore>> weeklyForecastStoreProvider(
    "weeklyForecastStoreProvider", [](Ref& ref) {
      // Watched, not read: a replaced box gives a new store, and the forecast built on the old one
      // is built again.
      return std::make_shared<const WeeklyForecastStore>(ref.watch(weeklyForecastBoxProvider), weeklyLog);
    });

// --- the current week ---

WeekWindow CurrentWeekNotifier::build() {
  const WeekWindow week = WeekWindow::containing(ref().read(kundali::clockProvider)->now());
  scheduleTurn(week);
  return week;
}

void CurrentWeekNotifier::scheduleTurn(const WeekWindow& week) {
  // A rebuild before the timer fires arms a second one: the first callback holds 1, generation_ is
  // now 2, and the first returns without a turn.
  const std::uint64_t generation = ++generation_;
  const DateTime now = ref().read(kundali::clockProvider)->now();
  ref().read(providers::oneShotTimerProvider)(this, providers::delayUntil(now, week.end), [this, generation] {
    if (generation != generation_) return;
    routing::runGuarded([this] { onTurn(); });
  });
}

void CurrentWeekNotifier::onTurn() {
  // Taken from the clock, not stepped on from the old week, so a timer that fires weeks late still
  // lands on the right week.
  const WeekWindow week = WeekWindow::containing(ref().read(kundali::clockProvider)->now());
  // A timer that fires early finds the same week: watchers are not disturbed, and the next line
  // arms it again for the time left.
  if (week != state()) setState(week);
  scheduleTurn(week);
}

const providers::NotifierProvider<CurrentWeekNotifier> currentWeekProvider("currentWeekProvider");

// --- the computation ---

const providers::Provider<WeeklyForecastCompute> weeklyForecastComputeProvider(
    "weeklyForecastComputeProvider", [](Ref& ref) -> WeeklyForecastCompute {
      // Fetched here and captured as shared pointers, so the returned function needs no Ref in the
      // background and keeps them alive while it runs.
      std::shared_ptr<ephemeris::Ephemeris> ephemeris = ref.read(kundali::ephemerisProvider);
      std::shared_ptr<const Clock> clock = ref.read(kundali::clockProvider);
      std::shared_ptr<transits::TransitTimelineCache> cache = ref.read(reports::transitTimelineCacheProvider);
      return [ephemeris, clock, cache](const models::KundaliModelPtr& kundali, const WeekWindow& week,
                                       int siderealMode) -> std::optional<WeeklyForecast> {
        // Without the timeline only Jupiter and Saturn are missing from the
        // week's sky.
        transits::TransitTimelinePtr timeline;
        if (const auto key = reports::transitKeyFor(*kundali, siderealMode, *clock)) {
          try {
            timeline = cache->timeline(*key);
          } catch (const std::exception& e) {
            weeklyLog(std::string("weekly: slow-mover timeline unavailable: ") + e.what());
          }
        }
        // Covers both ways to have no timeline: no key for this chart, or a lookup that threw.
        if (!timeline) timeline = std::make_shared<const transits::TransitTimeline>(transits::TransitTimeline::empty());
        const reports::AstrologyAnalysisContextPtr context =
            reports::AstrologyAnalysisContext::build(kundali, timeline, {reports::Varga::d9, reports::Varga::d10},
                                                     *clock);
        // No context is not an error: the notifier publishes data without a forecast and saves
        // nothing.
        if (!context) return std::nullopt;
        const WeeklySky sky = WeeklySkyScanner(*ephemeris, weeklyLog).scan(siderealMode, *timeline, week);
        return WeeklyForecastEngine().generate(*context, sky, week);
      };
    });

// --- the forecast ---

WeeklyForecastValue WeeklyForecastNotifier::build() {
  // Raised before the early returns, so a job still running is also dropped when the chart goes
  // away or the new week is already stored.
  const std::uint64_t generation = ++generation_;
  const models::KundaliModelPtr kundali = ref().watch(user_kundali::primaryUserKundaliModelProvider);
  const WeekWindow week = ref().watch(currentWeekProvider);
  const std::shared_ptr<const WeeklyForecastStore> store = ref().watch(weeklyForecastStoreProvider);
  // The store finds forecasts by chart id, so a chart without one gets an empty result instead of
  // a computation.
  if (!kundali || !kundali->id || kundali->id->empty()) return WeeklyForecastValue::data(std::nullopt);
  if (std::optional<WeeklyForecast> stored = store->find(*kundali->id, week)) {
    return WeeklyForecastValue::data(std::move(stored));
  }
  const int mode = ref().read(kundali::ayanmassModeProvider).siderealMode();
  const WeeklyForecastCompute compute = ref().read(weeklyForecastComputeProvider);
  QPointer<WeeklyForecastNotifier> self(this);
  // The job captures values and never the notifier; only the handler touches it, through a pointer
  // that turns null once it is destroyed.
  repos::whenSettled<std::optional<WeeklyForecast>>(
      repos::runInBackground<std::optional<WeeklyForecast>>(
          [compute, kundali, week, mode] { return compute(kundali, week, mode); }),
      this,
      [self, generation, store, week](std::exception_ptr error, std::optional<std::optional<WeeklyForecast>> result) {
        // A chart or week that changed meanwhile has its own computation;
        // this one's forecast would prune the newer week away.
        if (!self || generation != self->generation_) return;
        if (error) {
          weeklyLog("weekly forecast failed: " + repos::describeError(error));
          self->setState(WeeklyForecastValue::error(error));
          return;
        }
        // Two layers of optional: the outer is empty when the job gave no result, the inner when
        // it found no forecast. Both end as no forecast.
        std::optional<WeeklyForecast> forecast = result ? std::move(*result) : std::nullopt;
        if (forecast) {
          store->save(*forecast);
          store->prune(week);
        }
        // Moved only here, after the store has read it.
        self->setState(WeeklyForecastValue::data(std::move(forecast)));
      });
  return WeeklyForecastValue::loading();
}

const providers::NotifierProvider<WeeklyForecastNotifier> weeklyForecastProvider("weeklyForecastProvider");

const WeeklyForecastValue& readWeeklyForecast(providers::ProviderContainer& container) {
  // A failed forecast would otherwise stay failed until the chart, week or store changed;
  // invalidating makes the next read build again. Loading and data are left alone, so repeated
  // reads start no second job.
  if (container.read(weeklyForecastProvider).isError()) container.invalidate(weeklyForecastProvider);
  return container.read(weeklyForecastProvider);
}

}  // namespace tarvano::weekly
