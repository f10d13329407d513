/*
 * Pins down DateTime as a count of microseconds since the epoch plus a UTC flag. Values are built
 * from raw counts or from calendar fields and then checked through their fields, their two text
 * forms, arithmetic and comparison. Nearly all of it uses UTC values, so the expected texts don't
 * depend on the zone of the machine; the equality test turns one value local to show what the flag
 * changes. Carrying between fields, rounding before 1970 and the limits of the range get the
 * closest attention.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_set>

#include "time/date_time.h"

namespace tarvano {
namespace {

// The limit is 100,000,000 days of 86,400,000,000 us, or 8.64e18. That lies below the int64
// maximum of about 9.22e18, so kMaxUs + 1 in the tests below is a valid integer and not an
// overflow.
constexpr std::int64_t kMaxUs = DateTime::maxMicrosecondsSinceEpoch;

TEST(DateTime, DefaultIsTheEpochInUtc) {
  const DateTime t;
  EXPECT_TRUE(t.isUtc());
  EXPECT_EQ(t.microsecondsSinceEpoch(), 0);
  EXPECT_EQ(t.toIso8601String(), "1970-01-01T00:00:00.000Z");
}

// Instants around and far from the epoch, written both ways.
TEST(DateTime, WritesUtcInstantsLikeDart) {
  struct Case {
    std::int64_t us;
    const char* iso;
    const char* text;
    int weekday;
  };
  // The two texts differ for large years: the ISO form writes 10000 as +010000, with a sign and
  // six digits, while toString writes plain 10000. The last three fraction digits appear only when
  // the microsecond part isn't zero. Weekdays run from 1 for Monday to 7 for Sunday.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00.000Z", "1970-01-01 00:00:00.000Z", 4},
      {-1, "1969-12-31T23:59:59.999999Z", "1969-12-31 23:59:59.999999Z", 3},
      {-1000, "1969-12-31T23:59:59.999Z", "1969-12-31 23:59:59.999Z", 3},
      {1'772'445'600'000'123, "2026-03-02T10:00:00.000123Z", "2026-03-02 10:00:00.000123Z", 1},
      {1'772'445'600'005'007, "2026-03-02T10:00:00.005007Z", "2026-03-02 10:00:00.005007Z", 1},
      {-14'182'916'000'000, "1969-07-20T20:18:04.000Z", "1969-07-20 20:18:04.000Z", 7},
      {-62'135'596'800'000'000, "0001-01-01T00:00:00.000Z", "0001-01-01 00:00:00.000Z", 1},
      {-62'167'219'200'000'000, "0000-01-01T00:00:00.000Z", "0000-01-01 00:00:00.000Z", 6},
      {-62'198'755'200'000'000, "-0001-01-01T00:00:00.000Z", "-0001-01-01 00:00:00.000Z", 5},
      {253'402'300'800'000'000, "+010000-01-01T00:00:00.000Z", "10000-01-01 00:00:00.000Z", 6},
      {kMaxUs, "+275760-09-13T00:00:00.000Z", "275760-09-13 00:00:00.000Z", 6},
      {-kMaxUs, "-271821-04-20T00:00:00.000Z", "-271821-04-20 00:00:00.000Z", 2},
  };
  for (const Case& c : cases) {
    const DateTime t = DateTime::fromMicrosecondsSinceEpoch(c.us, true);
    EXPECT_EQ(t.toIso8601String(), c.iso);
    EXPECT_EQ(t.toString(), c.text);
    EXPECT_EQ(t.weekday(), c.weekday) << c.iso;
  }
}

TEST(DateTime, FieldsOfNegativeEpochsAreNonNegative) {
  // One microsecond before the epoch belongs to the previous day, so the split into days and time
  // of day has to round down: day -1 plus 86,399,999,999 us. Truncating division would give day 0
  // and negative time fields.
  const DateTime t = DateTime::fromMicrosecondsSinceEpoch(-1, true);
  EXPECT_EQ(t.year(), 1969);
  EXPECT_EQ(t.month(), 12);
  EXPECT_EQ(t.day(), 31);
  EXPECT_EQ(t.hour(), 23);
  EXPECT_EQ(t.minute(), 59);
  EXPECT_EQ(t.second(), 59);
  EXPECT_EQ(t.millisecond(), 999);
  EXPECT_EQ(t.microsecond(), 999);
  // Year 0 exists in this calendar, so the day after the end of year -1 falls in year 0 and not in
  // year 1.
  EXPECT_EQ(DateTime::utc(-1, 12, 31).year(), -1);
  EXPECT_EQ(DateTime::utc(-1, 12, 31).add(Duration::days(1)).toIso8601String(), "0000-01-01T00:00:00.000Z");
}

TEST(DateTime, MillisecondsSinceEpochRoundsDown) {
  // Division rounds toward minus infinity: -1001 us is -2 ms, where plain integer division would
  // give -1.
  const std::pair<std::int64_t, std::int64_t> cases[] = {
      {0, 0}, {999, 0}, {1999, 1}, {-1, -1}, {-1000, -1}, {-1001, -2}, {kMaxUs, kMaxUs / 1000}, {-kMaxUs, -kMaxUs / 1000}};
  for (const auto& [us, ms] : cases) {
    EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(us, true).millisecondsSinceEpoch(), ms) << us;
  }
  EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(-1, true).microsecondsSinceEpoch(), -1000);
}

TEST(DateTime, RangeIsOneHundredMillionDaysEachWay) {
  EXPECT_NO_THROW(DateTime::fromMicrosecondsSinceEpoch(kMaxUs));
  EXPECT_THROW(DateTime::fromMicrosecondsSinceEpoch(kMaxUs + 1), std::out_of_range);
  EXPECT_THROW(DateTime::fromMicrosecondsSinceEpoch(-kMaxUs - 1), std::out_of_range);
  EXPECT_THROW(DateTime::fromMillisecondsSinceEpoch(DateTime::maxMillisecondsSinceEpoch + 1), std::out_of_range);
  EXPECT_THROW(DateTime::fromMillisecondsSinceEpoch(INT64_MIN), std::out_of_range);
  EXPECT_THROW(DateTime::utc(275760, 9, 13, 0, 0, 0, 0, 1), std::out_of_range);
  // Fields this large would overflow 64-bit arithmetic on the way to an instant. They have to end
  // in out_of_range too, not wrap round to some valid date.
  EXPECT_THROW(DateTime::utc(INT64_MAX, INT64_MAX, INT64_MAX), std::out_of_range);
  EXPECT_THROW(DateTime::utc(2026, 1, 1, 0, 0, 0, 0, INT64_MIN), std::out_of_range);
  const DateTime max = DateTime::fromMicrosecondsSinceEpoch(kMaxUs, true);
  EXPECT_THROW(max.add(Duration::microseconds(1)), std::out_of_range);
  EXPECT_THROW(max.add(Duration::microseconds(INT64_MAX)), std::out_of_range);
  // INT64_MIN has no positive counterpart, and negating such a Duration throws overflow_error.
  // Subtracting it must still report out_of_range, which is not a base of that type.
  EXPECT_THROW(max.subtract(Duration::microseconds(INT64_MIN)), std::out_of_range);
  EXPECT_EQ(max.subtract(Duration::days(100'000'000)).microsecondsSinceEpoch(), 0);
}

TEST(DateTime, NormalisesOutOfRangeFields) {
  struct Case {
    std::int64_t y, mo, d, h, mi, s, ms, us;
    const char* iso;
  };
  // Months carry into the year first, then days count from the first of the resulting month. Month
  // -12 of 2026 is 13 months before January 2026, hence December 2024; day 0 of March is the last
  // day of February, so the leap year decides between 28 and 29; day 42 of January is 42 - 31 = 11
  // February.
  const Case cases[] = {
      {2026, 13, 1, 0, 0, 0, 0, 0, "2027-01-01T00:00:00.000Z"},
      {2026, 25, 1, 0, 0, 0, 0, 0, "2028-01-01T00:00:00.000Z"},
      {2026, 0, 1, 0, 0, 0, 0, 0, "2025-12-01T00:00:00.000Z"},
      {2026, -1, 1, 0, 0, 0, 0, 0, "2025-11-01T00:00:00.000Z"},
      {2026, -12, 1, 0, 0, 0, 0, 0, "2024-12-01T00:00:00.000Z"},
      {2026, 3, 0, 0, 0, 0, 0, 0, "2026-02-28T00:00:00.000Z"},
      {2024, 3, 0, 0, 0, 0, 0, 0, "2024-02-29T00:00:00.000Z"},
      {2026, 1, 0, 0, 0, 0, 0, 0, "2025-12-31T00:00:00.000Z"},
      {2020, 1, 42, 0, 0, 0, 0, 0, "2020-02-11T00:00:00.000Z"},
      {2026, 1, 1, 25, 0, 0, 0, 0, "2026-01-02T01:00:00.000Z"},
      {2026, 1, 1, 0, -1, 0, 0, 0, "2025-12-31T23:59:00.000Z"},
      {2026, 1, 1, 0, 0, 0, 0, -1, "2025-12-31T23:59:59.999999Z"},
      {2026, 1, 1, 0, 0, 0, 1500, 0, "2026-01-01T00:00:01.500Z"},
      {2026, 1, 1, 0, 0, 0, 0, 86'400'000'000, "2026-01-02T00:00:00.000Z"},
      {1, 1, 1, 0, 0, 0, 0, -1, "0000-12-31T23:59:59.999999Z"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::utc(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms, c.us).toIso8601String(), c.iso);
  }
}

TEST(DateTime, LeapYearsAndMonthEnds) {
  // 1900 is not a leap year, 2000 and 2024 are.
  EXPECT_EQ(DateTime::utc(1900, 2, 29).toIso8601String(), "1900-03-01T00:00:00.000Z");
  EXPECT_EQ(DateTime::utc(2000, 2, 29).toIso8601String(), "2000-02-29T00:00:00.000Z");
  EXPECT_EQ(DateTime::utc(2023, 2, 29).toIso8601String(), "2023-03-01T00:00:00.000Z");
  EXPECT_EQ(DateTime::utc(2024, 2, 29).weekday(), DateTime::thursday);
  EXPECT_EQ(DateTime::utc(2000, 1, 1).weekday(), DateTime::saturday);

  // Each next day is reached twice, by adding 24 hours and by passing day + 1 to the field
  // constructor. In UTC the two must agree, since no day is longer or shorter.
  const std::pair<DateTime, const char*> nextDays[] = {
      {DateTime::utc(2024, 2, 28), "2024-02-29T00:00:00.000Z"}, {DateTime::utc(2024, 2, 29), "2024-03-01T00:00:00.000Z"},
      {DateTime::utc(2023, 2, 28), "2023-03-01T00:00:00.000Z"}, {DateTime::utc(1900, 2, 28), "1900-03-01T00:00:00.000Z"},
      {DateTime::utc(2000, 2, 28), "2000-02-29T00:00:00.000Z"}, {DateTime::utc(2026, 1, 31), "2026-02-01T00:00:00.000Z"},
      {DateTime::utc(2026, 4, 30), "2026-05-01T00:00:00.000Z"}, {DateTime::utc(2026, 12, 31), "2027-01-01T00:00:00.000Z"},
      {DateTime::utc(1969, 12, 31), "1970-01-01T00:00:00.000Z"},
  };
  for (const auto& [t, iso] : nextDays) {
    EXPECT_EQ(t.add(Duration::days(1)).toIso8601String(), iso);
    EXPECT_EQ(DateTime::utc(t.year(), t.month(), t.day() + 1).toIso8601String(), iso);
  }
  // 400 Gregorian years are exactly 146097 days.
  EXPECT_EQ(DateTime::utc(2400, 1, 1).difference(DateTime::utc(2000, 1, 1)), Duration::days(146097));
  EXPECT_EQ(DateTime::utc(2001, 1, 1).difference(DateTime::utc(2000, 1, 1)), Duration::days(366));
  EXPECT_EQ(DateTime::utc(1901, 1, 1).difference(DateTime::utc(1900, 1, 1)), Duration::days(365));
}

TEST(DateTime, EqualityNeedsTheSameInstantAndTheSameFlag) {
  const DateTime utc = DateTime::utc(2026, 3, 2, 10);
  // Only the flag changes here, not the instant, so the checks hold in whatever zone the machine
  // uses.
  const DateTime local = utc.toLocal();
  EXPECT_NE(utc, local);
  EXPECT_TRUE(utc.isAtSameMomentAs(local));
  EXPECT_EQ(utc.compareTo(local), 0);
  EXPECT_EQ(local.toUtc(), utc);
  EXPECT_FALSE(local.isUtc());

  const DateTime later = utc.add(Duration::microseconds(1));
  EXPECT_TRUE(utc.isBefore(later));
  EXPECT_TRUE(later.isAfter(local));
  EXPECT_EQ(utc.compareTo(later), -1);
  EXPECT_EQ(later.compareTo(utc), 1);
  EXPECT_EQ(later.difference(utc), Duration::microseconds(1));
  EXPECT_EQ(utc.difference(later), Duration::microseconds(-1));
  EXPECT_EQ(later.subtract(Duration::microseconds(1)), utc);

  // The hash leaves the flag out, so both values collide, and the set has to tell them apart by
  // equality. The third element equals the first and is dropped, which leaves two.
  EXPECT_EQ(utc.hashCode(), local.hashCode());
  const std::unordered_set<DateTime> set{utc, local, DateTime::utc(2026, 3, 2, 10)};
  EXPECT_EQ(set.size(), 2u);
  // Dart's hash of the value 2^40: (v ^ (v >> 30)) & 0x3FFFFFFF = 1024.
  EXPECT_EQ(DateTime::fromMicrosecondsSinceEpoch(std::int64_t{1} << 40, true).hashCode(), 1024u);
}

}  // namespace
}  // namespace tarvano
