#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "features/muhurta/auspicious_day.h"
#include "features/muhurta/event_loop_yield.h"
#include "features/panchang/lunar_calendar.h"
#include "time/date_time.h"

namespace tarvano::panchang {
class MuhurtaPanchangEngine;
}

namespace tarvano::muhurta {

// A date of the forecast and its auspicious days in the engine's order.
struct AuspiciousDayOccurrence {
  DateTime date;  // local 00:00 of the civil date
  std::vector<AuspiciousDay> days;  // never empty

  bool operator==(const AuspiciousDayOccurrence&) const = default;
};

// The coming dates that carry auspicious days, always computed at the
// muhurta reference place so everyone sees the same observances.
class AuspiciousDayForecast {
 public:
  using Done = std::function<void(std::vector<AuspiciousDayOccurrence> occurrences, std::exception_ptr error)>;

  // cache: the new moons' cache; the process-wide one when null.
  explicit AuspiciousDayForecast(const panchang::MuhurtaPanchangEngine& engine,
                                 panchang::AmavasyaCache* cache = nullptr);

  // The `count` dates from the civil date of `from`, keeping those with at
  // least one auspicious day, in date order. The lunar calendar is prepared
  // a day per step and each date is computed in its own step, with a turn
  // of the event loop (`yield`) after every step. `done` is called once:
  // with the occurrences, or with the first error (no occurrences then). A
  // count below 1 ends at once, before returning, without any ephemeris work.
  void scan(panchang::LunarConvention convention, int count, const DateTime& from, YieldToEventLoop yield,
            Done done) const;

 private:
  const panchang::MuhurtaPanchangEngine* engine_;
  panchang::AmavasyaCache* cache_;
};

// The title and body of one date's notification.
struct AuspiciousDayNotification {
  std::string title;
  std::string body;

  // Headlines the highest-ranked day: "Today: " and its name; the body is
  // its subtitle (or a default sentence) with up to three further names
  // after "Also today: ", clamped for display. Nothing for an empty list.
  static std::optional<AuspiciousDayNotification> forDays(const std::vector<AuspiciousDay>& days);

  bool operator==(const AuspiciousDayNotification&) const = default;
};

}  // namespace tarvano::muhurta
