/*
 * Checks that a value below 100 becomes the latest matching year not after the clock's present
 * year, while larger values stay as they are: in 2026, 26 gives 2026 but 27 gives 1927.
 */
#include <gtest/gtest.h>

#include "time/clock.h"
#include "utils/normalize_year.h"

namespace tarvano::utils {
namespace {

TEST(NormalizeYear, TwoDigitYearsAroundThePresent) {
  const FixedClock in2026(DateTime(2026, 6, 15));
  const std::pair<int, int> cases[] = {{26, 2026}, {5, 2005}, {27, 1927}, {99, 1999}, {0, 2000},
                                       {100, 100}, {1987, 1987}, {2031, 2031}};
  for (const auto& [value, year] : cases) EXPECT_EQ(normalizeYear(value, in2026), year) << value;

  const FixedClock in2000(DateTime(2000, 1, 1));
  EXPECT_EQ(normalizeYear(0, in2000), 2000);
  EXPECT_EQ(normalizeYear(1, in2000), 1901);
}

TEST(NormalizeYear, ReadsThePresentYearInTheDeviceZone) {
  DateTime::setDeviceZone("Asia/Kolkata");
  // 23:00 UTC on the last day of 2025 is already 2026 in India.
  const FixedClock clock(DateTime::utc(2025, 12, 31, 23, 0));
  EXPECT_EQ(normalizeYear(26, clock), 2026);
  DateTime::setDeviceZone("UTC");
  // In UTC the same instant is still 2025, so 26 falls back a century.
  EXPECT_EQ(normalizeYear(26, clock), 1926);
}

}  // namespace
}  // namespace tarvano::utils
