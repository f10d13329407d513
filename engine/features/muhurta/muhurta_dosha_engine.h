#pragma once

#include <string_view>
#include <vector>

#include "features/panchang/zoned_time.h"

namespace tarvano::muhurta {

using panchang::ZonedTime;

// The three inauspicious eighths of the daytime, in declaration order (the
// detail page labels them by this order).
enum class DoshaKind { rahuKaal, gulikaKaal, yamaganda };

// "Rahu Kaal", "Gulika Kaal", "Yamaganda".
std::string_view label(DoshaKind kind);

// One inauspicious period of a day: one eighth of the daytime.
struct DoshaPeriod {
  DoshaKind kind = DoshaKind::rahuKaal;
  ZonedTime start;
  ZonedTime end;

  bool operator==(const DoshaPeriod&) const = default;
};

// The day's dosha periods and the Bhadra and Panchaka tests. Stateless; the
// panchang extras take their Rahu Kaal, Gulika Kaal and Yamaganda from here
// too, so the slot table exists once.
class MuhurtaDoshaEngine {
 public:
  // Rahu Kaal, Gulika Kaal and Yamaganda in that order (not sorted by time).
  // One part is the daytime's whole microseconds / 8, remainder dropped;
  // slot s of the weekday of the sunrise's wall-clock date runs from
  // sunrise + s parts for one part. Empty when a part is under one
  // microsecond (sunset not after sunrise, or under 8 microseconds of day).
  static std::vector<DoshaPeriod> dayPeriods(const ZonedTime& sunrise, const ZonedTime& sunset);

  // The karana is "Vishti" (exact match).
  static bool isBhadra(std::string_view karana);
  // Dhanishta, Shatabhisha, Purva Bhadrapada, Uttara Bhadrapada or Revati.
  static bool isPanchaka(std::string_view nakshatra);
};

}  // namespace tarvano::muhurta
