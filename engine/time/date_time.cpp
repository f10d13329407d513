/*
 * Builds, parses, shifts and prints instants held as a microsecond count and a UTC flag.
 * Wall-clock fields become an instant through a TimeZone, either UTC or the device zone; reading
 * fields back asks the device zone for local values and goes straight to the calendar functions
 * for UTC ones. Parsing has two stages: matchAfterYear checks the shape of the text, then
 * parseImpl computes the instant, and parse and tryParse differ only in how they report failure.
 * Raw counts and the results of add and subtract are range-checked before a DateTime is made from
 * them.
 */
#include "time/date_time.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>

#include "time/calendar.h"
#include "time/time_zone.h"

namespace tarvano {

namespace {

bool inRange(std::int64_t us) {
  return us <= DateTime::maxMicrosecondsSinceEpoch && us >= -DateTime::maxMicrosecondsSinceEpoch;
}

// Drops the sign, which the year helpers put in front themselves. A number wider than width is
// kept whole, so year 10000 is not cut by fourDigits.
std::string padded(std::int64_t n, std::size_t width) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string fourDigits(std::int64_t year) { return (year < 0 ? "-" : "") + padded(year, 4); }

std::string sixDigits(std::int64_t year) { return (year < 0 ? "-" : "+") + padded(year, 6); }

std::string formatted(const LocalFields& f, const std::string& year, char separator, bool isUtc) {
  std::string out = year + "-" + padded(f.month, 2) + "-" + padded(f.day, 2) + separator + padded(f.hour, 2) + ":" +
                    padded(f.minute, 2) + ":" + padded(f.second, 2) + "." + padded(f.millisecond, 3);
  // Appended directly after the milliseconds, so 0 ms and 123 us read as ".000123".
  if (f.microsecond != 0) out += padded(f.microsecond, 3);
  if (isUtc) out += 'Z';
  return out;
}

// ---- parsing: a hand-written matcher equivalent to Dart's pattern
//   ^([+-]?\d{4,6})-?(\d\d)-?(\d\d)
//    (?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?
//    ( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$
// Only the year length can backtrack (every other optional part starts with a
// character its successor cannot start with), so the year is tried at 6, 5
// and 4 digits, in the regex's greedy order. No regex engine: its recursion
// depth would grow with the length of a hostile fraction.

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Fields start at zero, which is what an omitted time part means. fraction is a view into the
// parsed text and must not outlive it.
struct Matched {
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string_view fraction;
  bool hasZone = false;
  int zoneSign = 0, zoneHours = 0, zoneMinutes = 0;
};

// A read position that is cheap to copy. The matcher tries an optional part on a copy and assigns
// it back only on success, which is how it backs out without a regex engine.
class Cursor {
 public:
  Cursor(std::string_view s, std::size_t pos) : s_(s), pos_(pos) {}
  bool atEnd() const { return pos_ == s_.size(); }
  bool peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool take(char c) {
    if (!peek(c)) return false;
    ++pos_;
    return true;
  }
  // On failure neither out nor the position changes, so a caller's default of 0 survives.
  bool twoDigits(int& out) {
    if (pos_ + 2 > s_.size() || !isDigit(s_[pos_]) || !isDigit(s_[pos_ + 1])) return false;
    out = (s_[pos_] - '0') * 10 + (s_[pos_ + 1] - '0');
    pos_ += 2;
    return true;
  }
  // `:?\d\d`, consumed only when it matches as a whole.
  bool optionalColonTwoDigits(int& out) {
    Cursor probe = *this;
    probe.take(':');
    if (!probe.twoDigits(out)) return false;
    *this = probe;
    return true;
  }
  std::string_view digitRun() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && isDigit(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  // Yields '\0' at the end; skip, by contrast, does not check, so callers peek first.
  char current() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void skip() { ++pos_; }

 private:
  std::string_view s_;
  std::size_t pos_;
};

// Matches everything after the year, up to the very end of the text; leftover characters make it
// fail. Values are not range-checked here, so month 13 or day 42 passes and is normalised later.
std::optional<Matched> matchAfterYear(std::string_view s, std::size_t pos) {
  Matched m;
  Cursor c(s, pos);
  c.take('-');
  if (!c.twoDigits(m.month)) return std::nullopt;
  c.take('-');
  if (!c.twoDigits(m.day)) return std::nullopt;
  if (c.atEnd()) return m;

  if (!c.take(' ') && !c.take('T')) return std::nullopt;
  if (!c.twoDigits(m.hour)) return std::nullopt;
  // Seconds are tried only after minutes have matched. If either is absent the cursor stays put
  // and the zone part is tried from there.
  if (c.optionalColonTwoDigits(m.minute) && c.optionalColonTwoDigits(m.second)) {
    if (c.peek('.') || c.peek(',')) {
      Cursor probe = c;
      probe.skip();
      const std::string_view digits = probe.digitRun();
      // A separator without digits is not consumed, so "10:00:00." fails in the zone step below,
      // where '.' fits nothing.
      if (!digits.empty()) {
        m.fraction = digits;
        c = probe;
      }
    }
  }
  if (c.atEnd()) return m;

  Cursor zone = c;
  zone.take(' ');
  if (zone.take('z') || zone.take('Z')) {
    m.hasZone = true;
  } else if (zone.peek('+') || zone.peek('-')) {
    m.zoneSign = zone.current() == '-' ? -1 : 1;
    zone.skip();
    if (!zone.twoDigits(m.zoneHours)) return std::nullopt;
    // The result can be ignored: minutes are optional, and in "+05:3" the unread ":3" is caught by
    // the atEnd check below.
    zone.optionalColonTwoDigits(m.zoneMinutes);
    m.hasZone = true;
  } else {
    return std::nullopt;
  }
  if (!zone.atEnd()) return std::nullopt;
  return m;
}

// Lets parse choose its message: format when the text does not match, range when it matches but
// the instant cannot be represented.
enum class ParseFailure { none, format, range };

std::optional<DateTime> parseImpl(std::string_view s, ParseFailure& failure) {
  failure = ParseFailure::format;
  std::size_t pos = 0;
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    pos = 1;
  }
  std::size_t run = 0;
  while (pos + run < s.size() && run < 6 && isDigit(s[pos + run])) ++run;

  // "20200102" offers six year digits: 202001 leaves "02" with no day, 20200 leaves "102" with
  // half a day, and 2020 leaves "0102", which matches. With fewer than four digits the loop never
  // runs, and failure stays at format.
  for (std::size_t yearLength = run; yearLength >= 4; --yearLength) {
    const std::optional<Matched> m = matchAfterYear(s, pos + yearLength);
    if (!m) continue;

    std::int64_t year = 0;
    for (std::size_t i = 0; i < yearLength; ++i) year = year * 10 + (s[pos + i] - '0');
    if (negative) year = -year;

    // The first six fraction digits, zero-padded; the rest are ignored.
    std::int64_t fraction = 0;
    // ".5" becomes 500000, then 500 ms and 0 us in the call below.
    for (std::size_t i = 0; i < 6; ++i) {
      fraction = fraction * 10 + (i < m->fraction.size() ? m->fraction[i] - '0' : 0);
    }
    std::int64_t minute = m->minute;
    // Subtracting the offset turns the wall time into UTC: 10:00+05:30 gives minute -330, which
    // normalises to 04:30Z. The sign covers hours and minutes together.
    if (m->hasZone) minute -= m->zoneSign * (m->zoneHours * 60 + m->zoneMinutes);

    const TimeZone zone = m->hasZone ? TimeZone::utc() : DateTime::deviceZone();
    const std::optional<DateTime> instant = zone.tryInstantFromLocal(year, m->month, m->day, m->hour, minute,
                                                                     m->second, fraction / 1000, fraction % 1000);
    if (!instant) {
      // The shape did match, so no shorter year is tried.
      failure = ParseFailure::range;
      return std::nullopt;
    }
    failure = ParseFailure::none;
    return m->hasZone ? *instant : instant->toLocal();
  }
  return std::nullopt;
}

}  // namespace

DateTime::DateTime(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour, std::int64_t minute,
                   std::int64_t second, std::int64_t millisecond, std::int64_t microsecond)
    : DateTime(deviceZone().instantFromLocal(year, month, day, hour, minute, second, millisecond, microsecond).toLocal()) {}

DateTime DateTime::utc(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour, std::int64_t minute,
                       std::int64_t second, std::int64_t millisecond, std::int64_t microsecond) {
  return TimeZone::utc().instantFromLocal(year, month, day, hour, minute, second, millisecond, microsecond);
}

// Gate for raw counts. The private Raw constructor checks nothing, so code that calls it directly
// must already know that the count is in range.
DateTime DateTime::checked(std::int64_t us, bool isUtc) {
  if (!inRange(us)) throw std::out_of_range("DateTime is outside valid range: " + std::to_string(us) + " us");
  return DateTime(Raw{}, us, isUtc);
}

DateTime DateTime::fromMicrosecondsSinceEpoch(std::int64_t microseconds, bool isUtc) {
  return checked(microseconds, isUtc);
}

DateTime DateTime::fromMillisecondsSinceEpoch(std::int64_t milliseconds, bool isUtc) {
  // Checked in milliseconds first, so that the multiplication by 1000 below cannot overflow.
  if (milliseconds > maxMillisecondsSinceEpoch || milliseconds < -maxMillisecondsSinceEpoch) {
    throw std::out_of_range("DateTime is outside valid range: " + std::to_string(milliseconds) + " ms");
  }
  return DateTime(Raw{}, milliseconds * 1000, isUtc);
}

DateTime DateTime::parse(std::string_view text) {
  ParseFailure failure = ParseFailure::none;
  if (std::optional<DateTime> t = parseImpl(text, failure)) return *t;
  throw FormatException(failure == ParseFailure::range ? "Time out of range" : "Invalid date format",
                        std::string(text));
}

std::optional<DateTime> DateTime::tryParse(std::string_view text) {
  ParseFailure failure = ParseFailure::none;
  return parseImpl(text, failure);
}

std::int64_t DateTime::millisecondsSinceEpoch() const {
  return calendar::floorDiv(us_, Duration::microsecondsPerMillisecond);
}

LocalFields DateTime::fields() const {
  if (isUtc_) return calendar::fieldsFromWallMicros(us_);
  return deviceZone().localFields(*this);
}

Duration DateTime::timeZoneOffset() const {
  if (isUtc_) return Duration();
  return deviceZone().offsetAt(*this);
}

std::string DateTime::timeZoneName() const {
  if (isUtc_) return "UTC";
  return deviceZone().abbreviationAt(*this);
}

DateTime DateTime::add(Duration d) const {
  std::int64_t us = 0;
  // The overflow test must come first: a wrapped sum could land back inside the valid range and
  // pass inRange.
  if (__builtin_add_overflow(us_, d.inMicroseconds(), &us) || !inRange(us)) {
    throw std::out_of_range("DateTime is outside valid range after adding " + d.toString());
  }
  return DateTime(Raw{}, us, isUtc_);
}

DateTime DateTime::subtract(Duration d) const {
  std::int64_t us = 0;
  if (__builtin_sub_overflow(us_, d.inMicroseconds(), &us) || !inRange(us)) {
    throw std::out_of_range("DateTime is outside valid range after subtracting " + d.toString());
  }
  return DateTime(Raw{}, us, isUtc_);
}

Duration DateTime::difference(const DateTime& other) const {
  // The two ends of the range lie 17.28e18 us apart, more than an int64 holds, so such a
  // difference throws std::overflow_error from Duration.
  return Duration::microseconds(us_) - Duration::microseconds(other.us_);
}

// The UTC flag is left out. Equal values still hash alike, while the local and UTC forms of one
// instant collide although they are not equal.
std::size_t DateTime::hashCode() const { return static_cast<std::size_t>((us_ ^ (us_ >> 30)) & 0x3FFFFFFF); }

std::string DateTime::toIso8601String() const {
  // Read once, so that all printed fields come from a single zone lookup.
  const LocalFields f = fields();
  const std::string year = (f.year >= -9999 && f.year <= 9999) ? fourDigits(f.year) : sixDigits(f.year);
  return formatted(f, year, 'T', isUtc_);
}

std::string DateTime::toString() const {
  const LocalFields f = fields();
  return formatted(f, fourDigits(f.year), ' ', isUtc_);
}

std::ostream& operator<<(std::ostream& os, const DateTime& t) { return os << t.toIso8601String(); }

}  // namespace tarvano
