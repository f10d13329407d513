/*
 * Checks the data behind the chart sections: natal table, ascendant prediction, divisional charts,
 * shodashvarga table and the checks for whether there is anything to show. The shared computed
 * chart serves for counts and order, withPlanets for hand-made cells, and emptyChart for absent
 * data. Tests that need a different chart copy the fields and create a new model, which leaves the
 * shared one as it was for the others. translatorOf returns unmapped keys as they are, so an
 * expected text differs from its key only where the test maps it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_fixture.h"
#include "features/kundali_details/charts/chart_section_rows.h"
#include "time/clock.h"

namespace tarvano::kundali_details {
namespace {

using models::Planets;
using models::PlanetsFields;
using Row = std::vector<std::string>;

// The fixed clock keeps the empty chart independent of the moment the tests run.
models::KundaliModelPtr emptyChart() {
  static const FixedClock clock{DateTime::utc(2026, 3, 2, 9, 0, 0)};
  return models::KundaliModel::empty(clock);
}

// Three entries cover a filled ascendant, a Saturn without house, position or nakshatra, and an
// entry with neither name nor sign.
TEST(NatalTableRows, CellsOfEachEntry) {
  PlanetsFields asc;
  asc.name = "Ascendant";
  asc.zodiacSign = "Pisces";
  asc.position = "3:7:45";
  asc.houseNumber = 1;
  asc.nakshatra = "Revati";
  PlanetsFields saturn;
  saturn.name = "Saturn";
  saturn.zodiacSign = "Capricorn";
  saturn.isRetrograde = true;
  PlanetsFields nameless;
  nameless.isRetrograde = false;
  const auto chart = test::withPlanets({Planets::create(asc), Planets::create(saturn), Planets::create(nameless)});
  // Mapping "---" as well shows which dashes are translated: the missing nakshatra becomes "-x-",
  // while a missing house, position, sign name or planet name keeps the plain dashes.
  const auto translate = test::translatorOf({{"Pisces", "Meen"}, {"Revati", "Revati*"}, {"---", "-x-"}});

  const std::vector<NatalTableRow> rows = natalTableRows(*chart, translate);
  ASSERT_EQ(rows.size(), 3u);
  // The picture path is built from the stored sign, not the translated one, so "Pisces" stays in
  // the path while the cell reads "Meen".
  EXPECT_EQ(rows[0].signImage, "assets/images/Pisces.png");
  EXPECT_EQ(rows[0].signName, "Meen");
  EXPECT_EQ(rows[0].sign, "Meen");
  // Icon paths use the planet's name in lower case.
  EXPECT_EQ(rows[0].planetIcon, "assets/svgs/ascendant.svg");
  EXPECT_EQ(rows[0].planetName, "Ascendant");
  EXPECT_EQ(rows[0].position, "03:07:45");  // stored "3:7:45", shown two digits a part
  EXPECT_EQ(rows[0].house, "1");
  EXPECT_EQ(rows[0].nakshatra, "Revati*");
  // The ascendant's retrograde flag was never set, and an unset flag reads as "-".
  EXPECT_EQ(rows[0].retrogradeText, "-");
  // No house, no nakshatra, retrograde.
  EXPECT_EQ(rows[1].house, "---");
  EXPECT_EQ(rows[1].position, "---");
  EXPECT_EQ(rows[1].nakshatra, "-x-");
  EXPECT_TRUE(rows[1].retrograde);
  EXPECT_EQ(rows[1].retrogradeText, "R");
  EXPECT_EQ(rows[1].planetIcon, "assets/svgs/saturn.svg");
  // Nothing known: no picture, dashes.
  EXPECT_EQ(rows[2].signImage, "");
  EXPECT_EQ(rows[2].signName, "---");
  EXPECT_EQ(rows[2].planetName, "---");
  EXPECT_EQ(rows[2].planetIcon, "");

  EXPECT_EQ(natalTableTitleKeys(), (Row{"zodiacSign", "zodiacName", "planet", "planetName", "position", "sign",
                                        "house", "nakshatra", "retrograde"}));
}

// The entries keep the order of the chart's body list, from the ascendant to Ketu, and an empty
// chart gives no rows at all.
TEST(NatalTableRows, ComputedChartListsThirteenBodiesAscendantFirst) {
  const std::vector<NatalTableRow> rows = natalTableRows(*test::computedChart(), test::translatorOf({}));
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows.front().planetName, "Ascendant");
  EXPECT_EQ(rows.front().house, "1");
  EXPECT_EQ(rows.back().planetName, "Ketu");
  EXPECT_EQ(rows[1].sign, "Sagittarius");
  EXPECT_TRUE(natalTableRows(*emptyChart(), test::translatorOf({})).empty());
}

// The zodiac number selects the sign, and its lower-case name starts each text key: 1 leads to
// "aries_general", "aries_body" and so on.
TEST(GeneralPrediction, TextsOfTheAscendantSign) {
  const auto translate = test::translatorOf({{"aries_general", "Bold."},
                                             {"aries_body", "Strong."},
                                             {"aries_nature", "Quick."},
                                             {"aries_weakness", "Impatient."},
                                             {"aries_famous_personalities", "A One, B Two"},
                                             {"pisces_general", "Dreamy."}});
  // For Pisces the translator only echoes the key of the famous people, yet the expected list is
  // empty, so an echoed key counts as a missing text and does not become a chip. The space in " B
  // Two" remains because pieces are not trimmed.
  struct Case {
    std::int64_t number;
    std::string sign;
    std::string general;
    std::vector<std::string> famous;
  } cases[] = {
      {1, "Aries", "Bold.", {"A One", " B Two"}},
      // A sign without its texts: empty texts and no chips.
      {12, "Pisces", "Dreamy.", {}},
  };
  for (const Case& c : cases) {
    PlanetsFields asc;
    asc.name = "Ascendant";
    asc.zodiacSign = c.sign;
    asc.zodiacNumber = c.number;
    const auto p = generalPredictionOf(*test::withPlanets({Planets::create(asc)}), translate);
    ASSERT_TRUE(p) << c.sign;
    EXPECT_EQ(p->ascendantSign, c.sign);
    EXPECT_EQ(p->general, c.general);
    EXPECT_EQ(p->famousPeople, c.famous);
  }
  // Neither name nor sign text is set here, so the "Aries" in the result can only come from the
  // number 1.
  PlanetsFields aries;
  aries.zodiacNumber = 1;
  const auto p = generalPredictionOf(*test::withPlanets({Planets::create(aries)}), translate);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->body, "Strong.");
  EXPECT_EQ(p->nature, "Quick.");
  EXPECT_EQ(p->weakness, "Impatient.");
  EXPECT_EQ(p->ascendantSign, "Aries");
}

TEST(GeneralPrediction, NoneWithoutAnAscendantSign) {
  EXPECT_FALSE(generalPredictionOf(*emptyChart(), test::translatorOf({})));
  // Covers an absent number and the values just outside the valid range of 1 to 12.
  for (const std::optional<std::int64_t> number : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{0},
                                                   std::optional<std::int64_t>{13}}) {
    PlanetsFields asc;
    asc.zodiacNumber = number;
    EXPECT_FALSE(generalPredictionOf(*test::withPlanets({Planets::create(asc)}), test::translatorOf({})));
  }
}

// Splits at every comma without trimming and keeps empty pieces between commas, so "A,,B " gives
// "A", "" and "B ". A wholly empty text gives no pieces, not a single empty one.
TEST(GeneralPrediction, SplitKeepsPiecesUnchanged) {
  EXPECT_EQ(splitFamousPeople("A, B"), (Row{"A", " B"}));
  EXPECT_EQ(splitFamousPeople("A,,B "), (Row{"A", "", "B "}));
  EXPECT_EQ(splitFamousPeople("Solo"), (Row{"Solo"}));
  EXPECT_TRUE(splitFamousPeople("").empty());
}

TEST(DivisionalCharts, EighteenChartsInOrder) {
  const auto chart = test::computedChart();
  const std::vector<DivisionalChartEntry> entries = divisionalCharts(*chart);
  // Has to be an assertion that stops the test, since the loop and the fixed indexes up to 17 rely
  // on this size.
  ASSERT_EQ(entries.size(), 18u);
  // This list and the suffixes below are matched by index, so a chart added or moved in one needs
  // the same change in the other.
  const Row keys = {"zodiac",      "hora",        "drekkana",    "chaturthamsa", "panchamsa",      "shashtamsa",
                    "saptamsa",    "ashtamsa",    "navamsa",     "dashamsa",     "ekadashamsa",    "dwadashamsa",
                    "shodashamsa", "vimsamsa",    "chaturvimsamsa", "trimshamsa", "khavedamsa",    "shashtiamsha"};
  const Row suffixes = {" (D1)",  " (D2)",  " (D3)",  " (D4)",  " (D5)",  " (D6)",  " (D7)",  " (D8)",  " (D9)",
                        " (D10)", " (D11)", " (D12)", " (D16)", " (D20)", " (D24)", " (D30)", " (D40)", " (D60)"};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].titleKey, keys[i]);
    EXPECT_EQ(entries[i].suffix, suffixes[i]);
    EXPECT_EQ(entries[i].data.size(), 12u) << keys[i];
    EXPECT_EQ(entries[i].planets.size(), 12u) << keys[i];
  }
  // Compares entries with the chart's own lists at the start, the middle and the end, so a title
  // paired with the wrong chart's data is noticed there.
  EXPECT_EQ(entries[0].data, *chart->ascendantHouseNumbers);
  EXPECT_EQ(entries[8].data, *chart->navamsaHouseNumbers);
  EXPECT_EQ(entries[8].planets, *chart->navamsaHouses);
  EXPECT_EQ(entries[17].data, *chart->d60HouseNumbers);

  // Lists missing from the chart turn into empty ones, so a caller can read an entry without
  // checking for null.
  for (const DivisionalChartEntry& e : divisionalCharts(*emptyChart())) {
    EXPECT_TRUE(e.data.empty());
    EXPECT_TRUE(e.planets.empty());
  }
}

// Each row is a chart label followed by 13 bodies, hence 14 cells. There are 17 rows against 18
// divisional charts because D2 is not part of this table.
TEST(Shodashvarga, SeventeenRowsOfThirteenSigns) {
  const auto chart = test::computedChart();
  const auto translate = test::translatorOf({{"chart", "Chart"}, {"Sun", "Surya"}, {"Aries", "Mesh"}});
  const ShodashvargaTable desktop = shodashvargaTable(*chart, true, translate);
  ASSERT_EQ(desktop.header.size(), 14u);
  EXPECT_EQ(desktop.header[0], "Chart");
  EXPECT_EQ(desktop.header[1], "Ascendant");
  EXPECT_EQ(desktop.header[2], "Surya");
  EXPECT_EQ(desktop.header[13], "Ketu");
  // The phone's header keeps the English names.
  EXPECT_EQ(shodashvargaTable(*chart, false, translate).header[2], "Sun");

  ASSERT_EQ(desktop.rows.size(), 17u);
  Row labels;
  for (const Row& row : desktop.rows) {
    EXPECT_EQ(row.size(), 14u) << row[0];
    labels.push_back(row[0]);
  }
  EXPECT_EQ(labels, (Row{"D1", "D3", "D4", "D5", "D6", "D7", "D8", "D9", "D10", "D11", "D12", "D16", "D20", "D24",
                         "D30", "D40", "D60"}));
  // Body i stands in column i + 1, after the label. D9 is row 7, not 8, since the table goes from
  // D1 straight to D3.
  for (std::size_t i = 0; i < 13; ++i) {
    const std::string d1 = *(*chart->ascendantPlanets)[i]->zodiacSign;
    const std::string d9 = *(*chart->d9Planets)[i]->zodiacSign;
    EXPECT_EQ(desktop.rows[0][i + 1], d1 == "Aries" ? "Mesh" : d1);
    EXPECT_EQ(desktop.rows[7][i + 1], d9 == "Aries" ? "Mesh" : d9);
  }
}

TEST(Shodashvarga, MissingSignsAndEntriesShowDashes) {
  models::KundaliModelFields f = *test::computedChart();
  models::PlanetsList d3 = *f.d3Planets;
  // Works on a copy of the entry and of the list, because the originals belong to the chart shared
  // by the whole process.
  PlanetsFields signless = *d3[2];
  signless.zodiacSign.reset();
  d3[2] = Planets::create(signless);
  f.d3Planets = std::make_shared<const models::PlanetsList>(d3);
  // A list cut short still fills the row.
  f.d4Planets = std::make_shared<const models::PlanetsList>(models::PlanetsList(f.d4Planets->begin(),
                                                                                 f.d4Planets->begin() + 3));
  const auto chart = models::KundaliModel::create(f);
  const ShodashvargaTable table = shodashvargaTable(*chart, true, test::translatorOf({{"---", "n/a"}}));
  const Row& d3Row = table.rows[1];
  // Entry 2 of the list lands in column 3. Its neighbours are checked too, to show that a missing
  // sign does not shift the cells after it.
  EXPECT_EQ(d3Row[3], "n/a");
  EXPECT_EQ(d3Row[2], *(*f.d3Planets)[1]->zodiacSign);
  EXPECT_EQ(d3Row[4], *(*f.d3Planets)[3]->zodiacSign);
  const Row& d4Row = table.rows[2];
  ASSERT_EQ(d4Row.size(), 14u);
  EXPECT_EQ(d4Row[3], *(*f.d4Planets)[2]->zodiacSign);
  // Only three D4 entries remain, so columns 1 to 3 are filled and columns 4 to 13 get the
  // translated dashes.
  EXPECT_EQ(d4Row[4], "n/a");
  EXPECT_EQ(d4Row[13], "n/a");

  const ShodashvargaTable empty = shodashvargaTable(*emptyChart(), true, test::translatorOf({}));
  ASSERT_EQ(empty.rows.size(), 17u);
  // The label is taken from the row itself, so this compares just the 13 dashes; the labels are
  // checked in the test above.
  for (const Row& row : empty.rows) EXPECT_EQ(row, (Row{row[0], "---", "---", "---", "---", "---", "---", "---",
                                                        "---", "---", "---", "---", "---", "---"}));
}

// An empty body list counts as no entries. Houses need both the numbers and the house lists, and a
// null list is answered with false.
TEST(ChartAvailability, PlanetEntriesAndHouses) {
  EXPECT_TRUE(hasPlanetEntries(*test::computedChart()));
  EXPECT_FALSE(hasPlanetEntries(*emptyChart()));
  EXPECT_FALSE(hasPlanetEntries(*test::withPlanets({})));
  const auto chart = test::computedChart();
  EXPECT_TRUE(hasHouses(chart->ascendantHouseNumbers, chart->ascedantHouses));
  EXPECT_FALSE(hasHouses(emptyChart()->ascendantHouseNumbers, emptyChart()->ascedantHouses));
  EXPECT_FALSE(hasHouses(nullptr, chart->ascedantHouses));
}

}  // namespace
}  // namespace tarvano::kundali_details
