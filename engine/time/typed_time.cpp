/*
 * Reads a typed time of day into 24-hour hours and minutes, and writes one back on the 12-hour
 * clock. parseTypedTime works on code points: it finds the first run of digits, then an optional
 * second run after a separator, and hands the text left on one side to readDayPeriod. Only then
 * are the digits valued and the hour moved to its half of the day. Input that does not fit gives
 * nullopt, and no state is kept between calls.
 */
#include "time/typed_time.h"

#include <unicode/uchar.h>

#include <array>
#include <utility>

#include "text/unicode.h"

namespace tarvano::typed_time {

namespace {

bool isBlank(char32_t c) { return c == U'\u00A0' || c == U'\u202F' || u_isUWhiteSpace(static_cast<UChar32>(c)); }

// A decimal digit of any script as its value, else -1.
int digitValue(char32_t c) {
  if (u_charType(static_cast<UChar32>(c)) != U_DECIMAL_DIGIT_NUMBER) return -1;
  return u_charDigitValue(static_cast<UChar32>(c));
}

// A period word as it is compared: lower case, without dots and blanks.
std::u32string comparable(std::string_view word) {
  // "P. M." becomes "pm"; a word of dots and blanks alone becomes empty, which the callers take as
  // no word.
  std::u32string out;
  for (const char32_t c : text::toCodePoints(text::toLowerUnicode(word))) {
    if (c == U'.' || c == U'\u3002' || isBlank(c)) continue;
    out.push_back(c);
  }
  return out;
}

bool startsWith(const std::u32string& whole, const std::u32string& start) {
  return whole.size() >= start.size() && whole.compare(0, start.size(), start) == 0;
}

std::string twoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// Each code point in the range must be a digit, since digitValue gives -1 for others and would
// spoil the sum. The callers pass one or two digits, so n cannot overflow.
int number(const std::u32string& digits, std::size_t from, std::size_t count) {
  int n = 0;
  for (std::size_t i = from; i < from + count; ++i) n = n * 10 + digitValue(digits[i]);
  return n;
}

}  // namespace

std::optional<DayPeriod> readDayPeriod(std::string_view typed, const DayPeriodWords& words) {
  const std::u32string key = comparable(typed);
  if (key.empty()) return std::nullopt;
  // The English words stand beside the given ones, so "pm" reads on every screen, even with empty
  // words.
  const std::pair<std::u32string, DayPeriod> known[] = {
      {U"am", DayPeriod::am},
      {U"pm", DayPeriod::pm},
      {comparable(words.am), DayPeriod::am},
      {comparable(words.pm), DayPeriod::pm},
  };
  bool exactAm = false, exactPm = false, am = false, pm = false;
  for (const auto& [word, period] : known) {
    if (word.empty() || !startsWith(word, key)) continue;
    const bool exact = word.size() == key.size();
    (period == DayPeriod::am ? am : pm) = true;
    if (exact) (period == DayPeriod::am ? exactAm : exactPm) = true;
  }
  // A whole word is that word, though it begins the other one too.
  if (exactAm != exactPm) return exactAm ? DayPeriod::am : DayPeriod::pm;
  // With English words alone, "p" begins only "pm" and gives pm. A key that begins words of both
  // halves, or of neither, falls through to nullopt.
  if (am != pm) return am ? DayPeriod::am : DayPeriod::pm;
  return std::nullopt;
}

std::optional<ClockTime> parseTypedTime(std::string_view typed, const DayPeriodWords& words) {
  const std::u32string s = text::toCodePoints(typed);
  std::size_t first = 0;
  while (first < s.size() && digitValue(s[first]) < 0) ++first;
  if (first == s.size()) return std::nullopt;
  std::size_t pos = first;
  while (pos < s.size() && digitValue(s[pos]) >= 0) ++pos;
  const std::size_t leadCount = pos - first;

  // The minutes after a separator: blanks, then at most one of ':', '.',
  // 'h', then blanks, then digits.
  std::optional<std::pair<std::size_t, std::size_t>> minutes;  // start, count
  {
    // A trial position: pos moves on only if digits follow. In "3 pm" the blank is passed but no
    // digit comes, so pos stays after the 3 and " pm" is left as the period text.
    std::size_t at = pos;
    bool separated = false;
    while (at < s.size() && isBlank(s[at])) {
      ++at;
      separated = true;
    }
    if (at < s.size() && (s[at] == U':' || s[at] == U'.' || s[at] == U'h' || s[at] == U'H' || s[at] == U'\uFF1A')) {
      ++at;
      separated = true;
      while (at < s.size() && isBlank(s[at])) ++at;
    }
    if (separated && at < s.size() && digitValue(s[at]) >= 0) {
      const std::size_t start = at;
      while (at < s.size() && digitValue(s[at]) >= 0) ++at;
      minutes = std::make_pair(start, at - start);
      pos = at;
    }
  }

  // What stands before and after the digits is the period word, on one
  // side only, and holds no digit.
  const std::u32string before = s.substr(0, first);
  const std::u32string after = s.substr(pos);
  // Turns away a third group of digits, such as the ":10" in "3:45:10".
  for (const char32_t c : after) {
    if (digitValue(c) >= 0) return std::nullopt;
  }
  const std::string beforeText = text::fromCodePoints(before);
  const std::string afterText = text::fromCodePoints(after);
  const bool hasBefore = !comparable(beforeText).empty();
  const bool hasAfter = !comparable(afterText).empty();
  if (hasBefore && hasAfter) return std::nullopt;
  // Stray dots or blanks alone are no period and no time either.
  if (!hasBefore && !text::trimUnicode(beforeText).empty()) return std::nullopt;
  std::optional<DayPeriod> period;
  if (hasBefore || hasAfter) {
    period = readDayPeriod(hasBefore ? beforeText : afterText, words);
    if (!period) return std::nullopt;
  } else if (!text::trimUnicode(afterText).empty()) {
    return std::nullopt;
  }

  int hour = 0;
  int minute = 0;
  if (minutes) {
    // Separated minutes need exactly two digits and an hour of at most two, so "3:5" and "345 10"
    // do not read.
    if (leadCount > 2 || minutes->second != 2) return std::nullopt;
    hour = number(s, first, leadCount);
    minute = number(s, minutes->first, 2);
  } else if (leadCount <= 2) {
    hour = number(s, first, leadCount);
  } else if (leadCount <= 4) {
    // The last two digits are the minutes: "345" is 3 and 45, "1545" is 15 and 45.
    hour = number(s, first, leadCount - 2);
    minute = number(s, first + leadCount - 2, 2);
  } else {
    return std::nullopt;
  }
  if (minute > 59) return std::nullopt;
  if (period) {
    // "0:30 am" stays 00:30, while hour 0 with pm has no meaning on either clock.
    if (hour == 0) {
      if (*period == DayPeriod::pm) return std::nullopt;
    } else if (hour <= 12) {
      hour = twentyFourHour(hour, *period);
    } else if (hour > 23 || *period == DayPeriod::am) {
      // Hours 13 to 23 pass unchanged with pm: "15:45 pm" is 15:45.
      return std::nullopt;
    }
  } else if (hour > 23) {
    return std::nullopt;
  }
  return ClockTime{hour, minute};
}

int twelveHour(int hour24) {
  // The second remainder brings negative hours into 0 to 11, so -1 gives 11. Hours 0 and 12 both
  // leave 0, shown as 12.
  const int h = ((hour24 % 12) + 12) % 12;
  return h == 0 ? 12 : h;
}

DayPeriod dayPeriodOf(int hour24) { return hour24 >= 12 ? DayPeriod::pm : DayPeriod::am; }

int twentyFourHour(int hour12, DayPeriod period) {
  // 12 becomes 0 first, so 12 am is 0 and 12 pm is 12, while 3 pm is 15.
  const int h = hour12 % 12;
  return period == DayPeriod::pm ? h + 12 : h;
}

// Hour 0 and minute 5 give "12:05 AM" with empty words. The minute is printed as it is, so the
// caller keeps it in 0 to 59.
std::string formatTwelveHour(const ClockTime& time, const DayPeriodWords& words) {
  const bool pm = dayPeriodOf(time.hour) == DayPeriod::pm;
  const std::string& word = pm ? words.pm : words.am;
  return twoDigits(twelveHour(time.hour)) + ":" + twoDigits(time.minute) + " " +
         (word.empty() ? std::string(pm ? "PM" : "AM") : word);
}

}  // namespace tarvano::typed_time
