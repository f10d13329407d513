/*
 * Converts between calendar fields, day counts and wall-clock microseconds, without knowing any
 * time zone. wallMicrosFromFields sums in 128-bit integers and narrows only after its range check;
 * fieldsFromWallMicros goes the other way, splitting off the day and turning it into a date. Both
 * directions count years from 1 March, so the leap day falls at the end of a year and month
 * lengths need no leap test.
 */
#include "time/calendar.h"

#include "time/date_time.h"
#include "time/duration.h"

namespace tarvano::calendar {

namespace {

using Wide = __int128;

// Hinnant's days_from_civil, over a wide integer so that absurd field values
// cannot overflow before the range check.
Wide wideDaysFromCivil(Wide y, int m, Wide d) {
  y -= m <= 2 ? 1 : 0;
  const Wide era = (y >= 0 ? y : y - 399) / 400;
  const Wide yoe = y - era * 400;
  const Wide doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const Wide doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080, so the sum is 584388
  // + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

Wide wideFloorDiv(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

bool isLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

std::int64_t daysFromCivil(std::int64_t year, int month, int day) {
  return static_cast<std::int64_t>(wideDaysFromCivil(year, month, day));
}

CivilDate civilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. Without the last one, the final day
  // of an era, doe 146096, would give 146000 / 365 = 400 instead of 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  CivilDate out;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March = 0, so 10 and 11 are January and February, which belong to the next
  // civil year.
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = yoe + era * 400 + (out.month <= 2 ? 1 : 0);
  return out;
}

int weekdayFromDays(std::int64_t days) {
  // 1970-01-01 was a Thursday.
  return static_cast<int>(floorMod(days + 3, 7)) + 1;
}

LocalFields fieldsFromWallMicros(std::int64_t wallMicros) {
  // Floor division keeps inDay non-negative before the epoch: -1 us is day -1 with 86,399,999,999
  // us, read as 23:59:59.999999.
  const std::int64_t days = floorDiv(wallMicros, Duration::microsecondsPerDay);
  const std::int64_t inDay = wallMicros - days * Duration::microsecondsPerDay;
  const CivilDate date = civilFromDays(days);
  LocalFields f;
  f.year = static_cast<int>(date.year);
  f.month = date.month;
  f.day = date.day;
  f.hour = static_cast<int>(inDay / Duration::microsecondsPerHour);
  f.minute = static_cast<int>(inDay / Duration::microsecondsPerMinute % 60);
  f.second = static_cast<int>(inDay / Duration::microsecondsPerSecond % 60);
  f.millisecond = static_cast<int>(inDay / Duration::microsecondsPerMillisecond % 1000);
  f.microsecond = static_cast<int>(inDay % 1000);
  f.weekday = weekdayFromDays(days);
  return f;
}

bool wallMicrosFromFields(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                          std::int64_t minute, std::int64_t second, std::int64_t millisecond,
                          std::int64_t microsecond, std::int64_t& wallMicros) {
  // Zero-based month; whole years carried into the year.
  const Wide month0 = static_cast<Wide>(month) - 1;
  // Month 0 gives month0 = -1, which floors to -1 year and leaves m = 12, December of the year
  // before.
  const Wide y = static_cast<Wide>(year) + wideFloorDiv(month0, 12);
  const int m = static_cast<int>(month0 - wideFloorDiv(month0, 12) * 12) + 1;
  // Every term fits: |year| and |day| are at most 2^63, far below 2^127.
  const Wide days = wideDaysFromCivil(y, m, 1) + (static_cast<Wide>(day) - 1);
  const Wide total = days * Duration::microsecondsPerDay + static_cast<Wide>(hour) * Duration::microsecondsPerHour +
                     static_cast<Wide>(minute) * Duration::microsecondsPerMinute +
                     static_cast<Wide>(second) * Duration::microsecondsPerSecond +
                     static_cast<Wide>(millisecond) * Duration::microsecondsPerMillisecond + microsecond;
  constexpr Wide limit = static_cast<Wide>(DateTime::maxMicrosecondsSinceEpoch) + Duration::microsecondsPerDay;
  // On failure wallMicros is left untouched. The limit is below 2^63, so the cast after this check
  // loses nothing.
  if (total > limit || total < -limit) return false;
  wallMicros = static_cast<std::int64_t>(total);
  return true;
}

}  // namespace tarvano::calendar
