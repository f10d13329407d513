/*
 * Turns instants into wall-clock fields of a named zone and back, with the date library as the
 * source of offsets. A name goes through lookup, which builds one Impl per zone name and keeps it
 * in a mutex-guarded map; a TimeZone is just a pointer to such an entry. Entries are not removed,
 * so the pointers stay valid while the map lives. Both directions ask the Impl for an offset in
 * seconds, and the Impl first moves times past the tables back into an earlier year. The device
 * zone is one atomic pointer shared by the process.
 */
#include "time/time_zone.h"

#include <date/tz.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include "time/calendar.h"

namespace tarvano {

namespace {

using std::chrono::seconds;

// The last year the system's compiled zone tables list transitions for; a zone
// whose final transition falls in it keeps changing clocks after it.
constexpr std::int64_t kTableEndYear = 2037;

// Floor division matters before 1970: second -1 belongs to day -1, in 1969, where plain division
// would give day 0.
std::int64_t yearOfSeconds(std::int64_t s) {
  return calendar::civilFromDays(calendar::floorDiv(s, Duration::secondsPerDay)).year;
}

}  // namespace

// Immutable once lookup has published it, so threads read it without a lock. The default
// borrowFrom means that a zone never borrows.
struct TimeZone::Impl {
  std::string name;
  const date::time_zone* zone = nullptr;  // null: built-in UTC
  // From this second on (UTC or wall), rules are borrowed from an earlier
  // calendar-identical year.
  std::int64_t borrowFrom = std::numeric_limits<std::int64_t>::max();
  // Set together with borrowFrom and meaningful only then: the first year the tables do not cover.
  std::int64_t borrowYear = 0;

  // Moves a second by whole days, which keeps its month, day, time of day and weekday, so rules
  // such as "last Sunday in March" still fall on the right date. A time in 2040, a leap year that
  // begins on a Sunday, is read in 2012.
  std::int64_t borrowed(std::int64_t s) const {
    if (s < borrowFrom) return s;
    const std::int64_t year = yearOfSeconds(s);
    const bool leap = calendar::isLeapYear(year);
    const std::int64_t yearStart = calendar::daysFromCivil(year, 1, 1);
    const int weekday = calendar::weekdayFromDays(yearStart);
    // Any 28 consecutive years between 1901 and 2099 hold every combination.
    for (std::int64_t y = borrowYear - 1; y >= borrowYear - 28; --y) {
      const std::int64_t start = calendar::daysFromCivil(y, 1, 1);
      if (calendar::isLeapYear(y) == leap && calendar::weekdayFromDays(start) == weekday) {
        return s + (start - yearStart) * Duration::secondsPerDay;
      }
    }
    // Not reached while borrowYear is 2038, since 2010 to 2037 holds all 14 kinds of year.
    return s;
  }

  // Needs a non-null zone. For a borrowed time the begin and end of the result lie in the earlier
  // year, so only the offset and abbreviation may be used.
  date::sys_info infoAt(std::int64_t utcSeconds) const {
    return zone->get_info(date::sys_seconds{seconds{borrowed(utcSeconds)}});
  }

  std::int64_t offsetSecondsAt(std::int64_t utcMicros) const {
    if (zone == nullptr) return 0;
    return infoAt(calendar::floorDiv(utcMicros, Duration::microsecondsPerSecond)).offset.count();
  }

  // The one rule for wall times: date's local_info.first is the period in
  // force before a transition, both for a gap (nonexistent) and an overlap
  // (ambiguous, where it is also the earlier instant).
  std::int64_t offsetSecondsForWall(std::int64_t wallMicros) const {
    if (zone == nullptr) return 0;
    const std::int64_t wallSeconds = calendar::floorDiv(wallMicros, Duration::microsecondsPerSecond);
    // The result type holds first even when the wall time is unique; there it is the sole period.
    return zone->get_info(date::local_seconds{seconds{borrowed(wallSeconds)}}).first.offset.count();
  }
};

namespace {

const TimeZone::Impl kUtc{"UTC"};

std::mutex gCacheMutex;
// The map holds pointers, not values, so an Impl keeps its address however many names are added
// later.
std::map<std::string, std::unique_ptr<const TimeZone::Impl>, std::less<>>& cache() {
  static std::map<std::string, std::unique_ptr<const TimeZone::Impl>, std::less<>> entries;
  return entries;
}

std::atomic<const TimeZone::Impl*> gDeviceZone{&kUtc};

// Null means an unknown name. Failures are not cached, so they are tried again on the next call.
// Entries are keyed by name, and equality of TimeZone compares pointers, so two names for the same
// zone compare unequal.
const TimeZone::Impl* lookup(const std::string& name) {
  if (name == "UTC") return &kUtc;
  // Held until the entry is stored, so two threads asking for the same new name cannot both build
  // it.
  std::lock_guard lock(gCacheMutex);
  auto& entries = cache();
  if (auto it = entries.find(name); it != entries.end()) return it->second.get();

  const date::time_zone* zone = nullptr;
  // "localtime" is the machine's own zone file, not an IANA name.
  if (name != "localtime") {
    try {
      zone = date::locate_zone(name);
    } catch (const std::exception&) {
      zone = nullptr;  // unknown name, or no zone data installed
    }
  }
  if (zone == nullptr) return nullptr;

  auto impl = std::make_unique<TimeZone::Impl>();
  impl->name = name;
  impl->zone = zone;
  // The period in force at the far end of the DateTime range; its begin is the last transition the
  // tables know.
  const date::sys_info last =
      zone->get_info(date::sys_seconds{seconds{DateTime::maxMillisecondsSinceEpoch / 1000}});
  const std::int64_t lastTransitionYear = yearOfSeconds(last.begin.time_since_epoch().count());
  if (lastTransitionYear == kTableEndYear) {
    impl->borrowYear = kTableEndYear + 1;
    // 1 January 2038, 00:00, as a count of seconds. The same number is compared with UTC and with
    // wall seconds.
    impl->borrowFrom = calendar::daysFromCivil(impl->borrowYear, 1, 1) * Duration::secondsPerDay;
  }
  // Taken before the move below, which leaves impl empty.
  const TimeZone::Impl* result = impl.get();
  entries.emplace(name, std::move(impl));
  return result;
}

}  // namespace

UnknownTimeZoneError::UnknownTimeZoneError(const std::string& name)
    : std::runtime_error("Unknown time zone \"" + name + "\""), name_(name) {}

TimeZone::TimeZone() : impl_(&kUtc) {}

TimeZone TimeZone::find(const std::string& ianaName) {
  const Impl* impl = lookup(ianaName);
  if (impl == nullptr) throw UnknownTimeZoneError(ianaName);
  return TimeZone(impl);
}

bool TimeZone::isKnown(const std::string& ianaName) { return lookup(ianaName) != nullptr; }

void TimeZone::preloadZoneList() {
  try {
    (void)date::get_tzdb();
  } catch (const std::exception&) {
    // No zone data: the lookups say so when they come.
  }
}

TimeZone TimeZone::utc() { return TimeZone(&kUtc); }

const std::string& TimeZone::name() const { return impl_->name; }

Duration TimeZone::offsetAt(const DateTime& instant) const {
  return Duration::seconds(impl_->offsetSecondsAt(instant.microsecondsSinceEpoch()));
}

std::string TimeZone::abbreviationAt(const DateTime& instant) const {
  // Built-in UTC has no zone to ask, and infoAt would dereference null.
  if (impl_->zone == nullptr) return "UTC";
  return impl_->infoAt(calendar::floorDiv(instant.microsecondsSinceEpoch(), Duration::microsecondsPerSecond)).abbrev;
}

LocalFields TimeZone::localFields(const DateTime& instant) const {
  const std::int64_t us = instant.microsecondsSinceEpoch();
  return calendar::fieldsFromWallMicros(us + impl_->offsetSecondsAt(us) * Duration::microsecondsPerSecond);
}

std::optional<DateTime> TimeZone::tryInstantFromLocal(std::int64_t year, std::int64_t month, std::int64_t day,
                                                      std::int64_t hour, std::int64_t minute, std::int64_t second,
                                                      std::int64_t millisecond, std::int64_t microsecond) const {
  std::int64_t wall = 0;
  if (!calendar::wallMicrosFromFields(year, month, day, hour, minute, second, millisecond, microsecond, wall)) {
    return std::nullopt;
  }
  // In a New York spring gap, 02:30 takes the offset before the change, -5 hours, and gives 07:30
  // UTC, which the clock there shows as 03:30.
  const std::int64_t us = wall - impl_->offsetSecondsForWall(wall) * Duration::microsecondsPerSecond;
  // Checked after the offset is applied, because that can carry a wall time near either end across
  // the limit.
  if (us > DateTime::maxMicrosecondsSinceEpoch || us < -DateTime::maxMicrosecondsSinceEpoch) return std::nullopt;
  return DateTime::fromMicrosecondsSinceEpoch(us, true);
}

DateTime TimeZone::instantFromLocal(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                    std::int64_t minute, std::int64_t second, std::int64_t millisecond,
                                    std::int64_t microsecond) const {
  if (auto t = tryInstantFromLocal(year, month, day, hour, minute, second, millisecond, microsecond)) return *t;
  // The message shows the fields as the caller gave them, not normalised.
  throw std::out_of_range("DateTime out of range: (" + std::to_string(year) + ", " + std::to_string(month) + ", " +
                          std::to_string(day) + ", " + std::to_string(hour) + ", " + std::to_string(minute) + ", " +
                          std::to_string(second) + ", " + std::to_string(millisecond) + ", " +
                          std::to_string(microsecond) + ")");
}

// find throws before the store, so an unknown name leaves the device zone as it was.
void DateTime::setDeviceZone(const std::string& ianaName) { gDeviceZone.store(TimeZone::find(ianaName).impl_); }

std::string DateTime::deviceZoneName() { return gDeviceZone.load()->name; }

TimeZone DateTime::deviceZone() { return TimeZone(gDeviceZone.load()); }

}  // namespace tarvano
