/*
 * Tests the texts of the chart-based PDF pages: match-making points, Manglik, avakahada, basic
 * data, divisional charts and Sudarshan labels. Small helpers build charts with just the planets a
 * case needs, while delhi and chennai compute full ones for the counts and values of a complete
 * record. Planets are read by position, so the helpers must list the ascendant first, then the
 * Sun, then the Moon. The cases separate two kinds of missing data: the match-making points and
 * Manglik pages refuse it with PdfChartDataError, while the avakahada and basic pages print dashes
 * and keep their number of rows.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "computed_chart.h"
#include "features/kundali_details/match_making/match_making_rows.h"
#include "features/pdf/basic_page_texts.h"
#include "features/pdf/chart_page_texts.h"
#include "features/pdf/match_making_texts.h"
#include "models/kundali_model.h"
#include "models/planets.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using namespace tarvano::pdf;

// Keys and data words in brackets, so a test sees what went through the
// translation.
const utils::TranslateFn tr = [](const std::string& k) { return "[" + k + "]"; };
// Returns the key unchanged, for tests that compare plain values or need labels the Latin font can
// draw.
const utils::TranslateFn same = [](const std::string& k) { return k; };

// Arguments left out stay unset in the planet, which is how the tests produce missing values. The
// house is assigned only when one is given, so otherwise the field keeps its default.
models::PlanetsPtr body(const char* name, std::optional<std::string> sign = {}, std::optional<std::string> nakshatra = {},
                        std::optional<std::string> pada = {}, std::optional<int> house = {}) {
  models::PlanetsFields f;
  f.name = name;
  f.zodiacSign = std::move(sign);
  f.nakshatra = std::move(nakshatra);
  f.pada = std::move(pada);
  if (house) f.houseNumber = *house;
  return models::Planets::create(f);
}

// Starts from an empty model on a fixed clock and fills in only the planets and the person's name,
// so whatever else a page reads is missing. Passing an empty list gives a record without any
// planets.
models::KundaliModelPtr chartWith(models::PlanetsList rows, std::string name = "Asha") {
  const FixedClock clock;
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(rows));
  models::KundaliDetailModelFields d;
  d.name = std::move(name);
  f.data = models::KundaliDetailModel::create(d);
  return models::KundaliModel::create(std::move(f));
}

// Mars stands fourth, after the three bodies that must keep their places, and is the only one
// given a house.
models::KundaliModelPtr withMars(int house, std::string name) {
  return chartWith({body("Ascendant", "Aries"), body("Sun", "Leo"), body("Moon", "Taurus"),
                    body("Mars", "Cancer", {}, {}, house)},
                   std::move(name));
}

// The Moon has to be third in the list; the match-making and avakahada pages take its nakshatra
// and pada from there.
models::KundaliModelPtr moonIn(const std::string& nakshatra, const std::string& pada) {
  return chartWith({body("Ascendant", "Aries"), body("Sun", "Leo"), body("Moon", "Taurus", nakshatra, pada)});
}

models::KundaliModelPtr delhi() { return test::computeChart(test::delhiBirth()); }

// A second birth, with another date, time and place, for tests that need two charts that really
// differ.
models::KundaliModelPtr chennai() {
  auto birth = test::delhiBirth();
  birth.name = "Kamala";
  birth.year = 1992;
  birth.month = 8;
  birth.day = 17;
  // The decimal time and the hour and minute below describe the same moment, 3 + 30 / 60 = 3.5,
  // and must be changed together.
  birth.time = 3.5;
  birth.hour = 3;
  birth.minute = 30;
  birth.latitude = 13.0827;
  birth.longitude = 80.2707;
  return test::computeChart(birth);
}

TEST(PdfGunMelanTest, TheNadiRuleAddsEightUpToThirtySixOnlyWhenTheDoshIsCancelled) {
  struct Case {
    double table;
    bool sameNadi, cancelled;
    // The cancelled cases add 8 and stop at 36: 17.5 gives 25.5, 30.5 would give 38.5 and is cut
    // to 36, and 28 reaches 36 exactly. Whole totals print without a decimal part.
    std::string total;
  } cases[] = {{17.5, true, true, ": 25.5"}, {30.5, true, true, ": 36"}, {28, true, true, ": 36"},
               {17.5, true, false, ": 17.5"}, {17.5, false, false, ": 17.5"}, {18, false, false, ": 18"}};
  for (const auto& c : cases) {
    kundali_details::GunMelanResult r;
    r.tablePoints = c.table;
    r.sameNadi = c.sameNadi;
    r.cancelled = c.cancelled;
    r.points = kundali_details::gunPointsAfterNadi(c.table, c.sameNadi, c.cancelled);
    EXPECT_EQ(kundali_details::gunTotalLine(r, {same, same}), "totalGun" + c.total) << c.table;
  }
}

TEST(PdfGunMelanTest, ASidePrintsThePadaAsWordAndNumberAndAnUnknownNakshatraFailsClearly) {
  const auto result = readMatchMakingGunMelan(*moonIn("Rohini", "Pada 3"), *moonIn("Purva Phalguni", "Pada 1"), tr);
  EXPECT_EQ(result.male.heading, "[male_details]");
  ASSERT_EQ(result.male.rows.size(), 7u);
  // The word is translated on its own and the number taken from "Pada 3" is put after it.
  EXPECT_EQ(result.male.rows[4].value, "[pada] - 3");
  // Of the two words in "Purva Phalguni", only the second reaches the translation in this row.
  EXPECT_EQ(result.female.rows[3].value, "[Phalguni]");
  // Searching backwards from position 0 can only match at the start, so this checks the line's
  // beginning without fixing the points.
  EXPECT_EQ(result.totalLine.rfind("[totalGun]: ", 0), 0u);
  // Six pieces for the page's titles, headings, total and nadi line, plus a title and a value per row (7 rows for each person).
  EXPECT_EQ(matchMakingGunMelanPieces(*moonIn("Rohini", "Pada 3"), *moonIn("Hasta", "Pada 1"), tr).size(), 6u + 28u);

  // The table has no position for an unknown name (index -1): the page is
  // refused with a message, the table is never read out of bounds.
  try {
    readMatchMakingGunMelan(*moonIn("Nowhere", "Pada 2"), *moonIn("Hasta", "Pada 1"), tr);
    FAIL();
  } catch (const PdfChartDataError& e) {
    // The message quotes the name it could not find, so the error points at the faulty value.
    EXPECT_NE(std::string(e.what()).find("\"Nowhere\""), std::string::npos) << e.what();
  }
  // A pada without a number is refused in the same way as an unknown nakshatra, and so is a chart
  // that has no Moon entry.
  EXPECT_THROW(readMatchMakingGunMelan(*moonIn("Rohini", "Pada x"), *moonIn("Hasta", "Pada 1"), tr),
               PdfChartDataError);
  EXPECT_THROW(readMatchMakingGunMelan(*chartWith({body("Ascendant")}), *moonIn("Hasta", "Pada 1"), tr),
               PdfChartDataError);
}

TEST(PdfManglikTest, MarsInTheTwelfthIsManglikAndInTheSecondIsNot) {
  const MMManglikData data = readMatchMakingManglik(*withMars(12, "Ravi"), *withMars(2, "Asha"), tr);
  // The ordinal goes through the translation like the other words; only the person's name is
  // printed as it is. A person who is not Manglik gets a shorter sentence without the house.
  EXPECT_EQ(data.maleTitle, "Ravi [isMangalik] [12th] [house].");
  EXPECT_TRUE(data.maleManglik);
  EXPECT_EQ(data.maleMarsHouse, 12);
  EXPECT_EQ(data.femaleTitle, "Asha [isNotMangalik].");
  EXPECT_FALSE(data.femaleManglik);
  EXPECT_EQ(data.description, "[manglik_description]");
  // A chart without a Mars house cannot give the page.
  EXPECT_THROW(readMatchMakingManglik(*withMars(12, "Ravi"), *moonIn("Hasta", "Pada 1"), tr), PdfChartDataError);
}

TEST(PdfAvakahadaTest, ShortPlanetListsShowDashesInsteadOfReadingPastTheEnd) {
  // Only the ascendant: entries 1 (Sun) and 2 (Moon) are missing.
  const auto chart = chartWith({body("Ascendant", "Aries")});
  const std::vector<BasicRow> rows = pdfAvakahadaRows(*chart, same, "en", false);
  // The page has 14 rows here, and the last argument set to true gives the basic page's 18. The
  // number of rows does not shrink when data is missing.
  ASSERT_EQ(rows.size(), 14u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[i].value, "---") << rows[i].label;
  EXPECT_EQ(rows[4].label, "moonSign");
  EXPECT_EQ(rows[4].value, "---");
  EXPECT_EQ(pdfAvakahadaRows(*chart, same, "en", true).size(), 18u);
  // A label and a value for each of the 14 rows, plus one more piece: 2 * 14 + 1 = 29.
  EXPECT_EQ(avakadaChakraPieces(*chart, tr, "en").size(), 29u);

  const auto real = delhi();
  const std::vector<BasicRow> full = pdfAvakahadaRows(*real, same, "hi", true);
  // The order is part of the page: other tests, and the check on the nakshatra row below, pick
  // rows by index.
  const std::vector<std::string> order = {"sunRising", "sunSetting", "moonRising", "moonSetting", "moonSign",
                                          "nakshatra", "nakshatraLord", "birthLetter", "tithi", "yog", "karan",
                                          "naadi", "gan", "varna", "paya", "moonPaksha", "moonPhase",
                                          "moonPhaseAngle"};
  ASSERT_EQ(full.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(full[i].label, order[i]);
  const std::string pada = real->ascendantPlanets->at(2)->pada.value();
  // The expected text is rebuilt from the chart itself: the Moon's nakshatra, then the part of its
  // pada after the space.
  EXPECT_EQ(full[5].value, *real->ascendantPlanets->at(2)->nakshatra + " - pada - " + pada.substr(pada.find(' ') + 1));
  EXPECT_EQ(full[0].value, *real->ascendantPlanets->at(1)->risingTime);
}

TEST(PdfAvakahadaTest, TheNakshatraRowKeepsItsPadaPartWhenAPartIsMissing) {
  struct Case {
    std::optional<std::string> nakshatra, pada;
    // The two pages differ only when the pada is missing: the basic page prints a dash for it, the
    // avakahada page leaves the place after the last hyphen empty.
    std::string basicPage, avakahadaPage;
  };
  const std::vector<Case> cases = {
      {"Rohini", "Pada 3", "Rohini - pada - 3", "Rohini - pada - 3"},
      {"Rohini", std::nullopt, "Rohini - pada - ---", "Rohini - pada - "},
      {std::nullopt, "Pada 2", "--- - pada - 2", "--- - pada - 2"},
      {std::nullopt, std::nullopt, "--- - pada - ---", "--- - pada - "},
  };
  for (const Case& c : cases) {
    const auto chart = chartWith({body("Ascendant", "Aries"), body("Sun", "Leo"), body("Moon", "Taurus", c.nakshatra, c.pada)});
    const auto basic = pdfAvakahadaRows(*chart, same, "en", true);
    const auto avakahada = pdfAvakahadaRows(*chart, same, "en", false);
    ASSERT_EQ(basic[5].label, "nakshatra");
    EXPECT_EQ(basic[5].value, c.basicPage);
    EXPECT_EQ(avakahada[5].value, c.avakahadaPage);
    // The pieces the avakahada page draws carry the same row.
    const TextPieces pieces = avakadaChakraPieces(*chart, same, "en");
    // The 14 labels come first and the values after them, so row 5's value is at 14 + 5 = 19.
    EXPECT_EQ(pieces[14 + 5].text, c.avakahadaPage);
  }
}

TEST(PdfBasicPageTest, TheBasicPageShowsTheBirthDataAndTheAvakahadaChakra) {
  const auto real = delhi();
  const auto sections = readBasic(*real, same, "en");
  ASSERT_EQ(sections.size(), 2u);
  // Nine birth rows here and 18 avakahada rows in the second section make the 27 rows counted
  // below.
  EXPECT_EQ(sections[0].rows.size(), 9u);
  EXPECT_EQ(sections[0].rows[2].value, "Friday");  // 5 January 1990 in Delhi
  EXPECT_EQ(sections[0].rows[6].value, "28.6139");
  // Title bar, two card titles and 27 rows of two.
  EXPECT_EQ(personalBasicPieces(*real, tr, "en").size(), 1u + 2u + 2u * 27u);
  // The same facts as the match-making basic page's user rows.
  const auto pair = readMatchMakingBasic(*real, *chennai(), same, "en");
  ASSERT_EQ(pair.size(), 4u);
  // Both pages must print the same birth rows for the same person, so a change to one has to reach
  // the other.
  EXPECT_EQ(pair[0].rows, sections[0].rows);
  EXPECT_EQ(pair[2].rows.size(), 10u);
  EXPECT_EQ(matchMakingBasicPieces(*real, *chennai(), tr, "en").size(), 83u);
}

TEST(PdfBasicPageTest, WhatTheChartLacksPrintsAsDashes) {
  const auto real = delhi();
  // Looks a row up by its label, so the cases do not depend on row order. The special text for a
  // missing row keeps a dropped row from passing as a dash.
  const auto valueOf = [](const std::vector<BasicSection>& sections, std::size_t section, const std::string& label) {
    for (const auto& r : sections.at(section).rows) {
      if (r.label == label) return r.value;
    }
    return std::string("(no row)");
  };
  struct Case {
    const char* what;
    // Each case edits copies of the chart's fields and of the birth's fields; the generic lambdas
    // name only the one they change.
    std::function<void(models::KundaliModelFields&, models::KundaliDetailModelFields&)> change;
    std::vector<std::pair<std::size_t, std::string>> dashed;  // (section, row label)
  };
  const Case cases[] = {
      {"no panchang", [](auto& c, auto&) { c.panchang = nullptr; },
       {{1, "tithi"}, {1, "yog"}, {1, "karan"}, {1, "moonPaksha"}, {1, "moonPhase"}, {1, "moonPhaseAngle"}}},
      {"no birth date", [](auto&, auto& b) { b.year.reset(); b.month.reset(); b.day.reset(); b.dob.reset(); },
       {{0, "dob"}, {0, "day"}}},
      {"an unknown zone", [](auto&, auto& b) { b.timezone = "Mars/Olympus"; }, {{0, "day"}}},
      {"no zone", [](auto&, auto& b) { b.timezone.reset(); }, {{0, "day"}, {0, "timeZone"}}},
  };
  for (const Case& c : cases) {
    models::KundaliModelFields chart = *real;
    models::KundaliDetailModelFields birth = *real->data;
    c.change(chart, birth);
    // The birth record is rebuilt after the change and put into the chart before the model is
    // created; done earlier, the model would still hold the old birth.
    chart.data = models::KundaliDetailModel::create(birth);
    const auto changed = models::KundaliModel::create(chart);
    std::vector<BasicSection> sections;
    ASSERT_NO_THROW(sections = readBasic(*changed, same, "en")) << c.what;
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].rows.size(), 9u) << c.what;
    EXPECT_EQ(sections[1].rows.size(), 18u) << c.what;
    for (const auto& [section, label] : c.dashed) EXPECT_EQ(valueOf(sections, section, label), "---") << c.what << " " << label;
    // What is there is still printed.
    EXPECT_EQ(valueOf(sections, 0, "name"), *real->data->name) << c.what;
    EXPECT_EQ(personalBasicPieces(*changed, tr, "en").size(), 1u + 2u + 2u * 27u) << c.what;
    EXPECT_NO_THROW(readMatchMakingBasic(*changed, *chennai(), same, "en")) << c.what;
  }
  // A chart without birth data at all.
  models::KundaliModelFields bare = *real;
  bare.data = nullptr;
  const auto none = readBasic(*models::KundaliModel::create(bare), same, "en");
  // With no birth record the rows stay in place and each of them shows a dash.
  for (const auto& r : none[0].rows) EXPECT_EQ(r.value, "---") << r.label;
}

TEST(PdfChartPagesTest, TheNavamsaComesFromTheRecordBeingPrinted) {
  // Two charts computed one after the other: each D-chart page shows its
  // own record's navamsa, not the last computed one.
  const auto first = delhi();
  const auto second = chennai();
  // If the two navamsas were equal, the comparison below would pass even with the wrong record, so
  // the test stops here.
  ASSERT_NE(*first->navamsaHouseNumbers, *second->navamsaHouseNumbers);
  for (const auto& chart : {first, second}) {
    // The first page ends with D9 and the second begins with D10, nine charts each.
    const auto one = dChartsOneList(*chart, tr);
    ASSERT_EQ(one.size(), 9u);
    EXPECT_EQ(one[8].title, "[navamsa] (D9)");
    EXPECT_EQ(one[8].data, *chart->navamsaHouseNumbers);
    EXPECT_EQ(one[8].planets, *chart->navamsaHouses);
    const auto two = dChartsTwoList(*chart, tr);
    ASSERT_EQ(two.size(), 9u);
    EXPECT_EQ(two.front().title, "[dashamsa] (D10)");
    EXPECT_EQ(two.back().title, "[shashtiamsha] (D60)");
  }
  // Nine entries each even for a record without charts.
  EXPECT_EQ(dChartsTwoList(*chartWith({}), tr).size(), 9u);
}

TEST(PdfChartPagesTest, NatalShodashvargaAndSudarshanPiecesFollowTheirRows) {
  const auto chart = delhi();
  const std::size_t bodies = chart->ascendantPlanets->size();
  ASSERT_EQ(bodies, 13u);
  // Seven headers and five cells per body, then the title bar.
  EXPECT_EQ(natalChartPagePieces(*chart, tr).size(), 7u + 5u * bodies + 1u);
  // The body at index 12 has no sign to show in its first cell and gets a literal dash, while the
  // ascendant at index 0 shows its translated sign.
  EXPECT_EQ(natalTableCells(*chart->ascendantPlanets->at(12), 12, tr)[0], "---");
  EXPECT_EQ(natalTableCells(*chart->ascendantPlanets->at(0), 0, tr)[0], "[Aries]");

  const auto rows = shodashRows(*chart, tr);
  ASSERT_EQ(rows.size(), 18u);
  EXPECT_TRUE(rows[0].header);
  EXPECT_EQ(rows[0].label, "[chart]");
  EXPECT_EQ(rows[1].label, "D1");
  EXPECT_EQ(rows[2].label, "D3");
  // The header rows have 13 cells too, one per body, so the columns line up through the whole
  // table.
  for (const auto& r : rows) EXPECT_EQ(r.cells.size(), 13u) << r.label;
  const TextPiece cell = shodashCellPiece("x", true);
  EXPECT_EQ(cell.cacheKey(), "x|6.0|true|false|false|4284684837|80.0|24.0|0|3.0");

  // Latin abbreviations are real PDF text; Devanagari ones are images.
  EXPECT_EQ(sudarshanchakraPieces(*chart, same).size(), 1u);
  // Gives the same Devanagari label for each abbreviation and leaves the other keys alone.
  const utils::TranslateFn hindi = [](const std::string& k) {
    return k.rfind("planet_abbr_", 0) == 0 ? std::string("\xE0\xA4\xB8\xE0\xA5\x82") : k;
  };
  const auto pieces = sudarshanchakraPieces(*chart, hindi);
  // One title and one piece per body: equal labels are not merged here, though all 13 carry the
  // same text.
  ASSERT_EQ(pieces.size(), 1u + bodies);
  EXPECT_EQ(pieces[1].cacheKey(), "\xE0\xA4\xB8\xE0\xA5\x82|7.0|false|false|false|4278190080|40.0|20.0|0|3.0");
  EXPECT_FALSE(chakraLabelPiece("").has_value());
}

}  // namespace
