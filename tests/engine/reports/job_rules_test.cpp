#include <gtest/gtest.h>


#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kJobRules(); }

// Aries lagna: Mercury (6th lord) exalted in the 6th, Saturn (10th and 11th
// lord) in its own 10th, an exalted Sun in the lagna, Jupiter aspecting the
// 10th from the 2nd.
const Placements kSteady{.lagna = 1, .sun = 1, .moon = 5, .mars = 4, .mercury = 6,
                         .jupiter = 2, .venus = 12, .saturn = 10, .rahu = 9};
// Taurus lagna: the Sun debilitated in the 6th with Mars and Rahu, the 10th
// lord Saturn debilitated in the 12th beside the 3rd lord Moon and in mutual
// aspect with the 12th lord Mars, the 6th lord Venus debilitated.
const Placements kRestless{.lagna = 2, .sun = 7, .moon = 1, .mars = 7, .mercury = 5,
                           .jupiter = 10, .venus = 6, .saturn = 1, .rahu = 7};

TEST(JobRules, SteadyAndRestlessChartsMatchTheirOwnRows) {
  const auto steady = chartContext(kSteady);
  EXPECT_EQ(matchingIds(rules(), *steady),
            (Ids{"job_6th_lord_strong", "job_6th_lord_in_6th", "job_saturn_supports_service", "job_10th_lord_strong",
                 "job_10th_lord_upachaya", "job_sun_recognition", "job_11th_lord_strong",
                 "job_benefic_on_10th_seniors", "job_eleventh_house_colleagues"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "job_6th_lord_strong", *steady), "lord"), "Mercury");
  EXPECT_EQ(argIn(*matchOf(rules(), "job_10th_lord_upachaya", *steady), "house"), "10th");

  const auto restless = chartContext(kRestless);
  EXPECT_EQ(matchingIds(rules(), *restless),
            (Ids{"job_6th_house_afflicted", "job_sun_afflicted_recognition", "job_mars_workplace_friction",
                 "job_change_third_house", "job_change_twelfth_house", "job_change_rahu_professional",
                 "job_change_tenth_lord_unsettled", "job_foreign_indication"}));
  const auto twelfth = matchOf(rules(), "job_change_twelfth_house", *restless);
  EXPECT_EQ(argIn(*twelfth, "twelfth_lord"), "Mars");
  EXPECT_EQ(argIn(*twelfth, "tenth_lord"), "Saturn");
  EXPECT_EQ(twelfth->houses, (std::vector<int>{10, 12}));
  EXPECT_EQ(argIn(*matchOf(rules(), "job_sun_afflicted_recognition", *restless), "house"), "6th");
  EXPECT_EQ(argIn(*matchOf(rules(), "job_change_rahu_professional", *restless), "house"), "6th");
  // Whichever test succeeds (here the 12th lord in the 6th), all four houses.
  EXPECT_EQ(matchOf(rules(), "job_foreign_indication", *restless)->houses, (std::vector<int>{6, 9, 10, 12}));
}

TEST(JobRules, AspectsAndTheSunsOfficesDecideTheirRows) {
  // Scorpio lagna: the Sun rules the 10th. Pisces lagna: the Sun rules the 6th.
  const Placements scorpio{.lagna = 8, .sun = 1, .moon = 4, .mars = 3, .mercury = 2,
                           .jupiter = 9, .venus = 2, .saturn = 11, .rahu = 3};
  expectRowCases(rules(), {
      {"Saturn in the 1st aspects the 10th",
       moved(kSteady, "Saturn", 1), "job_saturn_supports_service", "house", "1st"},
      {"Saturn in the 4th aspects the 10th",
       moved(kSteady, "Saturn", 4), "job_saturn_supports_service", "house", "4th"},
      {"Saturn in the 8th aspects the 10th",
       moved(kSteady, "Saturn", 8), "job_saturn_supports_service", "house", "8th"},
      {"Saturn in the 2nd", moved(kSteady, "Saturn", 2), "job_saturn_supports_service", "house", nullptr},
      {"Mars in the 3rd aspects the 6th", moved(kSteady, "Mars", 3), "job_mars_workplace_friction", "", ""},
      {"Mars in the 11th aspects the 6th", moved(kSteady, "Mars", 11), "job_mars_workplace_friction", "", ""},
      {"Mars in the 12th aspects the 6th", moved(kSteady, "Mars", 12), "job_mars_workplace_friction", "", ""},
      {"an exalted Sun ruling the 10th from the 6th", scorpio, "job_government_indication", "", ""},
      {"a Sun ruling the 10th from the 8th, not strong",
       moved(scorpio, "Sun", 3), "job_government_indication", "house", nullptr},
      {"a Sun exalted ruling the 6th", Placements{.lagna = 12, .sun = 1, .moon = 4, .mars = 3, .mercury = 2,
                                                  .jupiter = 9, .venus = 2, .saturn = 11, .rahu = 3},
       "job_government_indication", "", ""},
      {"an exalted Sun ruling neither", kSteady, "job_government_indication", "house", nullptr},
      {"a plain Sun in the 10th", moved(kSteady, "Sun", 10), "job_government_indication", "", ""},
      {"Rahu in the 10th", moved(kSteady, "Rahu", 10), "job_change_rahu_professional", "house", "10th"},
      {"Rahu in the 12th sends work abroad", moved(kSteady, "Rahu", 12), "job_foreign_indication", "", ""},
  });
}

TEST(JobRules, DashamshaRowsReadTheD10AndNeedIt) {
  // D10 Aries lagna: Mercury (6th lord) exalted, Saturn (10th and 11th lord)
  // in its moolatrikona Aquarius; then Saturn debilitated in the D10 lagna.
  const Placements strong{.lagna = 1, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                          .jupiter = 4, .venus = 7, .saturn = 11, .rahu = 3};
  const auto d10 = [](const Placements& p) { return chartContext(kRestless, {.d10 = p}); };
  const Ids d10Rows = {"job_d10_sixth_lord_strong", "job_d10_eleventh_lord_strong", "job_d10_tenth_afflicted"};
  const auto matching = [&](const AstrologyAnalysisContext& context) {
    Ids ids;
    for (const auto& id : d10Rows) {
      if (matchOf(rules(), id, context)) ids.push_back(id);
    }
    return ids;
  };
  EXPECT_EQ(matching(*d10(strong)), (Ids{"job_d10_sixth_lord_strong", "job_d10_eleventh_lord_strong"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "job_d10_eleventh_lord_strong", *d10(strong)), "lord"), "Saturn");
  EXPECT_EQ(matching(*d10(moved(strong, "Saturn", 1))), (Ids{"job_d10_sixth_lord_strong", "job_d10_tenth_afflicted"}));
  // The same D1 without a D10: the D1 rows alone.
  EXPECT_EQ(matching(*chartContext(kSteady)), Ids{});
}

TEST(JobRules, DashaRowNamesTheRunningLords) {
  const auto context = chartContext(kSteady);
  context->dashas = mahadashaOf("Saturn", kNow.subtract(Duration::days(400)), 19);
  const auto match = matchOf(rules(), "job_dasha_activation", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "maha"), "Saturn");
  EXPECT_EQ(argIn(*match, "antar"), context->currentAntardasha()->lord);
  EXPECT_TRUE(matchOf(rules(), "job_transit_activation", *context));
  context->dashas = mahadashaOf("Saturn", kNow.add(Duration::days(10)), 19);
  EXPECT_FALSE(matchOf(rules(), "job_dasha_activation", *context));
}

}  // namespace
}  // namespace report_test
