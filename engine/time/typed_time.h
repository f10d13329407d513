#pragma once

// A time of day as a person types it into a time field, and the one way the
// app shows it back: every time field of the app (birth times, the kundali
// form, the diary's booking time, the notification times) reads typed text
// here, so "3:45p" means 15:45 in each of them.

#include <optional>
#include <string>
#include <string_view>

namespace tarvano::typed_time {

// A time of day on the 24-hour clock.
struct ClockTime {
  int hour = 0;
  int minute = 0;
  bool operator==(const ClockTime&) const = default;
};

enum class DayPeriod { am, pm };

// The words a screen shows for the two halves of the day ("vorm." and
// "nachm." in German, "पूर्वाह्न" and "अपराह्न" in Hindi). English "AM" and
// "PM" are always read besides them.
struct DayPeriodWords {
  std::string am;
  std::string pm;
};

// The half of the day a typed word names: "am", "AM", "a", "a.m.", "p",
// "pm", "P.M." in any case, the given words, or a beginning of one of them
// that belongs to that word alone ("n" for "nachm.", "अ" for "अपराह्न").
// Dots and blanks inside the word do not count. Nullopt for anything else,
// and for a beginning both words share ("म" of "म.पू." and "म.उ.").
std::optional<DayPeriod> readDayPeriod(std::string_view typed, const DayPeriodWords& words = {});

// Reads a typed time of day, blanks around it ignored:
//   with a period (before or after the digits, a blank between or not):
//     "03:45 PM", "3:45 pm", "3:45p", "0345p", "345p", "3 pm", "3p",
//     "12:30 am" (00:30), "12 pm" (12:00); an hour of 13 to 23 with "pm"
//     keeps its hour, with "am" does not read;
//   without one, on the 24-hour clock: "15:45", "1545", "0345" (03:45),
//   "345" (03:45), "15" (15:00), "9" (09:00).
// The hour and the minutes stand apart by ':', '.', 'h' or a blank, the
// minutes then in two digits ("3:5" does not read), or together as three
// or four digits. Digits of any script count ("३:४५ अपराह्न").
// Nullopt for anything else, never a guess.
std::optional<ClockTime> parseTypedTime(std::string_view typed, const DayPeriodWords& words = {});

// The 12-hour hour (1 to 12) and the half of the day of a time.
int twelveHour(int hour24);
DayPeriod dayPeriodOf(int hour24);
// The 24-hour hour of a 12-hour hour (1 to 12, 0 read as 12) and its half.
int twentyFourHour(int hour12, DayPeriod period);

// "03:45 PM": the 12-hour hour and the minutes in two digits, a blank and
// the period word (English "AM" / "PM" where a word is empty).
std::string formatTwelveHour(const ClockTime& time, const DayPeriodWords& words = {});

}  // namespace tarvano::typed_time
