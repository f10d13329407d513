#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "time/date_time.h"

namespace tarvano::weekly {

// A calendar week in local time, from Monday midnight to the next Monday
// midnight (exclusive), keyed by its ISO 8601 week.
struct WeekWindow {
  DateTime start;
  DateTime end;

  // The week holding the instant's local calendar date. Days are counted on
  // the calendar, so a daylight-saving change inside the week leaves the
  // start and end at midnight.
  static WeekWindow containing(const DateTime& instant);
  // Local midnight n calendar days after the date's own year, month and day.
  static DateTime _addDays(const DateTime& date, int n);

  // "2026-W01": the year of the week's Thursday and its ISO week number.
  std::string isoKey() const;
  // The seven local midnights, Monday first.
  std::array<DateTime, 7> days() const;
  // Each day twelve hours on (local noon on an ordinary day).
  std::array<DateTime, 7> middays() const;

  // "WeekWindow(2026-W01 2025-12-29T00:00:00.000)".
  std::string toString() const;

  bool operator==(const WeekWindow& o) const { return start == o.start && end == o.end; }
  std::size_t hashCode() const;
};

}  // namespace tarvano::weekly

template <>
struct std::hash<tarvano::weekly::WeekWindow> {
  std::size_t operator()(const tarvano::weekly::WeekWindow& w) const noexcept { return w.hashCode(); }
};
