#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "catalogue_fixture.h"

namespace report_test {
namespace {

using yoga_test::moved;
using yoga_test::Placements;

const auto& rules() { return kEducationRules(); }

// Taurus lagna: Mercury (2nd and 5th lord) exalted in the 5th, the Sun (4th
// lord) in its own Leo, Saturn (9th lord) exalted in mutual aspect with the
// 12th lord Mars, Jupiter exalted, a bright Moon with an exalted Venus
// aspecting the 5th, Ketu in the 9th.
const Placements kScholar{.lagna = 2, .sun = 5, .moon = 12, .mars = 1, .mercury = 6,
                          .jupiter = 4, .venus = 12, .saturn = 7, .rahu = 4};
// Taurus lagna: Mercury debilitated in the 11th beside Ketu, in exchange
// with the 8th lord Jupiter, Rahu in the 5th, the Moon in the 8th, the 4th
// lord Sun beside Jupiter and Saturn, which aspects the 4th.
const Placements kStruggling{.lagna = 2, .sun = 3, .moon = 9, .mars = 1, .mercury = 12,
                             .jupiter = 3, .venus = 1, .saturn = 3, .rahu = 6};

// The yoga detector decides the knowledge row; it is tried apart.
Ids chartRows(const AstrologyAnalysisContext& context) {
  Ids ids;
  for (const auto& id : matchingIds(rules(), context)) {
    if (id != "education_knowledge_yoga") ids.push_back(id);
  }
  return ids;
}

TEST(EducationRules, ScholarAndStrugglingChartsMatchTheirOwnRows) {
  const auto scholar = chartContext(kScholar);
  EXPECT_EQ(chartRows(*scholar),
            (Ids{"education_5th_lord_strong", "education_4th_lord_strong", "education_2nd_speech",
                 "education_9th_lord_strong", "education_foreign_study", "education_mercury_intellect",
                 "education_jupiter_wisdom", "education_moon_memory", "education_technical_aptitude",
                 "education_creative_aptitude", "education_research_aptitude", "education_competitive_ability"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "education_foreign_study", *scholar), "lord"), "Saturn");
  // The 6th lord Venus and the 5th lord Mercury face each other.
  EXPECT_EQ(argIn(*matchOf(rules(), "education_competitive_ability", *scholar), "lord"), "Venus");

  const auto struggling = chartContext(kStruggling);
  EXPECT_EQ(chartRows(*struggling),
            (Ids{"education_5th_house_afflicted", "education_mercury_weak", "education_moon_unsettled",
                 "education_saturn_discipline", "education_research_aptitude", "education_interruption",
                 "education_rahu_scatter"}));
  // Through the lords' exchange alone, Ketu standing in the 11th.
  EXPECT_EQ(matchOf(rules(), "education_research_aptitude", *struggling)->planets, (std::vector<std::string>{"Ketu"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "education_moon_unsettled", *struggling), "house"), "8th");
  EXPECT_EQ(argIn(*matchOf(rules(), "education_rahu_scatter", *struggling), "house"), "5th");
  const auto interruption = matchOf(rules(), "education_interruption", *struggling);
  EXPECT_EQ(argIn(*interruption, "lord"), "Sun");
  EXPECT_EQ(interruption->houses, (std::vector<int>{4, 8, 12}));
}

TEST(EducationRules, SharedLordsAndSecondLinksDecideTheirRows) {
  // Aries lagna: Jupiter rules both the 9th and the 12th, the Moon the 4th.
  const Placements aries{.lagna = 1, .sun = 7, .moon = 3, .mars = 10, .mercury = 8,
                         .jupiter = 3, .venus = 8, .saturn = 1, .rahu = 5};
  // Libra lagna: Saturn rules both the 4th and the 5th.
  const Placements libra{.lagna = 7, .sun = 1, .moon = 4, .mars = 3, .mercury = 2,
                         .jupiter = 9, .venus = 2, .saturn = 10, .rahu = 3};
  expectRowCases(rules(), {
      {"the 4th lord beside the lord of the 9th and 12th", aries, "education_foreign_study", "lord", "Jupiter"},
      {"the Moon away from Jupiter", moved(aries, "Moon", 4), "education_foreign_study", "lord", nullptr},
      {"Libra lagna, Saturn ruling the 4th and 5th", libra, "education_4th_5th_linked", "lord", nullptr},
      {"Taurus lagna, Sun (4th) beside Mercury (5th)", moved(kScholar, "Sun", 6), "education_4th_5th_linked", "", ""},
      {"Saturn standing in the 5th", moved(kScholar, "Saturn", 6), "education_saturn_discipline", "", ""},
      {"Saturn in the 6th aspects neither", kScholar, "education_saturn_discipline", "lord", nullptr},
      {"Rahu in the 6th", moved(kStruggling, "Rahu", 7), "education_rahu_scatter", "lord", nullptr},
      {"Rahu in the 4th", moved(kStruggling, "Rahu", 5), "education_rahu_scatter", "", ""},
  });
  // The Moon can match neither of its rows: outside the dusthanas, but too
  // near the Sun to be bright.
  const auto dark = chartContext(moved(kScholar, "Moon", 5));
  EXPECT_FALSE(matchOf(rules(), "education_moon_memory", *dark));
  EXPECT_FALSE(matchOf(rules(), "education_moon_unsettled", *dark));
}

TEST(EducationRules, KnowledgeYogasAreNamedOnceEach) {
  // The Sun beside Mercury forms budha-aditya, listed under intelligence as
  // well as education.
  const auto context = chartContext(moved(kScholar, "Sun", 6));
  const auto match = matchOf(rules(), "education_knowledge_yoga", *context);
  ASSERT_TRUE(match);
  const std::string names = argIn(*match, "names");
  std::vector<std::string> listed;
  for (size_t start = 0; start <= names.size();) {
    const size_t comma = std::min(names.find(", ", start), names.size());
    listed.push_back(names.substr(start, comma - start));
    start = comma + 2;
  }
  EXPECT_EQ(argIn(*match, "count"), std::to_string(listed.size()));
  EXPECT_EQ(std::count(listed.begin(), listed.end(), "बुधादित्य योग"), 1) << names;
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()).size(), listed.size()) << names;
}

TEST(EducationRules, DivisionalRowsReadTheD24AndNeedIt) {
  // D24 Cancer lagna: the Moon (lagna lord) exalted in Taurus, Venus (4th
  // lord) exalted; then Venus debilitated in Virgo, the 3rd.
  const Placements strong{.lagna = 4, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                          .jupiter = 9, .venus = 12, .saturn = 11, .rahu = 3};
  const Ids divisional = {"education_d24_lagna_strong", "education_d24_fourth_strong", "education_d24_weak"};
  const auto matching = [&](const AstrologyAnalysisContext& context) {
    Ids ids;
    for (const auto& id : divisional) {
      if (matchOf(rules(), id, context)) ids.push_back(id);
    }
    return ids;
  };
  EXPECT_EQ(matching(*chartContext(kStruggling, {.d24 = strong})),
            (Ids{"education_d24_lagna_strong", "education_d24_fourth_strong"}));
  const auto fallen = chartContext(kStruggling, {.d24 = moved(strong, "Venus", 6)});
  EXPECT_EQ(matching(*fallen), (Ids{"education_d24_lagna_strong", "education_d24_weak"}));
  EXPECT_EQ(argIn(*matchOf(rules(), "education_d24_weak", *fallen), "lord"), "Venus");
  EXPECT_EQ(matching(*chartContext(kStruggling)), Ids{});
}

TEST(EducationRules, DashaRowNamesOnlyTheRunningLords) {
  const auto context = chartContext(kScholar);
  context->dashas = mahadashaOf("Jupiter", kNow.subtract(Duration::days(400)), 16);
  const auto match = matchOf(rules(), "education_dasha_activation", *context);
  ASSERT_TRUE(match);
  EXPECT_EQ(argIn(*match, "maha"), "Jupiter");
  EXPECT_EQ(argIn(*match, "antar"), context->currentAntardasha()->lord);
  EXPECT_TRUE(matchOf(rules(), "education_transit_activation", *context));
}

}  // namespace
}  // namespace report_test
