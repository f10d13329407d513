#pragma once

// Weekly forecast state for app tests: a container whose clock stands still,
// whose boundary timers the test holds, whose "weekly_forecast" box is the
// test's, whose own chart the test sets through ownWeeklyChart, and whose
// forecast computation is the test's when one is given.

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include "models/kundali_model.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/one_shot_timer.h"
#include "core/state/provider_container.h"
#include "providers/weekly_providers/weekly_providers.h"
#include "storage/box.h"
#include "time/clock.h"

namespace tarvano::test {

// The user's own chart as the tests set it; none at first.
inline const providers::StateProvider<models::KundaliModelPtr> ownWeeklyChart(
    "ownWeeklyChart", [](providers::Ref&) { return models::KundaliModelPtr(); });

struct WeeklySources {
  std::shared_ptr<const Clock> clock;
  std::shared_ptr<storage::Box> box;
  // Empty: timers never fire.
  providers::OneShotTimer timer;
  // Empty: the real computation.
  weekly::WeeklyForecastCompute compute;
};

inline void useWeeklySources(providers::ProviderContainer& container, WeeklySources sources) {
  container.overrideWith(kundali::clockProvider,
                         providers::Provider<std::shared_ptr<const Clock>>(
                             "clockProvider", [clock = sources.clock](providers::Ref&) { return clock; }));
  providers::OneShotTimer timer = sources.timer ? std::move(sources.timer)
                                                : providers::OneShotTimer([](QObject*, std::chrono::milliseconds,
                                                                             std::function<void()>) {});
  container.overrideWith(providers::oneShotTimerProvider,
                         providers::Provider<providers::OneShotTimer>(
                             "oneShotTimerProvider", [timer](providers::Ref&) { return timer; }));
  container.overrideWith(weekly::weeklyForecastBoxProvider,
                         providers::Provider<std::shared_ptr<storage::Box>>(
                             "weeklyForecastBoxProvider", [box = sources.box](providers::Ref&) { return box; }));
  container.overrideWith(user_kundali::primaryUserKundaliModelProvider,
                         providers::Provider<models::KundaliModelPtr>(
                             "primaryUserKundaliModelProvider",
                             [](providers::Ref& ref) { return ref.watch(ownWeeklyChart); }));
  if (sources.compute) {
    container.overrideWith(weekly::weeklyForecastComputeProvider,
                           providers::Provider<weekly::WeeklyForecastCompute>(
                               "weeklyForecastComputeProvider",
                               [compute = sources.compute](providers::Ref&) { return compute; }));
  }
}

}  // namespace tarvano::test
