#pragma once

#include <mutex>

#include "time/date_time.h"
#include "time/duration.h"

namespace tarvano {

// The source of "now". Engine code takes a Clock instead of reading the real
// clock, so that every computation can be replayed at a chosen instant.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
};

// The real clock; the only place that reads it. Returns a local DateTime.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
};

// A clock that stands still until told otherwise. Thread-safe.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime start = DateTime()) : now_(start) {}

  DateTime now() const override;
  void set(DateTime t);
  void advance(Duration d);

 private:
  mutable std::mutex mutex_;
  DateTime now_;
};

}  // namespace tarvano
