#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kBusinessRules(); }

// Gemini lagna: the 3rd lord Sun in its own Leo, the lagna lord Mercury
// exalted in the 4th, the 7th lord Jupiter at home in the 7th, Mars and Rahu
// in the 11th, Saturn in its own Capricorn.
const Placements kEnterprising{
    .lagna = 3, .sun = 5, .moon = 4, .mars = 1, .mercury = 6, .jupiter = 9, .venus = 2, .saturn = 10, .rahu = 1};
// Aries lagna: Saturn debilitated in the lagna opposite Mars (8th lord) in
// the 7th, the 7th lord Venus debilitated in the 6th.
const Placements kHesitant{
    .lagna = 1, .sun = 5, .moon = 9, .mars = 7, .mercury = 8, .jupiter = 10, .venus = 6, .saturn = 1, .rahu = 4};

// Libra lagna: Mercury exalted in the 12th.
const Placements kLibraMercuryInTheTwelfth{.lagna = 7, .sun = 5, .moon = 9, .mars = 7, .mercury = 6,
                                           .jupiter = 10, .venus = 6, .saturn = 1, .rahu = 4};

// The yoga row is left to the yoga detector's own test below.
Ids chartRows(const AstrologyAnalysisContext& context) {
  Ids ids;
  for (const auto& id : matchingIds(rules(), context)) {
    if (id != "business_yoga_support") ids.push_back(id);
  }
  return ids;
}

TEST(BusinessRules, EnterprisingAndHesitantChartsMatchTheirOwnRows) {
  const auto enterprising = chartContext(kEnterprising);
  EXPECT_EQ(chartRows(*enterprising),
            (Ids{"business_3rd_lord_strong", "business_lagna_lord_independent", "business_7th_house_strong",
                 "business_7th_lord_dignified", "business_mercury_trade", "business_mars_enterprise",
                 "business_rahu_unconventional", "business_saturn_persistence", "business_jupiter_judgement",
                 "business_partnership_supported", "business_solo_supported", "business_foreign_trade"}));
  const auto trade = matchOf(rules(), "business_mercury_trade", *enterprising);
  EXPECT_EQ(argIn(*trade, "house"), "4th");
  EXPECT_TRUE(trade->houses.empty());
  EXPECT_EQ(argIn(*matchOf(rules(), "business_mars_enterprise", *enterprising), "house"), "11th");
  EXPECT_EQ(argIn(*matchOf(rules(), "business_partnership_supported", *enterprising), "planets"), "Jupiter");

  const auto hesitant = chartContext(kHesitant);
  EXPECT_EQ(chartRows(*hesitant), (Ids{"business_mars_enterprise", "business_saturn_hesitation",
                                       "business_partnership_strained", "business_risk_eighth"}));
  const auto risk = matchOf(rules(), "business_risk_eighth", *hesitant);
  EXPECT_EQ(risk->args, (ReportArgs{{"eighth_lord", "Mars"}}));
  EXPECT_TRUE(risk->planets.empty());
  EXPECT_EQ(risk->houses, (std::vector<int>{8, 11}));
  EXPECT_EQ(argIn(*matchOf(rules(), "business_partnership_strained", *hesitant), "lord"), "Venus");
}

TEST(BusinessRules, PlacementsThatDecideSingleRows) {
  expectRowCases(
      rules(),
      {
          // Gemini lagna: the 3rd lord Sun, the 2nd lord Moon, the 11th and 6th
          // lord Mars and the 9th lord Saturn each join the 7th lord Jupiter.
          {"3rd and 7th lords together", moved(kEnterprising, "Sun", 9), "business_third_seventh_linked", "third_lord",
           "Sun"},
          {"2nd and 7th lords together", moved(kEnterprising, "Moon", 9), "business_capital_supported", "second_lord",
           "Moon"},
          {"7th and 11th lords together", moved(kEnterprising, "Mars", 9), "business_7th_11th_linked", "eleventh_lord",
           "Mars"},
          {"6th and 7th lords together", moved(kEnterprising, "Mars", 9), "business_risk_sixth", "sixth_lord", "Mars"},
          {"9th and 10th lords together", moved(kEnterprising, "Saturn", 9), "business_expansion_ninth", "ninth_lord",
           "Saturn"},
          {"two benefics in the 7th", moved(kEnterprising, "Venus", 9), "business_partnership_supported", "planets",
           "Jupiter, Venus"},
          {"Jupiter aspects the 7th from the 3rd, Mars alone in it", moved(kHesitant, "Jupiter", 3),
           "business_partnership_supported", "planets", "Jupiter"},
          {"the lagna lord in its own sign in the lagna", moved(kEnterprising, "Mercury", 3), "business_solo_supported",
           "lord", "Mercury"},
          {"the lagna lord in its own sign in the 8th", moved(kHesitant, "Mars", 8), "business_solo_supported", "",
           nullptr},
          {"the lagna lord in its own sign in the 8th", moved(kHesitant, "Mars", 8), "business_lagna_lord_independent",
           "lord", "Mars"},
          {"Saturn in the 3rd does not aspect it", moved(kEnterprising, "Saturn", 5), "business_saturn_hesitation", "",
           nullptr},
          {"Saturn aspects the 3rd from the 9th", moved(kEnterprising, "Saturn", 11), "business_saturn_hesitation", "",
           ""},
          {"Rahu away from the 7th", moved(kEnterprising, "Rahu", 4), "business_foreign_trade", "", nullptr},
          // Aries lagna: the 12th lord Jupiter beside the 7th lord Venus.
          {"12th and 7th lords together", moved(kHesitant, "Venus", 10), "business_foreign_trade", "", ""},
          {"exalted Mercury in the 12th", kLibraMercuryInTheTwelfth, "business_mercury_trade", "house", "12th"},
      });
}

TEST(BusinessRules, YogaRowNamesTheBusinessYogas) {
  // Mercury exalted in a kendra: bhadra.
  const auto one = matchOf(rules(), "business_yoga_support", *chartContext(kEnterprising));
  ASSERT_TRUE(one);
  EXPECT_EQ(argIn(*one, "count"), "1");
  EXPECT_EQ(argIn(*one, "names"), "भद्र योग");
  EXPECT_FALSE(matchOf(rules(), "business_yoga_support", *chartContext(kHesitant)));
  // The Moon (2nd lord) beside Mars (11th lord) adds two more.
  const auto three = matchOf(rules(), "business_yoga_support", *chartContext(moved(kEnterprising, "Moon", 1)));
  ASSERT_TRUE(three);
  EXPECT_EQ(argIn(*three, "count"), "3");
  EXPECT_EQ(argIn(*three, "names"), "भद्र योग, धन योग (द्वितीयेश-एकादशेश), चंद्र-मंगल योग");
}

TEST(BusinessRules, DashamshaRowsReadTheD10AndNeedIt) {
  // D10 Aries lagna: Mars exalted in Capricorn, the 7th lord Venus in Pisces.
  const auto strong = chartContext(kHesitant, {.d10 = moved(moved(kHesitant, "Mars", 10), "Venus", 12)});
  EXPECT_EQ(argIn(*matchOf(rules(), "business_d10_lagna_independent", *strong), "lord"), "Mars");
  EXPECT_EQ(argIn(*matchOf(rules(), "business_d10_seventh_strong", *strong), "lord"), "Venus");
  const auto weak = chartContext(kHesitant, {.d10 = kHesitant});
  const auto none = chartContext(kHesitant);
  for (const char* id : {"business_d10_seventh_strong", "business_d10_lagna_independent"}) {
    EXPECT_FALSE(matchOf(rules(), id, *weak)) << id;
    EXPECT_FALSE(matchOf(rules(), id, *none)) << id;
    EXPECT_FALSE(ruleIn(rules(), id).predicate(*none)) << id;
  }
}

}  // namespace
}  // namespace report_test
