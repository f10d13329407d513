/*
 * Checks the Vedic weekday, which changes at sunrise instead of midnight, and the two helpers
 * beside it: weekday names and the reading of a clock time from free text. A sunrise text is read
 * into minutes after midnight and compared with the local time of day; an earlier moment still
 * belongs to the previous weekday. Weekdays run from 1 for Monday to 7 for Sunday.
 */
#include <gtest/gtest.h>

#include "utils/vedic_day.h"

namespace tarvano::utils {
namespace {

TEST(VedicDay, WeekdayNames) {
  const char* names[] = {"---", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday", "---"};
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(weekdayNameOf(i), names[i]) << i;
  EXPECT_EQ(weekdayNameOf(-1), "---");
}

TEST(VedicDay, TimeOfDayTexts) {
  // PM adds 12 hours except at 12, and 12 AM is hour 0: 12:30 PM is 12 x 60 + 30 = 750. Without a
  // suffix the hour is read on the 24-hour clock.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"6:05 AM", 365},
      {"12:00 AM", 0},
      {"12:30 PM", 750},
      {"1:15 pm", 795},
      {"18:40", 1120},
      {"07:30PM", 1170},
      {"13:30 PM", std::nullopt},  // 25 hours
      {"Sunrise: 05:48 AM", 348},
      {"05:48\u00A0am", 348},   // a no-break space before the suffix
      {"123:45", 1425},         // the first match starts at "23"
      {"6:055", 365},
      {"11:59 pmx", 1439},
      {"12:60", std::nullopt},
      {"6:5", std::nullopt},
      {"--", std::nullopt},
      {"", std::nullopt},
      {"\u0666:\u0660\u0660", std::nullopt},  // digits outside ASCII
  };
  for (const auto& [text, minutes] : cases) EXPECT_EQ(parseTimeOfDayMinutes(text), minutes) << text;
  EXPECT_EQ(parseTimeOfDayMinutes(std::nullopt), std::nullopt);
}

TEST(VedicDay, TheDayTurnsAtSunrise) {
  // 2024-03-05 is a Tuesday (device zone UTC in tests).
  const DateTime beforeSix(2024, 3, 5, 5, 59, 59);
  const DateTime atSix(2024, 3, 5, 6, 0);
  EXPECT_EQ(vedicWeekdayOf(beforeSix, "6:00 AM"), 1);
  EXPECT_EQ(vedicWeekdayOf(atSix, "6:00 AM"), 2);
  // Without a readable sunrise the day turns at 06:00.
  for (std::optional<std::string_view> sunrise : {std::optional<std::string_view>{}, std::optional<std::string_view>{"--"}}) {
    EXPECT_EQ(vedicWeekdayOf(beforeSix, sunrise), 1);
    EXPECT_EQ(vedicWeekdayOf(atSix, sunrise), 2);
  }
  // 05:45 is before the default 06:00 but after the given sunrise, so the given one must win.
  EXPECT_EQ(vedicWeekdayOf(DateTime(2024, 3, 5, 5, 45), "05:30 AM"), 2);
  // Stepping back from Monday has to wrap from 1 to 7, not reach 0.
  EXPECT_EQ(vedicWeekdayOf(DateTime(2024, 3, 4, 0, 10), "06:12 AM"), 7);  // Monday night is still Sunday
  EXPECT_EQ(vedicWeekdayOf(DateTime::utc(2024, 3, 5, 23, 0), "6:00 AM"), 2);

  EXPECT_TRUE(vedicDayDiffersFromCalendar(beforeSix, "6:00 AM"));
  EXPECT_FALSE(vedicDayDiffersFromCalendar(atSix, "6:00 AM"));
  EXPECT_FALSE(vedicDayDiffersFromCalendar(DateTime(2024, 3, 5, 5, 45), "05:30 AM"));
}

}  // namespace
}  // namespace tarvano::utils
