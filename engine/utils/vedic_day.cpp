/*
 * Turns a free-form sunrise text and a moment into the weekday counted from sunrise. The text is
 * decoded to code points, searched for its first clock time and reduced to minutes after midnight,
 * which are compared with the moment's own hour and minute. A text that yields no time falls back
 * to a default sunrise, so the weekday functions do not report a bad text. The functions share
 * only constants and may be called in any order.
 */
#include "utils/vedic_day.h"

#include <array>
#include <string>

#include "text/unicode.h"
#include "time/duration.h"

namespace tarvano::utils {

namespace {

constexpr std::array<std::string_view, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                           "Friday", "Saturday", "Sunday"};

// Used when the chart has no readable rising time of the Sun.
constexpr int kDefaultSunriseMinutes = 6 * 60;

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The blanks of a regular expression's \s.
bool isBlank(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000: case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

int digitValue(char32_t c) { return static_cast<int>(c - U'0'); }

struct TimeMatch {
  int hour;
  int minute;
  char32_t suffix;  // 'a', 'p' or 0
};

// The first match of (\d{1,2}):(\d{2})\s*([AaPp][Mm])? in the text.
std::optional<TimeMatch> findTime(const std::u32string& s) {
  const std::size_t n = s.size();
  auto digitAt = [&](std::size_t i) { return i < n && isDigit(s[i]); };
  for (std::size_t start = 0; start < n; ++start) {
    // The start moves on only after both lengths fail, so "12:30" is read as hour 12 and not as
    // 2:30.
    for (std::size_t len = 2; len >= 1; --len) {
      bool ok = true;
      for (std::size_t k = 0; k < len; ++k) ok = ok && digitAt(start + k);
      const std::size_t colon = start + len;
      if (!ok || colon >= n || s[colon] != U':' || !digitAt(colon + 1) || !digitAt(colon + 2)) continue;

      TimeMatch m{};
      m.hour = len == 2 ? digitValue(s[start]) * 10 + digitValue(s[start + 1]) : digitValue(s[start]);
      m.minute = digitValue(s[colon + 1]) * 10 + digitValue(s[colon + 2]);
      std::size_t i = colon + 3;
      while (i < n && isBlank(s[i])) ++i;
      // A suffix needs both letters; otherwise it stays 0 and the hour is taken as on a 24-hour
      // clock.
      if (i + 1 < n && (s[i + 1] == U'M' || s[i + 1] == U'm')) {
        if (s[i] == U'A' || s[i] == U'a') m.suffix = U'a';
        if (s[i] == U'P' || s[i] == U'p') m.suffix = U'p';
      }
      return m;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string weekdayNameOf(int weekday) {
  if (weekday < 1 || weekday > 7) return "---";
  return std::string(kWeekdayNames[weekday - 1]);
}

std::optional<int> parseTimeOfDayMinutes(std::optional<std::string_view> textIn) {
  if (!textIn) return std::nullopt;
  const std::optional<TimeMatch> m = findTime(text::toCodePoints(*textIn));
  // Only the first match counts: when it is out of range, a later time in the text is not tried.
  if (!m) return std::nullopt;
  int h = m->hour;
  if (m->suffix == U'a' && h == 12) h = 0;
  // "12:30 AM" gives 30 and "1:05 PM" gives 785, while "13:30 PM" becomes hour 25 and is rejected
  // below.
  if (m->suffix == U'p' && h != 12) h += 12;
  if (h > 23 || m->minute > 59) return std::nullopt;
  return h * 60 + m->minute;
}

int vedicWeekdayOf(const DateTime& moment, std::optional<std::string_view> sunrise) {
  const int sunriseMinutes = parseTimeOfDayMinutes(sunrise).value_or(kDefaultSunriseMinutes);
  const LocalFields f = moment.fields();
  // With the default sunrise, 05:59 is 359 < 360 and steps back; 06:00 is 360 and does not.
  if (f.hour * 60 + f.minute < sunriseMinutes) return moment.subtract(Duration::seconds(86'400)).weekday();
  return f.weekday;
}

bool vedicDayDiffersFromCalendar(const DateTime& moment, std::optional<std::string_view> sunrise) {
  return vedicWeekdayOf(moment, sunrise) != moment.weekday();
}

}  // namespace tarvano::utils
