#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kForeignRules(); }

// Gemini lagna: the lagna and 4th lord Mercury in the 12th with the Sun (3rd
// lord), Rahu and the 12th lord Venus in its own Taurus; Saturn aspects the
// 12th from the 3rd, Jupiter from the 4th; a bright Moon in the 9th.
const Placements kAbroad{
    .lagna = 3, .sun = 2, .moon = 11, .mars = 1, .mercury = 2, .jupiter = 6, .venus = 2, .saturn = 5, .rahu = 2};
// Cancer lagna: the 4th lord Venus at home in the 4th, the 12th lord Mercury
// in the 2nd touching no other lord, Rahu in the 3rd.
const Placements kRooted{
    .lagna = 4, .sun = 5, .moon = 4, .mars = 8, .mercury = 5, .jupiter = 10, .venus = 7, .saturn = 2, .rahu = 6};

TEST(ForeignRules, AbroadAndRootedChartsMatchTheirOwnRows) {
  const auto abroad = chartContext(kAbroad);
  EXPECT_EQ(matchingIds(rules(), *abroad),
            (Ids{"foreign_12th_lord_strong", "foreign_12th_lagna_linked", "foreign_lagna_lord_in_12th",
                 "foreign_3rd_movement", "foreign_4th_weak_uproots", "foreign_rahu_placement", "foreign_moon_movement",
                 "foreign_saturn_long_stay", "foreign_jupiter_fortune_abroad", "foreign_reason_property",
                 "foreign_settlement_corroborated"}));
  const auto strong = matchOf(rules(), "foreign_12th_lord_strong", *abroad);
  EXPECT_EQ(strong->args, (ReportArgs{{"lord", "Venus"}, {"house", "12th"}}));
  EXPECT_EQ(strong->houses, (std::vector<int>{12}));
  const auto linked = matchOf(rules(), "foreign_12th_lagna_linked", *abroad);
  EXPECT_EQ(linked->args, (ReportArgs{{"twelfth_lord", "Venus"}, {"lagna_lord", "Mercury"}}));
  EXPECT_EQ(linked->houses, (std::vector<int>{1, 12}));
  const auto property = matchOf(rules(), "foreign_reason_property", *abroad);
  EXPECT_EQ(property->args, (ReportArgs{{"lord", "Mercury"}, {"house", "4th"}}));
  EXPECT_EQ(property->planets, (std::vector<std::string>{"Mercury", "Venus"}));
  EXPECT_EQ(property->houses, (std::vector<int>{4, 12}));
  EXPECT_EQ(argIn(*matchOf(rules(), "foreign_4th_weak_uproots", *abroad), "house"), "12th");
  EXPECT_EQ(argIn(*matchOf(rules(), "foreign_moon_movement", *abroad), "house"), "9th");
  // The lagna lord in the 12th, the 4th lord in a dusthana and Rahu in the
  // 12th; the 12th itself is weak.
  EXPECT_EQ(argIn(*matchOf(rules(), "foreign_settlement_corroborated", *abroad), "count"), "3");

  EXPECT_EQ(matchingIds(rules(), *chartContext(kRooted)), (Ids{"foreign_4th_strong_pulls_back"}));
}

TEST(ForeignRules, PlacementsThatDecideSingleRows) {
  expectRowCases(
      rules(),
      {
          // Cancer lagna: the 10th lord Mars, the 9th lord Jupiter, the 7th
          // lord Saturn and the 4th and 11th lord Venus each join the 12th
          // lord Mercury in Leo.
          {"10th and 12th lords together", moved(kRooted, "Mars", 5), "foreign_reason_career", "house", "10th"},
          {"9th and 12th lords together", moved(kRooted, "Jupiter", 5), "foreign_reason_education", "lord", "Jupiter"},
          {"9th and 12th lords together", moved(kRooted, "Jupiter", 5), "foreign_9th_journeys", "lord", "Jupiter"},
          {"7th and 12th lords together", moved(kRooted, "Saturn", 5), "foreign_reason_business", "house", "7th"},
          {"11th and 12th lords together", moved(kRooted, "Venus", 5), "foreign_reason_wealth", "house", "11th"},
          {"4th and 12th lords together", moved(kRooted, "Venus", 5), "foreign_reason_property", "lord", "Venus"},
          {"the 11th lord Mars apart from the 12th lord Venus", kAbroad, "foreign_reason_wealth", "", nullptr},
          {"Rahu in the 7th, its lord elsewhere", moved(kRooted, "Rahu", 10), "foreign_marriage_abroad", "lord",
           "Saturn"},
          {"Rahu in the 7th", moved(kRooted, "Rahu", 10), "foreign_rahu_placement", "house", "7th"},
          {"the 7th lord in the 12th", moved(kRooted, "Saturn", 3), "foreign_marriage_abroad", "lord", "Saturn"},
          {"the 7th lord in the 12th", moved(kRooted, "Saturn", 3), "foreign_saturn_long_stay", "", ""},
          {"Ketu in the 4th", moved(moved(kRooted, "Rahu", 1), "Ketu", 7), "foreign_ketu_detachment", "house", "4th"},
          {"Jupiter aspects the 9th only", moved(kRooted, "Jupiter", 4), "foreign_jupiter_fortune_abroad", "", ""},
          {"Jupiter in the 12th aspects neither", moved(kAbroad, "Jupiter", 2), "foreign_jupiter_fortune_abroad", "",
           nullptr},
          {"the Moon in the 3rd, the 12th lord in the 8th", moved(moved(kRooted, "Moon", 6), "Mercury", 11),
           "foreign_repeated_relocation", "", ""},
          {"the Moon in the 3rd, the 12th lord in the 2nd", moved(kRooted, "Moon", 6), "foreign_repeated_relocation",
           "", nullptr},
          {"a bright Moon, Mercury in the 2nd", moved(kRooted, "Moon", 8), "foreign_adaptability_supported", "", ""},
          {"a bright Moon, Mercury in the 12th", kAbroad, "foreign_adaptability_supported", "", nullptr},
          {"a new Moon", moved(moved(kRooted, "Moon", 5), "Mercury", 4), "foreign_adaptability_supported", "", nullptr},
          {"two settlement indications", moved(kAbroad, "Rahu", 4), "foreign_settlement_corroborated", "", nullptr},
      });
}

TEST(ForeignRules, DivisionalRowsReadTheirOwnViewAndNeedIt) {
  // D4 and D9 Aries lagnas: Jupiter (12th lord) exalted in Cancer with the
  // Moon (4th lord of the D4).
  const Placements joined{
      .lagna = 1, .sun = 5, .moon = 4, .mars = 10, .mercury = 6, .jupiter = 4, .venus = 2, .saturn = 11, .rahu = 3};
  const auto both = chartContext(kAbroad, {.d4 = joined, .d9 = joined});
  const auto abroad = matchOf(rules(), "foreign_d4_property_abroad", *both);
  ASSERT_TRUE(abroad);
  EXPECT_EQ(abroad->args, (ReportArgs{{"twelfth_lord", "Jupiter"}, {"fourth_lord", "Moon"}}));
  EXPECT_TRUE(abroad->houses.empty());
  EXPECT_FALSE(matchOf(rules(), "foreign_d4_roots_weak", *both));
  EXPECT_EQ(argIn(*matchOf(rules(), "foreign_d9_supports", *both), "lord"), "Jupiter");

  // The D4 4th lord Moon debilitated in the 8th; no D9.
  const auto d4Only = chartContext(kAbroad, {.d4 = moved(joined, "Moon", 8)});
  EXPECT_EQ(argIn(*matchOf(rules(), "foreign_d4_roots_weak", *d4Only), "lord"), "Moon");
  EXPECT_FALSE(matchOf(rules(), "foreign_d9_supports", *d4Only));
  // A D9 but no D4 still runs the D9 row.
  const auto d9Only = chartContext(kAbroad, {.d9 = joined});
  EXPECT_TRUE(matchOf(rules(), "foreign_d9_supports", *d9Only));
  for (const char* id : {"foreign_d4_property_abroad", "foreign_d4_roots_weak"}) {
    EXPECT_FALSE(matchOf(rules(), id, *d9Only)) << id;
    EXPECT_FALSE(ruleIn(rules(), id).predicate(*d9Only)) << id;
  }
}

}  // namespace
}  // namespace report_test
