/*
 * Exercises the parser that turns marked-up report text into a header and sections, and the
 * helpers that strip markers, format the text for display and find where a partial report can
 * resume. Inputs are built from one start-marker helper and one end-marker constant, so they
 * follow the same marker format. Many inputs stop midway, because the parser has to give a
 * sensible result for any prefix of a report.
 */
#include <gtest/gtest.h>

#include "features/ai_chat/report_section_parser.h"
#include "features/ai_chat/report_sections.h"

namespace tarvano::ai_chat {
namespace {

// The marker name sits between two 0x01 bytes. The hex escape ends at the S only because S is no
// hex digit; a name starting with A to F would be swallowed into the escape.
std::string start(const std::string& title, const std::string& houses) {
  return "<<<\x01SECTION_START\x01|" + title + "|" + houses + ">>>\n";
}
const std::string kEnd = "<<<\x01SECTION_END\x01>>>";

TEST(ReportSectionParser, ReadsHeaderAndSections) {
  // The second section has untidy fields: its title is trimmed, and " 1,x,7," yields 1 and 7, with
  // the non-number and the empty last entry dropped. The repeated title line and the closing text
  // after the last end marker belong to no body.
  const std::string text = "  Header line\n\n" + start("PERSONALITY", "1") + "\n\n--- PERSONALITY ---\n\nFirst body.\n" +
                           kEnd + "\n" + start(" CAREER ", " 1,x,7,") + "Second body\n" + kEnd +
                           "\n\n━━━\nEND OF REPORT\n";
  const ParsedReport p = parseReport(text);
  EXPECT_EQ(p.header, "  Header line\n\n");
  ASSERT_EQ(p.sections.size(), 2u);
  EXPECT_EQ(p.sections[0].title, "PERSONALITY");
  EXPECT_EQ(p.sections[0].houses, (std::vector<int>{1}));
  EXPECT_EQ(p.sections[0].body, "First body.");
  EXPECT_TRUE(p.sections[0].complete);
  EXPECT_EQ(p.sections[1].title, "CAREER");
  EXPECT_EQ(p.sections[1].houses, (std::vector<int>{1, 7}));
  EXPECT_EQ(p.sections[1].body, "Second body");
}

TEST(ReportSectionParser, TakesAnyPrefix) {
  EXPECT_EQ(parseReport("").header, "");
  EXPECT_TRUE(parseReport("").sections.empty());
  EXPECT_EQ(parseReport("plain text").header, "plain text");

  const ParsedReport justStarted = parseReport("H" + start("A", ""));
  ASSERT_EQ(justStarted.sections.size(), 1u);
  // A section exists as soon as its start marker is whole, with an empty body until text arrives.
  EXPECT_EQ(justStarted.sections[0].body, "");
  EXPECT_FALSE(justStarted.sections[0].complete);
  EXPECT_TRUE(justStarted.sections[0].houses.empty());

  // A section without its end marker runs to the next one; the end marker
  // after that belongs to the later section.
  const ParsedReport broken = parseReport(start("A", "1") + "a text" + start("B", "2") + "b text" + kEnd);
  ASSERT_EQ(broken.sections.size(), 2u);
  EXPECT_FALSE(broken.sections[0].complete);
  EXPECT_EQ(broken.sections[0].body, "a text");
  EXPECT_TRUE(broken.sections[1].complete);

  // Half a marker is no marker yet.
  const std::string half = start("A", "1") + "body" + "<<<\x01SECTION_START\x01|B|";
  const ParsedReport p = parseReport(half);
  ASSERT_EQ(p.sections.size(), 1u);
  // The unfinished marker counts as body text of the open section until its closing brackets come.
  EXPECT_EQ(p.sections[0].body, "body<<<\x01SECTION_START\x01|B|");
  // A ">" inside the houses field makes no marker.
  EXPECT_TRUE(parseReport("<<<\x01SECTION_START\x01|T|1>2>>>\nx").sections.empty());
}

TEST(ReportSectionParser, StripsMarkersOnly) {
  const std::string text = "H\n" + start("A", "1,2") + "\n\n--- A ---\n\nbody\n" + kEnd + "\nEND OF REPORT\n";
  // A start marker takes its line break with it, while the one after an end marker stays: four
  // breaks after H become three, and two remain after the body.
  EXPECT_EQ(stripReportMarkers(text), "H\n\n\n--- A ---\n\nbody\n\nEND OF REPORT\n");
  EXPECT_EQ(stripReportMarkers("no markers <<< at all >>>"), "no markers <<< at all >>>");
}

// In a bubble the report reads as text: titles become bold headings, the
// gaps around them one blank line, the markers gone.
TEST(ReportSectionParser, TheDisplayedReportHasHeadingsAndNoGaps) {
  const std::string report = "\n" + start("PERSONALITY", "1") + "\n\n--- PERSONALITY ---\n\nStrong lagna.\n\n\n\nSecond.\n" +
                             kEnd + start("REMEDIES & RECOMMENDATIONS", "") +
                             "\n\n--- REMEDIES & RECOMMENDATIONS ---\n\nChant.\n" + kEnd + "\n\n   \nEND OF REPORT\n";
  EXPECT_EQ(reportDisplayText(report),
            "**PERSONALITY**\n\nStrong lagna.\n\nSecond.\n\n**REMEDIES & RECOMMENDATIONS**\n\nChant.\n\nEND OF REPORT");
  // A line of dashes alone, or a title line still arriving, stays as it is.
  EXPECT_EQ(reportDisplayText("a\n------\n--- HALF"), "a\n------\n--- HALF");
  EXPECT_EQ(reportDisplayText("plain text"), "plain text");
}

TEST(ReportSectionParser, CountsAndResumePoints) {
  const std::string header = "HEADER\n";
  std::string text = header;
  for (int i = 0; i < 3; ++i) text += start("S" + std::to_string(i), "") + "b" + sectionEndPiece();
  text += start("S3", "") + "partial";
  EXPECT_EQ(countCompletedReportSections(text), 3);
  // Resuming cuts right after the last end marker, so the unfinished fourth section is dropped and
  // the three complete ones still count.
  const std::string kept = trimToResumePoint(text);
  EXPECT_EQ(kept.substr(kept.size() - kEnd.size()), kEnd);
  EXPECT_EQ(countCompletedReportSections(kept), 3);
  // With no completed section, only the header is left to resume from.
  EXPECT_EQ(trimToResumePoint(header + start("S0", "") + "half"), header);
  EXPECT_EQ(trimToResumePoint("no markers"), "no markers");
}

}  // namespace
}  // namespace tarvano::ai_chat
