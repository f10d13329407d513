#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "time/date_time.h"

// How the detailed report's text is laid out on PDF pages: paragraphs of
// bounded length, the characters the PDF fonts lack replaced, and the
// cover's lines.
namespace tarvano::ai_chat {

// Arrows, dashes, curly quotes, bullets and the ellipsis as plain ASCII.
std::string sanitizeForPdf(std::string_view text);
// Pieces of at most 1500 UTF-16 units, cut after a sentence end, else at a
// space, else at 1500.
std::vector<std::string> chunkParagraph(std::string_view text);
// The paragraphs of a section body or of a whole report: rule lines and
// title lines go, list items stand alone, other lines join with a space.
std::vector<std::string> splitParagraphs(std::string_view text);
// "Mahadasha: Jupiter (2016-02-10 to 2032-02-10)\nAntardasha: ..."; empty
// without a mahadasha.
std::string dashaCoverLine(const nlohmann::ordered_json& dashas);
// "2026-02-03 09:05" in the zone the time carries.
std::string pdfDateText(const DateTime& time);

// A planet's label in the report's grid chart: a name of up to three
// characters as it is ("Sun"), else its two-letter entry ("Mo"), else its
// first three characters.
std::string gridPlanetAbbrev(std::string_view name);
// A planet's label in the report's North Indian chart: its two-letter entry
// ("Su"), else a name of up to two characters as it is, else its first two.
std::string northPlanetAbbrev(std::string_view name);
// The grid chart's lines of labels: one a line for up to three planets,
// else two a line (the last holds one when the count is odd).
std::vector<std::vector<std::string>> gridPlanetRows(const std::vector<std::string>& names);

}  // namespace tarvano::ai_chat
