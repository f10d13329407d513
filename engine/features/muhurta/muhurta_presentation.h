#pragma once

// What the muhurta screens show, as plain data: texts, rows and choices of
// the home, list and detail pages and of the auspicious day sheet. The App
// only lays these out.

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "features/muhurta/auspicious_day.h"
#include "features/muhurta/muhurta_rules.h"
#include "features/muhurta/muhurta_scanner.h"
#include "time/date_time.h"
#include "time/local_fields.h"
#include "utils/translate_fn.h"

namespace tarvano::muhurta {

struct MuhurtaScanState;

// --- times and dates (English month and weekday names) ---

// "6:42 AM" ("h:mm a") of wall-clock fields; a translation (by English
// text) gives the day halves of the screen's language.
std::string formatClock(const LocalFields& fields, const utils::TranslateFn& translate = {});
// The zoned time's own wall clock, whatever the device zone.
std::string formatClock(const ZonedTime& time, const utils::TranslateFn& translate = {});
// "9:00 AM – 10:00 AM".
std::string formatClockRange(const ZonedTime& start, const ZonedTime& end, const utils::TranslateFn& translate = {});
// "December 2026" ("MMMM yyyy") and "Dec 2026" ("MMM yyyy") of a local date.
std::string monthYearLong(const DateTime& date);
std::string monthYearShort(const DateTime& date);
// "14 Dec 2026 (Mon)" ("d MMM yyyy (EEE)").
std::string dayCardDate(const DateTime& date);
// "Monday, 14 December 2026" ("EEEE, d MMMM yyyy").
std::string detailDate(const DateTime& date);

// --- the month filter of the list ---

// The twelve months offered: the current local month and the eleven after
// it, as first days at 00:00.
struct MuhurtaMonthBounds {
  DateTime first;
  DateTime last;
};
MuhurtaMonthBounds scanMonthBounds(const DateTime& now);
bool isSameMonth(const DateTime& a, const DateTime& b);
// The first day of the month n months away (n may be negative).
DateTime addMonths(const DateTime& month, int n);
// `first` before the bounds, `last` after them, else the month's first day.
DateTime clampMonth(const DateTime& month, const MuhurtaMonthBounds& bounds);
// The twelve months of the picker, first to last.
std::vector<DateTime> filterMonths(const MuhurtaMonthBounds& bounds);

// --- the list ---

// The list's texts take an optional translation (by English text); without
// one they are English.

// "Scanning…", "No Auspicious Days", "First 10 Auspicious Days",
// "3 Auspicious Days", "1 Auspicious Day".
std::string scanSummaryText(std::size_t dayCount, bool loading, bool hasMore,
                            const utils::TranslateFn& translate = {});
std::string scanSummaryText(const MuhurtaScanState& state, const utils::TranslateFn& translate = {});
inline constexpr std::string_view referenceLine = "Reference Ujjain (IST)";
// "Failed to scan Muhurtas:\n" and the error's text.
std::string scanErrorText(const std::exception_ptr& error, const utils::TranslateFn& translate = {});

struct MuhurtaListRow {
  enum class Kind { monthHeader, day, loadMore };
  Kind kind = Kind::day;
  std::string caption;        // month headers: "MMMM yyyy" of the day
  std::size_t dayIndex = 0;   // day rows: index into the days
};
// For the whole year a header before each day whose month differs from the
// previous day's; for a month only the days. A show-more row last while
// more days may come.
std::vector<MuhurtaListRow> muhurtaListRows(const std::vector<MuhurtaDay>& days, bool wholeYear, bool hasMore);

// The two best windows (by score, the earlier first on equal scores), in
// time order.
std::vector<MuhurtaWindow> topWindows(const MuhurtaDay& day);
// The separator between a window's name and its times.
inline constexpr std::string_view windowSeparator = "  \u00B7  ";
// "Rohini  •  Panchami  •  Moon in Taurus".
std::string sunrisePanchangLine(const MuhurtaWindow& window, const utils::TranslateFn& translate = {});

// The first three auspicious days and the count beyond them.
struct AuspiciousChipStrip {
  std::vector<AuspiciousDay> shown;
  std::size_t more = 0;
  // "+2 more"; empty without more.
  std::string moreText(const utils::TranslateFn& translate = {}) const;
};
AuspiciousChipStrip auspiciousChipStrip(const std::vector<AuspiciousDay>& days);

// --- the home page ---

// The badge pictures of the events.
enum class MuhurtaEventIcon { house, spa, scissors, foundation, car, storefront, celebration, restaurant, diamond,
                              heart, briefcase };

struct MuhurtaEventStyle {
  std::string_view shortDescription;
  MuhurtaEventIcon icon;
  std::uint32_t badgeTint;  // ARGB, both themes
  std::uint32_t iconColour;
};
const MuhurtaEventStyle& muhurtaEventStyle(MuhurtaEventType event);

inline constexpr std::array<MuhurtaEventType, 4> popularMuhurtaEvents = {
    MuhurtaEventType::grahaPravesh, MuhurtaEventType::marriage, MuhurtaEventType::vehiclePurchase,
    MuhurtaEventType::mundan};
// The popular events, then the others in declaration order.
std::vector<MuhurtaEventType> muhurtaEventsByPopularity();
// An empty query, or the lower-cased query inside the lower-cased label or
// short description, in English or, given a translation, in the screen's
// language. The query is not trimmed.
bool muhurtaEventMatches(MuhurtaEventType event, std::string_view query, const utils::TranslateFn& translate = {});
// The events of `order` that match.
std::vector<MuhurtaEventType> matchingMuhurtaEvents(const std::vector<MuhurtaEventType>& order,
                                                    std::string_view query,
                                                    const utils::TranslateFn& translate = {});

// --- the auspicious day sheet ---

// The counter's goal: the recommended count / 108, rounded half away from
// zero, at least 1 (108 -> 1, 162 -> 2, 1008 -> 9, 27 -> 1).
int jaapGoalMalas(std::int64_t recommendedCount);

// The next local midnight after `now` (device zone): when "today" changes.
DateTime nextLocalMidnight(const DateTime& now);

}  // namespace tarvano::muhurta
