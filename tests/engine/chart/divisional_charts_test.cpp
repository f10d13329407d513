/*
 * Checks the division of a birth chart into smaller charts, from the sign of a single position up
 * to whole lists of records grouped by house. A table drives the sign arithmetic first. Later
 * tests build small birth charts with body and at, run them through divisionalChart or horaChart,
 * and compare the copied records, the house numbers counted from the divisional ascendant and the
 * twelve house lists. Shared ownership of records and lists is tested through weak pointers. In
 * the lists given to the chart functions the ascendant comes first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chart/chart_math.h"
#include "chart/divisional_charts.h"

namespace tarvano::chart {
namespace {

using models::Planets;
using models::PlanetsFields;
using models::PlanetsList;
using models::PlanetsPtr;

// A record as the kernel makes it: sign, position text and longitude.
PlanetsPtr body(const std::string& name, double longitude, int house = 1) {
  // The house is taken as given and not worked out from the longitude, so a test can give a record
  // a birth house that the divisional chart must replace.
  PlanetsFields f;
  f.name = name;
  f.rawPosition = longitude;
  f.zodiacNumber = signNumberOf(longitude);
  f.zodiacSign = std::string(signNameOf(signNumberOf(longitude)));
  f.position = positionText(longitude);
  f.nakshatra = "Test nakshatra of " + name;
  f.houseNumber = house;
  return Planets::create(std::move(f));
}

// Signs count from 1, so at(2, 4.0) is 30 + 4 = 34 degrees from 0 Aries.
double at(int sign, double degrees) { return 30.0 * (sign - 1) + degrees; }

TEST(DivisionalCharts, SignOfEachDivision) {
  // Signs are numbered 1 to 12 on both sides, and degrees are counted within the sign, from 0 up
  // to but not including 30.
  struct Case {
    int division;
    int sign;
    double degrees;
    int expected;
  };
  // Many rows sit on a part's edge or just under it, because an edge belongs to the part it opens:
  // 9.99 Aries is still in the first third, 10.0 is in the second. Worked row {10, 2, 4.0, 11}:
  // 4.0 lies in part 1 counting from 0, the ninth from Taurus is 10, and 10 + 1 gives 11.
  const Case cases[] = {
      // Drekkana: the sign, its fifth, its ninth.
      {3, 1, 9.99, 1}, {3, 1, 10.0, 5}, {3, 1, 20.0, 9}, {3, 10, 10.0, 2}, {3, 12, 29.99, 8},
      // Chaturthamsa: kendras from the sign.
      {4, 1, 7.49, 1}, {4, 1, 7.5, 4}, {4, 11, 29.0, 8},
      // Dashamsa: odd signs from themselves, even ones from their ninth.
      {10, 2, 4.0, 11}, {10, 1, 4.0, 2}, {10, 12, 29.9, 5}, {10, 1, 2.99, 1},
      // Dwadashamsa.
      {12, 1, 2.5, 2}, {12, 12, 29.99, 11},
      // Chaturvimshamsa: odd from Leo, even from Cancer; never past part 23.
      {24, 1, 0.0, 5}, {24, 1, 29.99, 4}, {24, 2, 29.99, 3}, {24, 2, 1.25, 5},
      // Trimshamsa.
      {30, 1, 4.999, 1}, {30, 1, 5.0, 11}, {30, 3, 17.99, 9}, {30, 5, 24.0, 3}, {30, 7, 25.0, 7},
      {30, 2, 4.9, 2}, {30, 2, 11.9, 6}, {30, 4, 12.0, 12}, {30, 6, 20.0, 10}, {30, 8, 29.0, 8},
      // Parts of 30/k counted from 0 Aries through the zodiac.
      {9, 1, 3.3333, 1}, {9, 1, 3.3334, 2}, {9, 2, 0.0, 10}, {9, 12, 29.99, 12}, {9, 5, 3.4, 2},
      {5, 1, 6.0, 2}, {6, 2, 1.0, 7}, {7, 1, 4.3, 2}, {8, 3, 29.0, 12}, {11, 1, 2.8, 2},
      {16, 1, 1.875, 2}, {20, 1, 1.5, 2}, {40, 1, 0.75, 2}, {60, 1, 0.5, 2}, {60, 12, 29.9, 12}, {60, 2, 0.0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "D" << c.division << " sign " << c.sign << " at " << c.degrees);
    // The position goes in twice, as degrees within the sign and as the full longitude, since some
    // divisions count from the sign and others from 0 Aries. For {9, 5, 3.4, 2} the longitude is
    // 123.4, which is in part 37 of 3.3333 degrees; 37 mod 12 is 1, the second sign.
    EXPECT_EQ(DChartHelpers::divisionalSign(c.division, c.sign, c.degrees, at(c.sign, c.degrees)), c.expected);
  }
  EXPECT_EQ(DChartHelpers::getD30Chart(1, 5.0), 11);
  // A division without a rule must throw instead of falling back to the count from 0 Aries.
  EXPECT_THROW(DChartHelpers::divisionalSign(13, 1, 0, 0), std::invalid_argument);
}

TEST(DivisionalCharts, CopiesTakeTheirSignAndAHouseFromTheAscendantsSign) {
  // Ascendant at 4 Taurus: its tenth part is Aquarius.
  const PlanetsList list = {body("Ascendant", at(2, 4.0)), body("Sun", at(2, 4.0), 1), body("Moon", at(1, 4.0), 12),
                            body("Mars", at(2, 29.0), 1)};
  const DivisionResult d10 = divisionalChart(10, list);

  ASSERT_EQ(d10.dplanets->size(), 4u);
  const std::vector<std::string> names = {"Ascendant", "Sun", "Moon", "Mars"};
  for (std::size_t i = 0; i < 4; ++i) {
    const Planets& copy = *d10.dplanets->at(i);
    EXPECT_EQ(copy.name, names[i]);
    // Compares pointers, not contents: the copy has to be a separate object, because its sign and
    // house differ from those of the birth record.
    EXPECT_NE(d10.dplanets->at(i), list[i]);  // a new record
    EXPECT_EQ(copy.position, list[i]->position);
    EXPECT_EQ(copy.nakshatra, list[i]->nakshatra);
    EXPECT_EQ(copy.rawPosition, list[i]->rawPosition);
  }
  EXPECT_EQ(d10.dplanets->at(0)->zodiacNumber, 11);
  EXPECT_EQ(d10.dplanets->at(0)->zodiacSign, "Aquarius");
  EXPECT_EQ(d10.dplanets->at(0)->houseNumber, 1);
  EXPECT_EQ(d10.dplanets->at(1)->houseNumber, 1);
  EXPECT_EQ(d10.dplanets->at(2)->zodiacNumber, 2);  // 4 Aries: Taurus
  // Houses count from the divisional ascendant's sign, 11, with wraparound: (2 - 11 + 12) mod 12 +
  // 1 = 4. The birth house 12 passed to body plays no part.
  EXPECT_EQ(d10.dplanets->at(2)->houseNumber, 4);
  // 29 Taurus is in part 9, so 10 + 9 = 19 wraps to 7, and (7 - 11 + 12) mod 12 + 1 gives house 9.
  EXPECT_EQ(d10.dplanets->at(3)->zodiacNumber, 7);  // 29 Taurus: Libra
  EXPECT_EQ(d10.dplanets->at(3)->zodiacSign, "Libra");
  EXPECT_EQ(d10.dplanets->at(3)->houseNumber, 9);
  EXPECT_EQ(list[2]->zodiacNumber, 1);  // the birth chart's records stay as they were

  // Entry i is the sign of house i + 1, starting at the ascendant's 11 and passing from 12 to 1.
  EXPECT_EQ(*d10.houseNumber, (models::HouseSigns{11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  ASSERT_EQ(d10.housesWithPlanets->size(), 12u);
  ASSERT_EQ(d10.housesWithPlanets->at(0)->size(), 2u);
  // The house lists point to the same copies as dplanets, not to further copies; list index 0 is
  // house 1.
  EXPECT_EQ(d10.housesWithPlanets->at(0)->at(0), d10.dplanets->at(0));
  EXPECT_EQ(d10.housesWithPlanets->at(0)->at(1), d10.dplanets->at(1));
  EXPECT_EQ(d10.housesWithPlanets->at(3)->at(0), d10.dplanets->at(2));
  EXPECT_EQ(d10.housesWithPlanets->at(8)->at(0), d10.dplanets->at(3));
  EXPECT_TRUE(d10.housesWithPlanets->at(1)->empty());
}

TEST(DivisionalCharts, ACopyKeepsEveryFieldButItsSignAndHouse) {
  // Every field set, so that one a copy leaves out shows.
  const PlanetsPtr jupiter = Planets::create({.id = "id-7", .name = "Jupiter", .zodiacSign = "Gemini",
                                              .position = "17:41:16", .nakshatra = "Uttara Bhadrapada",
                                              .pada = "Pada 3", .houseNumber = 3, .isRetrograde = true,
                                              .houseSign = "Gemini", .zodiacNumber = 3, .rawPosition = at(3, 17.688),
                                              .adjustedPosition = 41.5, .adjustedHouseNumber = 4,
                                              .adjustedZodiacNumber = 5, .nakshtraLord = "Saturn",
                                              .percentageTravelledInNakshatra = "32.660775925902364",
                                              .nakshtraSubLord = "Mars", .risingTime = "07:05 AM",
                                              .setingTime = "05:26 PM", .kpHouseNumber = 2});
  const PlanetsList list = {body("Ascendant", at(1, 2.0)), jupiter};
  for (const int k : divisions) {
    SCOPED_TRACE(k);
    const PlanetsPtr copy = divisionalChart(k, list).dplanets->at(1);
    // The expected record is the birth record with the three recomputed fields taken from the copy
    // itself. This comparison therefore covers the fields that must stay unchanged, while the
    // values of those three are checked in the test above.
    nlohmann::ordered_json expected = list[1]->toJson();
    expected["zodiacSign"] = *copy->zodiacSign;
    expected["houseNumber"] = *copy->houseNumber;
    expected["zodiacNumber"] = *copy->zodiacNumber;
    EXPECT_EQ(copy->toJson(), expected);
  }
}

TEST(DivisionalCharts, HouseListsLeaveOutRecordsWithoutAValidHouse) {
  PlanetsFields none;
  none.name = "None";
  PlanetsFields thirteen;
  thirteen.name = "Thirteen";
  thirteen.houseNumber = 13;
  const PlanetsList list = {body("A", 10, 3), Planets::create(none), Planets::create(thirteen), body("B", 20, 3),
                            body("C", 30, 12)};
  // The member pointer chooses which house field groups the records. A missing number and 13 both
  // lead to no list, and records sharing a house keep their input order.
  const auto houses = houseListsOf(list, &PlanetsFields::houseNumber);
  ASSERT_EQ(houses->size(), 12u);
  ASSERT_EQ(houses->at(2)->size(), 2u);
  EXPECT_EQ(houses->at(2)->at(0), list[0]);
  EXPECT_EQ(houses->at(2)->at(1), list[3]);
  EXPECT_EQ(houses->at(11)->at(0), list[4]);
  std::size_t placed = 0;
  for (const auto& h : *houses) placed += h->size();
  EXPECT_EQ(placed, 3u);
  // With 1 as the third argument, house 3 holds one record instead of two.
  EXPECT_EQ(houseListsOf(list, &PlanetsFields::houseNumber, 1)->at(2)->size(), 1u);
}

TEST(DivisionalCharts, RecordsAndHouseListsLiveWhileAnyOfThemIsHeldAndNoLonger) {
  const PlanetsList list = {body("Ascendant", 10), body("Sun", 100), body("Moon", 200)};
  DivisionResult d = divisionalChart(9, list);
  PlanetsPtr kept = d.dplanets->at(1);
  std::weak_ptr<const Planets> other = d.dplanets->at(2);
  models::PlanetsListPtr house = d.housesWithPlanets->at(0);
  std::weak_ptr<const models::PlanetsList> otherHouse = d.housesWithPlanets->at(5);
  // From here only kept, a record, and house, a list, own anything; the two weak pointers merely
  // observe.
  d = {};
  EXPECT_EQ(*kept->name, "Sun");
  EXPECT_EQ(*kept->nakshatra, "Test nakshatra of Sun");
  EXPECT_FALSE(other.expired());
  // This is a different list from the one held, so holding one house list has to keep its siblings
  // alive too.
  EXPECT_FALSE(otherHouse.expired());
  ASSERT_EQ(house->size(), 1u);
  EXPECT_EQ(*house->at(0)->name, "Ascendant");
  house.reset();
  // The record still held in kept does not keep the house lists alive, so ownership runs from
  // lists to records and not back. Resetting house before kept is what lets the two be told apart.
  EXPECT_TRUE(otherHouse.expired());
  kept.reset();
  EXPECT_TRUE(other.expired());
}

TEST(DivisionalCharts, HoraFollowsTheAscendantsHora) {
  // Ascendant exactly at 15 of an odd sign: the Sun's hora, so Leo rises.
  const PlanetsList odd = {body("Ascendant", at(1, 15.0)), body("Sun", at(3, 15.5)), body("Moon", at(2, 15.0)),
                           body("Mars", at(2, 15.01)), body("Uranus", at(1, 1.0)), body("Neptune", at(2, 1.0)),
                           body("Pluto", at(1, 20.0)), body("Rahu", at(5, 0.0)), body("Ketu", at(11, 29.0))};
  const HoraChart h = horaChart(odd);
  EXPECT_EQ(*h.houseNumbers, (models::HouseSigns{5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4}));
  auto names = [](const PlanetsList& l) {
    std::vector<std::string> n;
    for (const auto& p : l) n.push_back(*p->name);
    return n;
  };
  // The half up to and including 15 degrees is the Sun's in odd signs and the Moon's in even ones.
  // Mars at 15.01 Taurus is just past it and joins the Sun's hora, while the Moon at exactly 15.0
  // Taurus stays in the Moon's. Uranus, Neptune and Pluto are left out.
  EXPECT_EQ(names(*h.houses->at(0)), (std::vector<std::string>{"Ascendant", "Mars", "Rahu"}));
  EXPECT_EQ(names(*h.houses->at(1)), (std::vector<std::string>{"Sun", "Moon", "Ketu"}));
  // A hora is either Leo or Cancer, so only the first two houses can be filled when Leo rises.
  for (std::size_t i = 2; i < 12; ++i) EXPECT_TRUE(h.houses->at(i)->empty());
  EXPECT_EQ(names(*h.planets), (std::vector<std::string>{"Ascendant", "Mars", "Rahu", "Sun", "Moon", "Ketu"}));
  EXPECT_EQ(h.planets->at(0), odd[0]);  // the ascendant chart's own records
  EXPECT_EQ(h.planets->at(0)->houseNumber, 1);

  // Exactly 15 of an even sign: the Moon's hora, so Cancer rises.
  const PlanetsList even = {body("Ascendant", at(2, 15.0)), body("Sun", at(1, 0.0))};
  const HoraChart m = horaChart(even);
  EXPECT_EQ(m.houseNumbers->front(), 4);
  EXPECT_EQ(names(*m.houses->at(0)), (std::vector<std::string>{"Ascendant"}));
  EXPECT_EQ(names(*m.houses->at(1)), (std::vector<std::string>{"Sun"}));
  // The flat list puts the Sun's hora before the Moon's whichever rises, so here the Sun, in house
  // 2, precedes the Ascendant in house 1.
  EXPECT_EQ(names(*m.planets), (std::vector<std::string>{"Sun", "Ascendant"}));
}

}  // namespace
}  // namespace tarvano::chart
