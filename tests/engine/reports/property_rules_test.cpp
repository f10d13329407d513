/*
 * Checks which property rules match for hand-placed charts and what arguments and houses the
 * matches carry. Two opposite charts pin the complete lists of matching ids, then a table moves
 * one or two planets of the settled chart so that a single row's condition flips. The last test
 * keeps the birth chart fixed and varies the D4 instead.
 */
#include <gtest/gtest.h>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kPropertyRules(); }

// Aries lagna: the 4th lord Moon bright in its own Cancer, Mars aspecting it
// from the lagna, Jupiter from its own Pisces, Venus in its own Taurus.
const Placements kSettled{
    .lagna = 1, .sun = 1, .moon = 4, .mars = 1, .mercury = 1, .jupiter = 12, .venus = 2, .saturn = 11, .rahu = 3};
// Aries lagna: the 4th lord Moon dark and debilitated in the 8th, in
// exchange with Mars; Mars, Saturn and Rahu in the 4th; Mercury (6th lord)
// opposite the Moon.
const Placements kUnsettled{
    .lagna = 1, .sun = 7, .moon = 8, .mars = 4, .mercury = 2, .jupiter = 3, .venus = 6, .saturn = 4, .rahu = 4};

// The full id list is compared, so a new rule that matches either chart has to be added here too.
TEST(PropertyRules, SettledAndUnsettledChartsMatchTheirOwnRows) {
  const auto settled = chartContext(kSettled);
  EXPECT_EQ(matchingIds(rules(), *settled),
            (Ids{"property_4th_lord_dignified", "property_4th_lord_in_4th", "property_4th_house_strong",
                 "property_benefic_in_4th", "property_jupiter_aspects_4th", "property_mars_land",
                 "property_venus_comfort", "property_moon_settled_home"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "property_benefic_in_4th", *settled), "planets"), "Moon");
  // Cancer is the fourth sign counted from Mars in sign 1, one of its special aspects, so the rule
  // reports an aspect and not an occupation.
  EXPECT_EQ(argIn(*matchOf(rules(), "property_mars_land", *settled), "placement"), "aspects");

  const auto unsettled = chartContext(kUnsettled);
  EXPECT_EQ(
      matchingIds(rules(), *unsettled),
      (Ids{"property_4th_lord_dusthana", "property_4th_lord_debilitated", "property_4th_house_afflicted",
           "property_mars_land", "property_saturn_delay", "property_inheritance_eighth", "property_foreign_indication",
           "property_dispute_malefic_fourth", "property_dispute_sixth_fourth", "property_dispute_rahu_fourth"}));
  const auto dusthana = matchOf(rules(), "property_4th_lord_dusthana", *unsettled);
  EXPECT_EQ(argIn(*dusthana, "lord"), "Moon");
  EXPECT_EQ(argIn(*dusthana, "house"), "8th");
  EXPECT_EQ(dusthana->houses, (std::vector<int>{8}));
  EXPECT_EQ(argIn(*matchOf(rules(), "property_dispute_malefic_fourth", *unsettled), "planets"), "Mars, Saturn, Rahu");
  EXPECT_EQ(argIn(*matchOf(rules(), "property_saturn_delay", *unsettled), "placement"), "occupies");
  const auto disputed = matchOf(rules(), "property_dispute_sixth_fourth", *unsettled);
  EXPECT_EQ(argIn(*disputed, "sixth_lord"), "Mercury");
  EXPECT_EQ(argIn(*disputed, "fourth_lord"), "Moon");
  // The houses are the two that the lords rule; the lords themselves stand in the 2nd and the 8th.
  EXPECT_EQ(disputed->houses, (std::vector<int>{4, 6}));
}

TEST(PropertyRules, PlacementsThatDecideSingleRows) {
  // A row gives a label, the chart, the rule id, an argument name and its expected value; nullptr
  // as the value means the rule must not match, as for the unmoved kSettled. Aspects count the
  // planet's own sign as one: from the 10th Mars reaches the 4th as its seventh, from the 9th as
  // its eighth, but from the 2nd it is only the third, so that row expects no match. Rahu in the
  // 12th reaches it as the fifth.
  expectRowCases(
      rules(),
      {
          {"4th lord in the 1st", moved(kSettled, "Moon", 1), "property_4th_lord_kendra_trikona", "house", "1st"},
          {"4th lord in the 4th", kSettled, "property_4th_lord_kendra_trikona", "house", nullptr},
          {"4th lord in the 9th", moved(kSettled, "Moon", 9), "property_relocation", "house", "9th"},
          {"4th lord in the 12th", moved(kSettled, "Moon", 12), "property_foreign_indication", "", ""},
          {"Mars in the 4th", moved(kSettled, "Mars", 4), "property_mars_land", "placement", "occupies"},
          {"Mars in the 10th", moved(kSettled, "Mars", 10), "property_mars_land", "placement", "aspects"},
          {"Mars in the 9th", moved(kSettled, "Mars", 9), "property_mars_land", "placement", "aspects"},
          {"Mars in the 2nd", moved(kSettled, "Mars", 2), "property_mars_land", "placement", nullptr},
          {"Venus exalted in the 12th", moved(kSettled, "Venus", 12), "property_venus_comfort", "", ""},
          {"Venus in Gemini", moved(kSettled, "Venus", 3), "property_venus_comfort", "", nullptr},
          {"a dark Moon in the 4th", moved(kSettled, "Sun", 4), "property_moon_settled_home", "", nullptr},
          {"Jupiter in the 4th", moved(kSettled, "Jupiter", 4), "property_jupiter_aspects_4th", "", nullptr},
          {"Jupiter and Saturn in the 4th", moved(moved(kSettled, "Jupiter", 4), "Saturn", 4),
           "property_benefic_in_4th", "planets", "Moon, Jupiter"},
          {"Jupiter and Saturn in the 4th", moved(moved(kSettled, "Jupiter", 4), "Saturn", 4),
           "property_dispute_malefic_fourth", "planets", "Saturn"},
          {"Rahu aspects the 4th from the 12th", moved(kSettled, "Rahu", 12), "property_dispute_rahu_fourth", "", ""},
          // Aries lagna: the 4th lord Moon beside the 11th lord Saturn.
          {"4th and 11th lords together", moved(kSettled, "Saturn", 4), "property_fourth_eleventh_linked",
           "eleventh_lord", "Saturn"},
          // The 2nd lord Venus opposite the 4th lord Moon.
          {"4th and 2nd lords opposite", moved(kSettled, "Venus", 10), "property_fourth_second_linked", "second_lord",
           "Venus"},
          {"4th and 9th lords together", moved(kSettled, "Jupiter", 4), "property_through_family", "ninth_lord",
           "Jupiter"},
      });
}

TEST(PropertyRules, ChaturthamshaRowsReadTheD4AndNeedIt) {
  struct Case {
    const char* what;
    Placements d4;
    const char* lagnaStrong;  // the lord each row names, nullptr: no match
    // The 4th lord cannot be both strong and weak, so each case sets one of this and the next
    // field and leaves the other null.
    const char* fourthStrong;
    const char* fourthWeak;
  };
  // The 4th house is counted inside the D4: from Aries it is Cancer, ruled by the Moon; from
  // Cancer it is Libra, ruled by Venus.
  const Case cases[] = {
      {"Aries D4: Mars exalted, the 4th lord Moon debilitated in the 8th",
       {.lagna = 1, .sun = 5, .moon = 8, .mars = 10, .mercury = 6, .jupiter = 3, .venus = 2, .saturn = 11, .rahu = 2},
       "Mars",
       nullptr,
       "Moon"},
      {"Cancer D4: the Moon exalted in Taurus, the 4th lord Venus in Pisces",
       {.lagna = 4, .sun = 5, .moon = 2, .mars = 10, .mercury = 6, .jupiter = 3, .venus = 12, .saturn = 11, .rahu = 2},
       "Moon",
       "Venus",
       nullptr},
  };
  for (const auto& c : cases) {
    // The birth chart stays kSettled, so a difference between the cases comes from the D4 alone.
    const auto context = chartContext(kSettled, {.d4 = c.d4});
    for (const auto& [id, lord] : {std::pair{"property_d4_lagna_lord_strong", c.lagnaStrong},
                                   {"property_d4_fourth_lord_strong", c.fourthStrong},
                                   {"property_d4_fourth_lord_weak", c.fourthWeak}}) {
      const auto match = matchOf(rules(), id, *context);
      // A wrong match state ends the whole test here, so the remaining ids and cases are not
      // tried.
      ASSERT_EQ(match.has_value(), lord != nullptr) << c.what << ": " << id;
      if (match) EXPECT_EQ(argIn(*match, "lord"), lord) << c.what << ": " << id;
    }
  }
  // No D4 in the record: the rows are skipped, and a direct call gives none.
  const auto none = chartContext(kSettled);
  for (const char* id :
       {"property_d4_lagna_lord_strong", "property_d4_fourth_lord_strong", "property_d4_fourth_lord_weak"}) {
    EXPECT_FALSE(matchOf(rules(), id, *none)) << id;
    // Runs the predicate without the lookup around it, so the predicate has to check for the
    // absent D4 itself.
    EXPECT_FALSE(ruleIn(rules(), id).predicate(*none)) << id;
  }
}

}  // namespace
}  // namespace report_test
