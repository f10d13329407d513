#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "features/ai_chat/ai_prompts.h"

// The thirteen sections of the detailed report, the in-band markers that
// frame each one in the streamed text, and the prompts of a section request.
namespace tarvano::ai_chat {

struct ReportSection {
  std::string_view title;
  std::vector<std::string> topics;  // retrieval filter
  std::string_view prompt;
  std::vector<int> houses;  // possibly empty
};

inline constexpr int kReportSectionCount = 13;
const std::array<ReportSection, kReportSectionCount>& reportSections();

// U+0001 is part of every marker, so no model text can end a section.
inline constexpr std::string_view kSectionEndMarker = "<<<\x01SECTION_END\x01>>>";
inline constexpr std::string_view kSectionStartPrefix = "<<<\x01SECTION_START\x01|";
inline constexpr std::string_view kEndOfReport = "END OF REPORT";

std::string ruleLine();  // "━" 32 times
// "<<<\1SECTION_START\1|TITLE|1,9,10>>>\n".
std::string sectionStartMarker(std::string_view title, const std::vector<int>& houses);
// "\n\n--- TITLE ---\n\n".
std::string sectionTitleLine(std::string_view title);
// "\n" + the end marker + "\n".
std::string sectionEndPiece();
// The header lines, each its own piece.
std::vector<std::string> reportHeaderPieces(const KundaliData& kundali);
// The closing banner, three pieces.
std::vector<std::string> reportClosingPieces();

// The first system block of every section request (the same for the whole
// run) and the section's own block.
std::string reportSharedSystemBlock(const PromptInputs& in, std::string_view language);
std::string reportSectionSystemBlock(const PromptInputs& in, int sectionIndex, std::string_view passages);
// The "system" list of two text blocks, the first marked for the prompt
// cache.
Json reportSystem(const std::string& shared, const std::string& section);
Json reportMessages(int sectionIndex);

}  // namespace tarvano::ai_chat
