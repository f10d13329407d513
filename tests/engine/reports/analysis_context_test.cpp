/*
 * Checks the context that report rules read from, and the chart facts derived beside it. The first
 * tests build a context from a computed chart or from fixed placements and look at which
 * divisional views exist and what happens when input is missing. The others call the helpers
 * directly: house strength and influences, the Sun and Moon halves of signs, and the ranking of
 * planets by degree. Missing data is signalled by an empty result, so callers must test for it
 * before use.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "computed_chart.h"
#include "features/reports/analysis_context.h"
#include "report_fixture.h"

namespace report_test {
namespace {

// Sagittarius lagna; Mercury exalted in Virgo (house 10), no graha in Gemini
// (house 7) and none aspecting it.
const yoga_test::Placements kSagittarius{.lagna = 9, .sun = 5, .moon = 2, .mars = 1, .mercury = 6,
                                         .jupiter = 4, .venus = 7, .saturn = 10, .rahu = 2};

// Runs the whole path from birth data to context, with no transits passed in. The summary fields
// are compared with the D1 view instead of fixed sign names, so the test checks that the two agree
// and not the astronomy.
TEST(AnalysisContext, BuildsFromARealChart) {
  auto birth = tarvano::test::delhiBirth();
  birth.city = "New Delhi";
  birth.country = "India";
  birth.dob = "05/01/1990";
  birth.tob = "10:00 AM";
  const auto kundali = tarvano::test::computeChart(birth);
  const FixedClock clock{kNow};
  const auto context = AstrologyAnalysisContext::build(kundali, nullptr, {Varga::d9, Varga::d10, Varga::d9}, clock);
  ASSERT_TRUE(context);
  // D9 is requested twice but viewed once, and the D1 is there without being asked for: D1, D9 and
  // D10 make three.
  EXPECT_EQ(context->charts.views().size(), 3u);
  EXPECT_TRUE(context->chart(Varga::d9));
  EXPECT_TRUE(context->chart(Varga::d10));
  EXPECT_FALSE(context->chart(Varga::d30));
  EXPECT_EQ(context->lagnaSign, context->d1().lagnaSign());
  EXPECT_EQ(context->moonSign, context->d1().signOf("Moon"));
  EXPECT_EQ(context->birth.place, "New Delhi, India");
  EXPECT_EQ(context->birth.ascendant, transits::signName(context->lagnaSign));
  EXPECT_EQ(context->birth.sun, transits::signName(context->d1().signOf("Sun")));
  EXPECT_EQ(context->birth.name, "Asha");
  EXPECT_EQ(context->birth.dob, "05/01/1990");
  EXPECT_EQ(context->birth.tob, "10:00 AM");
  EXPECT_FALSE(context->birth.nakshatra.empty());
  EXPECT_FALSE(context->dashas->isEmpty());
  EXPECT_TRUE(context->currentMahadasha());
  EXPECT_TRUE(context->currentAntardasha());
  // Null transits become an empty timeline, so the pointer can be followed without a null check.
  EXPECT_TRUE(context->transits->isEmpty());
  EXPECT_EQ(context->now, kNow);
  EXPECT_FALSE(context->cachedDomain(ReportDomain::career));
}

// A kundali without chart data and a null kundali are treated alike: no context comes back, and
// nothing is thrown.
TEST(AnalysisContext, NoContextWithoutABirthChart) {
  const FixedClock clock;
  EXPECT_FALSE(AstrologyAnalysisContext::build(models::KundaliModel::empty(clock), nullptr, {}, clock));
  EXPECT_FALSE(AstrologyAnalysisContext::build(nullptr, nullptr, {}, clock));
}

// A divisional chart is viewed only when its list is complete. The D10 lacks one graha and is left
// out, while the context itself and the complete D4 are unaffected.
TEST(AnalysisContext, AVargaListMissingAGrahaGivesNoView) {
  auto rows = yoga_test::planetRows(kSagittarius);
  auto withoutKetu = rows;
  // Ketu is the last row of the fixture's list, so dropping the last element removes exactly that
  // graha.
  withoutKetu.pop_back();
  const auto context = contextOf(
      kSagittarius,
      [&](models::KundaliModelFields& f) {
        f.d10Planets = std::make_shared<const models::PlanetsList>(withoutKetu);
        f.d4Planets = std::make_shared<const models::PlanetsList>(rows);
      },
      {Varga::d10, Varga::d4});
  ASSERT_TRUE(context);
  EXPECT_FALSE(context->chart(Varga::d10));
  EXPECT_TRUE(context->chart(Varga::d4));
  // Not asked for: absent even though the list is there.
  EXPECT_FALSE(contextOf(kSagittarius, [&](models::KundaliModelFields& f) {
                 f.d4Planets = std::make_shared<const models::PlanetsList>(rows);
               })->chart(Varga::d4));
}

TEST(ChartFacts, HouseStrengthOfAnExaltedLordInAKendra) {
  const auto chart = yoga_test::chartOf(kSagittarius);
  ASSERT_EQ(chart->lordOfHouse(7), "Mercury");
  // Mercury in Virgo scores 3 for exaltation, 2 for its own sign and 2 for standing in a kendra,
  // the 10th house. Exaltation and own sign add up here, as Virgo is both for Mercury. With no
  // occupant or aspect on the 7th, nothing else enters the sum of 7.
  EXPECT_EQ(houseStrength(*chart, 7), 3 + 2 + 2);
  EXPECT_TRUE(influencesOn(*chart, 7).empty());
}

// Strength is compared between two charts that differ only in Saturn's sign, so the difference is
// Saturn's share alone and the test does not depend on what the other grahas contribute.
TEST(ChartFacts, SaturnAspectsTheThirdSeventhAndTenthSigns) {
  // Aries lagna, Saturn in Aries: the 3rd, 7th and 10th signs from it are
  // aspected, the 4th is not. The others stand in Leo, aspecting none of
  // houses 3, 4 and 10.
  const yoga_test::Placements p{.lagna = 1, .sun = 5, .moon = 5, .mars = 5, .mercury = 5,
                                .jupiter = 5, .venus = 5, .saturn = 1, .rahu = 5, .ketu = 5};
  const auto chart = yoga_test::chartOf(p);
  auto elsewhere = p;
  elsewhere.saturn = 12;  // from Pisces Saturn aspects houses 2, 6 and 9
  const auto moved = yoga_test::chartOf(elsewhere);
  EXPECT_EQ(houseStrength(*chart, 4), houseStrength(*moved, 4));
  // A malefic aspect costs one point. The lord of the 3rd, Mercury, stays in Leo in both charts
  // and cancels out.
  EXPECT_EQ(houseStrength(*chart, 3), houseStrength(*moved, 3) - 1);
  EXPECT_EQ(influencesOn(*chart, 3), (std::vector<std::string>{"Saturn"}));
  EXPECT_EQ(influencesOn(*chart, 10), (std::vector<std::string>{"Saturn"}));
  EXPECT_TRUE(influencesOn(*chart, 4).empty());
  // The occupant of its own sign and the trine aspects from Leo.
  EXPECT_EQ(influencesOn(*chart, 1), (std::vector<std::string>{"Jupiter", "Saturn", "Rahu", "Ketu"}));
  // A benefic occupant adds one.
  auto withJupiter = p;
  // Cancer is the 4th house from Aries. Jupiter is exalted there, but it does not rule that house,
  // so its dignity adds nothing and only the single point for a benefic occupant remains.
  withJupiter.jupiter = 4;
  auto withoutJupiter = p;
  withoutJupiter.jupiter = 3;  // from Gemini Jupiter aspects houses 7, 9 and 11
  EXPECT_EQ(houseStrength(*yoga_test::chartOf(withJupiter), 4) - houseStrength(*yoga_test::chartOf(withoutJupiter), 4),
            1);
}

// Odd signs begin with the Sun's half and even signs with the Moon's, and exactly 15 degrees still
// belongs to the first half. The longitude is counted from the start of the zodiac: 45.0 in Taurus
// is 15 degrees into the sign, hence the Moon, while 45.5 is already the Sun's.
TEST(HoraAnalysis, HalvesOfOddAndEvenSigns) {
  const std::vector<std::tuple<int, double, Hora>> cases = {
      {1, 15.0, Hora::sun},         {1, 15.01, Hora::moon},     {1, 0.0, Hora::sun},
      {2, 30.0 + 15.0, Hora::moon}, {2, 30.0 + 15.5, Hora::sun}, {12, 359.9, Hora::sun},
      {11, 300.0, Hora::sun},       {11, 329.0, Hora::moon},
  };
  for (const auto& [sign, longitude, hora] : cases) {
    EXPECT_EQ(HoraAnalysis::horaOf(sign, longitude), hora) << sign << " " << longitude;
  }
}

// Concentration is the gap between the two halves over the number of grahas: five against four
// gives (5 - 4) / 9.
TEST(HoraAnalysis, DominantHoraAndConcentration) {
  // In Aries 5 degrees is the Sun's hora, 20 the Moon's.
  yoga_test::Placements p{.lagna = 1, .sun = 1, .moon = 1, .mars = 1, .mercury = 1, .jupiter = 1,
                          .venus = 1, .saturn = 1, .rahu = 1, .ketu = 1};
  p.degrees = {{"Sun", 5},    {"Moon", 5},    {"Mars", 5},  {"Mercury", 5}, {"Jupiter", 5},
               {"Venus", 20}, {"Saturn", 20}, {"Rahu", 20}, {"Ketu", 20}};
  const auto analysis = HoraAnalysis::of(*yoga_test::kundaliOf(yoga_test::planetRows(p)));
  ASSERT_TRUE(analysis);
  EXPECT_EQ(analysis->inSunHora(), (std::vector<std::string>{"Sun", "Moon", "Mars", "Mercury", "Jupiter"}));
  EXPECT_EQ(analysis->inMoonHora(), (std::vector<std::string>{"Venus", "Saturn", "Rahu", "Ketu"}));
  EXPECT_EQ(analysis->dominant(), Hora::sun);
  EXPECT_DOUBLE_EQ(analysis->concentration(), 1.0 / 9.0);
  // With no grahas at all the counts tie, so the lagna's hora decides which is dominant, and the
  // concentration must come out as 0 instead of dividing by zero.
  HoraAnalysis empty;
  empty.lagna = Hora::moon;
  EXPECT_EQ(empty.dominant(), Hora::moon);
  EXPECT_DOUBLE_EQ(empty.concentration(), 0.0);
}

// One graha without a longitude makes the whole analysis unavailable; it is not computed from the
// remaining ones. The last check uses the untouched rows to show that the missing longitude is the
// cause.
TEST(HoraAnalysis, NoneForAGrahaWithoutLongitude) {
  auto rows = yoga_test::planetRows(kSagittarius);
  // The row's fields are copied, changed and turned into a new row. The name check below stops the
  // test if the row order ever shifts and index 2 is no longer the Moon.
  models::PlanetsFields moon = *rows[2];
  ASSERT_EQ(moon.name, "Moon");
  moon.rawPosition.reset();
  rows[2] = models::Planets::create(moon);
  EXPECT_FALSE(HoraAnalysis::of(*yoga_test::kundaliOf(rows)));
  EXPECT_TRUE(HoraAnalysis::of(*yoga_test::kundaliOf(yoga_test::planetRows(kSagittarius))));
}

// The highest degree comes first. The Sun and Mars tie at 10, and the Sun precedes Mars because it
// does so in planet order. All seven planets are needed: given the Sun alone, there is no ranking.
TEST(CharaKarakas, OrderedByDegreeWithTiesInPlanetOrder) {
  const auto karakas = CharaKarakas::withDegrees({{"Sun", 10}, {"Moon", 29}, {"Mars", 10}, {"Mercury", 3},
                                                  {"Jupiter", 17}, {"Venus", 0.5}, {"Saturn", 25}});
  ASSERT_TRUE(karakas);
  EXPECT_EQ(karakas->order, (std::vector<std::string>{"Moon", "Saturn", "Jupiter", "Sun", "Mars", "Mercury", "Venus"}));
  EXPECT_FALSE(CharaKarakas::withDegrees({{"Sun", 10}}));
  yoga_test::Placements p = kSagittarius;
  // Only the Moon gets an explicit degree; the other planets keep the fixture's default, which
  // must stay below 28.5 for the Moon to lead.
  p.degrees = {{"Moon", 28.5}};
  const auto fromChart = CharaKarakas::ofKundali(*yoga_test::kundaliOf(yoga_test::planetRows(p)));
  ASSERT_TRUE(fromChart);
  EXPECT_EQ(fromChart->order.front(), "Moon");
}

}  // namespace
}  // namespace report_test
