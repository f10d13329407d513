/*
 * Checks the display rows built for the analysis sections: Jaimini, cusp aspects, Lal Kitab,
 * Varshaphal, Sade Sati, the two doshas and numerology. Most tests build a small chart with
 * chartOf, or a report by hand, run the domain calculation on it and pass the result to a row
 * builder with a translate function. The marking translator wraps each looked-up key in angle
 * brackets, so an expected value without brackets is text that was not translated. Nothing is
 * shared between tests except these helpers and the constant translators.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "features/drishti/cusp_drishti.h"
#include "features/jaimini/jaimini_chart.h"
#include "features/kundali_details/analyses/analysis_texts.h"
#include "features/kundali_details/analyses/drishti_rows.h"
#include "features/kundali_details/analyses/dosha_rows.h"
#include "features/kundali_details/analyses/jaimini_rows.h"
#include "features/kundali_details/analyses/lal_kitab_rows.h"
#include "features/kundali_details/analyses/numerology_rows.h"
#include "features/kundali_details/analyses/sade_sati_rows.h"
#include "features/kundali_details/analyses/varshaphal_rows.h"
#include "features/lal_kitab/lal_kitab_chart.h"
#include "features/pdf/pages/chart_analysis_page_texts.h"
#include "features/sade_sati/sade_sati.h"
#include "features/transits/transit_timeline.h"
#include "features/varshaphal/varshaphal.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"
#include "utils/chaldean_numerology.h"

namespace {

using namespace tarvano;
using namespace tarvano::kundali_details;

// Marks every looked-up text, so a test sees what was translated.
const utils::TranslateFn kMark = [](const std::string& key) { return "<" + key + ">"; };
// Returns the key itself, for a test in which the translation does not matter.
const utils::TranslateFn kSame = [](const std::string& key) { return key; };

// Input for one planet row. Without a longitude the row carries only its name and retrograde flag,
// and a given house is then ignored too, because chartOf sets the house only beside a longitude.
struct Body {
  Body(std::string n, std::optional<double> lon = std::nullopt, std::optional<int> h = std::nullopt, bool r = false)
      : name(std::move(n)), longitude(lon), house(h), retrograde(r) {}
  std::string name;
  std::optional<double> longitude;
  std::optional<int> house;  // whole-sign from the lagna when not given
  bool retrograde = false;
};

// An ascendant row (lagna from its longitude) followed by the bodies.
models::KundaliModelPtr chartOf(double ascendant, const std::vector<Body>& bodies,
                                void (*more)(models::KundaliModelFields&) = nullptr) {
  // Signs count from 1, so 125 degrees gives 4 + 1 = 5, Leo. The ascendant must lie from 0 up to
  // but not including 360, since nothing here reduces it.
  const int lagna = static_cast<int>(ascendant / 30.0) + 1;
  models::PlanetsList rows;
  rows.push_back(models::Planets::create(
      {.name = "Ascendant", .houseNumber = 1, .zodiacNumber = lagna, .rawPosition = ascendant}));
  for (const Body& b : bodies) {
    models::PlanetsFields f;
    f.name = b.name;
    f.isRetrograde = b.retrograde;
    if (b.longitude) {
      const int sign = static_cast<int>(*b.longitude / 30.0) + 1;
      f.rawPosition = *b.longitude;
      f.zodiacNumber = sign;
      // Adding 12 keeps the remainder from going negative. Aries (1) from a Leo lagna (5) gives (1
      // - 5 + 12) % 12 + 1 = 9. An explicit house wins over this and need not agree with the
      // longitude.
      f.houseNumber = b.house ? *b.house : ((sign - lagna + 12) % 12) + 1;
    }
    rows.push_back(models::Planets::create(f));
  }
  const FixedClock clock;
  // Starting from the empty record leaves each field not set below at that record's value.
  models::KundaliModelFields fields = *models::KundaliModel::empty(clock);
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(rows);
  // Runs after the planet rows are in place, so a callback can add fields or replace what was set
  // here.
  if (more) more(fields);
  return models::KundaliModel::create(std::move(fields));
}

std::vector<Body> nineGrahas() {
  // The degrees within the sign are distinct for the seven planets from Sun to Saturn, so their
  // ranking has no ties. Jupiter leads with 200 - 180 = 20. Saturn passes nullopt for the house
  // only to reach the retrograde flag.
  return {{"Sun", 5.5},      {"Moon", 42.25}, {"Mars", 100.0}, {"Mercury", 12.9999}, {"Jupiter", 200.0},
          {"Venus", 330.0},  {"Saturn", 275.0, std::nullopt, true}, {"Rahu", 61.0}, {"Ketu", 241.0}};
}

// --- Jaimini ---

TEST(JaiminiRows, DegreesCarryTheMinutesIntoTheNextDegree) {
  // Minutes are rounded, not cut: 0.9999 of a degree is 59.99 minutes, which becomes 60 and
  // carries to 13°00'. 29.99 gives 59.4 minutes and stays at 29°59', while 7.0083 gives 0.498 and
  // rounds down to 0.
  const std::vector<std::pair<double, std::string>> cases = {
      {12.9999, "13\u00b000'"}, {5.5, "5\u00b030'"}, {0.0, "0\u00b000'"}, {29.99, "29\u00b059'"}, {7.0083, "7\u00b000'"}};
  for (const auto& [degree, text] : cases) EXPECT_EQ(jaiminiDegreeText(degree), text) << degree;
}

TEST(JaiminiRows, KarakasInRankOrderWithTheirDegreesAndDashesWhereNoPlanetHoldsThem) {
  // Only three grahas that can hold a karaka: the last four karakas are empty.
  const auto chart = chartOf(15.0, {{"Sun", 5.5}, {"Moon", 42.25}, {"Mercury", 12.9999}, {"Rahu", 61.0}});
  const auto jaimini = jaimini::JaiminiChart::forKundali(*chart);
  ASSERT_TRUE(jaimini);
  const std::vector<KarakaRow> rows = karakaRows(*jaimini, kMark);
  // Seven rows come back however few planets can fill them, so a row's index is its karaka rank.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].karaka, "<karaka_atma>");
  EXPECT_EQ(rows[0].sthira, "<Sun>");
  // The chara karakas rank by degree within the sign, not by longitude: Mercury 12.9999, then the
  // Moon at 42.25 - 30 = 12.25, then the Sun at 5.5. The sthira column is fixed and does not
  // depend on the chart.
  EXPECT_EQ(rows[0].chara, "<Mercury>");
  EXPECT_EQ(rows[0].degree, "13\u00b000'");
  EXPECT_EQ(rows[1].chara, "<Moon>");
  EXPECT_EQ(rows[1].degree, "12\u00b015'");
  EXPECT_EQ(rows[2].chara, "<Sun>");
  EXPECT_EQ(rows[2].degree, "5\u00b030'");
  EXPECT_EQ(rows[6].karaka, "<karaka_dara>");
  EXPECT_EQ(rows[6].sthira, "<Venus>");
  for (std::size_t i = 3; i < 7; ++i) {
    EXPECT_EQ(rows[i].chara, "\u2014") << i;
    EXPECT_EQ(rows[i].degree, "\u2014") << i;
  }
  // Avasthas: one row per planet row, labels untranslated.
  const std::vector<AvasthaRow> avasthas = avasthaRows(*jaimini, kMark);
  // The record holds five rows, the ascendant among them. Four come back and the first is the
  // Sun's, so the ascendant gets no avastha.
  ASSERT_EQ(avasthas.size(), 4u);
  EXPECT_EQ(avasthas[0].planet, "<Sun>");
  EXPECT_EQ(avasthas[0].jagradadi, "Jagrat");
  EXPECT_EQ(avasthas[0].baladi, "Bala");
}

// Passed to chartOf as its callback. The twelve navamsa houses are present but empty, which is
// enough for a swamsa panel to be built, and the sign numbers run from Aries so that they are easy
// to tell from a chart starting at Leo.
void withNavamsaHousesOnly(models::KundaliModelFields& f) {
  models::HouseLists houses;
  for (int i = 0; i < 12; ++i) houses.push_back(std::make_shared<const models::PlanetsList>());
  f.navamsaHouses = std::make_shared<const models::HouseLists>(houses);
  f.ascendantHouseNumbers = std::make_shared<const models::HouseSigns>(models::HouseSigns{1, 2, 3, 4, 5, 6, 7, 8, 9,
                                                                                         10, 11, 12});
}

TEST(JaiminiRows, ChartWithoutKarakamsaShowsTheSwamsaChartOnTheAscendantSigns) {
  // The nodes never hold a karaka: no atmakaraka, no karakamsa.
  const auto chart = chartOf(15.0, {{"Rahu", 61.0}, {"Ketu", 241.0}}, withNavamsaHousesOnly);
  const auto jaimini = jaimini::JaiminiChart::forKundali(*chart);
  ASSERT_TRUE(jaimini);
  // The two panels fail independently: the karakamsa one needs an atmakaraka, the swamsa one needs
  // the navamsa houses.
  EXPECT_FALSE(karakamsaPanel(*jaimini, *chart, kMark));
  const auto swamsa = swamsaPanel(*jaimini, *chart, kMark);
  ASSERT_TRUE(swamsa);
  EXPECT_EQ(swamsa->title, "<swamsa_chart>");
  // The signs are those stored in ascendantHouseNumbers, so the list starts at 1 although the
  // caption names Leo.
  EXPECT_EQ(swamsa->signs, (std::vector<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  // Aries 15° is the fifth navamsa of Aries: Leo.
  EXPECT_EQ(swamsa->caption, "<Leo> \u00b7 <swamsa_from>");
}

TEST(JaiminiRows, KarakamsaChartStartsAtTheKarakamsaAndNamesTheAtmakaraka) {
  const auto chart = chartOf(15.0, nineGrahas());
  const auto jaimini = jaimini::JaiminiChart::forKundali(*chart);
  ASSERT_TRUE(jaimini);
  const auto panel = karakamsaPanel(*jaimini, *chart, kMark);
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->signs.size(), 12u);
  // The first house holds the karakamsa sign. The pointer checks before this matter, since
  // karakamsaSign and atmakaraka are empty when no planet holds the first karaka.
  EXPECT_EQ(panel->signs.front(), *jaimini->karakamsaSign());
  ASSERT_EQ(panel->houses.size(), 12u);
  std::size_t placed = 0;
  // The houses are held by pointer. Summing their sizes shows that no body is lost or placed twice
  // when the houses are counted from the karakamsa.
  for (const auto& house : panel->houses) placed += house->size();
  EXPECT_EQ(placed, 9u);  // every body with a sign, the ascendant left out
  // The caption begins with the sign name, so only the part from the separator onwards is searched
  // for.
  EXPECT_NE(panel->caption.find(" \u00b7 <karakamsa_from> (<" + *jaimini->atmakaraka() + ">)"), std::string::npos);
  // No navamsa houses in the record: no swamsa chart.
  EXPECT_FALSE(swamsaPanel(*jaimini, *chart, kMark));
}

// --- aspects ---

TEST(AspectRows, LongitudesShowDegreesAndMinutesAfterTheCarries) {
  // 0.99999 of a degree rounds to 60 minutes, which makes 360 degrees, which in turn wraps to 000.
  // Both carries are needed to avoid 359-60 or 360-00.
  EXPECT_EQ(aspectDegreesMinutes(359.99999), "000-00");
  EXPECT_EQ(aspectDegreesMinutes(15.5), "015-30");
  EXPECT_EQ(aspectDegreesMinutes(std::nan("")), "---");
}

TEST(AspectRows, GridRowsFollowTheGrahaOrderAndMarkStrongKinds) {
  // The Moon is listed before the Sun here, so the Sun's row coming first below shows that the
  // order is the grid's own and not the chart's.
  const auto chart = chartOf(15.0, {{"Moon", 15.0}, {"Sun", 135.0}, {"Uranus", 20.0}});
  const std::map<std::string, double> longitudes = aspectLongitudes(*chart);
  EXPECT_EQ(longitudes.size(), 4u);  // the ascendant and Uranus too; the table ignores them
  const auto table = aspects::CuspAspectTable::build(chart->bhavaMadhyaDegrees(), longitudes);
  const AspectGrid grid = aspectGrid(table, kMark);
  ASSERT_TRUE(grid.hasAspects);
  // Equal cusps from the ascendant: 15°, 45°, ...
  ASSERT_EQ(grid.cuspLongitudes.size(), 12u);
  EXPECT_EQ(grid.cuspLongitudes[0], "015-00");
  EXPECT_EQ(grid.cuspLongitudes[1], "045-00");
  ASSERT_EQ(grid.rows.size(), 2u);
  EXPECT_EQ(grid.rows[0].planet, "<Sun>");
  EXPECT_EQ(grid.rows[0].longitude, "135-00");
  EXPECT_EQ(grid.rows[1].planet, "<Moon>");
  // Moon on cusp 1 exactly: a conjunction of full weight.
  const AspectCell& conj = grid.rows[1].cells[0];
  EXPECT_TRUE(conj.present);
  EXPECT_EQ(conj.label, "CONJ");
  EXPECT_EQ(conj.strength, "10.00");
  EXPECT_TRUE(conj.strong);
  // Sun 120° from cusp 1 and 90° from cusp 2: trine and square, weight 3.
  EXPECT_EQ(grid.rows[0].cells[0].label, "TRIN");
  // Weight 3 already counts as strong, while the quincunx of weight 1 below does not, so the limit
  // lies between them.
  EXPECT_TRUE(grid.rows[0].cells[0].strong);
  EXPECT_EQ(grid.rows[0].cells[1].label, "SQUR");
  // Moon 150° from cusp 6: quincunx, weight 1, muted.
  const AspectCell& quincunx = grid.rows[1].cells[5];
  EXPECT_EQ(quincunx.label, "QCUN");
  EXPECT_EQ(quincunx.strength, "1.00");
  EXPECT_FALSE(quincunx.strong);
  // Moon 30° from cusp 2: no kind within its orb.
  EXPECT_FALSE(grid.rows[1].cells[1].present);
}

TEST(AspectRows, WrongCuspCountGivesNoGridAndTheLegendListsTenKinds) {
  // The Sun stands exactly on the first cusp, so an aspect could be found. The grid is still
  // withheld, because it needs twelve cusps for its columns.
  const auto table = aspects::CuspAspectTable::build({0, 30, 60}, {{"Sun", 0.0}});
  EXPECT_FALSE(aspectGrid(table, kSame).hasAspects);
  const std::vector<AspectLegendRow> legend = aspectLegendRows();
  ASSERT_EQ(legend.size(), 10u);
  // The kind joins the short label used in the grid cells with its full name, so the legend can
  // explain the cells.
  EXPECT_EQ(legend[0].kind, "CONJ \u00b7 Conjunction");
  EXPECT_EQ(legend[0].angle, "0\u00b0");
  EXPECT_EQ(legend[0].orb, "15\u00b0");
  EXPECT_EQ(legend[0].weight, "10");
  EXPECT_EQ(legend[9].kind, "NONL \u00b7 Nonile");
  EXPECT_EQ(legend[9].angle, "40\u00b0");
}

// --- Lal Kitab ---

TEST(LalKitabRows, FixedHouseTickRetrogradeMarkAndEmptyHouses) {
  // Lagna Leo: the Sun in Leo is in Lal Kitab house 1, its fixed house.
  const auto chart = chartOf(125.0, {{"Sun", 130.0}, {"Moon", 10.0}, {"Saturn", 200.0, std::nullopt, true}});
  const auto lk = lal_kitab::LalKitabChart::forKundali(*chart);
  ASSERT_TRUE(lk);
  const std::vector<LalKitabRow> rows = lalKitabRows(*lk, kMark);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].planet, "<Sun>");
  EXPECT_EQ(rows[0].house, "1");
  // The Lal Kitab sign follows the house number, with house 1 as Aries, so it differs from the
  // actual sign unless the lagna is Aries.
  EXPECT_EQ(rows[0].lalKitabSign, "<Aries>");
  EXPECT_EQ(rows[0].actualSign, "<Leo>");
  EXPECT_EQ(rows[0].fixedHouse, "1 \u2713");
  EXPECT_TRUE(rows[0].inFixedHouse);
  // The document marks the own house with an asterisk instead.
  const pdf::LalKitabPdfData document = pdf::readLalKitab(*chart, kMark);
  ASSERT_EQ(document.rows.size(), 3u);
  EXPECT_EQ(document.rows[0].back(), "1 *");
  EXPECT_EQ(document.rows[1].back(), "4");
  EXPECT_EQ(rows[1].house, "9");  // Moon in Aries from a Leo lagna
  EXPECT_EQ(rows[1].fixedHouse, "4");
  EXPECT_FALSE(rows[1].inFixedHouse);
  // The planet name and the retrograde mark are looked up separately and then joined by a space.
  EXPECT_EQ(rows[2].planet, "<Saturn> <retrograde_mark>");
  // The occupied houses are 1, 3 and 9, and the other nine are listed in ascending order.
  EXPECT_EQ(lalKitabEmptyHousesLine(*lk, kMark), "<lal_kitab_empty_houses>: 2, 4, 5, 6, 7, 8, 10, 11, 12");
  EXPECT_EQ(lalKitabSigns().front(), 1);
  EXPECT_EQ(lalKitabSigns().back(), 12);
  // Index 0 is house 1, so the Moon of house 9 is at index 8. The planet names in these lists stay
  // untranslated.
  const models::HouseLists houses = lalKitabHouses(*lk);
  ASSERT_EQ(houses.size(), 12u);
  ASSERT_EQ(houses[0]->size(), 1u);
  EXPECT_EQ(*houses[0]->front()->name, "Sun");
  EXPECT_EQ(houses[8]->size(), 1u);
}

// --- Varshaphal ---

varshaphal::VarshaphalChart annual(int year, int age, int muntha) {
  // The varsha lagna, the muntha house and the offices are left unset, so a test can check the
  // missing values first and fill them in later.
  varshaphal::VarshaphalChart c;
  c.year = year;
  c.age = age;
  c.returnTime = DateTime::utc(year, 1, 5, 3, 7, 59);
  c.munthaSign = muntha;
  return c;
}

TEST(VarshaphalRows, SolarReturnNamesItsZone) {
  // The seconds are dropped, not rounded: 03:07:59 reads 03:07.
  EXPECT_EQ(solarReturnText(DateTime::utc(2026, 1, 5, 3, 7, 59)), "05/01/2026  03:07 UTC");
  // A local instant is written in UTC all the same.
  const DateTime utc = DateTime::utc(2026, 12, 31, 23, 30);
  // Late on 31 December, a zone one hour ahead of UTC would already show 01/01/2027, so the
  // conversion back to UTC decides the day and year as well as the hour.
  EXPECT_EQ(solarReturnText(utc.toLocal()), "31/12/2026  23:30 UTC");
}

TEST(VarshaphalRows, CurrentYearWithoutLagnaAndLordsInOfficeOrder) {
  varshaphal::VarshaphalChart c = annual(2026, 36, 5);
  // The varsha lagna lord is missing from this list and is appended last further down, out of
  // display order.
  c.offices = {{varshaphal::VarshaphalOffice::janmaLagnaLord, "Mars"},
               {varshaphal::VarshaphalOffice::munthaLord, "Sun"},
               {varshaphal::VarshaphalOffice::dinaRatriLord, "Moon"}};
  const std::vector<LabelValue> rows = varshaphalCurrentYearRows(c, kMark);
  // The six rows are the year, the age, the solar return, the varsha lagna, the muntha sign and
  // the muntha house. Missing values keep their row and show a dash, so the positions do not
  // shift.
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].label, "<varshaphal_year>");
  EXPECT_EQ(rows[0].value, "2026");
  EXPECT_EQ(rows[1].value, "36");
  EXPECT_EQ(rows[2].value, "05/01/2026  03:07 UTC");
  EXPECT_EQ(rows[3].value, "\u2014");
  EXPECT_EQ(rows[4].value, "<Leo>");
  EXPECT_EQ(rows[5].value, "\u2014");
  c.varshaLagnaSign = 12;
  c.munthaHouse = 6;
  c.offices.insert(c.offices.end(), {varshaphal::VarshaphalOffice::varshaLagnaLord, "Jupiter"});
  EXPECT_EQ(varshaphalCurrentYearRows(c, kMark)[3].value, "<Pisces>");
  EXPECT_EQ(varshaphalCurrentYearRows(c, kMark)[5].value, "6");
  const std::vector<LabelValue> lords = varshaphalYearLordRows(c, kMark);
  ASSERT_EQ(lords.size(), 4u);
  // The office appended last comes out first: the rows follow the order of the offices, not that
  // of the list.
  EXPECT_EQ(lords[0].label, "<varshaphal_office_varsha_lagna>");
  EXPECT_EQ(lords[0].value, "<Jupiter>");
  EXPECT_EQ(lords[1].label, "<varshaphal_office_janma_lagna>");
  EXPECT_EQ(lords[3].label, "<varshaphal_office_dina_ratri>");
}

TEST(VarshaphalRows, UpcomingListsEveryChartAfterTheFirst) {
  std::vector<varshaphal::VarshaphalChart> charts;
  // The muntha moves one sign a year and wraps from 12 to 1: starting at 5, i = 1 gives (5 + 1 -
  // 1) % 12 + 1 = 6, Virgo.
  for (int i = 0; i < 5; ++i) charts.push_back(annual(2026 + i, 36 + i, (5 + i - 1) % 12 + 1));
  EXPECT_EQ(varshaphalUpcomingRows(charts, kMark).size(), 4u);
  // The first chart stands for the current year and is skipped, so two charts give one row and a
  // single chart gives none.
  const auto rows = varshaphalUpcomingRows({charts[0], charts[1]}, kMark);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].year, "2027");
  EXPECT_EQ(rows[0].age, "37");
  EXPECT_EQ(rows[0].muntha, "<Virgo>");
  EXPECT_TRUE(varshaphalUpcomingRows({charts[0]}, kMark).empty());
}

// --- Sade Sati ---

DateTime on(int year, int month, int day) { return DateTime::utc(year, month, day); }

// Moon in Aries: Pisces (12th) rising, Aries peak, Taurus setting; Cancer
// (4th) and Scorpio (8th) dhaiya.
sade_sati::SadeSatiReport report() {
  // Each interval is a sign with the start and end of Saturn's stay there, and the final argument
  // is the Moon's sign. Pisces and Aries touch and form one cycle, while Taurus forms a second
  // one.
  return sade_sati::SadeSatiReport::fromIntervals(
      {
          {4, on(2000, 1, 1), on(2002, 6, 1)},     // Cancer: dhaiya
          {5, on(2002, 6, 1), on(2004, 1, 1)},     // Leo: not counted
          {12, on(2010, 1, 1), on(2012, 6, 1)},    // Pisces: rising
          {1, on(2012, 6, 1), on(2014, 12, 1)},    // Aries: peak
          {2, on(2014, 12, 3), on(2017, 3, 1)},    // Taurus, a two-day gap: a new cycle
      },
      1);
}

TEST(SadeSatiRows, RunningCycleWithItsPhaseAndTheHighlightedRow) {
  const sade_sati::SadeSatiReport r = report();
  const DateTime now = on(2013, 3, 1);
  const SadeSatiStatus status = sadeSatiStatus(r, now, kMark);
  EXPECT_TRUE(status.running);
  EXPECT_EQ(status.headline, "<sade_sati_running>: <passage_sade_sati> \u00b7 <phase_peak>");
  // The dates span the whole cycle, from the start of Pisces to the end of Aries, not just the
  // running peak phase.
  EXPECT_EQ(status.detail, "01/01/2010 \u2013 01/12/2014");
  const std::vector<SadeSatiRow> rows = sadeSatiRows(r, now, kMark);
  // Five intervals give four rows, because Leo is neither a dhaiya nor part of a sade sati. The
  // numbering runs over the rows that are kept, so Aries is number 3.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].index, "1");
  EXPECT_EQ(rows[0].passage, "<passage_dhaiya>");
  EXPECT_EQ(rows[0].sign, "<Cancer>");
  // A dhaiya has no phases, so the column shows a dash.
  EXPECT_EQ(rows[0].phase, "\u2014");
  EXPECT_EQ(rows[2].start, "01/06/2012");
  EXPECT_EQ(rows[2].phase, "<phase_peak>");
  EXPECT_EQ(rows[3].phase, "<phase_setting>");
  for (const SadeSatiRow& row : rows) EXPECT_EQ(row.current, row.index == "3") << row.index;
}

TEST(SadeSatiRows, BetweenCyclesNamesTheNextOneAndAfterTheLastNothing) {
  const sade_sati::SadeSatiReport r = report();
  // In the two-day gap: not joined, so no cycle runs.
  SadeSatiStatus status = sadeSatiStatus(r, on(2014, 12, 2), kMark);
  EXPECT_FALSE(status.running);
  EXPECT_EQ(status.headline, "<sade_sati_none_running>");
  // The next cycle consists of the Taurus interval alone, so its dates are that interval's own.
  EXPECT_EQ(status.detail, "<sade_sati_next>: <passage_sade_sati> \u00b7 03/12/2014 \u2013 01/03/2017");
  for (const SadeSatiRow& row : sadeSatiRows(r, on(2014, 12, 2), kMark)) EXPECT_FALSE(row.current);
  // 2030 lies after the last interval ends in 2017, so there is no next cycle to name and the
  // detail stays empty.
  status = sadeSatiStatus(r, on(2030, 1, 1), kMark);
  EXPECT_FALSE(status.running);
  EXPECT_TRUE(status.detail.empty());
}

TEST(SadeSatiRows, InsideAJoinedGapTheCycleRunsWithoutAPhase) {
  // Spans whose gap is under a day join into one cycle; the gap holds no span.
  const auto r = sade_sati::SadeSatiReport::fromIntervals(
      {{12, on(2010, 1, 1), on(2012, 6, 1)}, {1, on(2012, 6, 1).add(Duration::hours(12)), on(2014, 1, 1)}}, 1);
  // Six hours into the twelve-hour gap: inside the joined cycle, yet in neither of its two spans.
  const DateTime now = on(2012, 6, 1).add(Duration::hours(6));
  const SadeSatiStatus status = sadeSatiStatus(r, now, kMark);
  EXPECT_TRUE(status.running);
  // The phase comes from the span that contains the moment. With none, the headline ends after the
  // passage name, without a separator.
  EXPECT_EQ(status.headline, "<sade_sati_running>: <passage_sade_sati>");
  for (const SadeSatiRow& row : sadeSatiRows(r, now, kMark)) EXPECT_FALSE(row.current);
}

// --- kalsarpa and manglik ---

TEST(DoshaRows, ManglikVerdictByMarsHouse) {
  // Houses 1, 4, 7, 8 and 12 make the chart manglik. Houses 2, 3 and 11 are checked as not doing
  // so.
  const std::vector<std::tuple<int, bool, std::string>> cases = {
      {1, true, "1st"}, {2, false, "2nd"}, {3, false, "3rd"}, {4, true, "4th"}, {7, true, "7th"},
      {8, true, "8th"}, {11, false, "11th"}, {12, true, "12th"}};
  // The verdicts hold the house; the ordinals stand as given.
  const utils::TranslateFn verdicts = [](const std::string& key) {
    // The placeholder is part of the translated text, so the house is filled in after the lookup.
    // House 7 gives "manglik_verdict_yes 7th".
    return key.rfind("manglik_verdict", 0) == 0 ? key + " {house}" : key;
  };
  for (const auto& [house, manglik, token] : cases) {
    // The longitude stays at 100 while the house varies. From an Aries lagna it would give house
    // 4, so the other cases show that the reading uses the stored house.
    const auto chart = chartOf(15.0, {{"Mars", 100.0, house}});
    const ManglikReading r = manglikReading(*chart, verdicts);
    ASSERT_TRUE(r.available) << house;
    EXPECT_EQ(r.manglik, manglik) << house;
    EXPECT_EQ(r.verdict, std::string(manglik ? "manglik_verdict_yes " : "manglik_verdict_no ") + token);
    EXPECT_EQ(r.highlightHouse, manglik ? std::optional<int>(house) : std::nullopt) << house;
  }
  // Mars is present but has no house, which makes the reading unavailable just as a chart without
  // Mars does at the end of this test.
  EXPECT_FALSE(manglikReading(*chartOf(15.0, {{"Mars", std::nullopt}}), verdicts).available);
  // The ordinal is the language's own.
  const utils::TranslateFn hindi = [](const std::string& key) {
    if (key == "manglik_verdict_yes") return std::string("मंगल {house} भाव में है");
    // "8th" is itself a lookup key, so a language can supply the word form that its sentence
    // needs.
    return key == "8th" ? std::string("आठवें") : key;
  };
  EXPECT_EQ(manglikReading(*chartOf(15.0, {{"Mars", 100.0, 8}}), hindi).verdict, "मंगल आठवें भाव में है");
  EXPECT_FALSE(manglikReading(*chartOf(15.0, {}), verdicts).available);
}

TEST(DoshaRows, KalsarpaVerdictFollowsTheRahuKetuAxis) {
  // Lagna Aries; Rahu in 1, Ketu in 7; all seven in houses 2..6.
  std::vector<Body> hemmed = {{"Rahu", 10.0}, {"Ketu", 190.0}, {"Sun", 40.0},     {"Moon", 70.0},
                              {"Mars", 100.0}, {"Mercury", 45.0}, {"Jupiter", 130.0}, {"Venus", 160.0},
                              {"Saturn", 75.0}};
  const utils::TranslateFn translate = [](const std::string& key) {
    // The type name is translated before it replaces the placeholder, which is why it appears in
    // brackets inside the verdict while typeName stays a plain key.
    return key == "kalsarpaDoshFound" ? std::string("Found: {name}") : "<" + key + ">";
  };
  const KalsarpaReading dosha = kalsarpaReading(*chartOf(5.0, hemmed), translate);
  ASSERT_TRUE(dosha.available);
  EXPECT_TRUE(dosha.hasDosha);
  EXPECT_EQ(dosha.verdict, "Found: <Anant Kaal Sarpa Yog>");
  EXPECT_EQ(dosha.typeName, "Anant Kaal Sarpa Yog");
  // This relies on Saturn being the last entry above. 250 degrees is sign 9, house 9 from Aries,
  // outside the Rahu to Ketu half, and one such planet is enough to break the yoga.
  hemmed.back().longitude = 250.0;  // Saturn across the axis
  const KalsarpaReading none = kalsarpaReading(*chartOf(5.0, hemmed), translate);
  EXPECT_FALSE(none.hasDosha);
  EXPECT_EQ(none.verdict, "<noKalsarpaDosh>");
  // Rahu's house names a type, but this chart has no yoga to name.
  EXPECT_EQ(none.typeName, "");
  // The paragraphs are the same for every chart, untranslated.
  ASSERT_EQ(none.paragraphs.size(), 4u);
  EXPECT_EQ(none.paragraphs[2].label, "<remedies>");
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(none.paragraphs[i].value, dosha.paragraphs[i].value);
    // The length check tells real paragraphs from an empty string or a bare key.
    EXPECT_GT(none.paragraphs[i].value.size(), 40u) << i;
  }
  // Rahu without Ketu gives no axis to test against, so the reading is unavailable rather than
  // negative.
  EXPECT_FALSE(kalsarpaReading(*chartOf(5.0, {{"Rahu", 10.0}}), translate).available);
  EXPECT_FALSE(kalsarpaReading(*chartOf(5.0, {}), translate).available);
}

// --- numerology and friendship ---

TEST(NumerologyRows, FavourableDatesAndTheTranslatedFriendshipGrid) {
  const auto reading = utils::ChaldeanNumerology::forDobString("29/12/1990");
  ASSERT_TRUE(reading);
  std::string expected;
  // The expected text is built from the profile's own dates, so this pins the separator and the
  // order, not the dates themselves.
  for (const int d : reading->moolankProfile.favourableDates()) expected += (expected.empty() ? "" : ", ") + std::to_string(d);
  EXPECT_EQ(favourableDatesText(reading->moolankProfile), expected);
  // Makes sure there are at least two dates, without which the separator would go untested.
  EXPECT_NE(expected.find(", "), std::string::npos);

  const auto rows = maitriRows(kMark);
  // One heading row and nine planet rows, each with a heading column. The dashes in the corner and
  // on the diagonal go through the translator like the other cells, hence their brackets.
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0][0], "<--->");
  EXPECT_EQ(rows[0][1], "<Sun>");
  EXPECT_EQ(rows[1][2], "<Friend>");
  EXPECT_EQ(rows[9][9], "<--->");
  for (const auto& row : rows) EXPECT_EQ(row.size(), 10u);
}

TEST(AnalysisTexts, SignNamesAndDates) {
  EXPECT_EQ(signNameText(std::int64_t{1}, kMark), "<Aries>");
  EXPECT_EQ(signNameText(std::int64_t{12}, kMark), "<Pisces>");
  // A sign number out of range gives three hyphens that pass through the translator, while a
  // missing sign gives an em dash that does not.
  EXPECT_EQ(signNameText(std::int64_t{13}, kMark), "<--->");
  EXPECT_EQ(signNameText(std::optional<std::int64_t>{}, kMark), "\u2014");
  // The time is ignored, so 23:59 stays on the same day, and day and month are padded to two
  // digits.
  EXPECT_EQ(dayMonthYear(DateTime::utc(1990, 1, 5, 23, 59)), "05/01/1990");
}

}  // namespace
