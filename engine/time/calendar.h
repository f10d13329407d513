#pragma once

#include <cstdint>

#include "time/local_fields.h"

// Proleptic Gregorian calendar arithmetic shared by DateTime and TimeZone.
// "Wall micros" are microseconds since 1970-01-01T00:00 of a wall clock,
// i.e. an instant shifted by a zone offset.
namespace tarvano::calendar {

constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr std::int64_t floorMod(std::int64_t a, std::int64_t b) { return a - floorDiv(a, b) * b; }

struct CivilDate {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
};

bool isLeapYear(std::int64_t year);

// Days since 1970-01-01 of a valid date (month 1..12, day 1..31).
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

CivilDate civilFromDays(std::int64_t days);

// Monday = 1 .. Sunday = 7.
int weekdayFromDays(std::int64_t days);

LocalFields fieldsFromWallMicros(std::int64_t wallMicros);

// Normalises out-of-range fields the way DateTime's constructors do (month 13
// is January of the next year, day 0 the last day of the previous month,
// negative values borrow). Returns false when the result is so far out of the
// DateTime range (more than a day beyond it) that no zone offset could bring
// it back.
bool wallMicrosFromFields(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                          std::int64_t minute, std::int64_t second, std::int64_t millisecond,
                          std::int64_t microsecond, std::int64_t& wallMicros);

}  // namespace tarvano::calendar
