/*
 * Moves between dates by calendar day instead of by elapsed hours: containing, days and isoKey all
 * step from a date through _addDays.
 */
#include "features/weekly/week_window.h"

#include <cstdio>

#include "time/calendar.h"
#include "time/duration.h"

namespace tarvano::weekly {

DateTime WeekWindow::_addDays(const DateTime& date, int n) {
  const LocalFields f = date.fields();
  return DateTime(f.year, f.month, static_cast<std::int64_t>(f.day) + n);
}

WeekWindow WeekWindow::containing(const DateTime& instant) {
  const DateTime local = instant.toLocal();
  const LocalFields f = local.fields();
  // The offset is the number of days since Monday, so a Wednesday steps back two.
  const DateTime start = _addDays(local, -(f.weekday - DateTime::monday));
  return WeekWindow{start, _addDays(start, 7)};
}

std::string WeekWindow::isoKey() const {
  // ISO gives a week to the year that holds its Thursday: a start of 2025-12-29 has Thursday
  // 2026-01-01, day index 0, and so the key 2026-W01.
  const LocalFields thursday = _addDays(start, 3).fields();
  const std::int64_t dayIndex =
      calendar::daysFromCivil(thursday.year, thursday.month, thursday.day) - calendar::daysFromCivil(thursday.year, 1, 1);
  char key[32];
  std::snprintf(key, sizeof key, "%d-W%02lld", thursday.year, static_cast<long long>(dayIndex / 7 + 1));
  return key;
}

std::array<DateTime, 7> WeekWindow::days() const {
  std::array<DateTime, 7> out;
  for (int i = 0; i < 7; ++i) out[static_cast<std::size_t>(i)] = _addDays(start, i);
  return out;
}

std::array<DateTime, 7> WeekWindow::middays() const {
  std::array<DateTime, 7> out = days();
  // Twelve elapsed hours are added to each midnight; no clock time is set.
  for (DateTime& d : out) d = d.add(Duration({.hours = 12}));
  return out;
}

std::string WeekWindow::toString() const { return "WeekWindow(" + isoKey() + " " + start.toIso8601String() + ")"; }

std::size_t WeekWindow::hashCode() const { return start.hashCode() * 31 + end.hashCode(); }

}  // namespace tarvano::weekly
