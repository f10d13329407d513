#pragma once

#include <string_view>
#include <vector>

#include "features/muhurta/auspicious_day.h"
#include "features/panchang/lunar_calendar.h"
#include "features/panchang/muhurta_panchang_engine.h"
#include "time/date_time.h"

namespace tarvano::muhurta {

using panchang::LunarCalendar;
using panchang::LunarConvention;
using panchang::PanchangSnapshot;

// One row of the festival tables.
struct LunarFestivalRule {
  int monthIndex = -1;          // 0 (Chaitra) .. 11 (Phalguna), amanta; -1 not tied to a month
  std::string_view paksha;      // "Shukla", "Krishna" or empty
  int tithi = 0;                // within the paksha, 1..15 (15: Purnima / Amavasya); 0 none
  LunarConvention convention = LunarConvention::amanta;
  std::string_view name;
  std::string_view subtitle;    // possibly empty
  AuspiciousDayCategory category = AuspiciousDayCategory::festival;
};

// The lunar festivals of the year, in their order (at most one matches a date).
const std::vector<LunarFestivalRule>& lunarFestivalRules();

// The one festival fixed to a Gregorian date, and its "MM-DD" key.
inline constexpr std::string_view fixedDateFestivalKey = "04-23";
const LunarFestivalRule& fixedDateFestivalRule();

// Which named observances fall on one civil date. Pure: no clock, place,
// store or ephemeris work of its own.
class AuspiciousDayEngine {
 public:
  // calendar: prepared around the date (or not at all: then only the tithi
  // days, the combinations and the fixed-date festival can match);
  // convention: the user's, which changes labels only; date: its calendar
  // fields count; snapshot: at the date's sunrise (tithi number and the
  // Moon's nakshatra are read); weekday: of that sunrise, 1 Monday .. 7 Sunday.
  // In the order tithi days, combinations, intercalary notice, festival,
  // fixed-date day; of two candidates with one name the first is kept.
  static std::vector<AuspiciousDay> daysFor(const LunarCalendar& calendar, LunarConvention convention,
                                            const DateTime& date, const PanchangSnapshot& snapshot, int weekday);
};

}  // namespace tarvano::muhurta
