// Rules of the chart views that need no painter: sizes, re-rooting offsets,
// the Sun of combustion tests and the Sudarshan rings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "drawing/chart_metrics.h"
#include "drawing/sudarshan_chart_data.h"

namespace tarvano::drawing {
namespace {

using models::HouseLists;
using models::Planets;
using models::PlanetsFields;
using models::PlanetsList;

// An empty name leaves the field unset, which gives the tests a body without a name.
models::PlanetsPtr body(const std::string& name) {
  PlanetsFields f;
  if (!name.empty()) f.name = name;
  return Planets::create(f);
}

models::PlanetsListPtr house(std::initializer_list<models::PlanetsPtr> bodies) {
  return std::make_shared<PlanetsList>(bodies);
}

TEST(KundaliChartMetrics, LabelSizeAndLineHeight) {
  // The values fit 3.4% of the size, held between 9.5 and 12: 320 gives 10.88, while 400 would
  // give 13.6 and 100 only 3.4. The line height is the label size plus 6.
  EXPECT_DOUBLE_EQ(kundaliLabelSize(400), 12);
  EXPECT_DOUBLE_EQ(kundaliLineHeightFor(400), 18);
  EXPECT_NEAR(kundaliLabelSize(320), 10.88, 1e-12);
  EXPECT_NEAR(kundaliLineHeightFor(320), 16.88, 1e-12);
  EXPECT_DOUBLE_EQ(kundaliLabelSize(100), 9.5);
}

TEST(KundaliChartMetrics, TapsComposeIntoOneOffset) {
  // The result is (tapped - 1 + offset) mod 12, so a tap adds to the offset already shown: house
  // 10 at offset 3 gives 12, which wraps to 0.
  EXPECT_EQ(ascendantOffsetAfterTap(4, 0), 3);
  EXPECT_EQ(ascendantOffsetAfterTap(10, 3), 0);
  EXPECT_EQ(ascendantOffsetAfterTap(1, 7), 7);
  EXPECT_EQ(ascendantOffsetAfterTap(12, 11), 10);
}

TEST(KundaliChartMetrics, StoredHousesCountFromTheHouseThatBecameTheFirst) {
  struct Case {
    int house, offset, shown;
  };
  for (const Case& c : {Case{4, 3, 1}, Case{3, 3, 12}, Case{1, 3, 10}, Case{7, 0, 7}, Case{7, 12, 7}, Case{12, 11, 1},
                        Case{1, 11, 2}, Case{5, -1, 6}}) {
    // The shown house is (house - 1 - offset) mod 12 + 1, with the remainder kept from going
    // negative: house 1 at offset 3 gives -3, which wraps to 9 and shows as 10.
    EXPECT_EQ(houseAfterRerooting(c.house, c.offset), c.shown) << c.house << " at " << c.offset;
  }
  // A tap makes the tapped house read as 1, whatever the chart showed.
  for (int offset = 0; offset < 12; ++offset) {
    for (int tapped = 1; tapped <= 12; ++tapped) {
      // Turns the tapped place back into the stored house: place 10 at offset 3 is stored house 1.
      const int stored = (tapped + offset - 1) % 12 + 1;
      EXPECT_EQ(houseAfterRerooting(stored, ascendantOffsetAfterTap(tapped, offset)), 1);
    }
  }
}

TEST(KundaliChartMetrics, SunIsTheFirstBodyNamedSun) {
  const auto sun = body("Sun");
  HouseLists houses = {house({body("Moon")}), house({}), house({body("Mars"), sun}), house({body("Sun")})};
  // Pointer equality matters here, since a later house holds another body with the same name.
  EXPECT_EQ(findSun(houses), sun);
  // A null house is skipped, and a chart without a Sun gives null.
  EXPECT_EQ(findSun(HouseLists{house({body("Moon")}), nullptr}), nullptr);
}

TEST(SudarshanChartData, LabelsAreAbbreviationsOfEachHouse) {
  // Returning the key unchanged stands for a missing translation. Moon and Jupiter then fall back
  // to their first two letters in capitals, while the body without a name gets no label.
  const utils::TranslateFn translate = [](const std::string& key) -> std::string {
    if (key == "planet_abbr_Sun") return "Su";
    return key;
  };
  HouseLists houses = {house({body("Sun"), body(""), body("Moon")}), house({}), house({body("Jupiter")})};
  const models::HouseSigns signs = {5, 6, 7};
  const SudarshanChartData data = SudarshanChartData::fromHouses(&houses, &signs, translate);
  EXPECT_EQ(data.signs, signs);
  EXPECT_EQ(data.labels[0], (std::vector<std::string>{"Su", "MO"}));
  EXPECT_TRUE(data.labels[1].empty());
  EXPECT_EQ(data.labels[2], (std::vector<std::string>{"JU"}));
  // Houses the list lacks stay empty.
  for (std::size_t i = 3; i < 12; ++i) EXPECT_TRUE(data.labels[i].empty()) << i;
}

}  // namespace
}  // namespace tarvano::drawing
