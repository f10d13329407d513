#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads a detailed report back from its marked text: the header before the
// first section and each section's title, houses, body and whether its end
// marker has arrived. Takes any prefix of a report (it is parsed again after
// every streamed piece) and never fails.
namespace tarvano::ai_chat {

struct ReportSectionView {
  std::string title;        // trimmed
  std::vector<int> houses;  // in marker order, repeats kept
  std::string body;         // trimmed, without the title line
  bool complete = false;
};

struct ParsedReport {
  std::string header;  // unchanged
  std::vector<ReportSectionView> sections;
};

ParsedReport parseReport(std::string_view text);
// The text without start and end markers; title lines, header and closing
// lines stay.
std::string stripReportMarkers(std::string_view text);
// The report as a reader sees it in a bubble: without markers, each
// "--- TITLE ---" line as the bold heading "**TITLE**", no run of more than
// one blank line, and no blank lines at either end.
std::string reportDisplayText(std::string_view text);
// The number of section end markers (exact, not overlapping).
int countCompletedReportSections(std::string_view text);
// Up to and including the last end marker; else the text before the first
// start marker; else the whole text.
std::string trimToResumePoint(std::string_view text);

}  // namespace tarvano::ai_chat
