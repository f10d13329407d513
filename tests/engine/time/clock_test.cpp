/*
 * Checks that a FixedClock repeats its moment until advance or set changes it, and that a
 * SystemClock reads as a local value.
 */
#include <gtest/gtest.h>

#include <memory>

#include "time/clock.h"

namespace tarvano {
namespace {

TEST(Clock, FixedClockStandsStillUntilMoved) {
  FixedClock clock(DateTime::utc(2026, 3, 2, 10));
  const Clock& asClock = clock;
  EXPECT_EQ(asClock.now(), DateTime::utc(2026, 3, 2, 10));
  EXPECT_EQ(asClock.now(), asClock.now());
  clock.advance(Duration::minutes(90));
  EXPECT_EQ(asClock.now(), DateTime::utc(2026, 3, 2, 11, 30));
  clock.advance(-Duration::days(1));
  EXPECT_EQ(asClock.now(), DateTime::utc(2026, 3, 1, 11, 30));
  // The local flag travels with the value: the clock started in UTC, and now() stops being UTC
  // after this call.
  clock.set(DateTime(2030, 1, 1));
  EXPECT_EQ(asClock.now(), DateTime(2030, 1, 1));
  EXPECT_FALSE(asClock.now().isUtc());
  EXPECT_EQ(FixedClock().now(), DateTime());
}

TEST(Clock, SystemClockGivesALocalValue) {
  const std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
  const DateTime now = clock->now();
  EXPECT_FALSE(now.isUtc());
  EXPECT_GT(now.year(), 2024);
}

}  // namespace
}  // namespace tarvano
