#include <gtest/gtest.h>

#include <algorithm>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kWealthRules(); }

// Aries lagna: Venus (2nd lord) in its own Libra beside an exalted Saturn
// (11th lord), both facing an exalted Sun (5th lord), Jupiter (9th lord)
// exalted, Mars (8th lord) exalted in the 10th, Mercury in the 11th with the
// Moon and Rahu aspecting it.
const Placements kProsperous{.lagna = 1, .sun = 1, .moon = 5, .mars = 10, .mercury = 11,
                             .jupiter = 4, .venus = 7, .saturn = 7, .rahu = 3};
// Aries lagna: Venus (2nd lord) debilitated in the 6th beside Mercury (6th
// lord), Saturn (11th lord) debilitated in the lagna beside Jupiter (12th
// lord), Rahu in the 11th.
const Placements kStrained{.lagna = 1, .sun = 4, .moon = 9, .mars = 3, .mercury = 6,
                           .jupiter = 1, .venus = 6, .saturn = 1, .rahu = 11};

// The yoga detector and the hora balance decide their rows; they are tried
// apart.
Ids chartRows(const AstrologyAnalysisContext& context) {
  Ids ids;
  for (const auto& id : matchingIds(rules(), context)) {
    if (id != "wealth_dhana_yogas_present" && id != "wealth_raja_yoga_support" && id.rfind("wealth_hora_", 0) != 0)
      ids.push_back(id);
  }
  return ids;
}

TEST(WealthRules, ProsperousAndStrainedChartsMatchTheirOwnRows) {
  const auto prosperous = chartContext(kProsperous);
  EXPECT_EQ(chartRows(*prosperous),
            (Ids{"wealth_2nd_lord_dignified", "wealth_2nd_house_strong", "wealth_11th_lord_dignified",
                 "wealth_11th_house_strong", "wealth_9th_lord_strong", "wealth_dhana_2_11", "wealth_dhana_5_11",
                 "wealth_jupiter_dignified", "wealth_venus_dignified", "wealth_mercury_commerce",
                 "wealth_multiple_sources", "wealth_inheritance_indication"}));
  // A pairing names its lords in the order of its houses.
  const auto pairing = matchOf(rules(), "wealth_dhana_5_11", *prosperous);
  EXPECT_EQ(argIn(*pairing, "first_lord"), "Sun");
  EXPECT_EQ(argIn(*pairing, "second_lord"), "Saturn");
  EXPECT_EQ(pairing->houses, (std::vector<int>{5, 11}));
  const auto sources = matchOf(rules(), "wealth_multiple_sources", *prosperous);
  EXPECT_EQ(argIn(*sources, "planets"), "Moon, Mercury, Rahu");
  EXPECT_EQ(argIn(*sources, "count"), "3");

  const auto strained = chartContext(kStrained);
  EXPECT_EQ(chartRows(*strained),
            (Ids{"wealth_2nd_house_afflicted", "wealth_sudden_gain_indication", "wealth_expenditure_pressure",
                 "wealth_debt_tendency", "wealth_income_instability"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "wealth_expenditure_pressure", *strained), "lord"), "Jupiter");
  const auto debt = matchOf(rules(), "wealth_debt_tendency", *strained);
  EXPECT_EQ(argIn(*debt, "sixth_lord"), "Mercury");
  EXPECT_EQ(argIn(*debt, "second_lord"), "Venus");
  EXPECT_EQ(argIn(*matchOf(rules(), "wealth_income_instability", *strained), "lord"), "Saturn");
}

TEST(WealthRules, SharedLordsPlacementsAndCountsDecideTheirRows) {
  // Leo lagna: Mercury rules the 2nd and the 11th. Taurus lagna: Jupiter
  // rules the 8th and the 11th.
  const Placements leo{.lagna = 5, .sun = 6, .moon = 3, .mars = 1, .mercury = 6,
                       .jupiter = 12, .venus = 6, .saturn = 11, .rahu = 2};
  const Placements taurus{.lagna = 2, .sun = 5, .moon = 4, .mars = 1, .mercury = 6,
                          .jupiter = 8, .venus = 6, .saturn = 7, .rahu = 12};
  expectRowCases(rules(), {
      {"Leo lagna, one lord for the 2nd and 11th", leo, "wealth_dhana_2_11", "", nullptr},
      {"Taurus lagna, Rahu in the 11th", taurus, "wealth_sudden_gain_indication", "", ""},
      {"Taurus lagna, Rahu in the 12th", moved(taurus, "Rahu", 1), "wealth_sudden_gain_indication", "", nullptr},
      {"Mercury in the 10th", moved(kProsperous, "Mercury", 10), "wealth_mercury_commerce", "house", "10th"},
      {"Mercury in the 12th", moved(kProsperous, "Mercury", 12), "wealth_mercury_commerce", "house", nullptr},
      {"two grahas on the 11th", moved(kProsperous, "Moon", 6), "wealth_multiple_sources", "", nullptr},
      {"the 10th lord in the 11th", moved(kStrained, "Saturn", 11), "wealth_income_from_profession", "house",
       "11th"},
  });
  // Saturn in Leo stands in neither house but aspects the 2nd; the match
  // still names the 2nd and the 11th.
  const auto slow = matchOf(rules(), "wealth_saturn_slow_build", *chartContext(moved(kProsperous, "Saturn", 5)));
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->houses, (std::vector<int>{2, 11}));
}

TEST(WealthRules, HoraRowsNameTheGrahasOfASixToThreeMajority) {
  const auto at = [](Placements p, double degree) {
    for (auto graha : yoga::kGrahaNames) p.degrees[std::string(graha)] = degree;
    return p;
  };
  // kStrained has six grahas in odd signs: the Sun's half below 15 degrees.
  const auto six = chartContext(at(kStrained, 10));
  const auto sun = matchOf(rules(), "wealth_hora_sun_dominant", *six);
  ASSERT_TRUE(sun);
  EXPECT_EQ(argIn(*sun, "count"), "6");
  EXPECT_EQ(sun->planets, (std::vector<std::string>{"Moon", "Mars", "Jupiter", "Saturn", "Rahu", "Ketu"}));
  EXPECT_FALSE(matchOf(rules(), "wealth_hora_moon_dominant", *six));
  const auto moon = matchOf(rules(), "wealth_hora_moon_dominant", *chartContext(at(kStrained, 20)));
  ASSERT_TRUE(moon);
  EXPECT_EQ(argIn(*moon, "count"), "6");
  // Mars into an even sign: five against four.
  const auto split = chartContext(at(moved(kStrained, "Mars", 4), 10));
  EXPECT_FALSE(matchOf(rules(), "wealth_hora_sun_dominant", *split));
  EXPECT_FALSE(matchOf(rules(), "wealth_hora_moon_dominant", *split));
}

TEST(WealthRules, YogaRowsCountTheirOwnSelection) {
  int dhanaMatches = 0;
  int rajaMatches = 0;
  for (const auto& chart : {kProsperous, kStrained, moved(kProsperous, "Jupiter", 1)}) {
    const auto context = chartContext(chart);
    size_t wealthYogas = 0;
    size_t rajaYogas = 0;
    std::string names;
    for (const auto& m : context->yogas.matches) {
      const auto& categories = m.definition->categories;
      if (std::find(categories.begin(), categories.end(), yoga::YogaCategory::wealth) != categories.end()) {
        ++wealthYogas;
        names += (names.empty() ? "" : ", ") + m.definition->hindiName;
      }
      if (m.definition->group == yoga::YogaGroup::raja) ++rajaYogas;
    }
    const auto dhana = matchOf(rules(), "wealth_dhana_yogas_present", *context);
    ASSERT_EQ(dhana.has_value(), wealthYogas > 0);
    if (dhana) {
      ++dhanaMatches;
      EXPECT_EQ(argIn(*dhana, "count"), std::to_string(wealthYogas));
      EXPECT_EQ(argIn(*dhana, "names"), names);
    }
    const auto raja = matchOf(rules(), "wealth_raja_yoga_support", *context);
    ASSERT_EQ(raja.has_value(), rajaYogas > 0);
    if (raja) {
      ++rajaMatches;
      EXPECT_EQ(argIn(*raja, "count"), std::to_string(rajaYogas));
    }
  }
  // The charts form some of each.
  EXPECT_GT(dhanaMatches, 0);
  EXPECT_GT(rajaMatches, 0);
}

TEST(WealthRules, DashaRowNamesTheRunningLords) {
  const auto context = chartContext(kProsperous);
  context->dashas = mahadashaOf("Venus", kNow.subtract(Duration::days(400)), 20);
  const auto match = matchOf(rules(), "wealth_dasha_activation", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "maha"), "Venus");
  EXPECT_EQ(argIn(*match, "antar"), context->currentAntardasha()->lord);
  EXPECT_TRUE(matchOf(rules(), "wealth_transit_activation", *context));
}

}  // namespace
}  // namespace report_test
