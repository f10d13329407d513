/*
 * Supplies the current instant, either from the system clock as a local value or from a stored one
 * that a mutex guards.
 */
#include "time/clock.h"

#include <chrono>

namespace tarvano {

DateTime SystemClock::now() const {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  return DateTime::fromMicrosecondsSinceEpoch(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

DateTime FixedClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void FixedClock::set(DateTime t) {
  std::lock_guard lock(mutex_);
  now_ = t;
}

void FixedClock::advance(Duration d) {
  std::lock_guard lock(mutex_);
  // If add throws, now_ keeps its old value.
  now_ = now_.add(d);
}

}  // namespace tarvano
