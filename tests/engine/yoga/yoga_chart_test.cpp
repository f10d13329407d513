/*
 * Checks how a list of planet rows becomes a yoga chart, and what that chart answers about houses,
 * lordship, dignity, aspects, relations and nature. Charts are written as Placements, turned into
 * rows and a chart by chartOf, and compared with values worked out here. The build tests also
 * damage the row list and call YogaChart::fromPlanets directly, because a rejected list shows as a
 * null pointer, not as an exception. Signs and houses run from 1 to 12 and are counted
 * inclusively, so the starting sign is number 1. The last test settles which queries throw for an
 * unknown name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

#include "features/yoga/domain/yoga_chart.h"
#include "yoga_fixture.h"

namespace {

using namespace tarvano;
using namespace tarvano::yoga;
using yoga_test::chartOf;
using yoga_test::Placements;
using yoga_test::planetRows;

// Lagna Aries; no two grahas of interest share a sign.
const Placements kSpread{.lagna = 1, .sun = 12, .moon = 4, .mars = 1, .mercury = 11, .jupiter = 9,
                         .venus = 2, .saturn = 7, .rahu = 3};

// Sign and longitude are optional so that a test can leave either one out and see how the build
// treats an incomplete row.
models::PlanetsPtr bodyRow(const char* name, std::optional<std::int64_t> sign, std::optional<double> longitude) {
  models::PlanetsFields fields;
  fields.name = name;
  fields.zodiacNumber = sign;
  fields.rawPosition = longitude;
  return models::Planets::create(std::move(fields));
}

// The rows of kSpread with the row of one name replaced (or appended).
models::PlanetsList withRow(models::PlanetsPtr replacement) {
  // The list is built afresh on each call, so a change cannot leak into another test. A replaced
  // row keeps its position, which matters because the first row is read as the ascendant.
  models::PlanetsList rows = planetRows(kSpread);
  for (auto& row : rows) {
    if (row->name == replacement->name) {
      row = replacement;
      return rows;
    }
  }
  rows.push_back(replacement);
  return rows;
}

// With Aries rising, house and sign numbers are equal, so the first chart alone could not tell one
// from the other. The second moves only the lagna to 10: the Sun in sign 12 gets 12 - 10 + 1 = 3,
// and Mars in sign 1 gets 1 - 10 + 12 + 1 = 4.
TEST(YogaChartBuild, HousesAreWholeSignsFromTheLagna) {
  const auto chart = chartOf(kSpread);
  EXPECT_EQ(chart->lagnaSign(), 1);
  EXPECT_EQ(chart->houseOf("Sun"), 12);
  EXPECT_EQ(chart->houseOf("Mars"), 1);
  // kSpread gives Ketu no sign; the expected 9 is the sign opposite Rahu in 3.
  EXPECT_EQ(chart->houseOf("Ketu"), 9);

  auto lagnaTen = kSpread;
  lagnaTen.lagna = 10;
  const auto other = chartOf(lagnaTen);
  EXPECT_EQ(other->houseOf("Sun"), 3);   // Pisces from Capricorn
  EXPECT_EQ(other->houseOf("Mars"), 4);  // Aries from Capricorn
  EXPECT_EQ(other->signOf("Mars"), 1);

  // The size is asserted so that a short map stops the test before at() could throw on a missing
  // name.
  ASSERT_EQ(chart->planetsByName().size(), 9u);
  const YogaPlanet& moon = chart->planetsByName().at("Moon");
  EXPECT_EQ(moon.sign, 4);
  EXPECT_EQ(moon.house, 4);
  // Sign 4 starts at 90 degrees, so 105 puts the Moon 15 degrees into it, although kSpread states
  // no degree.
  EXPECT_DOUBLE_EQ(moon.longitude, 105.0);
  EXPECT_EQ(chart->planetsByName().count("Uranus"), 0u);
  EXPECT_EQ(chart->planetsByName().count("Ascendant"), 0u);
}

// An unusable row gives null rather than a partly filled chart, so callers must test the pointer
// before using it.
TEST(YogaChartBuild, NoViewWithoutALagnaOrAnyGraha) {
  EXPECT_EQ(YogaChart::fromPlanets({}), nullptr);

  models::PlanetsList noLagnaSign = planetRows(kSpread);
  noLagnaSign.front() = bodyRow("Ascendant", std::nullopt, 10.0);
  EXPECT_EQ(YogaChart::fromPlanets(noLagnaSign), nullptr);
  // 13 and 0 sit just past the two ends of the range; they are refused, not wrapped round to 1 and
  // 12.
  noLagnaSign.front() = bodyRow("Ascendant", 13, 10.0);
  EXPECT_EQ(YogaChart::fromPlanets(noLagnaSign), nullptr);
  noLagnaSign.front() = bodyRow("Ascendant", 0, 10.0);
  EXPECT_EQ(YogaChart::fromPlanets(noLagnaSign), nullptr);

  // A Ketu row without a sign spoils the whole view, not just Ketu.
  EXPECT_EQ(YogaChart::fromPlanets(withRow(bodyRow("Ketu", std::nullopt, 100.0))), nullptr);
  EXPECT_EQ(YogaChart::fromPlanets(withRow(bodyRow("Saturn", 13, 100.0))), nullptr);

  models::PlanetsList noKetu = planetRows(kSpread);
  // Here the Ketu row is gone altogether, not merely without a sign. The result is still null:
  // Ketu's place is not worked out from Rahu's instead.
  std::erase_if(noKetu, [](const models::PlanetsPtr& row) { return row->name == "Ketu"; });
  EXPECT_EQ(YogaChart::fromPlanets(noKetu), nullptr);
}

TEST(YogaChartBuild, OtherRowsArePassedOverAndLaterRowsWin) {
  // An outer planet without a sign, an unnamed row and a second Sun row.
  models::PlanetsList rows = withRow(bodyRow("Uranus", std::nullopt, std::nullopt));
  // A row with no fields set has no name to match a graha, and it must not make the build fail.
  rows.push_back(models::Planets::create({}));
  // The missing longitude tells a replacement from a merge: the Sun ends with sign 5 and longitude
  // 0.0, and keeps nothing of the earlier row.
  rows.push_back(bodyRow("Sun", 5, std::nullopt));
  const auto chart = YogaChart::fromPlanets(rows);
  ASSERT_NE(chart, nullptr);
  EXPECT_FALSE(chart->has("Uranus"));
  EXPECT_EQ(chart->signOf("Sun"), 5);
  EXPECT_DOUBLE_EQ(chart->planetsByName().at("Sun").longitude, 0.0);

  // The first row is the ascendant whatever its name.
  models::PlanetsList sunFirst = planetRows(kSpread);
  sunFirst.front() = bodyRow("Sun", 6, 160.0);
  const auto fromSun = YogaChart::fromPlanets(sunFirst);
  ASSERT_NE(fromSun, nullptr);
  EXPECT_EQ(fromSun->lagnaSign(), 6);
  EXPECT_EQ(fromSun->signOf("Sun"), 12);  // the later Sun row
}

TEST(YogaChartBuild, FromKundaliReadsTheBirthChart) {
  const auto record = yoga_test::kundaliOf(planetRows(kSpread));
  const auto chart = YogaChart::fromKundali(*record);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->signOf("Venus"), 2);
  // A record with an empty row list gives the same null result as an empty list passed to
  // fromPlanets.
  EXPECT_EQ(YogaChart::fromKundali(*yoga_test::kundaliOf({})), nullptr);
}

// The lord of a house is the lord of the sign that falls there: house 2 from Pisces (12) is Aries,
// which gives Mars.
TEST(YogaChartLordship, HouseLordsWrapAroundTheZodiac) {
  auto pisces = kSpread;
  pisces.lagna = 12;
  const auto chart = chartOf(pisces);
  EXPECT_EQ(chart->lordOfHouse(1), "Jupiter");
  EXPECT_EQ(chart->lordOfHouse(2), "Mars");
  // House numbers outside 1 to 12 wrap round: 13 means 1, 0 means 12 and -11 means 1. The 0 case
  // catches a plain remainder, because (0 - 1) % 12 is -1 in C++.
  EXPECT_EQ(chart->lordOfHouse(13), chart->lordOfHouse(1));
  EXPECT_EQ(chart->lordOfHouse(0), chart->lordOfHouse(12));
  EXPECT_EQ(chart->lordOfHouse(-11), chart->lordOfHouse(1));
  EXPECT_EQ(chart->lordOfHouse(12), "Saturn");

  auto leo = kSpread;
  leo.lagna = 5;
  const auto leoChart = chartOf(leo);
  EXPECT_EQ(leoChart->lordOfHouse(1), "Sun");
  // From Leo (5), house 7 is sign 5 + 7 - 1 = 11 without a wrap, while house 12 reaches 16 and
  // wraps to 4, the Moon's sign.
  EXPECT_EQ(leoChart->lordOfHouse(7), "Saturn");
  EXPECT_EQ(leoChart->lordOfHouse(12), "Moon");

  const auto aries = chartOf(kSpread);
  // Owned houses come back in ascending order. Mars rules signs 1 and 8, houses 1 and 8 from
  // Aries; Saturn rules 10 and 11, houses 6 and 7 from Leo.
  EXPECT_EQ(aries->housesOwnedBy("Mars"), (std::vector<int>{1, 8}));
  EXPECT_EQ(aries->housesOwnedBy("Sun"), (std::vector<int>{5}));
  EXPECT_EQ(leoChart->housesOwnedBy("Saturn"), (std::vector<int>{6, 7}));
  // Rahu owns no sign, and an unknown name gets the same empty list rather than an exception.
  EXPECT_TRUE(aries->housesOwnedBy("Rahu").empty());
  EXPECT_TRUE(aries->housesOwnedBy("Pluto").empty());
  EXPECT_EQ(aries->dispositorOf("Ketu"), "Jupiter");  // Ketu in Sagittarius
  EXPECT_EQ(aries->dispositorOf("Rahu"), "Mercury");
}

TEST(YogaChartPosition, OccupantsAndCountingFromAGraha) {
  // Rows come in chart order (Mercury before Mars); occupants keep graha order.
  const auto chart = chartOf({.lagna = 3, .sun = 5, .moon = 5, .mars = 5, .mercury = 5, .jupiter = 1, .venus = 2,
                              .saturn = 12, .rahu = 5});
  EXPECT_EQ(chart->planetsInHouse(3), (std::vector<std::string>{"Sun", "Moon", "Mars", "Mercury", "Rahu"}));
  EXPECT_TRUE(chart->planetsInHouse(2).empty());
  EXPECT_TRUE(chart->planetsInHouse(13).empty());
  // House 12 holds Venus (sign 2 from lagna 3), so the empty answer for 0 shows that this query
  // does not wrap house numbers as lordOfHouse does.
  EXPECT_TRUE(chart->planetsInHouse(0).empty());
  EXPECT_EQ(chart->houseFrom("Sun", "Sun"), 1);
  // The count starts at the first name and includes its sign: Saturn in 12 to Jupiter in 1 is 2,
  // and the way back is 12. For two different signs the two counts add up to 14.
  EXPECT_EQ(chart->houseFrom("Saturn", "Jupiter"), 2);
  EXPECT_EQ(chart->houseFrom("Jupiter", "Saturn"), 12);
  EXPECT_EQ(chart->houseOf("Jupiter"), 11);  // Aries counted from Gemini
}

TEST(YogaChartPosition, KendraTrikonaAndDusthanaHouses) {
  // Only the Sun moves, so it visits the houses in order. For house 12 its sign is 12 % 12 + 1 =
  // 1, Aries, which is twelfth from Taurus.
  for (int house = 1; house <= 12; ++house) {
    // Lagna Taurus: house n holds sign n + 1.
    const auto chart = chartOf({.lagna = 2, .sun = house % 12 + 1, .moon = 1, .mars = 1, .mercury = 1, .jupiter = 1,
                                .venus = 1, .saturn = 1, .rahu = 1});
    // The checks below mean nothing unless the Sun stands in the intended house, so a mismatch
    // ends the test here. House 1 counts as both kendra and trikona.
    ASSERT_EQ(chart->houseOf("Sun"), house);
    EXPECT_EQ(chart->inKendra("Sun"), house == 1 || house == 4 || house == 7 || house == 10) << house;
    EXPECT_EQ(chart->inTrikona("Sun"), house == 1 || house == 5 || house == 9) << house;
    EXPECT_EQ(chart->inDusthana("Sun"), house == 6 || house == 8 || house == 12) << house;
  }
}


// One graha's expected dignities, as sign numbers from 1 to 12. The 0 for no moolatrikona needs no
// special case, because it never equals a sign in the test loop.
struct DignityRow {
  const char* graha;
  int exaltation;
  int debilitation;
  int moolatrikona;  // 0: none
  std::vector<std::string> friends;
};

// The classical tables, independent of the view's own.
const std::vector<DignityRow> kDignities = {
    {"Sun", 1, 7, 5, {"Moon", "Mars", "Jupiter"}},       {"Moon", 2, 8, 2, {"Sun", "Mercury"}},
    {"Mars", 10, 4, 1, {"Sun", "Moon", "Jupiter"}},      {"Mercury", 6, 12, 6, {"Sun", "Venus"}},
    {"Jupiter", 4, 10, 9, {"Sun", "Moon", "Mars"}},      {"Venus", 12, 6, 7, {"Mercury", "Saturn"}},
    {"Saturn", 7, 1, 11, {"Mercury", "Venus"}},          {"Rahu", 2, 8, 0, {"Mercury", "Venus", "Saturn"}},
    {"Ketu", 8, 2, 0, {"Mars", "Jupiter", "Saturn"}},
};
// Indexed by sign - 1, so entry 0 is the lord of Aries and entry 11 the lord of Pisces. Rahu and
// Ketu do not appear, as they own no sign.
const char* const kLords[] = {"Mars", "Venus", "Mercury", "Moon", "Sun", "Mercury",
                              "Venus", "Mars", "Jupiter", "Saturn", "Saturn", "Jupiter"};

// Tries nine grahas in twelve signs, 108 charts, against the tables above. Several dignities may
// hold at once: Mercury in Virgo is in its own sign, exalted and in moolatrikona.
TEST(YogaChartDignity, EveryGrahaInEverySign) {
  for (const DignityRow& row : kDignities) {
    const std::string graha = row.graha;
    const bool node = graha == "Rahu" || graha == "Ketu";
    for (int sign = 1; sign <= 12; ++sign) {
      const auto chart = chartOf(yoga_test::moved(kSpread, graha, sign));
      const std::string lord = kLords[sign - 1];
      const bool own = !node && lord == graha;
      // A graha's own sign does not count as friendly, so Mars in Aries is own but not friendly.
      // Friendly and debilitated can meet: Mars in Cancer has the Moon, a friend, as lord.
      const bool friendly = lord != graha && std::find(row.friends.begin(), row.friends.end(), lord) != row.friends.end();
      SCOPED_TRACE(graha + " in sign " + std::to_string(sign));
      EXPECT_EQ(chart->isExalted(graha), sign == row.exaltation);
      EXPECT_EQ(chart->isDebilitated(graha), sign == row.debilitation);
      EXPECT_EQ(chart->inMoolatrikona(graha), sign == row.moolatrikona);
      EXPECT_EQ(chart->inOwnSign(graha), own);
      // One of the three dignities is enough for strength; a friendly sign alone is not.
      EXPECT_EQ(chart->isStrongByDignity(graha), own || sign == row.exaltation || sign == row.moolatrikona);
      EXPECT_EQ(chart->inFriendlySign(graha), friendly);
      EXPECT_EQ(chart->dispositorOf(graha), lord);
    }
  }
  // Mars in Leo: the Sun is a friend. Rahu exalted in Taurus counts as strong.
  EXPECT_TRUE(chartOf(yoga_test::moved(kSpread, "Mars", 5))->inFriendlySign("Mars"));
  EXPECT_TRUE(chartOf(kSpread)->isStrongByDignity("Mars"));
  EXPECT_TRUE(chartOf(yoga_test::moved(kSpread, "Rahu", 2))->isStrongByDignity("Rahu"));
}

TEST(YogaChartAspects, SignAspectsCountFromTheGrahasOwnSign) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"Mars", {4, 7, 8}},     {"Jupiter", {5, 7, 9}}, {"Rahu", {5, 7, 9}}, {"Ketu", {5, 7, 9}},
      {"Saturn", {3, 7, 10}},  {"Sun", {7}},           {"Moon", {7}},       {"Mercury", {7}},
      {"Venus", {7}},
  };
  for (const auto& [graha, distances] : cases) {
    // Begin and end come from two separate calls, so both must refer to the same stored range; a
    // function returning a fresh container each time would break this line.
    EXPECT_EQ(std::vector<int>(YogaChart::_aspectDistances(graha).begin(), YogaChart::_aspectDistances(graha).end()),
              distances)
        << graha;
    // The graha in Aries, a target graha in every sign in turn.
    const std::string target = std::string(graha) == "Venus" ? "Sun" : "Venus";
    for (int sign = 1; sign <= 12; ++sign) {
      const auto chart = chartOf(yoga_test::moved(yoga_test::moved(kSpread, graha, 1), target, sign));
      // With the graha in Aries, the target's sign number equals its distance, so it can be looked
      // up in the list directly. Sign 1 is a conjunction and must give no aspect.
      const bool expected = std::find(distances.begin(), distances.end(), sign) != distances.end();
      EXPECT_EQ(chart->aspects(graha, target), expected) << graha << " on sign " << sign;
    }
  }
  // An unknown name gets a single distance here instead of an exception, whereas aspects() throws
  // when its first graha is unknown.
  EXPECT_EQ(YogaChart::_aspectDistances("Pluto").size(), 1u);
}

TEST(YogaChartAspects, HouseAspectsUseTheSignOfTheHouse) {
  // Lagna Cancer; Mars in Aries stands in house 10 and aspects Cancer,
  // Libra and Scorpio: houses 1, 4 and 5.
  const auto chart = chartOf({.lagna = 4, .sun = 2, .moon = 3, .mars = 1, .mercury = 2, .jupiter = 6, .venus = 12,
                              .saturn = 11, .rahu = 9});
  // Collecting the houses and comparing the whole list also proves that the other nine are not
  // aspected.
  std::vector<int> aspected;
  for (int house = 1; house <= 12; ++house) {
    if (chart->aspectsHouse("Mars", house)) aspected.push_back(house);
  }
  EXPECT_EQ(aspected, (std::vector<int>{1, 4, 5}));
  // House 13 wraps to house 1, Cancer, which is fourth from Mars in Aries.
  EXPECT_TRUE(chart->aspectsHouse("Mars", 13));
  for (std::string_view graha : kGrahaNames) {
    // A graha's own house is at distance 1, which is in none of the distance lists.
    EXPECT_FALSE(chart->aspectsHouse(graha, chart->houseOf(graha))) << graha;
  }
}

TEST(YogaChartRelations, ConjunctionExchangeAndMutualAspect) {
  // Mars in Libra and Venus in Aries: each in the other's sign and opposite.
  const auto chart = chartOf({.lagna = 1, .sun = 5, .moon = 5, .mars = 7, .mercury = 3, .jupiter = 10, .venus = 1,
                              .saturn = 4, .rahu = 10});
  EXPECT_TRUE(chart->parivartana("Mars", "Venus"));
  EXPECT_TRUE(chart->parivartana("Venus", "Mars"));
  // Aries and Libra are seven signs apart either way, and 7 is a distance both grahas aspect, so
  // the aspect is mutual on top of the exchange.
  EXPECT_TRUE(chart->mutualAspect("Mars", "Venus"));
  EXPECT_TRUE(chart->related("Mars", "Venus"));
  EXPECT_TRUE(chart->conjunct("Sun", "Moon"));
  // Sharing sign 5 is enough: the Sun and Moon neither aspect each other nor exchange signs here.
  EXPECT_TRUE(chart->related("Sun", "Moon"));
  // Saturn in Cancer and Jupiter in Capricorn face each other.
  EXPECT_TRUE(chart->aspects("Saturn", "Jupiter"));
  EXPECT_TRUE(chart->mutualAspect("Saturn", "Jupiter"));
  // Mars aspects Capricorn (4th from Libra); Jupiter there sees Libra as 10th.
  EXPECT_TRUE(chart->aspects("Mars", "Jupiter"));
  // From Capricorn (10) to Libra (7) the count is 7 - 10 + 12 + 1 = 10, not one of Jupiter's 5, 7
  // or 9. A one-way aspect makes the pair neither mutual nor related.
  EXPECT_FALSE(chart->aspects("Jupiter", "Mars"));
  EXPECT_FALSE(chart->mutualAspect("Mars", "Jupiter"));
  EXPECT_FALSE(chart->related("Mars", "Jupiter"));
  // Rahu in Capricorn, Saturn's sign; an exchange never involves a node.
  EXPECT_FALSE(chart->parivartana("Saturn", "Rahu"));
  EXPECT_FALSE(chart->parivartana("Rahu", "Saturn"));
  EXPECT_TRUE(chart->conjunct("Jupiter", "Rahu"));

  // One name twice is never a relation, whatever the positions.
  for (std::string_view graha : kGrahaNames) {
    // A graha shares a sign with itself, so position alone would make this true; the comparison of
    // the names has to settle it.
    EXPECT_FALSE(chart->conjunct(graha, graha));
    EXPECT_FALSE(chart->aspects(graha, graha));
    EXPECT_FALSE(chart->mutualAspect(graha, graha));
    EXPECT_FALSE(chart->parivartana(graha, graha));
    EXPECT_FALSE(chart->related(graha, graha));
  }
}

TEST(YogaChartNature, MoonByElongationMercuryByCompany) {
  struct Case {
    double sun;
    double moon;
    bool benefic;
  };
  // Degrees are (sign - 1) * 30 + degree in sign.
  const Case moonCases[] = {{28.0, 100.0, false}, {27.5, 100.0, true},  {82.0, 10.0, false},
                            {10.0, 83.0, true},   {350.0, 10.0, false}, {300.0, 100.0, true}};
  // The Moon is benefic when its lead over the Sun, modulo 360, lies strictly between 72 and 288.
  // Sun 28 with Moon 100 gives exactly 72 and fails, Sun 27.5 gives 72.5 and passes, and Sun 82
  // with Moon 10 gives -72 + 360 = 288 and fails.
  for (const Case& c : moonCases) {
    // Whole steps of 30 give the sign: 100 / 30 truncates to 3, so sign 4, and 100 - 90 leaves
    // degree 10.
    const int sunSign = static_cast<int>(c.sun / 30) + 1;
    const int moonSign = static_cast<int>(c.moon / 30) + 1;
    const auto chart = chartOf({.lagna = 1, .sun = sunSign, .moon = moonSign, .mars = 3, .mercury = 6, .jupiter = 9,
                                .venus = 9, .saturn = 11, .rahu = 11,
                                .degrees = {{"Sun", c.sun - (sunSign - 1) * 30}, {"Moon", c.moon - (moonSign - 1) * 30}}});
    EXPECT_EQ(chart->isBenefic("Moon"), c.benefic) << c.sun << " " << c.moon;
    EXPECT_EQ(chart->isMalefic("Moon"), !c.benefic);
  }

  // Mercury in Virgo with the company given.
  const std::pair<std::vector<std::string>, bool> mercuryCases[] = {
      {{}, true}, {{"Moon"}, true}, {{"Jupiter", "Venus", "Moon"}, true}, {{"Rahu"}, false},
      {{"Saturn"}, false}, {{"Moon", "Sun"}, false}, {{"Ketu"}, false}, {{"Mars"}, false}};
  for (const auto& [company, benefic] : mercuryCases) {
    // Only Mercury starts in sign 6, so its company is exactly the names moved in below.
    Placements p{.lagna = 1, .sun = 1, .moon = 2, .mars = 3, .mercury = 6, .jupiter = 4, .venus = 5,
                 .saturn = 7, .rahu = 8, .ketu = 9};
    // One malefic is enough to spoil Mercury, as the Moon with the Sun shows. With the Sun left in
    // Aries, a Moon in Virgo leads it by 120 to 180 degrees and so is itself benefic.
    for (const std::string& graha : company) p = yoga_test::moved(p, graha, 6);
    EXPECT_EQ(chartOf(p)->isBenefic("Mercury"), benefic) << testing::PrintToString(company);
  }

  const auto chart = chartOf(kSpread);
  for (const char* graha : {"Jupiter", "Venus"}) EXPECT_TRUE(chart->isBenefic(graha));
  // The nature queries do not throw for an unknown name: Pluto is not benefic and therefore counts
  // as malefic.
  for (const char* graha : {"Sun", "Mars", "Saturn", "Rahu", "Ketu", "Pluto", ""}) {
    EXPECT_FALSE(chart->isBenefic(graha)) << graha;
    EXPECT_TRUE(chart->isMalefic(graha)) << graha;
  }
}

// The distance is the shorter way round the circle, and the limit of 5 is inclusive. In the Mars
// case the Sun is at 1 and Mars at 330 + 27 = 357, which is 4 degrees apart and not 356.
TEST(YogaChartNature, CombustWithinFiveDegreesOfTheSun) {
  struct Case {
    const char* graha;
    int sunSign;
    double sunDegree;
    int sign;
    double degree;
    bool combust;
  };
  const Case cases[] = {
      {"Mercury", 12, 28.0, 1, 2.0, true},    // 358 and 2: 4 degrees apart across Aries
      {"Venus", 4, 10.0, 4, 15.0, true},      // exactly 5
      {"Venus", 4, 10.0, 4, 15.01, false},
      {"Moon", 4, 10.0, 4, 5.0, true},        // one orb for the Moon too
      {"Rahu", 4, 10.0, 4, 14.0, true},
      {"Ketu", 4, 20.0, 4, 29.0, false},
      {"Mars", 1, 1.0, 12, 27.0, true},
      {"Saturn", 1, 0.0, 7, 0.0, false},
  };
  for (const Case& c : cases) {
    Placements p = yoga_test::moved(yoga_test::moved(kSpread, "Sun", c.sunSign), c.graha, c.sign);
    // Assigning degrees replaces the whole list, so only the pair under test has a stated degree.
    p.degrees = {{"Sun", c.sunDegree}, {c.graha, c.degree}};
    EXPECT_EQ(chartOf(p)->isCombust(c.graha), c.combust) << c.graha;
  }
  // The Sun is at distance 0 from itself, so the distance rule alone would call it combust.
  EXPECT_FALSE(chartOf(kSpread)->isCombust("Sun"));
}

TEST(YogaChartErrors, UnknownGrahaIsAnArgumentError) {
  const auto chart = chartOf(kSpread);
  // Caught by hand, not with EXPECT_THROW, because the message text is checked too.
  try {
    chart->signOf("Pluto");
    // FAIL returns from the test, so a call that does not throw cannot pass unnoticed.
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Unknown graha \"Pluto\" in yoga chart");
  }
  // The unknown name is tried as first and as second argument. The last entry shows that names are
  // matched by exact case.
  const std::function<void()> throwing[] = {
      [&] { chart->houseOf("Pluto"); },           [&] { chart->houseFrom("Sun", "Pluto"); },
      [&] { chart->dispositorOf("Pluto"); },      [&] { chart->inKendra("Pluto"); },
      [&] { chart->inTrikona("Pluto"); },         [&] { chart->inDusthana("Pluto"); },
      [&] { chart->isExalted("Pluto"); },         [&] { chart->isDebilitated("Pluto"); },
      [&] { chart->inMoolatrikona("Pluto"); },    [&] { chart->inFriendlySign("Pluto"); },
      [&] { chart->isStrongByDignity("Pluto"); }, [&] { chart->conjunct("Sun", "Pluto"); },
      [&] { chart->aspects("Pluto", "Sun"); },    [&] { chart->aspectsHouse("Pluto", 1); },
      [&] { chart->related("Pluto", "Sun"); },    [&] { chart->isCombust("Pluto"); },
      [&] { chart->signOf("sun"); },
  };
  for (const auto& query : throwing) EXPECT_THROW(query(), std::invalid_argument);

  EXPECT_FALSE(chart->has("Pluto"));
  EXPECT_TRUE(chart->has("Ketu"));
  EXPECT_FALSE(chart->inOwnSign("Pluto"));
  EXPECT_FALSE(chart->parivartana("Pluto", "Sun"));
  // Equal names are settled before any lookup: this pair gives false, while conjunct of Sun and
  // Pluto above throws. Looking the names up first would break this line and the next.
  EXPECT_FALSE(chart->conjunct("Pluto", "Pluto"));
  EXPECT_FALSE(chart->related("Pluto", "Pluto"));
  // 100 wraps to house 4, since 100 = 8 * 12 + 4.
  EXPECT_NO_THROW(chart->lordOfHouse(100));
  EXPECT_NO_THROW(chart->housesOwnedBy("Pluto"));
}

}  // namespace
