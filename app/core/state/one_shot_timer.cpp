/*
 * Supplies the QTimer-backed timer that the provider hands out, and works out how long to wait for
 * a boundary.
 */
#include "core/state/one_shot_timer.h"

#include <QTimer>

#include <algorithm>

namespace tarvano::providers {

const Provider<OneShotTimer> oneShotTimerProvider("oneShotTimerProvider", [](Ref&) -> OneShotTimer {
  return [](QObject* context, std::chrono::milliseconds delay, std::function<void()> callback) {
    QTimer::singleShot(delay, context, std::move(callback));
  };
});

std::chrono::milliseconds delayUntil(const DateTime& now, const DateTime& boundary) {
  const std::int64_t us = std::max<std::int64_t>(0, boundary.difference(now).inMicroseconds());
  // 1 us gives 1 ms, 1000 us gives 1 ms and 1001 us gives 2 ms.
  return std::chrono::milliseconds((us + 999) / 1000);
}

}  // namespace tarvano::providers
