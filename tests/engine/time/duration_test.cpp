/*
 * Checks Duration as a signed 64-bit count of microseconds: how it is built from parts, read back
 * in larger units, written as text, scaled and compared. Two rounding rules sit side by side:
 * getters and integer division cut toward zero, while multiplication rounds to the nearest
 * microsecond. Results that don't fit in 64 bits must throw and never wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "time/duration.h"

namespace tarvano {
namespace {

// The negative end reaches one further than the positive one, so negation, abs and division by -1
// all have no result for this value.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(Duration, CombinedConstructorSumsAllParts) {
  // 86,400,000,000 + 7,200,000,000 + 180,000,000 + 4,000,000 + 5,000 + 6 us.
  EXPECT_EQ(Duration({.days = 1, .hours = 2, .minutes = 3, .seconds = 4, .milliseconds = 5, .microseconds = 6})
                .inMicroseconds(),
            93'784'005'006);
  EXPECT_EQ(Duration({.hours = 1, .minutes = -30}), Duration::minutes(30));
  EXPECT_EQ(Duration({.seconds = 90}), Duration({.minutes = 1, .seconds = 30}));
  EXPECT_EQ(Duration::days(1), Duration::hours(24));
  EXPECT_EQ(Duration::milliseconds(1), Duration::microseconds(1000));
}

TEST(Duration, GettersTruncateTowardZero) {
  struct Case {
    Duration d;
    std::int64_t days, hours, minutes, seconds, millis;
  };
  // Each getter gives the whole length in its unit, not what is left over from the larger one: 2
  // days 23:59 is 71 hours and 4319 minutes. Minus 25 hours is -1 day, where rounding down would
  // give -2.
  const Case cases[] = {
      {Duration::microseconds(-1), 0, 0, 0, 0, 0},
      {Duration::microseconds(-1999), 0, 0, 0, 0, -1},
      {Duration::hours(-25), -1, -25, -1500, -90000, -90000000},
      {Duration::minutes(-59), 0, 0, -59, -3540, -3540000},
      {Duration::seconds(-61), 0, 0, -1, -61, -61000},
      {Duration({.days = 2, .hours = 23, .minutes = 59}), 2, 71, 4319, 259140, 259140000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d.toString());
    EXPECT_EQ(c.d.inDays(), c.days);
    EXPECT_EQ(c.d.inHours(), c.hours);
    EXPECT_EQ(c.d.inMinutes(), c.minutes);
    EXPECT_EQ(c.d.inSeconds(), c.seconds);
    EXPECT_EQ(c.d.inMilliseconds(), c.millis);
  }
}

TEST(Duration, ToStringHasUnpaddedHoursAndSixFractionDigits) {
  // One sign stands in front of the whole text and the parts carry none. The kMin row needs its
  // magnitude worked out without negating it as an int64.
  const std::pair<Duration, std::string> cases[] = {
      {Duration(), "0:00:00.000000"},
      {Duration({.hours = 1, .minutes = 2, .seconds = 3, .microseconds = 4}), "1:02:03.000004"},
      {Duration::milliseconds(-1500), "-0:00:01.500000"},
      {Duration::microseconds(-1), "-0:00:00.000001"},
      {Duration::days(2), "48:00:00.000000"},
      {Duration({.hours = -10, .minutes = -5}), "-10:05:00.000000"},
      {Duration::microseconds(kMax), "2562047788:00:54.775807"},
      {Duration::microseconds(kMin), "-2562047788:00:54.775808"},
  };
  for (const auto& [d, text] : cases) EXPECT_EQ(d.toString(), text);
}

TEST(Duration, MultiplicationRoundsHalfAwayFromZero) {
  EXPECT_EQ(Duration::seconds(10) * 3, Duration::seconds(30));
  EXPECT_EQ(Duration::seconds(1) * 1.5, Duration::milliseconds(1500));
  // The exact product is 1.5 us, a tie that goes to 2; the next line mirrors it to -2.
  EXPECT_EQ(Duration::microseconds(3) * 0.5, Duration::microseconds(2));
  EXPECT_EQ(Duration::microseconds(-3) * 0.5, Duration::microseconds(-2));
  EXPECT_EQ(Duration::microseconds(10) * 0.33, Duration::microseconds(3));
  EXPECT_EQ(Duration::hours(1) * -0.25, Duration::minutes(-15));
  EXPECT_THROW(Duration::seconds(1) * 1e300, std::overflow_error);
  // NaN compares false with every bound, so a range check has to be written in a way that still
  // catches it.
  EXPECT_THROW(Duration::seconds(1) * std::nan(""), std::overflow_error);
  EXPECT_THROW(Duration::microseconds(kMax) * 2, std::overflow_error);
}

TEST(Duration, IntegerDivisionTruncates) {
  EXPECT_EQ(Duration::microseconds(7) / 2, Duration::microseconds(3));
  EXPECT_EQ(Duration::microseconds(-7) / 2, Duration::microseconds(-3));
  EXPECT_EQ(Duration::hours(1) / -4, Duration::minutes(-15));
  EXPECT_THROW(Duration::seconds(1) / 0, std::domain_error);
  // The quotient would be 2^63, one past kMax, and the bare C++ division is undefined, so it has
  // to be caught beforehand.
  EXPECT_THROW(Duration::microseconds(kMin) / -1, std::overflow_error);
}

TEST(Duration, SignsComparisonsAndOverflow) {
  EXPECT_TRUE(Duration::microseconds(-1).isNegative());
  EXPECT_FALSE(Duration().isNegative());
  EXPECT_EQ(Duration::minutes(-5).abs(), Duration::minutes(5));
  EXPECT_EQ(-Duration::minutes(5), Duration::minutes(-5));
  EXPECT_EQ(Duration::hours(1) - Duration::minutes(90), Duration::minutes(-30));
  EXPECT_LT(Duration::microseconds(-1), Duration());
  EXPECT_GT(Duration::days(1), Duration::hours(23));
  EXPECT_THROW(-Duration::microseconds(kMin), std::overflow_error);
  EXPECT_THROW(Duration::microseconds(kMin).abs(), std::overflow_error);
  EXPECT_THROW(Duration::microseconds(kMax) + Duration::microseconds(1), std::overflow_error);
  // The day count itself fits in 64 bits; it is the conversion to microseconds that overflows, so
  // the factory has to check its multiplication.
  EXPECT_THROW(Duration::days(kMax / 1000), std::overflow_error);
}

}  // namespace
}  // namespace tarvano
