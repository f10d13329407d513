/*
 * Holds a time span as one signed 64-bit microsecond count and does checked arithmetic on it. The
 * factories scale their unit to microseconds and the getters divide back down. Integer sums,
 * products and negations pass through the private add, sub and mul, which throw when the result
 * does not fit, and raw then wraps the count. Most of it is constexpr, so spans can be
 * compile-time constants.
 */
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace tarvano {

namespace detail {
// Not constexpr, so an overflow during constant evaluation is a compile error, while at run time
// it throws.
[[noreturn]] void throwDurationOverflow();
}

// A signed span of time in whole microseconds, with the semantics of Dart's
// Duration: the in* getters truncate toward zero, `*` by a double rounds half
// away from zero, `/` by an integer truncates toward zero. Arithmetic that
// leaves the int64 range throws std::overflow_error instead of wrapping.
class Duration {
 public:
  static constexpr std::int64_t microsecondsPerMillisecond = 1000;
  static constexpr std::int64_t millisecondsPerSecond = 1000;
  static constexpr std::int64_t secondsPerMinute = 60;
  static constexpr std::int64_t minutesPerHour = 60;
  static constexpr std::int64_t hoursPerDay = 24;
  static constexpr std::int64_t microsecondsPerSecond = microsecondsPerMillisecond * millisecondsPerSecond;
  static constexpr std::int64_t microsecondsPerMinute = microsecondsPerSecond * secondsPerMinute;
  static constexpr std::int64_t microsecondsPerHour = microsecondsPerMinute * minutesPerHour;
  // 86,400,000,000, too large for 32 bits, which is why the whole chain is int64.
  static constexpr std::int64_t microsecondsPerDay = microsecondsPerHour * hoursPerDay;
  static constexpr std::int64_t millisecondsPerMinute = millisecondsPerSecond * secondsPerMinute;
  static constexpr std::int64_t millisecondsPerHour = millisecondsPerMinute * minutesPerHour;
  static constexpr std::int64_t millisecondsPerDay = millisecondsPerHour * hoursPerDay;
  static constexpr std::int64_t secondsPerHour = secondsPerMinute * minutesPerHour;
  static constexpr std::int64_t secondsPerDay = secondsPerHour * hoursPerDay;
  static constexpr std::int64_t minutesPerDay = minutesPerHour * hoursPerDay;

  // The combined form: Duration({.hours = 1, .minutes = 30}). Fields may be
  // negative or exceed their natural range; they are simply summed.
  struct Parts {
    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    std::int64_t milliseconds = 0;
    std::int64_t microseconds = 0;
  };

  constexpr Duration() = default;
  // Works inward from days, multiplying by the next unit and adding that field: 1 hour 30 minutes
  // goes 1, 90, 5400 s, 5,400,000 ms, 5,400,000,000 us. Each step is checked, so a huge days value
  // throws even if a negative smaller field would have brought the total back into range.
  constexpr explicit Duration(const Parts& p)
      : us_(add(p.microseconds,
                mul(microsecondsPerMillisecond,
                    add(p.milliseconds,
                        mul(millisecondsPerSecond,
                            add(p.seconds,
                                mul(secondsPerMinute,
                                    add(p.minutes, mul(minutesPerHour, add(p.hours, mul(hoursPerDay, p.days))))))))))) {}

  static constexpr Duration zero() { return Duration(); }
  static constexpr Duration days(std::int64_t n) { return raw(mul(n, microsecondsPerDay)); }
  static constexpr Duration hours(std::int64_t n) { return raw(mul(n, microsecondsPerHour)); }
  static constexpr Duration minutes(std::int64_t n) { return raw(mul(n, microsecondsPerMinute)); }
  static constexpr Duration seconds(std::int64_t n) { return raw(mul(n, microsecondsPerSecond)); }
  static constexpr Duration milliseconds(std::int64_t n) { return raw(mul(n, microsecondsPerMillisecond)); }
  static constexpr Duration microseconds(std::int64_t n) { return raw(n); }

  constexpr std::int64_t inDays() const { return us_ / microsecondsPerDay; }
  // Truncation means -90 minutes is -1 hour, not -2.
  constexpr std::int64_t inHours() const { return us_ / microsecondsPerHour; }
  constexpr std::int64_t inMinutes() const { return us_ / microsecondsPerMinute; }
  constexpr std::int64_t inSeconds() const { return us_ / microsecondsPerSecond; }
  constexpr std::int64_t inMilliseconds() const { return us_ / microsecondsPerMillisecond; }
  constexpr std::int64_t inMicroseconds() const { return us_; }

  constexpr bool isNegative() const { return us_ < 0; }
  // The lowest int64 has no positive counterpart, so abs throws for it through the negation below.
  constexpr Duration abs() const { return us_ < 0 ? -*this : *this; }

  constexpr Duration operator-() const { return raw(sub(0, us_)); }
  constexpr Duration operator+(Duration o) const { return raw(add(us_, o.us_)); }
  constexpr Duration operator-(Duration o) const { return raw(sub(us_, o.us_)); }
  // The checked sum is computed before the assignment, so a throw leaves this value unchanged.
  constexpr Duration& operator+=(Duration o) { return *this = *this + o; }
  constexpr Duration& operator-=(Duration o) { return *this = *this - o; }

  // Keeps integer factors out of the double overload, which would lose precision once a count
  // passes 2^53.
  template <std::integral T>
  constexpr Duration operator*(T factor) const {
    return raw(mul(us_, static_cast<std::int64_t>(factor)));
  }
  // Rounds half away from zero; a non-finite or out-of-range product throws
  // std::overflow_error.
  Duration operator*(double factor) const;

  // Truncates toward zero; a zero quotient throws std::domain_error.
  template <std::integral T>
  Duration operator/(T quotient) const {
    return divide(static_cast<std::int64_t>(quotient));
  }

  // Compares us_ alone; defaulting it also supplies ==.
  constexpr auto operator<=>(const Duration&) const = default;

  // "1:02:03.000004", "-0:00:01.500000": hours unpadded, six fraction digits.
  std::string toString() const;

 private:
  // Private, so outside callers must name a unit and a bare integer is never taken for a duration.
  static constexpr Duration raw(std::int64_t us) {
    Duration d;
    d.us_ = us;
    return d;
  }
  static constexpr std::int64_t mul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // The builtin returns true when the exact product does not fit; plain signed overflow would be
    // undefined behaviour.
    if (__builtin_mul_overflow(a, b, &r)) detail::throwDurationOverflow();
    return r;
  }
  static constexpr std::int64_t add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) detail::throwDurationOverflow();
    return r;
  }
  static constexpr std::int64_t sub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) detail::throwDurationOverflow();
    return r;
  }
  // Handles a quotient of -1 as a checked negation, because the lowest int64 divided by -1 does
  // not fit.
  Duration divide(std::int64_t quotient) const;

  std::int64_t us_ = 0;
};

std::ostream& operator<<(std::ostream& os, const Duration& d);

}  // namespace tarvano

// Hashes the same count that == compares, so equal spans, such as 60 seconds and 1 minute, share a
// hash.
template <>
struct std::hash<tarvano::Duration> {
  std::size_t operator()(const tarvano::Duration& d) const noexcept {
    return std::hash<std::int64_t>{}(d.inMicroseconds());
  }
};
