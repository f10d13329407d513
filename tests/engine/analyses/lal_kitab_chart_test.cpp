/*
 * Checks a chart whose houses, counted from the ascendant's sign, are renamed so that house 1
 * reads as Aries, house 2 as Taurus and so on, while each planet keeps its real sign beside the
 * new one. Rows of name and sign number go through chartOf into LalKitabChart::forKundali, whose
 * result may be empty and is therefore tested before use.
 */
#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "features/lal_kitab/lal_kitab_chart.h"

namespace tarvano::lal_kitab {
namespace {

using test::chartOf;
using test::Row;

// A house is the sign minus the lagna's sign plus 1, wrapped into 1 to 12: with lagna 5 the Moon
// in 4 falls in house 12 and Mars in 1 falls in house 9.
TEST(LalKitabChart, HousesFromTheLagnaRenameTheSigns) {
  // Lagna Leo (5).
  auto chart = LalKitabChart::forKundali(*chartOf({{"Ascendant", 5},
                                                   {"Sun", 5},
                                                   {"Moon", 4},
                                                   {"Mercury", 6},
                                                   {"Venus", 6},
                                                   {"Mars", 1, std::nullopt, std::nullopt, true},
                                                   {"Jupiter", 9},
                                                   {"Saturn", 11},
                                                   {"Uranus", 2},
                                                   {"Rahu", 0},
                                                   {"Ketu", 8}}));
  ASSERT_TRUE(chart);
  std::vector<std::string> text;
  for (const LalKitabPlanet& p : chart->planets()) text.push_back(p.toString());
  // Rahu without a sign is left out; the order is the grahas' own.
  EXPECT_EQ(text, (std::vector<std::string>{"Sun h1 (Aries, really Leo)", "Moon h12 (Pisces, really Cancer)",
                                            "Mars h9 (Sagittarius, really Aries)",
                                            "Mercury h2 (Taurus, really Virgo)", "Jupiter h5 (Leo, really Sagittarius)",
                                            "Venus h2 (Taurus, really Virgo)", "Saturn h7 (Libra, really Aquarius)",
                                            "Ketu h4 (Cancer, really Scorpio)"}));
  const LalKitabPlanet& mars = chart->planets()[2];
  EXPECT_TRUE(mars.retrograde);
  // The fixed house is separate from the house held in this chart: Mars stands in 9 but reads 3,
  // and Ketu stands in 4 but reads 6.
  EXPECT_EQ(mars.fixedHouse, 3);
  ASSERT_TRUE(mars.source);
  EXPECT_EQ(mars.source->name, "Mars");
  EXPECT_EQ(chart->planets().back().fixedHouse, 6);
  EXPECT_FALSE(chart->planets()[0].retrograde);

  const std::vector<LalKitabPlanet> second = chart->inHouse(2);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].name, "Mercury");
  EXPECT_EQ(second[1].name, "Venus");
  // Uranus in sign 2 would fall in house 10, which still counts as empty because outer planets are
  // left out.
  EXPECT_EQ(chart->emptyHouses(), (std::vector<int>{3, 6, 8, 10, 11}));
}

TEST(LalKitabChart, EmptyHousesAndCharts) {
  auto crowded = LalKitabChart::forKundali(*chartOf(test::nineGrahaRows({12, 12, 12, 12, 1, 1, 1, 3, 3, 3})));
  // From lagna 12 the signs 12, 1 and 3 are houses 1, 2 and 4, which leaves the other nine empty.
  ASSERT_TRUE(crowded);
  EXPECT_EQ(crowded->emptyHouses(), (std::vector<int>{3, 5, 6, 7, 8, 9, 10, 11, 12}));

  // A sign number outside the zodiac still counts its house, with no real sign.
  auto odd = LalKitabChart::forKundali(*chartOf({{"Ascendant", 1}, {"Sun", 14}}));
  ASSERT_TRUE(odd);
  // 14 - 1 is 13, which wraps to 1 and gives house 2.
  EXPECT_EQ(odd->planets()[0].toString(), "Sun h2 (Taurus, really ---)");

  // No rows, an ascendant with sign 0, or an outer planet alone: none of these gives a chart.
  EXPECT_FALSE(LalKitabChart::forKundali(*chartOf({})));
  EXPECT_FALSE(LalKitabChart::forKundali(*chartOf({{"Ascendant", 0}, {"Sun", 3}})));
  EXPECT_FALSE(LalKitabChart::forKundali(*chartOf({{"Ascendant", 2}, {"Uranus", 3}})));
}

}  // namespace
}  // namespace tarvano::lal_kitab
