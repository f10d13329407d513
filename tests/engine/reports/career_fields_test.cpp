#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "features/reports/domains/career_fields.h"

namespace report_test {
namespace {

using S = PredictionStrength;
using Ranked = std::vector<std::pair<std::string, S>>;

Ranked ranked(const AstrologyAnalysisContext& context) {
  Ranked out;
  for (const auto& r : rankCareerFields(context)) out.emplace_back(r.label, r.strength);
  return out;
}

// Aries lagna, Saturn (the 10th lord) in Capricorn; no other graha stands in
// or aspects the 10th.
const yoga_test::Placements kSaturnInTenth{.lagna = 1, .sun = 1, .moon = 1, .mars = 1, .mercury = 2,
                                           .jupiter = 1, .venus = 12, .saturn = 10, .rahu = 3};

TEST(CareerFields, FieldsOfTheTenthLordInTheTenthTieInDeclarationOrder) {
  const auto c = chartContext(kSaturnInTenth, {.withoutLongitude = {"Moon"}});
  EXPECT_EQ(ranked(*c), (Ranked{{"career_field_engineering", S::veryStrong},
                                {"career_field_governmentAdministration", S::veryStrong},
                                {"career_field_law", S::veryStrong},
                                {"career_field_realEstateConstruction", S::veryStrong}}));
}

TEST(CareerFields, OnlyFieldsOfTwoSourcesAreRankedAgainstTheFirst) {
  struct Case {
    const char* name;
    yoga_test::Placements d1;
    Divisions more;
    Ranked expected;
  };
  // Saturn in Aquarius: the 10th lord alone names its fields.
  const yoga_test::Placements saturnAway = yoga_test::moved(kSaturnInTenth, "Saturn", 11);
  yoga_test::Placements mercuryInTenth = yoga_test::moved(saturnAway, "Mercury", 10);
  mercuryInTenth.degrees = {{"Sun", 29}, {"Mercury", 28}};  // Mercury the amatyakaraka
  const yoga_test::Placements d10{.lagna = 1, .sun = 2, .moon = 3, .mars = 5, .mercury = 6,
                                  .jupiter = 7, .venus = 8, .saturn = 10, .rahu = 9};
  const std::vector<Case> cases = {
      {"the tenth lord alone", saturnAway, {.withoutLongitude = {"Moon"}}, {}},
      {"a graha in the tenth that is also the amatyakaraka",
       mercuryInTenth,
       {},
       {{"career_field_technology", S::veryStrong},
        {"career_field_businessEnterprise", S::veryStrong},
        {"career_field_consultingResearch", S::veryStrong},
        {"career_field_marketingSales", S::veryStrong}}},
      // Saturn: 3 + 2 in D1, 2 + 1 in D10; Mars as the D10 lagna lord adds 2 to
      // engineering and real estate (10 each); medical stays a one-source field.
      // 8 of 10 is 80 percent, not above it.
      {"D10 lords and grahas",
       kSaturnInTenth,
       {.d10 = d10, .withoutLongitude = {"Moon"}},
       {{"career_field_engineering", S::veryStrong},
        {"career_field_realEstateConstruction", S::veryStrong},
        {"career_field_governmentAdministration", S::strong},
        {"career_field_law", S::strong}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ranked(*chartContext(c.d1, c.more)), c.expected) << c.name;
}

// Every kind of vote: four grahas in the tenth, four aspecting it, a D10
// (Gemini lagna, Pisces tenth holding four grahas) and the Moon as the
// amatyakaraka (equal degrees keep Sun-to-Saturn order). Marketing has 10,
// law and consulting 9, business, government and medicine 8: the sixth
// field is cut and 8 of 10 is strong.
TEST(CareerFields, AtMostFiveFieldsRatedByShareOfTheFirst) {
  const yoga_test::Placements busy{.lagna = 1, .sun = 10, .moon = 10, .mars = 7, .mercury = 10,
                                   .jupiter = 6, .venus = 4, .saturn = 10, .rahu = 2};
  const yoga_test::Placements d10{.lagna = 3, .sun = 12, .moon = 1, .mars = 5, .mercury = 12,
                                  .jupiter = 12, .venus = 8, .saturn = 2, .rahu = 12};
  EXPECT_EQ(ranked(*chartContext(busy, {.d10 = d10})),
            (Ranked{{"career_field_marketingSales", S::veryStrong},
                    {"career_field_law", S::veryStrong},
                    {"career_field_consultingResearch", S::veryStrong},
                    {"career_field_businessEnterprise", S::strong},
                    {"career_field_governmentAdministration", S::strong}}));
}

TEST(CareerFields, NamesAndSignifications) {
  EXPECT_EQ(toString(CareerField::realEstateConstruction), "CareerField.realEstateConstruction");
  EXPECT_EQ(labelKey(CareerField::spiritualityAstrology), "career_field_spiritualityAstrology");
  EXPECT_EQ(fieldsOf("Ketu"), (std::vector<CareerField>{CareerField::consultingResearch,
                                                         CareerField::spiritualityAstrology, CareerField::technology}));
  EXPECT_TRUE(fieldsOf("Uranus").empty());
}

}  // namespace
}  // namespace report_test
