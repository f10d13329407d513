#pragma once

// The weekly forecast of the user's own chart for the screens: the current
// week (turning over at local Monday midnight), the store over the
// "weekly_forecast" box, and the forecast itself, served from the store when
// it holds this chart's week and otherwise computed on a worker, stored and
// the store pruned to this week and the one before.

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "features/weekly/week_window.h"
#include "features/weekly/weekly_forecast.h"
#include "features/weekly/weekly_forecast_store.h"
#include "models/kundali_model.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}
namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::weekly {

// An in-memory box until start-up hands over the opened one.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> weeklyForecastBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<const WeeklyForecastStore>> weeklyForecastStoreProvider;

// The week holding the clock's present local time. A session that runs past
// Monday midnight moves on to the new week there (a timer to the week's
// end; one that fires early waits again).
class APP_EXPORT CurrentWeekNotifier : public providers::Notifier<WeekWindow> {
  Q_OBJECT

 public:
  WeekWindow build() override;

 private:
  void scheduleTurn(const WeekWindow& week);
  void onTurn();

  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<CurrentWeekNotifier> currentWeekProvider;

// Makes the forecast of a chart for a week with the sidereal mode: the
// slow-planet timeline, the analysis context with D9 and D10, the week's sky
// and the engine run. None when the chart's context cannot be built. Runs on
// a worker; may throw.
using WeeklyForecastCompute =
    std::function<std::optional<WeeklyForecast>(const models::KundaliModelPtr& kundali, const WeekWindow& week,
                                                int siderealMode)>;
extern APP_EXPORT const providers::Provider<WeeklyForecastCompute> weeklyForecastComputeProvider;

using WeeklyForecastValue = providers::AsyncValue<std::optional<WeeklyForecast>>;

// None without an own chart (or one without an id); the stored forecast of
// the chart's week at once; else loading while one is computed, then the
// new forecast (stored, and the store pruned) or the computation's error.
// Built again, from loading, when the chart or the week changes.
class APP_EXPORT WeeklyForecastNotifier : public providers::Notifier<WeeklyForecastValue> {
  Q_OBJECT

 public:
  WeeklyForecastValue build() override;

 private:
  std::uint64_t generation_ = 0;
};

extern APP_EXPORT const providers::NotifierProvider<WeeklyForecastNotifier> weeklyForecastProvider;

// The forecast as a new reader sees it: a failure is not kept, so a reader
// that finds one starts the computation again (and sees it loading).
APP_EXPORT const WeeklyForecastValue& readWeeklyForecast(providers::ProviderContainer& container);

}  // namespace tarvano::weekly
