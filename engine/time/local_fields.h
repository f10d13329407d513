#pragma once

namespace tarvano {

// The calendar and wall-clock fields of an instant as seen in some zone
// (proleptic Gregorian calendar, astronomical year numbering: year 0 exists).
struct LocalFields {
  int year = 1970;
  int month = 1;        // 1..12
  int day = 1;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59
  int millisecond = 0;  // 0..999
  int microsecond = 0;  // 0..999
  int weekday = 4;      // Monday = 1 .. Sunday = 7

  bool operator==(const LocalFields&) const = default;
};

}  // namespace tarvano
