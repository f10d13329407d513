/*
 * Checks what a generated report turns into for its PDF: the file name, the date range, the
 * content blocks and the list of charts. Reports are filled in by hand, and marker functions stand
 * in for translation, so an expected text shows which route it took. The content is built from the
 * report as it is at the time of the call, so a test that changes the report builds the content
 * again before looking at it. Only the chart test computes a real chart, which it then thins out
 * to see which entries disappear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "computed_chart.h"
#include "features/pdf/report_pdf_texts.h"
#include "features/reports/report_records.h"

namespace tarvano::pdf {
namespace {

using reports::GeneratedReport;
using reports::ReportParagraph;
using reports::ReportType;

// The key itself, marked, so a test sees what was translated.
std::string t(const std::string& key) { return "<" + key + ">"; }
// The different mark tells paragraphs, which carry parameters, from plain keys that go through t.
std::string para(const ReportParagraph& p) { return "P:" + p.key; }

// Letters, digits, hyphens and underscores stay; other characters become one underscore per UTF-16
// code unit. The name is then joined to the report's ending by one more underscore, so three
// replaced units show up as four in a row. An empty name falls back to "kundali".
TEST(ReportPdfFileName, KeepsOnlySafeCharactersOfTheName) {
  const struct {
    std::string name;
    ReportType type;
    std::string file;
  } cases[] = {
      {"", ReportType::career, "kundali_career_report.pdf"},
      {"Sample Name/2", ReportType::career, "Sample_Name_2_career_report.pdf"},
      {"a-b_C9", ReportType::nextTwelveMonths, "a-b_C9_next_12_months_report.pdf"},
      // Three Devanagari code units, three underscores.
      {"\u0930\u093E\u092E", ReportType::loveMarriage, "____love_marriage_report.pdf"},
      // One code point outside the basic plane is two UTF-16 code units.
      {"A\U0001F600", ReportType::health, "A___health_report.pdf"},
      {"a.b", ReportType::foreignSettlement, "a_b_foreign_settlement_report.pdf"},
  };
  for (const auto& c : cases) {
    GeneratedReport r;
    r.type = c.type;
    r.birth.name = c.name;
    EXPECT_EQ(reportPdfFileName(r), c.file) << c.name;
  }
  // A very long name is cut so the whole file name fits in 255 bytes, with
  // its ending kept.
  GeneratedReport longName;
  longName.type = ReportType::career;
  longName.birth.name = std::string(10000, 'a');
  const std::string file = reportPdfFileName(longName);
  EXPECT_EQ(file.size(), 255u);
  // The ending "_career_report.pdf" is 18 bytes long, which leaves 255 - 18 = 237 for the name.
  EXPECT_EQ(file, std::string(255 - 18, 'a') + "_career_report.pdf");
}

TEST(ReportPdfRange, EnglishMonthsAndFullYears) {
  // Only month and year are printed, and the year is repeated even when both dates share it.
  EXPECT_EQ(reportPdfRange(DateTime::utc(2026, 3, 1), DateTime::utc(2026, 8, 31)), "Mar 2026 \u2013 Aug 2026");
  EXPECT_EQ(reportPdfRange(DateTime::utc(2025, 12, 1), DateTime::utc(2027, 1, 1)), "Dec 2025 \u2013 Jan 2027");
}

// The report starts with little data and is filled up halfway through, so the same parts are seen
// first absent and then present.
TEST(ReportPdfContent, OptionalPartsFollowTheReport) {
  GeneratedReport r;
  r.type = ReportType::career;
  r.birth.dob = "05/01/1990";
  r.birth.place = "Delhi";
  r.birth.moon = "Leo";
  r.birth.tob = "  ";
  ReportPdfContent c = reportPdfContent(r, t, para);
  EXPECT_FALSE(c.name);
  EXPECT_FALSE(c.disclaimer);
  EXPECT_FALSE(c.timingHeading);
  // A blank time of birth is no row, and no part of the birth line either.
  EXPECT_EQ(c.birthLine.text, "05/01/1990   \u2022   Delhi");
  // Date, place and Moon sign each give a row, which puts the Moon sign at index 2. It does not
  // appear in the birth line.
  ASSERT_EQ(c.basicDetails.size(), 3u);
  EXPECT_EQ(c.basicDetails[2].first.text, "<moonSign>");
  EXPECT_EQ(c.basicDetails[2].second.text, "<Leo>");

  reports::ReportTimelineEntry quiet;
  quiet.category = "career";
  quiet.start = DateTime::utc(2026, 3, 1);
  quiet.end = DateTime::utc(2026, 8, 1);
  // The second window keeps the first one's dates and differs only in its category and its
  // supporting paragraphs.
  reports::ReportTimelineEntry busy = quiet;
  busy.category = "wealth";
  // The first paragraph names a planet and will be grouped under it; the second has no parameters
  // and stays outside the groups.
  busy.supporting = {ReportParagraph{"s1", {{"planet", "Jupiter"}}}, ReportParagraph{"s2", {}}};
  r.timeline = {quiet, busy};
  r.disclaimer = "report_disclaimer";
  r.birth.name = "Asha";
  c = reportPdfContent(r, t, para);
  ASSERT_TRUE(c.timingHeading);
  EXPECT_EQ(c.timingHeading->text, "<report_timing_career_title>");
  ASSERT_EQ(c.windows.size(), 2u);
  // The note on factors depends on the window having any: the quiet window goes without it.
  EXPECT_FALSE(c.windows[0].factorsNote);
  EXPECT_TRUE(c.windows[1].factorsNote);
  EXPECT_FALSE(c.windows[1].challengingHeading);
  // The planet's group: its heading, then its bullet indented; the bullet
  // without a planet stands flush.
  ASSERT_EQ(c.windows[1].supporting.size(), 3u);
  EXPECT_TRUE(c.windows[1].supporting[0].heading);
  EXPECT_EQ(c.windows[1].supporting[0].text.text, "<Jupiter>");
  EXPECT_TRUE(c.windows[1].supporting[1].indented);
  EXPECT_EQ(c.windows[1].supporting[1].text.text, "\u2022  P:s1");
  EXPECT_FALSE(c.windows[1].supporting[2].indented);
  EXPECT_TRUE(c.name && c.disclaimer);
  // Every piece the layout reads is in the list.
  const TextPieces pieces = reportPdfContentPieces(c);
  for (const TextPiece& p : {*c.name, *c.disclaimer, c.windows[1].supporting[2].text, *c.windows[1].factorsNote}) {
    EXPECT_NE(std::find(pieces.begin(), pieces.end(), p), pieces.end()) << p.text;
  }
}

// The pada row carries the number under its translated label, and the time
// of birth reads on the language's clock.
TEST(ReportPdfContent, PadaAndTimeOfBirthInTheReportsLanguage) {
  const auto german = [](const std::string& key) -> std::string {
    // The pattern must come back unmarked to work as a clock format; this one asks for the 24-hour
    // clock, so 10:05 PM becomes 22:05.
    if (key == "clock_pattern") return "HH:mm";
    if (key == "pada") return "Pada (de)";
    return "<" + key + ">";
  };
  GeneratedReport r;
  r.type = ReportType::career;
  r.birth.tob = "10:05 PM";
  r.birth.pada = "Pada 4";
  ReportPdfContent c = reportPdfContent(r, german, para);
  ASSERT_EQ(c.basicDetails.size(), 2u);
  EXPECT_EQ(c.basicDetails[0].second.text, "22:05");
  EXPECT_EQ(c.basicDetails[1].first.text, "Pada (de)");
  EXPECT_EQ(c.basicDetails[1].second.text, "4");
  r.birth.pada = " 3 ";
  c = reportPdfContent(r, t, para);
  // The function t returns no usable clock pattern, and the time then stays on the 12-hour clock
  // with its PM translated.
  EXPECT_EQ(c.basicDetails[0].second.text, "10:05 <PM>");
  EXPECT_EQ(c.basicDetails[1].second.text, "3");
}

TEST(ReportChartEntries, FourChartsWithTheNeededDivisionalOneOrFewer) {
  const models::KundaliModelPtr chart = tarvano::test::computeChart(tarvano::test::delhiBirth());
  std::vector<ReportChartEntry> career = reportChartEntries(*chart, ReportType::career, t);
  ASSERT_EQ(career.size(), 4u);
  EXPECT_EQ(career[0].title, "<ascendantChart>");
  EXPECT_EQ(career[1].title, "<moonChart>");
  EXPECT_EQ(career[2].title, "<bhavChalitChart>");
  EXPECT_EQ(career[3].title, "<varga_d10_name>");

  // The test copies the computed chart's fields, empties some of them and builds a new model,
  // leaving the original chart as it was.
  models::KundaliModelFields noMoon = *chart;
  const auto none = std::make_shared<const models::HouseLists>();
  noMoon.chandraHouses = none;
  noMoon.d10Houses = none;
  noMoon.navamsaHouses = none;
  const auto thin = models::KundaliModel::create(std::move(noMoon));
  std::vector<ReportChartEntry> few = reportChartEntries(*thin, ReportType::career, t);
  // With the Moon, D10 and navamsa houses empty, two entries are left and Bhav Chalit moves up
  // from index 2 to 1; no blank slots are kept.
  ASSERT_EQ(few.size(), 2u);
  EXPECT_EQ(few[1].title, "<bhavChalitChart>");

  models::KundaliModelFields empty = *chart;
  empty.ascendantPlanets = std::make_shared<const models::PlanetsList>();
  // Without planets the chart page yields no pieces at all, not even a heading.
  EXPECT_TRUE(reportChartPagePieces(*models::KundaliModel::create(std::move(empty)), ReportType::career, t).empty());
}

}  // namespace
}  // namespace tarvano::pdf
