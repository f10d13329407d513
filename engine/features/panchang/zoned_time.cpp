#include "features/panchang/zoned_time.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace tarvano::panchang {

ZonedTime ZonedTime::fromLocal(const TimeZone& zone, int year, int month, int day, int hour, int minute, int second,
                               int millisecond, int microsecond) {
  return ZonedTime(zone.instantFromLocal(year, month, day, hour, minute, second, millisecond, microsecond), zone);
}

std::string ZonedTime::toIso8601String() const {
  // The wall clock as a UTC value prints the fields without a zone; the
  // trailing "Z" is replaced by the offset.
  const DateTime wall = instant_.add(offset());
  std::string text = wall.toIso8601String();
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  const std::int64_t minutes = offset().inMinutes();
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                static_cast<long long>(std::llabs(minutes) / 60), static_cast<long long>(std::llabs(minutes) % 60));
  return text + buffer;
}

std::ostream& operator<<(std::ostream& os, const ZonedTime& t) { return os << t.toIso8601String() << " " << t.zone().name(); }

}  // namespace tarvano::panchang
