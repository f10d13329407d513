#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kHealthRules(); }

// Cancer lagna: a bright Moon (lagna lord) in its own lagna, aspected by
// Jupiter from its own Pisces, an exalted Sun in the 10th.
const Placements kRobust{.lagna = 4, .sun = 1, .moon = 4, .mars = 8, .mercury = 1,
                         .jupiter = 12, .venus = 2, .saturn = 11, .rahu = 3};
// Libra lagna: Venus (lagna lord) debilitated in the 12th, the Sun
// debilitated in the lagna with Mars, Mercury (12th lord) and Saturn, the
// Moon in the 6th, Rahu in the 8th.
const Placements kFragile{.lagna = 7, .sun = 7, .moon = 12, .mars = 7, .mercury = 7,
                          .jupiter = 10, .venus = 6, .saturn = 7, .rahu = 2};

TEST(HealthRules, RobustAndFragileChartsMatchTheirOwnRows) {
  const auto robust = chartContext(kRobust);
  EXPECT_EQ(matchingIds(rules(), *robust),
            (Ids{"health_lagna_lord_dignified", "health_lagna_lord_kendra", "health_lagna_benefic_support",
                 "health_sun_strong", "health_moon_strong", "health_moon_jupiter_support"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "health_lagna_lord_kendra", *robust), "house"), "1st");

  const auto fragile = chartContext(kFragile);
  EXPECT_EQ(matchingIds(rules(), *fragile),
            (Ids{"health_lagna_lord_dusthana", "health_lagna_lord_debilitated", "health_lagna_malefic_pressure",
                 "health_sun_weak", "health_moon_pressured", "health_twelfth_rest", "health_saturn_pressure",
                 "health_mars_intensity", "health_rahu_irregularity"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "health_lagna_lord_dusthana", *fragile), "house"), "12th");
  // Mercury shares its sign with natural malefics, so it is listed too.
  EXPECT_EQ(argIn(*matchOf(rules(), "health_lagna_malefic_pressure", *fragile), "planets"),
            "Sun, Mars, Mercury, Saturn");
  EXPECT_EQ(argIn(*matchOf(rules(), "health_sun_weak", *fragile), "house"), "1st");
  EXPECT_EQ(argIn(*matchOf(rules(), "health_moon_pressured", *fragile), "house"), "6th");
  EXPECT_EQ(argIn(*matchOf(rules(), "health_rahu_irregularity", *fragile), "house"), "8th");
  const auto rest = matchOf(rules(), "health_twelfth_rest", *fragile);
  EXPECT_EQ(argIn(*rest, "lord"), "Mercury");
  EXPECT_EQ(rest->houses, (std::vector<int>{12}));
}

TEST(HealthRules, PlacementsOfTheLagnaLordSaturnAndTheMoonDecideTheirRows) {
  expectRowCases(rules(), {
      {"the lagna lord in the 3rd", moved(kRobust, "Moon", 6), "health_lagna_lord_kendra", "", nullptr},
      {"the lagna lord in the 3rd", moved(kRobust, "Moon", 6), "health_lagna_lord_dusthana", "", nullptr},
      {"the lagna lord in the 5th, a trikona", moved(kRobust, "Moon", 8), "health_lagna_lord_kendra", "house",
       "5th"},
      {"Jupiter and Saturn in the lagna", moved(moved(kRobust, "Jupiter", 4), "Saturn", 4),
       "health_lagna_malefic_pressure", "planets", "Saturn"},
      {"Mercury and Mars beside the Moon", moved(moved(kRobust, "Mercury", 4), "Mars", 4),
       "health_lagna_malefic_pressure", "planets", "Mars, Mercury"},
      {"Rahu beside the Moon", moved(kRobust, "Rahu", 4), "health_moon_pressured", "house", "1st"},
      {"only benefics near the Moon", kRobust, "health_moon_pressured", "", nullptr},
      {"Saturn in the lagna", kFragile, "health_saturn_pressure", "placement", "occupies"},
      {"Saturn in the 7th", moved(kRobust, "Saturn", 10), "health_saturn_pressure", "placement", "aspects"},
      {"Saturn in the 2nd", moved(kRobust, "Saturn", 5), "health_saturn_pressure", "", nullptr},
      {"Rahu in the 12th", kRobust, "health_rahu_irregularity", "", nullptr},
      {"the 6th lord Jupiter in the lagna", moved(kRobust, "Jupiter", 4), "health_sixth_lord_in_lagna", "lord",
       "Jupiter"},
      {"the 6th lord Jupiter in the 8th", moved(kRobust, "Jupiter", 11), "health_sixth_lord_in_dusthana", "house",
       "8th"},
      {"the 8th lord Saturn aspecting the lagna from the 7th", moved(kRobust, "Saturn", 10),
       "health_eighth_lord_on_lagna", "lord", "Saturn"},
  });
}

TEST(HealthRules, TrimshamshaRowsReadTheD30AndNeedIt) {
  // D30 Aries lagna: Mars (lagna lord) exalted in the 10th; then debilitated
  // in Cancer; then in its own Scorpio, the 8th.
  const Placements strong{.lagna = 1, .sun = 5, .moon = 2, .mars = 10, .mercury = 6,
                          .jupiter = 4, .venus = 12, .saturn = 11, .rahu = 3};
  const Ids trimshamsha = {"health_d30_lagna_lord_strong", "health_d30_lagna_lord_weak"};
  const auto matching = [&](const AstrologyAnalysisContext& context) {
    Ids ids;
    for (const auto& id : trimshamsha) {
      if (matchOf(rules(), id, context)) ids.push_back(id);
    }
    return ids;
  };
  EXPECT_EQ(matching(*chartContext(kFragile, {.d30 = strong})), (Ids{"health_d30_lagna_lord_strong"}));
  const auto fallen = chartContext(kFragile, {.d30 = moved(strong, "Mars", 4)});
  EXPECT_EQ(matching(*fallen), (Ids{"health_d30_lagna_lord_weak"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "health_d30_lagna_lord_weak", *fallen), "lord"), "Mars");
  // Strong in its own sign and weak by its house at once.
  EXPECT_EQ(matching(*chartContext(kFragile, {.d30 = moved(strong, "Mars", 8)})), trimshamsha);
  // The weekly forecast's context has no D30: the other rows are unaffected.
  const auto without = chartContext(kFragile, {.d9 = strong, .d10 = strong});
  EXPECT_EQ(matching(*without), Ids{});
  EXPECT_EQ(matchingIds(rules(), *without), matchingIds(rules(), *chartContext(kFragile)));
}

TEST(HealthRules, DashaRowNamesOnlyTheMahadasha) {
  const auto context = chartContext(kRobust);
  context->dashas = mahadashaOf("Rahu", kNow.subtract(Duration::days(400)), 18);
  ASSERT_TRUE(context->currentAntardasha());
  const auto match = matchOf(rules(), "health_dasha_care_period", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->args, (ReportArgs{{"maha", "Rahu"}}));
  context->dashas = mahadashaOf("Rahu", kNow.add(Duration::days(10)), 18);
  EXPECT_FALSE(matchOf(rules(), "health_dasha_care_period", *context));
}

}  // namespace
}  // namespace report_test
