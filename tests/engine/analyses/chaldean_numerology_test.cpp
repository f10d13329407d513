/*
 * Tests the numbers derived from a birth date: the moolank from the day and the bhagyank from all
 * digits of the date, each reduced to a single digit. A date string is parsed first, and the
 * resulting reading carries the date, both numbers and their profile data. Cases assert that a
 * reading exists before dereferencing it, since input that cannot be read gives an empty result.
 */
#include <gtest/gtest.h>

#include "utils/chaldean_numerology.h"

namespace tarvano::utils {
namespace {

using N = ChaldeanNumerology;

TEST(ChaldeanNumerology, WorkingsOfAKnownDate) {
  // The day gives 11, which is reduced again to 2 and not kept as a two-digit result; the full
  // date goes 38, 11, 2.
  const auto reading = N::forDobString("29/11/1987");
  ASSERT_TRUE(reading);
  EXPECT_EQ(N::moolankWorking(reading->date), "2 + 9 = 11 \u2192 1 + 1 = 2");
  EXPECT_EQ(N::bhagyankWorking(reading->date), "2 + 9 + 1 + 1 + 1 + 9 + 8 + 7 = 38 \u2192 3 + 8 = 11 \u2192 1 + 1 = 2");
  EXPECT_EQ(reading->moolank, 2);
  EXPECT_EQ(reading->bhagyank, 2);
  EXPECT_EQ(reading->moolankProfile.graha, NumerologyGraha::moon);
  EXPECT_EQ(reading->ownNumbers(), std::vector<int>{2});

  // Zero digits drop out; nothing left of them reads 9.
  const auto tenth = N::forDobString("10/1/2000");
  ASSERT_TRUE(tenth);
  EXPECT_EQ(N::moolankWorking(tenth->date), "1");
  EXPECT_EQ(tenth->moolank, 1);
  EXPECT_EQ(tenth->bhagyank, 4);
  EXPECT_EQ(N::bhagyankWorking(tenth->date), "1 + 1 + 2 = 4");
  // Zero gives 9, so the result stays within the 1 to 9 that profiles exist for.
  EXPECT_EQ(N::reduce(0), 9);
  EXPECT_EQ(N::reduce(18), 9);
  EXPECT_EQ(N::moolankOf(DateTime(2024, 3, 9)), 9);
}

TEST(ChaldeanNumerology, DatesThatAreNotRead) {
  // Covers missing and extra parts, day or month out of range, year zero, non-digits and a year
  // too large to accept.
  for (const char* text : {"5/5", "32/1/1990", "1/13/1990", "1/1/0", "---", "", "  ", "1/1/1990/2", "a/1/1990",
                           "0/1/1990", "1/0/1990", "1//1990", "1/1/99999999999"}) {
    EXPECT_FALSE(N::forDobString(text)) << text;
  }
  EXPECT_FALSE(N::forDobString(std::nullopt));
  EXPECT_FALSE(N::forDate(std::nullopt));

  const auto spaced = N::parseDob("  7/3/1990 ");
  ASSERT_TRUE(spaced);
  EXPECT_EQ(spaced->toIso8601String(), "1990-03-07T00:00:00.000");
  // A day past the month's end rolls over.
  const auto rolled = N::parseDob("31/4/2001");
  // The day is checked against 31 and not the month's own length, so 31 April passes and becomes 1
  // May.
  ASSERT_TRUE(rolled);
  EXPECT_EQ(rolled->toIso8601String(), "2001-05-01T00:00:00.000");
}

TEST(ChaldeanNumerology, HarmonyBetweenTheTwoNumbers) {
  // 4/1/1976: moolank 4, bhagyank 4 + 1 + 23 = 28 -> 1.
  const auto conflicted = N::forDobString("4/1/1976");
  ASSERT_TRUE(conflicted);
  ASSERT_EQ(conflicted->moolank, 4);
  ASSERT_EQ(conflicted->bhagyank, 1);
  EXPECT_FALSE(conflicted->isHarmonious());
  EXPECT_TRUE(conflicted->isConflicted());
  // The bhagyank 1 is among the unlucky numbers of moolank 4.
  EXPECT_TRUE(conflicted->destinyIsInUnlucky());
  EXPECT_EQ(conflicted->ownNumbers(), (std::vector<int>{4, 1}));

  // 6/6/2010: 6 and 6 + 6 + 3 = 15 -> 6.
  const auto same = N::forDobString("6/6/2010");
  ASSERT_TRUE(same);
  ASSERT_EQ(same->moolank, 6);
  ASSERT_EQ(same->bhagyank, 6);
  EXPECT_TRUE(same->isHarmonious());
  EXPECT_FALSE(same->isConflicted());
  EXPECT_FALSE(same->destinyIsInUnlucky());
  // Equal numbers are listed once.
  EXPECT_EQ(same->ownNumbers().size(), 1u);
}

TEST(ChaldeanNumerology, Profiles) {
  // These are the days that reduce to 1, 2, 3 or 9: 28 gives 10, then 1, so it is in, while 31
  // gives 4 and is left out.
  EXPECT_EQ(N::profileFor(1).favourableDates(),
            (std::vector<int>{1, 2, 3, 9, 10, 11, 12, 18, 19, 20, 21, 27, 28, 29, 30}));
  const NumberProfile& nine = N::profileFor(9);
  EXPECT_EQ(nine.graha, NumerologyGraha::mars);
  EXPECT_EQ(nine.grahaKey, "mars");
  EXPECT_EQ(nine.sanskritKey, "graha_sanskrit_mars");
  EXPECT_EQ(nine.titleKey, "numerology_title_9");
  EXPECT_EQ(nine.luckyColoursKey, "numerology_lucky_colours_9");
  EXPECT_EQ(nine.unlucky, (std::vector<int>{4, 5}));
  EXPECT_EQ(N::profileFor(4).grahaKey, "rahu");
  EXPECT_EQ(toString(N::profileFor(7).graha), "NumerologyGraha.ketu");
  EXPECT_THROW(N::profileFor(0), std::out_of_range);
  EXPECT_THROW(N::profileFor(10), std::out_of_range);
}

}  // namespace
}  // namespace tarvano::utils
