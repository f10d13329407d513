#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "time/date_time.h"

// The Vedic day begins at sunrise, not at midnight.
namespace tarvano::utils {

// 1 "Monday" .. 7 "Sunday"; "---" for any other number.
std::string weekdayNameOf(int weekday);

// Minutes after midnight (0..1439) of the first "h:mm" or "hh:mm" in the text,
// with an optional AM/PM suffix in any case; nothing for an absent or
// unreadable text or an impossible time ("13:30 PM").
std::optional<int> parseTimeOfDayMinutes(std::optional<std::string_view> text);

// Weekday number (Monday = 1) of the Vedic day holding the moment: a moment
// before sunrise (06:00 when the sunrise text is absent or unreadable)
// belongs to the previous day; sunrise itself starts the new one.
int vedicWeekdayOf(const DateTime& moment, std::optional<std::string_view> sunrise);

// True when the moment lies before sunrise, so its Vedic weekday differs from
// its calendar weekday.
bool vedicDayDiffersFromCalendar(const DateTime& moment, std::optional<std::string_view> sunrise);

}  // namespace tarvano::utils
