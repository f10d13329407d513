/*
 * Checks the texts and table cells that the PDF pages print, without drawing a page. Most tests
 * compute a chart for one Delhi birth, pass it to a page's read function with a translator, and
 * compare the resulting rows, captions or text pieces with exact expectations. An English
 * translator serves most of them, while the shipped Hindi one shows which cells are translated and
 * which stay English. Other tests use small hand-made inputs to fix date, degree and period
 * formatting at its rounding edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "computed_chart.h"
#include "english_texts.h"
#include "features/drishti/cusp_drishti.h"
#include "features/pdf/pages/dasha_page_texts.h"
#include "features/pdf/pages/dosha_page_texts.h"
#include "features/pdf/pages/chart_analysis_page_texts.h"
#include "features/pdf/pages/kp_page_texts.h"
#include "features/pdf/pages/reading_page_texts.h"
#include "features/pdf/pages/varshaphal_page_texts.h"
#include "features/pdf/pdf_tables.h"
#include "features/pdf/shared_page_texts.h"
#include "features/varshaphal/varshaphal.h"
#include "features/kundali_details/analyses/varshaphal_rows.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"

namespace tarvano::pdf {
namespace {

// Falls back to the key when there is no English text, so an expectation built with it is never an
// empty string that would match by accident.
std::string tr(const std::string& key) {
  const std::string text = test::english(key);
  return text.empty() ? key : text;
}

// The shipped Hindi texts, as the PDF's translator gives them: a pass-through
// translator cannot tell an English name from a translated one.
std::string hindi(const std::string& keyOrText) {
  // The translations are loaded on the first call and shared by the later ones. The manager is
  // deliberately a pointer that is never deleted, so it stays valid until the process ends.
  static const auto* manager = [] {
    auto* m = new localization::TranslationsManager;
    m->loadAllTranslations(localization::FolderAssetReader(test::sourceDir() + "/assets"));
    return m;
  }();
  return manager->getTranslationForPDF(keyOrText, localization::PDFLanguages::hindi);
}

const std::set<std::string> kGrahaNames = {"Sun",   "Moon",   "Mars", "Mercury", "Jupiter",
                                           "Venus", "Saturn", "Rahu", "Ketu"};

// Delhi, 5 January 1990, 10:00 in India, with the texts of the birth form.
models::KundaliDetailModelFields delhi(std::int64_t hour = 4, std::int64_t minute = 30) {
  auto birth = test::delhiBirth();
  birth.dob = "05/01/1990";
  birth.tob = "10:00 AM";
  // The hour and minute are in UTC, so the defaults 4 and 30 are 10:00 at +05:30. A caller that
  // passes another hour changes these fields only; the dob and tob texts stay as set above.
  birth.hour = hour;
  birth.minute = minute;
  // Dividing by 60.0 keeps the fraction: 4 + 30 / 60.0 gives 4.5, where integer division would
  // drop the half hour.
  birth.time = hour + minute / 60.0;
  return birth;
}

TEST(PdfPageTextsTest, DatesInstantsAndLongitudesAreWrittenAsThePagesPrintThem) {
  EXPECT_EQ(pdfDate(DateTime::utc(2024, 3, 5)), "05/03/2024");
  // Day and month are padded to two digits, but a year below 1000 is not padded.
  EXPECT_EQ(pdfDate(DateTime::utc(987, 11, 20)), "20/11/987");
  EXPECT_EQ(varshaphalInstant(DateTime::utc(2025, 4, 3, 7, 5)), "03/04/2025  07:05");
  // The fraction 0.99989 is 59 minutes and 59.6 seconds, which rounds up to a full degree. The
  // carry reaches 360, which has to wrap to 0.
  EXPECT_EQ(aspects::CuspAspectTable::formatDms(359.99989), "000-00-00");
}

// The page writes each solar return as the section on screen does: one
// moment, in UTC, marked so.
TEST(PdfPageTextsTest, SolarReturnsReadAsOnScreenWithTheirZone) {
  std::vector<varshaphal::VarshaphalChart> charts(2);
  charts[0].year = 2025;
  charts[0].returnTime = DateTime::utc(2025, 4, 3, 1, 35);
  charts[1].year = 2026;
  // The same instant in the host's local zone. The expected 07:50 UTC holds on any machine only if
  // the page converts back to UTC before it formats.
  charts[1].returnTime = DateTime::utc(2026, 4, 3, 7, 50).toLocal();
  const utils::TranslateFn same = [](const std::string& key) { return key; };
  const VarshaphalPdfData data = readVarshaphal(charts, same);
  // The first chart fills the current year's rows and the second becomes the one upcoming entry.
  ASSERT_EQ(data.current.size(), 6u);
  EXPECT_EQ(data.current[2].value, "03/04/2025  01:35 UTC");
  EXPECT_EQ(data.current[2].value, kundali_details::varshaphalCurrentYearRows(charts[0], same)[2].value);
  ASSERT_EQ(data.upcoming.size(), 1u);
  EXPECT_EQ(data.upcoming[0].solarReturn, "03/04/2026  07:50 UTC");
}

TEST(PdfPageTextsTest, PeriodLengthsAreWholeDaysOrBelowADayWholeHours) {
  const DateTime start = DateTime::utc(2026, 1, 1);
  const dashas::DashaPeriod parent{"Moon", dashas::DashaLevel::pratyantar, start, start.add(Duration::hours(48))};
  const std::vector<dashas::DashaPeriod> subs = {
      {"Moon", dashas::DashaLevel::sookshma, start, start.add(Duration::hours(36))},
      {"Mars", dashas::DashaLevel::sookshma, start.add(Duration::hours(36)), start.add(Duration::hours(41))}};
  // The moment asked about is hour 40, inside the second period (36 to 41), so only that row is
  // marked current. Its 5 hours are below a day and print as hours. The first lasts 36 hours, a
  // day and a half, and prints as 1 because the part day is cut off, not rounded.
  const DashaTableData data = dashaTableData(subs, start.add(Duration::hours(40)), parent, tr, "Moon");
  ASSERT_EQ(data.rows.size(), 2u);
  EXPECT_EQ(data.rows[0].cells[3], "1 " + tr("days"));
  EXPECT_EQ(data.rows[1].cells[3], "5 " + tr("hours"));
  EXPECT_FALSE(data.rows[0].current);
  EXPECT_TRUE(data.rows[1].current);
}

// 10:00 in India is 04:30 UTC, before the 07:14 sunrise: read as a local
// time the UTC fields would put the birth on the previous Vedic day.
TEST(PdfPageTextsTest, KpWeekdayIsThatOfTheLocalBirthMomentAndItsSunrise) {
  struct Case {
    std::int64_t hour, minute;
    const char* indianDay;
    const char* dayLord;
  };
  // 04:30 UTC is 10:00 in India, after sunrise, so both days are Friday. 00:30 UTC is 06:00,
  // before sunrise, so the Indian day is still Thursday and its lord Jupiter, while the Western
  // day has already changed at midnight.
  for (const Case c : {Case{4, 30, "Friday", "Venus"}, Case{0, 30, "Thursday", "Jupiter"}}) {
    const auto chart = test::computeChart(delhi(c.hour, c.minute));
    const KpTables tables = readKpTables(*chart, tr);
    EXPECT_EQ(tables.weekdayLine, "Western Day: Friday     Indian Day: " + std::string(c.indianDay)) << c.hour;
    ASSERT_EQ(tables.rulingRows.size(), 3u);
    EXPECT_EQ(tables.rulingRows[2], (KpCells{tr("kp_day_lord"), "", "", c.dayLord}));
    EXPECT_EQ(tables.cuspRows.size(), 12u);
  }
}

TEST(PdfPageTextsTest, KpLordsFollowTheDocumentInstantAndSayWhenNoneRuns) {
  const auto chart = test::computeChart(delhi());
  const auto timeline = dashas::DashaTimeline::from(*chart);
  // An instant inside the timeline gives four rows and no note. The year 2200 below lies outside
  // it, so the rows are empty and the note takes their place.
  const KpData now = readKp(*timeline, DateTime::utc(2026, 3, 2, 9, 41, 37), tr);
  ASSERT_EQ(now.rows.size(), 4u);
  EXPECT_FALSE(now.note);
  EXPECT_EQ(now.rows[0].abbreviation, "MDL");
  EXPECT_NE(now.rows[3].period.find(':'), std::string::npos);  // sookshma bounds carry the time
  // The longest period prints dates only, so a colon here would mean that a time of day had
  // slipped in.
  EXPECT_EQ(now.rows[0].period.find(':'), std::string::npos);
  const KpData late = readKp(*timeline, DateTime::utc(2200, 1, 1), tr);
  EXPECT_TRUE(late.rows.empty());
  EXPECT_EQ(late.note, tr("dashaLordsUnavailable"));
}

TEST(PdfPageTextsTest, KalsarpaPageNamesTheTypeOnlyWhenTheChartHasTheYoga) {
  const auto chart = test::computeChart(delhi());
  auto reading = kundali_details::kalsarpaReading(*chart, tr);
  ASSERT_FALSE(reading.hasDosha);
  EXPECT_EQ(kalsarpaVerdictKey(reading), "noKalsarpaDosh");
  EXPECT_EQ(reading.typeName, "");
  const TextPieces pieces = kalsarpaPagePieces(reading, tr);
  // Four titled paragraphs, the page title and both verdicts: no type row.
  ASSERT_EQ(pieces.size(), 11u);
  // Tries the type name of each of the twelve houses, so no type can leak into a page for a chart
  // without the yoga, whichever house might have been looked up.
  for (int house = 1; house <= 12; ++house) {
    const std::string type = chart::CreateKundliRepo::getKalSarpaDoshDetails(house)[1].second;
    for (const TextPiece& piece : pieces) EXPECT_EQ(piece.text.find(type), std::string::npos) << piece.text;
  }
  const char* labels[] = {"define", "impact", "remedies", "importantNotes"};
  // Headings sit at the even indexes 0 to 6 and their paragraphs at the odd ones, 1 to 7. That
  // makes eight pieces, so the page title and the verdicts follow at 8 to 10.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pieces[2 * i], TextPiece::contentSemiBold(tr(labels[i]), 480)) << labels[i];
    EXPECT_EQ(pieces[1 + 2 * i].maxHeight, 120);
  }
  EXPECT_EQ(pieces[8], pageTitlePiece(tr, "kalsarpaDoshDetails"));
  EXPECT_EQ(pieces[9], pageTitlePiece(tr, "kalsarpaDosh"));
  EXPECT_EQ(pieces[10], pageTitlePiece(tr, "noKalsarpaDosh"));

  // Derived from the same chart, but now with the yoga, so the reading gets a type name and the
  // other verdict key.
  const auto withDosha = test::hemmedInByTheNodes(chart);
  reading = kundali_details::kalsarpaReading(*withDosha, tr);
  ASSERT_TRUE(reading.hasDosha);
  EXPECT_EQ(kalsarpaVerdictKey(reading), "kalsarpaDosh");
  EXPECT_EQ(reading.typeName, "Anant Kaal Sarpa Yog");
  const TextPieces named = kalsarpaPagePieces(reading, tr);
  // The type row adds a label and a value at the front: 11 + 2 = 13 pieces, with the rest moved
  // back by two.
  ASSERT_EQ(named.size(), 13u);
  EXPECT_EQ(named[0], TextPiece::contentSemiBold(tr("type") + " :", 80));
  EXPECT_EQ(named[1].text, tr("Anant Kaal Sarpa Yog"));
}

TEST(PdfPageTextsTest, JaiminiDegreesRoundToTheMinuteAndCarry) {
  // 0.9999 of a degree is 59.994 minutes, which rounds to 60 and must carry into the degrees
  // instead of printing 12 with 60 minutes. In the last case 0.05 gives 3 minutes, padded to 03.
  EXPECT_EQ(kundali_details::jaiminiDegreeText(12.9999), "13\u00B000'");
  EXPECT_EQ(kundali_details::jaiminiDegreeText(12.5), "12\u00B030'");
  EXPECT_EQ(kundali_details::jaiminiDegreeText(0.05), "0\u00B003'");
}

TEST(PdfPageTextsTest, FamousPeopleAreTheTrimmedNonEmptyNames) {
  const auto chart = test::computeChart(delhi());
  const auto names = [](const std::string& key) -> std::string {
    // Answers any key with this suffix, so the test doesn't depend on which sign the chart gives.
    // Split at the commas, the text holds empty and blank parts, which must vanish, and names with
    // spaces around them, which must be trimmed.
    return key.ends_with("_famous_personalities") ? " Ada ,, Grace , ,Hedy," : tr(key);
  };
  const auto data = readPrediction(*chart, names);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->personalities, (std::vector<std::string>{"Ada", "Grace", "Hedy"}));
  EXPECT_EQ(predictionSignLine(*data), tr("ascendant_sign") + ": Aquarius");
}

TEST(PdfPageTextsTest, NumerologyWithoutAReadableBirthDateShowsOnlyItsNote) {
  auto birth = delhi();
  // Only the text of the date changes; the rest of the birth stays valid. The reading therefore
  // depends on this text being readable.
  birth.dob = "---";
  const NumerologyPdfData none = readNumerology(*test::computeChart(birth), tr);
  EXPECT_FALSE(none.hasReading);
  const TextPieces pieces = numerologyPieces(none, tr);
  ASSERT_EQ(pieces.size(), 4u);
  EXPECT_EQ(pieces.back().text, tr("numerology_no_dob"));

  const NumerologyPdfData reading = readNumerology(*test::computeChart(delhi()), tr);
  ASSERT_TRUE(reading.hasReading);
  ASSERT_EQ(reading.numbers.size(), 2u);
  EXPECT_EQ(reading.numbers[0].value, "5");  // day 5
  // The digits of 05/01/1990 are added with the zeros left out, and the sum is reduced again until
  // one digit remains: 25, then 7.
  EXPECT_EQ(reading.numbers[1].working, "5 + 1 + 1 + 9 + 9 = 25 \u2192 2 + 5 = 7");
  EXPECT_EQ(reading.sets.size(), 3u);
}

TEST(PdfPageTextsTest, AspectGridsHalveEachCuspSystemAndLalKitabListsEmptyHouses) {
  const auto chart = test::computeChart(delhi());
  const AspectsPdfData aspects = readAspects(*chart, tr);
  // Two cusp systems, each split into houses 1 to 6 and 7 to 12, give four grids. Each row has
  // seven cells: the graha and six cusps.
  ASSERT_EQ(aspects.grids.size(), 4u);
  EXPECT_TRUE(aspects.grids[0].firstHalf);
  EXPECT_FALSE(aspects.grids[1].firstHalf);
  EXPECT_EQ(aspects.grids[1].headers[1].substr(0, 2), "7\n");
  EXPECT_EQ(aspects.grids[0].headers.size(), 7u);
  for (const auto& row : aspects.grids[0].rows) EXPECT_EQ(row.size(), 7u);

  const LalKitabPdfData lalKitab = readLalKitab(*chart, tr);
  ASSERT_TRUE(lalKitab.available);
  // The line names the houses without a graha, yet the list checked below still holds all twelve.
  EXPECT_EQ(lalKitab.emptyHousesLine, tr("lal_kitab_empty_houses") + ": 1, 2, 4, 7, 8, 9");
  EXPECT_EQ(lalKitab.houses.size(), 12u);
}

// Titles and headers follow the document language; the graha names of the
// grid rows stay English.
TEST(PdfPageTextsTest, AspectGridsKeepEnglishGrahaNamesInAHindiDocument) {
  // Guards for the checks below: if the Hindi texts failed to load or lacked these words,
  // translated and English cells would look alike and the test would prove nothing.
  ASSERT_NE(hindi("Sun"), "Sun");
  ASSERT_NE(hindi("planet"), "planet");
  const AspectsPdfData aspects = readAspects(*test::computeChart(delhi()), hindi);
  ASSERT_EQ(aspects.grids.size(), 4u);
  for (const AspectGridPdf& grid : aspects.grids) {
    EXPECT_EQ(grid.headers[0], hindi("planet"));
    ASSERT_EQ(grid.rows.size(), 9u);
    // The first cell is compared with the English names, so a translated graha fails here although
    // the header above it must be in Hindi.
    for (const PdfCells& row : grid.rows) EXPECT_TRUE(kGrahaNames.contains(row[0])) << row[0];
  }
  EXPECT_EQ(aspects.grids[0].rows[0][0], "Sun");
  EXPECT_EQ(aspects.grids[0].title, hindi("aspects_bhav_madhya") + "  (1\u20136)");
  EXPECT_EQ(aspects.grids[3].title, hindi("aspects_kp_cusp") + "  (7\u201312)");
}

TEST(PdfPageTextsTest, JaiminiTablesKeepTheCalculatorsEnglishInAHindiDocument) {
  const auto chart = test::computeChart(delhi());
  const JaiminiPdfData data = readJaimini(*chart, hindi);
  ASSERT_TRUE(data.available);
  ASSERT_EQ(data.karakas.size(), 7u);
  const std::vector<std::string> names = {"Atma", "Amatya", "Bhratru", "Matru", "Putra", "Gnati", "Dara"};
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(data.karakas[i][0], names[i]);
    EXPECT_TRUE(kGrahaNames.contains(data.karakas[i][1])) << data.karakas[i][1];
    EXPECT_TRUE(kGrahaNames.contains(data.karakas[i][2])) << data.karakas[i][2];
    EXPECT_NE(data.karakas[i][3], "---");
  }
  EXPECT_EQ(data.karakas[0][1], "Sun");  // the atmakaraka's sthira karaka
  // The loop below would pass on an empty table, so the rows are first shown to exist and to
  // include the Sun.
  ASSERT_FALSE(data.avasthas.empty());
  EXPECT_TRUE(std::any_of(data.avasthas.begin(), data.avasthas.end(), [](const PdfCells& row) { return row[0] == "Sun"; }));
  for (const PdfCells& row : data.avasthas) {
    for (const std::string& cell : row) {
      // Hindi letters take bytes of 0x80 and above in UTF-8, so a cell of plain ASCII holds no
      // Hindi. The parameter must be unsigned: where char is signed, such bytes are negative and
      // would pass the comparison.
      EXPECT_TRUE(std::all_of(cell.begin(), cell.end(), [](unsigned char ch) { return ch < 0x80; })) << cell;
    }
  }

  // The sign lines: the translated sign, the translated source, and no
  // atmakaraka after it.
  const TextPieces pieces = jaiminiPagePieces(*chart, data, hindi);
  std::vector<std::string> texts;
  for (const TextPiece& piece : pieces) texts.push_back(piece.text);
  // Gives the index of the first equal text, or the size of the list when there is none. That is
  // why the result is checked before it is used as an index.
  const auto at = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) - texts.begin(); };
  const auto karakamsaHeading = at(hindi("karakamsa_chart"));
  ASSERT_LT(karakamsaHeading, static_cast<long>(texts.size()));
  // The two headings come first and their two captions follow in the same order, so the karakamsa
  // caption is two places after its heading and the swamsa caption three.
  EXPECT_EQ(texts[karakamsaHeading + 1], hindi("swamsa_chart"));
  const std::string karakamsa = texts[karakamsaHeading + 2];
  EXPECT_TRUE(karakamsa.ends_with(" \u00b7 " + hindi("karakamsa_from"))) << karakamsa;
  EXPECT_EQ(karakamsa.find("("), std::string::npos) << karakamsa;
  EXPECT_EQ(karakamsa, data.karakamsaCaption);
  ASSERT_TRUE(data.karakamsa);
  EXPECT_EQ(data.karakamsa->caption, karakamsa);
  EXPECT_TRUE(texts[karakamsaHeading + 3].ends_with(" \u00b7 " + hindi("swamsa_from")));
}

// No atmakaraka (only the nodes) and no ascendant longitude: both sign lines
// start with "---", and the headings stay.
TEST(PdfPageTextsTest, JaiminiSignLinesStartWithDashesWhenTheSignIsUnknown) {
  const auto computed = test::computeChart(delhi());
  // Works on a copy of the fields, because the computed chart is shared and read-only. The rows
  // kept below are the original ones, held by shared pointers.
  models::KundaliModelFields fields = *computed;
  models::PlanetsList nodes;
  for (const auto& row : *computed->ascendantPlanets) {
    if (row->name == "Rahu" || row->name == "Ketu") nodes.push_back(row);
  }
  fields.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(nodes));
  const auto chart = models::KundaliModel::create(std::move(fields));
  const JaiminiPdfData data = readJaimini(*chart, hindi);
  // A list with only the two nodes still counts as usable data; the missing signs show up as
  // dashes and do not hide the page.
  ASSERT_TRUE(data.available);
  EXPECT_EQ(data.karakamsaCaption, "--- \u00b7 " + hindi("karakamsa_from"));
  EXPECT_EQ(data.swamsaCaption, "--- \u00b7 " + hindi("swamsa_from"));
  // The caption is still written, but without a sign there is no karakamsa chart to go with it.
  EXPECT_FALSE(data.karakamsa);
  // Both cells must be "---"; joined, they make six dashes, so one comparison covers the pair.
  for (const PdfCells& row : data.karakas) EXPECT_EQ(row[2] + row[3], "------");

  std::vector<std::string> texts;
  for (const TextPiece& piece : jaiminiPagePieces(*chart, data, hindi)) texts.push_back(piece.text);
  // Both headings and both dashed captions must still reach the page, wherever they stand in it.
  for (const std::string& wanted : {hindi("karakamsa_chart"), hindi("swamsa_chart"), data.karakamsaCaption,
                                    data.swamsaCaption}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), wanted), texts.end()) << wanted;
  }
}

}  // namespace
}  // namespace tarvano::pdf
