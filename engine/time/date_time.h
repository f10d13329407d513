#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "time/duration.h"
#include "time/format_exception.h"
#include "time/local_fields.h"

namespace tarvano {

class TimeZone;

// An instant in whole microseconds since 1970-01-01T00:00:00Z plus an isUtc
// flag, with the semantics of Dart's DateTime (VM):
//
// - The range is +-100,000,000 days around the epoch
//   (|microsecondsSinceEpoch| <= 8,640,000,000,000,000,000); leaving it throws
//   std::out_of_range.
// - Fields of a UTC value are read in UTC; fields of a local value in the
//   process-wide device zone (setDeviceZone; "UTC" until set).
// - Constructors normalise out-of-range fields (month 13 is January of the
//   next year, day 0 the last day of the previous month, hour 25 the next day,
//   negative values borrow).
// - Local wall times that do not exist or exist twice are resolved with ONE
//   rule: the wall time is read with the UTC offset in force just before the
//   transition. In a spring-forward gap that moves the result past the gap
//   (02:30 on 2026-03-08 in America/New_York becomes 03:30 EDT); in a
//   fall-back overlap it picks the earlier of the two instants (01:30 on
//   2026-11-01 in New York is 01:30 EDT, 05:30Z).
// - == holds for the same instant AND the same isUtc flag; compareTo, isBefore,
//   isAfter and isAtSameMomentAs compare instants only. There is deliberately
//   no operator<, since it could not agree with ==.
// - millisecondsSinceEpoch rounds toward negative infinity (-1 us is -1 ms).
class DateTime {
 public:
  static constexpr int monday = 1, tuesday = 2, wednesday = 3, thursday = 4, friday = 5, saturday = 6, sunday = 7;
  static constexpr int daysPerWeek = 7;
  static constexpr int january = 1, february = 2, march = 3, april = 4, may = 5, june = 6, july = 7, august = 8,
                       september = 9, october = 10, november = 11, december = 12;
  static constexpr int monthsPerYear = 12;
  static constexpr std::int64_t maxMillisecondsSinceEpoch = 8'640'000'000'000'000;
  static constexpr std::int64_t maxMicrosecondsSinceEpoch = maxMillisecondsSinceEpoch * 1000;

  // 1970-01-01T00:00:00.000Z.
  DateTime() = default;

  // Local wall time in the device zone.
  explicit DateTime(std::int64_t year, std::int64_t month = 1, std::int64_t day = 1, std::int64_t hour = 0,
                    std::int64_t minute = 0, std::int64_t second = 0, std::int64_t millisecond = 0,
                    std::int64_t microsecond = 0);

  static DateTime utc(std::int64_t year, std::int64_t month = 1, std::int64_t day = 1, std::int64_t hour = 0,
                      std::int64_t minute = 0, std::int64_t second = 0, std::int64_t millisecond = 0,
                      std::int64_t microsecond = 0);

  static DateTime fromMicrosecondsSinceEpoch(std::int64_t microseconds, bool isUtc = false);
  static DateTime fromMillisecondsSinceEpoch(std::int64_t milliseconds, bool isUtc = false);

  // Accepts what Dart's DateTime.parse accepts: a signed 4-6 digit year, month
  // and day with optional '-'; optionally ' ' or 'T' and an hour, optional
  // minutes and seconds (optional ':'), an optional '.' or ',' fraction of any
  // length (the first six digits are used, the rest ignored, no rounding); then
  // optionally (after an optional space) 'Z'/'z' or a +hh, +hhmm, +hh:mm offset.
  // Out-of-range fields are normalised ("2020-01-42" is 2020-02-11). With a
  // zone designator the result is UTC, without one it is local.
  // Throws FormatException ("Invalid date format" or "Time out of range").
  static DateTime parse(std::string_view text);
  static std::optional<DateTime> tryParse(std::string_view text);

  bool isUtc() const { return isUtc_; }
  std::int64_t microsecondsSinceEpoch() const { return us_; }
  std::int64_t millisecondsSinceEpoch() const;

  // All fields at once (one zone lookup); the single getters below each look up.
  LocalFields fields() const;
  int year() const { return fields().year; }
  int month() const { return fields().month; }
  int day() const { return fields().day; }
  int hour() const { return fields().hour; }
  int minute() const { return fields().minute; }
  int second() const { return fields().second; }
  int millisecond() const { return fields().millisecond; }
  int microsecond() const { return fields().microsecond; }
  int weekday() const { return fields().weekday; }

  // Zero and "UTC" for UTC values; the device zone's offset and abbreviation
  // ("EST", "IST", "+0530"-style names as the zone data spells them) otherwise.
  Duration timeZoneOffset() const;
  std::string timeZoneName() const;

  DateTime toUtc() const { return withUtc(true); }
  DateTime toLocal() const { return withUtc(false); }

  DateTime add(Duration d) const;
  DateTime subtract(Duration d) const;
  Duration difference(const DateTime& other) const;

  bool isBefore(const DateTime& o) const { return us_ < o.us_; }
  bool isAfter(const DateTime& o) const { return us_ > o.us_; }
  bool isAtSameMomentAs(const DateTime& o) const { return us_ == o.us_; }
  int compareTo(const DateTime& o) const { return us_ < o.us_ ? -1 : (us_ > o.us_ ? 1 : 0); }

  bool operator==(const DateTime&) const = default;

  // Dart's hash: (value ^ (value >> 30)) & 0x3FFFFFFF.
  std::size_t hashCode() const;

  // "2026-03-02T10:00:00.000", "...00.000123" when microseconds are non-zero,
  // "Z" appended for UTC. Years -9999..9999 as (signed) four digits ("-0001"),
  // others as a sign and six digits ("+010000", "-010000").
  std::string toIso8601String() const;
  // "2026-03-02 10:00:00.000" with the same fraction and "Z" rules; the year
  // is at least four digits ("0001", "-0001", "10000").
  std::string toString() const;

  // The zone of local values, by IANA name. Throws UnknownTimeZoneError for an
  // unknown name and keeps the previous zone.
  static void setDeviceZone(const std::string& ianaName);
  static std::string deviceZoneName();
  static TimeZone deviceZone();

 private:
  struct Raw {};
  DateTime(Raw, std::int64_t us, bool isUtc) : us_(us), isUtc_(isUtc) {}
  static DateTime checked(std::int64_t us, bool isUtc);
  DateTime withUtc(bool isUtc) const { return DateTime(Raw{}, us_, isUtc); }

  std::int64_t us_ = 0;
  bool isUtc_ = true;
};

std::ostream& operator<<(std::ostream& os, const DateTime& t);

}  // namespace tarvano

template <>
struct std::hash<tarvano::DateTime> {
  std::size_t operator()(const tarvano::DateTime& t) const noexcept { return t.hashCode(); }
};
