#pragma once

// One-shot timers for state that turns over at a wall-clock boundary (a new
// day, a new week), behind a provider so tests fire the boundary at will.

#include <QObject>

#include <chrono>
#include <functional>

#include "app_export.h"
#include "core/state/provider.h"
#include "time/date_time.h"

namespace tarvano::providers {

// Runs `callback` once after `delay`, unless `context` is gone by then.
// The default is a QTimer.
using OneShotTimer = std::function<void(QObject* context, std::chrono::milliseconds delay, std::function<void()> callback)>;
extern APP_EXPORT const Provider<OneShotTimer> oneShotTimerProvider;

// The wait from `now` to `boundary`, rounded up to whole milliseconds so a
// timer never fires before the boundary has passed; zero when it has.
APP_EXPORT std::chrono::milliseconds delayUntil(const DateTime& now, const DateTime& boundary);

}  // namespace tarvano::providers
