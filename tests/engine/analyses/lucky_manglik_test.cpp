/*
 * Checks two helpers: one writes a house number as an English ordinal and puts it into a verdict
 * template, the other collects lucky days, colours and gems from the signs of the ascendant and
 * the Moon.
 */
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "utils/lucky_attributes.h"
#include "utils/manglik_verdict.h"

namespace tarvano::utils {
namespace {

TEST(ManglikVerdict, OrdinalsAndTemplate) {
  // 11, 12, 13 and 111 take "th" although they end in 1, 2 or 3, so the last digit alone does not
  // settle the ending.
  const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},  {11, "11th"},
                                               {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"}, {111, "111th"}};
  for (const auto& [n, token] : cases) EXPECT_EQ(manglikHouseToken(n), token);
  // Both placeholders are filled, not just the first.
  EXPECT_EQ(fillManglikVerdict("Mars in the {house} house ({house})", 7), "Mars in the 7th house (7th)");
  EXPECT_EQ(fillManglikVerdict("No placeholder", 7), "No placeholder");
}

TEST(LuckyAttributes, LagnaFirstAndSharedEntriesOnce) {
  using test::chartOf;
  // Lagna Aries, Moon Cancer.
  auto la = LuckyAttributes::forKundali(*chartOf({{"Ascendant", 1}, {"Sun", 5}, {"Moon", 4}}));
  ASSERT_TRUE(la);
  EXPECT_EQ(la->lagnaSign, "Aries");
  EXPECT_EQ(la->moonSign, "Cancer");
  EXPECT_EQ(la->days, (std::vector<std::string>{"Tuesday", "Monday"}));
  EXPECT_EQ(la->colours, (std::vector<std::string>{"Red", "Milky White"}));
  EXPECT_EQ(la->gems, (std::vector<std::string>{"Red Coral", "Pearl"}));

  // Same sign, and signs that share a gem (Gemini and Virgo).
  la = LuckyAttributes::forKundali(*chartOf({{"Ascendant", 3}, {"Moon", 3}}));
  ASSERT_TRUE(la);
  EXPECT_EQ(la->days, (std::vector<std::string>{"Wednesday"}));
  la = LuckyAttributes::forKundali(*chartOf({{"Ascendant", 3}, {"Moon", 6}}));
  ASSERT_TRUE(la);
  EXPECT_EQ(la->gems, (std::vector<std::string>{"Green Emerald"}));

  // No Moon row: the lagna stands in.
  la = LuckyAttributes::forKundali(*chartOf({{"Ascendant", 10}}));
  ASSERT_TRUE(la);
  EXPECT_EQ(la->moonSign, "Capricorn");
  EXPECT_EQ(la->gems, (std::vector<std::string>{"Blue Sapphire"}));

  // A missing ascendant or a sign of 13 gives no result. A Moon row with sign 0 also gives none:
  // the lagna stands in for an absent row, not for a bad sign.
  EXPECT_FALSE(LuckyAttributes::forKundali(*chartOf({})));
  EXPECT_FALSE(LuckyAttributes::forKundali(*chartOf({{"Ascendant", 13}, {"Moon", 3}})));
  EXPECT_FALSE(LuckyAttributes::forKundali(*chartOf({{"Ascendant", 2}, {"Moon", 0}})));
}

}  // namespace
}  // namespace tarvano::utils
