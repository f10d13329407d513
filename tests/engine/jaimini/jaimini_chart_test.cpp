/*
 * Checks the chart that is derived from a birth chart's planet rows: the ranking of the planets as
 * karakas, their avasthas, and the navamsa signs from which the karakamsa houses are counted.
 * Small tables of rows are turned into a model, the chart is built from that model, and single
 * bodies are then looked up by name. Longitudes run through the whole zodiac, so the sign is the
 * 30-degree stretch and the degree is what remains within it. Several cases sit on the edge of a
 * band or leave values out, because that is where the rules differ.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/jaimini/jaimini_chart.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"

using namespace tarvano;
using namespace tarvano::jaimini;
using models::PlanetsFields;

namespace {

// Each value is optional so that a test can leave out a sign or a longitude.
struct Row {
  std::optional<std::string> name;
  std::optional<std::int64_t> sign;
  std::optional<double> longitude;
};

models::KundaliModelPtr chartWith(const std::vector<Row>& rows) {
  FixedClock clock;
  // Starts from the fields of an empty model and replaces just the planet list, so the tests need
  // not fill in the rest of a birth chart.
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  auto list = std::make_shared<models::PlanetsList>();
  for (const Row& r : rows) {
    PlanetsFields p;
    p.name = r.name;
    p.zodiacNumber = r.sign;
    p.rawPosition = r.longitude;
    list->push_back(models::Planets::create(p));
  }
  fields.ascendantPlanets = list;
  return models::KundaliModel::create(std::move(fields));
}

// Degrees chosen so that every karaka rank, avastha band and dignity rule
// shows up once.
const std::vector<Row> kRows = {
    {"Ascendant", 2, 30.0},  {"Sun", 1, 15.5},     {"Moon", 3, 63.0},     {"Mercury", 1, 20.0},
    {"Venus", 5, 140.0},     {"Mars", 4, 100.0},   {"Jupiter", 9, 245.0}, {"Saturn", 9, 269.0},
    {"Uranus", 1, 0.5},      {"Rahu", 2, 32.0},    {"Ketu", 8, 212.0},
};

// Throws for a name the chart lacks, so a missing body fails the test by name.
const JaiminiPlanet& planet(const JaiminiChart& chart, const std::string& name) {
  for (const JaiminiPlanet& p : chart.planets())
    if (p.name == name) return p;
  throw std::out_of_range(name);
}

}  // namespace

TEST(JaiminiChart, RanksTheSevenGrahasByDegreeWithinTheirSigns) {
  // The model is a temporary that ends with this statement, so the chart must hold its own results
  // and not refer back to it.
  const auto chart = JaiminiChart::forKundali(*chartWith(kRows));
  ASSERT_TRUE(chart.has_value());
  // Saturn 29, Mercury 20 and Venus 20 (chart order breaks the tie), Sun
  // 15.5, Mars 10, Jupiter 5, Moon 3; the nodes' 28 counts for nothing.
  const std::map<CharaKaraka, std::string> karakas = {
      {CharaKaraka::atma, "Saturn"}, {CharaKaraka::amatya, "Mercury"}, {CharaKaraka::bhratru, "Venus"},
      {CharaKaraka::matru, "Sun"},   {CharaKaraka::putra, "Mars"},      {CharaKaraka::gnati, "Jupiter"},
      {CharaKaraka::dara, "Moon"}};
  EXPECT_EQ(chart->karakas(), karakas);
  EXPECT_EQ(chart->atmakaraka(), "Saturn");
  // Rahu at 32 is 2 degrees into Taurus but is measured from the sign's far end: 30 - 2 = 28. That
  // would rank second, yet it gets no karaka because the nodes are left out.
  EXPECT_DOUBLE_EQ(planet(*chart, "Rahu").karakaDegree, 28.0);
  EXPECT_FALSE(planet(*chart, "Rahu").karaka.has_value());
  EXPECT_FALSE(planet(*chart, "Uranus").karaka.has_value());
  EXPECT_EQ(planet(*chart, "Venus").karaka, CharaKaraka::bhratru);

  // Every body row but the ascendant, in chart order.
  std::vector<std::string> names;
  for (const JaiminiPlanet& p : chart->planets()) names.push_back(p.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
                                             "Uranus", "Rahu", "Ketu"}));
  EXPECT_EQ(planet(*chart, "Mars").sign, 4);
  EXPECT_DOUBLE_EQ(planet(*chart, "Mars").degree, 10.0);

  // Saturn at 29 degrees of Sagittarius sits in the ninth navamsa, counted
  // from Aries: Sagittarius. The ascendant at 0 Taurus: Capricorn.
  EXPECT_EQ(chart->karakamsaSign(), 9);
  EXPECT_EQ(chart->navamsaLagnaSign(), 10);
  // The houses start at the karakamsa sign and wrap from 12 to 1.
  EXPECT_EQ(chart->karakamsaHouseNumbers(), (std::vector<int>{9, 10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8}));

  // The degree is printed with two decimals, followed by the karaka's code, or by a dash for a
  // body that has none.
  EXPECT_EQ(planet(*chart, "Sun").toString(), "Sun 15.50\u00b0 MK");
  EXPECT_EQ(planet(*chart, "Rahu").toString(), "Rahu 2.00\u00b0 \u2014");
}

TEST(JaiminiChart, AvasthasOfEveryBody) {
  const auto chart = JaiminiChart::forKundali(*chartWith(kRows));
  ASSERT_TRUE(chart.has_value());
  struct Case {
    std::string name;
    JagradadiAvastha jagradadi;
    BaladiAvastha baladi;
    DeeptadiAvastha deeptadi;
  };
  // In odd signs the jagradadi bands are 10 degrees wide (jagrat, swapna, sushupta) and the baladi
  // bands 6 (bala, kumara, yuva, vriddha, mrita). The Sun at 15.5 of Aries thus falls in the
  // second band of three and the third of five. A degree on an edge belongs to the band it opens,
  // so Mercury at exactly 20 is already sushupta.
  const Case cases[] = {
      {"Sun", JagradadiAvastha::swapna, BaladiAvastha::yuva, DeeptadiAvastha::deepta},         // exalted
      {"Moon", JagradadiAvastha::jagrat, BaladiAvastha::bala, DeeptadiAvastha::mudita},        // Mercury's sign
      {"Mercury", JagradadiAvastha::sushupta, BaladiAvastha::vriddha, DeeptadiAvastha::vikala},  // 4.5 from the Sun
      {"Venus", JagradadiAvastha::sushupta, BaladiAvastha::vriddha, DeeptadiAvastha::deena},   // the Sun's sign
      {"Mars", JagradadiAvastha::swapna, BaladiAvastha::vriddha, DeeptadiAvastha::khala},      // 10 of Cancer
      {"Jupiter", JagradadiAvastha::jagrat, BaladiAvastha::bala, DeeptadiAvastha::swastha},
      {"Saturn", JagradadiAvastha::sushupta, BaladiAvastha::mrita, DeeptadiAvastha::shanta},
      {"Rahu", JagradadiAvastha::sushupta, BaladiAvastha::mrita, DeeptadiAvastha::deepta},     // 2 of Taurus
  };
  for (const Case& c : cases) {
    const JaiminiPlanet& p = planet(*chart, c.name);
    EXPECT_EQ(p.jagradadi, c.jagradadi) << c.name;
    EXPECT_EQ(p.baladi, c.baladi) << c.name;
    EXPECT_EQ(p.deeptadi, c.deeptadi) << c.name;
  }
}

TEST(JaiminiChart, AvasthaBandsRunBackwardsInEvenSigns) {
  struct Case {
    double longitude;
    JagradadiAvastha jagradadi;
    BaladiAvastha baladi;
  };
  // In even signs the order of the bands is reversed, not the degree. At 10 of Taurus the second
  // band is still swapna, whereas mirroring the degree to 30 - 10 = 20 would give the wrong band.
  // A negative longitude wraps around: -0.01 is 359.99, the end of Pisces.
  const Case cases[] = {
      {10.0, JagradadiAvastha::swapna, BaladiAvastha::kumara},    // 10 of Aries
      {40.0, JagradadiAvastha::swapna, BaladiAvastha::vriddha},   // 10 of Taurus
      {30.0, JagradadiAvastha::sushupta, BaladiAvastha::mrita},   // 0 of Taurus
      {29.99, JagradadiAvastha::sushupta, BaladiAvastha::mrita},  // end of Aries
      {59.99, JagradadiAvastha::jagrat, BaladiAvastha::bala},     // end of Taurus
      {-0.01, JagradadiAvastha::jagrat, BaladiAvastha::bala},     // end of Pisces
  };
  for (const Case& c : cases) {
    // The row has no sign, so the bands must come from the longitude alone.
    const auto chart = JaiminiChart::forKundali(*chartWith({{"Uranus", std::nullopt, c.longitude}}));
    ASSERT_TRUE(chart.has_value());
    EXPECT_EQ(chart->planets()[0].jagradadi, c.jagradadi) << c.longitude;
    EXPECT_EQ(chart->planets()[0].baladi, c.baladi) << c.longitude;
  }
}

TEST(JaiminiChart, DeeptadiReadsTheRecordedSign) {
  const PlanetsFields sun{.name = "Sun", .zodiacNumber = 5, .rawPosition = 130.0};
  struct Case {
    PlanetsFields planet;
    DeeptadiAvastha expected;
  };
  // The recorded signs deliberately disagree with the longitudes: 132 lies in Leo, yet Saturn is
  // judged by sign 7 or 1. Exaltation and debilitation win over closeness to the Sun, which in
  // turn wins over a planet's own sign: Venus in sign 2 is vikala at 4 degrees from the Sun and
  // swastha at 6. The last row is a separate copy of the Sun, so comparing addresses would not be
  // enough to exempt it.
  const Case cases[] = {
      {{.name = "Saturn", .zodiacNumber = 7, .rawPosition = 132.0}, DeeptadiAvastha::deepta},  // dignity first
      {{.name = "Saturn", .zodiacNumber = 1, .rawPosition = 132.0}, DeeptadiAvastha::khala},
      {{.name = "Venus", .zodiacNumber = 2, .rawPosition = 134.0}, DeeptadiAvastha::vikala},
      {{.name = "Venus", .zodiacNumber = 2, .rawPosition = 136.0}, DeeptadiAvastha::swastha},
      {{.name = "Venus", .rawPosition = 200.0}, DeeptadiAvastha::shanta},  // no sign
      {{.name = "Mars", .zodiacNumber = 3, .rawPosition = 70.0}, DeeptadiAvastha::deena},
      {{.name = "Mars", .zodiacNumber = 7, .rawPosition = 190.0}, DeeptadiAvastha::shanta},
      {{.name = "Uranus", .zodiacNumber = 1, .rawPosition = 10.0}, DeeptadiAvastha::shanta},
      {{.name = "Sun", .zodiacNumber = 5, .rawPosition = 130.0}, DeeptadiAvastha::swastha},  // never combust
  };
  for (const Case& c : cases) EXPECT_EQ(deeptadiOf(c.planet, &sun), c.expected) << *c.planet.name;
  // Without a Sun row nothing is combust.
  EXPECT_EQ(deeptadiOf(cases[2].planet, nullptr), DeeptadiAvastha::swastha);
}

TEST(JaiminiChart, NavamsaSigns) {
  struct Case {
    int sign;
    double degree;
    int navamsa;
  };
  // A sign has nine parts of 30 / 9 = 3.33 degrees, and the part number is added to the starting
  // sign. For 15 degrees of sign 10, a movable one, the part is 4 counted from zero, and 10 + 4 =
  // 14 wraps to 2. In the last row 30.0 would be part 9, but it is held at part 8: sign 11 starts
  // from 7, and 7 + 8 = 15 wraps to 3.
  const Case cases[] = {
      {2, 0.0, 10},  // fixed: from the ninth
      {3, 0.0, 7},   // dual: from the fifth
      {1, 29.9, 9},  // movable: from itself
      {1, 0.0, 1},   {1, 3.4, 2},  {12, 29.99, 12}, {10, 15.0, 2}, {11, 30.0, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(JaiminiChart::navamsaSign(c.sign, c.degree), c.navamsa) << c.sign;
  // Signs are numbered from 1, so 0 is refused instead of being wrapped to 12.
  EXPECT_THROW(JaiminiChart::navamsaSign(0, 1.0), std::invalid_argument);
}

TEST(JaiminiChart, KarakamsaHousesCountFromTheKarakamsa) {
  // Kept in a variable because the model is passed again below, when the houses are filled with
  // its rows.
  const auto model = chartWith(kRows);
  const auto chart = JaiminiChart::forKundali(*model);
  ASSERT_TRUE(chart.has_value());
  const std::vector<models::PlanetsList> houses = chart->karakamsaHouses(*model);
  ASSERT_EQ(houses.size(), 12u);
  // The index is the distance from the karakamsa sign, here 9. Aries lands at (1 - 9 + 12) = 4 and
  // Scorpio at (8 - 9 + 12) = 11.
  auto namesIn = [&](std::size_t house) {
    std::vector<std::string> names;
    for (const auto& row : houses[house]) names.push_back(*row->name);
    return names;
  };
  EXPECT_EQ(namesIn(0), (std::vector<std::string>{"Jupiter", "Saturn"}));  // Sagittarius itself
  EXPECT_EQ(namesIn(4), (std::vector<std::string>{"Sun", "Mercury", "Uranus"}));  // Aries
  EXPECT_EQ(namesIn(5), (std::vector<std::string>{"Rahu"}));  // Taurus, without the ascendant
  EXPECT_EQ(namesIn(11), (std::vector<std::string>{"Ketu"}));
}

TEST(JaiminiChart, PartialCharts) {
  // Fewer than seven grahas fill only the first karakas.
  const auto few = JaiminiChart::forKundali(*chartWith({{"Moon", 1, 10.0}, {"Sun", 1, 20.0}}));
  ASSERT_TRUE(few.has_value());
  EXPECT_EQ(few->karakas(), (std::map<CharaKaraka, std::string>{{CharaKaraka::atma, "Sun"},
                                                               {CharaKaraka::amatya, "Moon"}}));
  EXPECT_FALSE(few->navamsaLagnaSign().has_value());  // no ascendant row
  // 20 degrees opens the seventh part, and Aries counts from itself, which gives sign 7.
  EXPECT_EQ(few->karakamsaSign(), 7);  // 20 of Aries

  // Only the nodes: no atmakaraka, so no karakamsa chart either.
  const auto model = chartWith({{"Ascendant", 1, 1.0}, {"Rahu", 1, 2.0}, {"Ketu", 7, 182.0}});
  const auto nodes = JaiminiChart::forKundali(*model);
  // The nodes are enough for a chart to exist, even though they take no karaka and the results
  // that depend on one stay empty.
  ASSERT_TRUE(nodes.has_value());
  EXPECT_TRUE(nodes->karakas().empty());
  EXPECT_FALSE(nodes->atmakaraka().has_value());
  EXPECT_TRUE(nodes->karakamsaHouseNumbers().empty());
  EXPECT_TRUE(nodes->karakamsaHouses(*model).empty());
  EXPECT_EQ(nodes->navamsaLagnaSign(), 1);

  EXPECT_FALSE(JaiminiChart::forKundali(*chartWith({})).has_value());
  // A body without a longitude does not count, and neither does the ascendant, so nothing is left
  // to build a chart from.
  EXPECT_FALSE(JaiminiChart::forKundali(*chartWith({{"Ascendant", 1, 1.0}, {"Sun", 1, std::nullopt}})).has_value());
}

TEST(JaiminiChart, TextualForms) {
  // The text form includes the enum's type name, while the short code for display comes from the
  // info record.
  EXPECT_EQ(toString(CharaKaraka::gnati), "CharaKaraka.gnati");
  EXPECT_EQ(toString(BaladiAvastha::mrita), "BaladiAvastha.mrita");
  EXPECT_EQ(toString(DeeptadiAvastha::vikala), "DeeptadiAvastha.vikala");
  EXPECT_EQ(karakaInfo(CharaKaraka::amatya).code, "AmK");
  EXPECT_EQ(avasthaInfo(DeeptadiAvastha::mudita).meaning, "In a friend's sign");
}
