/*
 * Checks the path from a date to a daily text: the date becomes a day index, the index picks a
 * cycle and a position in it, and that cycle's permutation gives the entry. The order depends on
 * the install seed, a salt per list and the entry count. The seed is shared state, so the fixture
 * resets it around each test, and tests that need another seed set it before asking for an index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "features/daily_rotation/daily_rotation.h"
#include "features/daily_rotation/daily_rotation_seed.h"

namespace tarvano::daily_rotation {
namespace {

class DailyRotationTest : public ::testing::Test {
 protected:
  void SetUp() override { setDailyRotationSeed(kBuiltInRotationSeed); }
  void TearDown() override { setDailyRotationSeed(kBuiltInRotationSeed); }
};

// For n from 0 up, n is the day index itself, because day 0 is 1 January 2024. Day numbers past
// the end of January roll over into later months, which lets tests count on for thousands of days.
DateTime day(std::int64_t n, int hour = 12) { return DateTime::utc(2024, 1, 1 + n, hour); }

TEST_F(DailyRotationTest, DayIndexTurnsAtUtcMidnightAndMirrorsBeforeTheEpoch) {
  EXPECT_EQ(rotationDayIndex(DateTime::utc(2023, 12, 31, 12)), 0);
  EXPECT_EQ(rotationDayIndex(DateTime::utc(2024, 1, 1, 12)), 0);
  EXPECT_EQ(rotationDayIndex(DateTime::utc(2024, 1, 2, 0)), 1);
  EXPECT_EQ(rotationDayIndex(DateTime::utc(2024, 1, 1, 23, 59, 59)), 0);
  // Noon on 25 December is 6.5 days before the epoch and noon on 7 January 6.5 days after it; both
  // drop the half day and give 6. In the same way, the days on either side of the epoch share
  // index 0.
  EXPECT_EQ(rotationDayIndex(DateTime::utc(2023, 12, 25, 12)), 6);
  EXPECT_EQ(rotationDayIndex(DateTime::utc(2024, 1, 7, 12)), 6);
  for (const int hour : {0, 7, 23}) {
    EXPECT_EQ(rotationIndex(DateTime::utc(2025, 6, 3, hour), 1, 300),
              rotationIndex(DateTime::utc(2025, 6, 3, 12), 1, 300));
  }
}

TEST_F(DailyRotationTest, EveryCycleShowsEachEntryOnce) {
  for (const int count : {2, 3, 4, 7, 100, 300}) {
    for (const std::int64_t cycle : {0, 1, 5, 70}) {
      std::set<int> seen;
      // Day cycle * count + p is position p of that cycle: with count 7 and cycle 5, days 35 to 41
      // form one full round. As many distinct values as entries, running from 0 to count - 1, make
      // it a permutation.
      for (int p = 0; p < count; ++p) seen.insert(rotationIndex(day(cycle * count + p), 3, count));
      EXPECT_EQ(int(seen.size()), count) << "count " << count << " cycle " << cycle;
      EXPECT_EQ(*seen.begin(), 0);
      EXPECT_EQ(*seen.rbegin(), count - 1);
    }
  }
}

TEST_F(DailyRotationTest, TheLastThirdOfACycleStaysOutOfTheNextCyclesFirstThird) {
  // Also beyond 64 cycles, where a chain started elsewhere would break it.
  for (const int count : {3, 4, 9, 100}) {
    const int third = count / 3;
    for (std::int64_t cycle = 1; cycle <= 200; ++cycle) {
      const std::vector<int> before = permutationForCycle(cycle - 1, kBuiltInRotationSeed, count, 5);
      const std::vector<int> now = permutationForCycle(cycle, kBuiltInRotationSeed, count, 5);
      // With count 100, the last 33 entries of one cycle may not be among the first 33 of the
      // next, so an entry cannot return soon after a cycle turns. Counts 3 and 4 guard a single
      // entry.
      const std::set<int> recent(before.end() - third, before.end());
      for (int i = 0; i < third; ++i) {
        ASSERT_FALSE(recent.count(now[std::size_t(i)])) << "count " << count << " cycle " << cycle;
      }
    }
  }
}

TEST_F(DailyRotationTest, ACyclesOrderDoesNotDependOnWhatWasAskedBefore) {
  // Cold: cycle 150 first. Warm: every cycle up to it first, then 150.
  const std::vector<int> cold = permutationForCycle(150, 777, 5, 9);
  std::vector<int> warm;
  for (std::int64_t c = 0; c <= 150; ++c) warm = permutationForCycle(c, 777, 5, 9);
  EXPECT_EQ(cold, warm);
  const std::vector<int> late = permutationForCycle(90, 778, 6, 9);
  // This warm-up starts in the middle, at cycle 40, so the order must not depend on where the
  // asking began either.
  for (std::int64_t c = 40; c <= 90; ++c) permutationForCycle(c, 778, 6, 9);
  EXPECT_EQ(permutationForCycle(90, 778, 6, 9), late);
}

TEST_F(DailyRotationTest, TheInstallSeedChangesTheOrderAndTheSameSeedKeepsIt) {
  std::vector<int> a;
  std::vector<int> b;
  setDailyRotationSeed(rotationSeedFromString("device-a"));
  for (int d = 0; d < 30; ++d) a.push_back(rotationIndex(day(d), 1, 300));
  setDailyRotationSeed(rotationSeedFromString("device-b"));
  for (int d = 0; d < 30; ++d) b.push_back(rotationIndex(day(d), 1, 300));
  EXPECT_NE(a, b);
  setDailyRotationSeed(rotationSeedFromString("device-a"));
  std::vector<int> again;
  for (int d = 0; d < 30; ++d) again.push_back(rotationIndex(day(d), 1, 300));
  EXPECT_EQ(a, again);
}

TEST_F(DailyRotationTest, SaltsMoveListsApartAndSmallCountsGiveZero) {
  std::vector<int> one;
  std::vector<int> two;
  for (int d = 0; d < 30; ++d) {
    one.push_back(rotationIndex(day(d), 1, 300));
    two.push_back(rotationIndex(day(d), 2, 300));
  }
  EXPECT_NE(one, two);
  // With no entries or just one there is nothing to permute; a negative count is treated the same
  // way.
  EXPECT_EQ(rotationIndex(day(5), 1, 0), 0);
  EXPECT_EQ(rotationIndex(day(5), 1, 1), 0);
  EXPECT_EQ(rotationIndex(day(5), 1, -4), 0);
}

TEST_F(DailyRotationTest, MixSeedFollowsTheGenerator) {
  // h = 1; per value: h = (h * 48271 + v) mod M, then h = h * 48271 mod M.
  std::int64_t h = 1;
  // The loop uses 7 where the call passes -7, so values are folded by their absolute value. The
  // first round gives 48276, then 48276 * 48271 mod M = 182847149.
  for (const std::int64_t v : {5, 7, 11}) {
    h = (h * 48271 + v) % 2147483647;
    h = h * 48271 % 2147483647;
  }
  EXPECT_EQ(mixSeed(5, -7, 11), h);
}

TEST_F(DailyRotationTest, DailyTextsHaveTheirTellingRowsAndNoRepeats) {
  EXPECT_EQ(dailyNudgeAt(0), "Take three slow breaths before you open your first app today.");
  EXPECT_EQ(dailyNudgeAt(1), "Drink a full glass of water before your first task.");
  EXPECT_EQ(dailyNudgeAt(299), "End the day without opening one more tab.");
  EXPECT_EQ(relationshipAdviceAt(0), "Send a thoughtful message to someone you've drifted from.");
  EXPECT_EQ(relationshipAdviceAt(1), "Listen more than you speak in your next conversation.");
  EXPECT_EQ(relationshipAdviceAt(299), "End the day without leaving something unsaid.");
  std::set<std::string_view> nudges;
  std::set<std::string_view> advice;
  // The sets compare the characters, not the addresses, so a text repeated in two rows would make
  // a set smaller than 300.
  for (int i = 0; i < kDailyTextCount; ++i) {
    nudges.insert(dailyNudgeAt(i));
    advice.insert(relationshipAdviceAt(i));
  }
  EXPECT_EQ(nudges.size(), 300u);
  EXPECT_EQ(advice.size(), 300u);
  // Salt 1 belongs to the nudges and salt 2 to the advice, which keeps the two lists from moving
  // in step.
  EXPECT_EQ(dailyNudgeFor(day(40)), dailyNudgeAt(rotationIndex(day(40), 1, 300)));
  EXPECT_EQ(relationshipAdviceFor(day(40)), relationshipAdviceAt(rotationIndex(day(40), 2, 300)));
}

}  // namespace
}  // namespace tarvano::daily_rotation
