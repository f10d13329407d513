#pragma once

#include <iosfwd>
#include <string>
#include <utility>

#include "time/date_time.h"
#include "time/duration.h"
#include "time/local_fields.h"
#include "time/time_zone.h"

namespace tarvano::panchang {

// An instant together with the IANA zone it is seen in. Its calendar fields
// are the wall-clock time in that zone; adding a duration adds elapsed time
// and keeps the zone; comparisons compare instants.
class ZonedTime {
 public:
  // The Unix epoch in UTC.
  ZonedTime() = default;
  ZonedTime(const DateTime& instant, TimeZone zone) : instant_(instant.toUtc()), zone_(std::move(zone)) {}

  // The instant at which the zone's wall clock shows these fields (gaps and
  // overlaps resolved as TimeZone::instantFromLocal does).
  static ZonedTime fromLocal(const TimeZone& zone, int year, int month, int day, int hour = 0, int minute = 0,
                             int second = 0, int millisecond = 0, int microsecond = 0);

  // A UTC DateTime.
  const DateTime& instant() const { return instant_; }
  const TimeZone& zone() const { return zone_; }
  std::int64_t microsecondsSinceEpoch() const { return instant_.microsecondsSinceEpoch(); }

  // Wall-clock fields in the zone (one zone lookup).
  LocalFields fields() const { return zone_.localFields(instant_); }
  Duration offset() const { return zone_.offsetAt(instant_); }

  ZonedTime add(Duration d) const { return ZonedTime(instant_.add(d), zone_); }
  ZonedTime subtract(Duration d) const { return ZonedTime(instant_.subtract(d), zone_); }
  Duration difference(const ZonedTime& other) const { return instant_.difference(other.instant_); }

  bool isBefore(const ZonedTime& o) const { return instant_.isBefore(o.instant_); }
  bool isAfter(const ZonedTime& o) const { return instant_.isAfter(o.instant_); }
  bool isAtSameMomentAs(const ZonedTime& o) const { return instant_.isAtSameMomentAs(o.instant_); }
  int compareTo(const ZonedTime& o) const { return instant_.compareTo(o.instant_); }

  // Same instant in the same zone.
  bool operator==(const ZonedTime& o) const { return instant_ == o.instant_ && zone_ == o.zone_; }

  // "2026-03-02T06:41:07.123456+05:30": the wall-clock fields with the
  // offset in force (fraction digits as DateTime writes them).
  std::string toIso8601String() const;

 private:
  DateTime instant_ = DateTime::fromMicrosecondsSinceEpoch(0, true);
  TimeZone zone_;
};

std::ostream& operator<<(std::ostream& os, const ZonedTime& t);

}  // namespace tarvano::panchang
