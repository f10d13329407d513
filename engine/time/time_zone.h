#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "time/date_time.h"
#include "time/duration.h"
#include "time/local_fields.h"

namespace tarvano {

// A zone name the zone database does not know. what() is
// `Unknown time zone "Mars/Olympus"`.
class UnknownTimeZoneError : public std::runtime_error {
 public:
  explicit UnknownTimeZoneError(const std::string& name);
  const std::string& name() const noexcept { return name_; }

 private:
  std::string name_;
};

// An IANA zone from the system's tz database. A cheap handle: copies share one
// cached entry per name, lookups are thread-safe. "UTC" is built in and works
// even without zone data.
//
// History is taken as the database gives it (local mean time before a zone's
// first transition). The system tables list transitions up to 2037; after
// that, zones that still change their clocks reuse the rules of the latest
// calendar-identical year (same leap-ness, same weekday of 1 January) in
// 2010..2037.
class TimeZone {
 public:
  // UTC.
  TimeZone();

  // Throws UnknownTimeZoneError; never crashes on odd input.
  static TimeZone find(const std::string& ianaName);
  static bool isKnown(const std::string& ianaName);
  // Reads the installed zone list, which the first lookup of a process
  // would otherwise read: for a start-up that has a worker do it while it
  // does other things. Any thread; a later call does nothing.
  static void preloadZoneList();
  static TimeZone utc();

  const std::string& name() const;

  // Offset from UTC (east positive) in force at the instant.
  Duration offsetAt(const DateTime& instant) const;
  // Abbreviation in force at the instant ("EST", "EDT", "IST", "GMT", "+0530"...).
  std::string abbreviationAt(const DateTime& instant) const;
  // Wall-clock fields of the instant in this zone.
  LocalFields localFields(const DateTime& instant) const;

  // The instant (a UTC DateTime) at which this zone's wall clock shows the
  // given fields. Fields are normalised as DateTime's constructors do; gaps
  // and overlaps follow DateTime's rule (offset in force before the
  // transition). Throws std::out_of_range outside the DateTime range.
  DateTime instantFromLocal(std::int64_t year, std::int64_t month = 1, std::int64_t day = 1, std::int64_t hour = 0,
                            std::int64_t minute = 0, std::int64_t second = 0, std::int64_t millisecond = 0,
                            std::int64_t microsecond = 0) const;
  // As instantFromLocal, but nullopt outside the DateTime range.
  std::optional<DateTime> tryInstantFromLocal(std::int64_t year, std::int64_t month = 1, std::int64_t day = 1,
                                              std::int64_t hour = 0, std::int64_t minute = 0, std::int64_t second = 0,
                                              std::int64_t millisecond = 0, std::int64_t microsecond = 0) const;

  bool operator==(const TimeZone& o) const { return impl_ == o.impl_; }

  struct Impl;  // opaque; defined next to the zone database code

 private:
  explicit TimeZone(const Impl* impl) : impl_(impl) {}
  friend class DateTime;

  const Impl* impl_;
};

}  // namespace tarvano
