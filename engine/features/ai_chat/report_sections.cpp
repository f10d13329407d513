/*
 * Holds the fixed table of report sections and builds the text around them: the framing pieces
 * that go into the report, and the system blocks and user message of a section request. The
 * markers and title lines written here are what the section parser reads back, so their form must
 * change on both sides together. A section request takes its title, prompt and houses from the
 * table by a zero-based index. reportSystem then joins the shared block and the section's block,
 * in that order.
 */
#include "features/ai_chat/report_sections.h"

#include "features/ai_chat/prompt_texts.h"

namespace tarvano::ai_chat {

// Built once, on the first call, and kept until the program ends, so references to its entries
// stay valid. The order matters: an entry's position plus one is the section number given in the
// prompt. Titles also go into start markers, so they must hold no "|" or ">".
const std::array<ReportSection, kReportSectionCount>& reportSections() {
  using namespace texts;
  static const std::array<ReportSection, kReportSectionCount> kSections{{
      {"PERSONALITY & ASCENDANT ANALYSIS", {"planets_in_houses", "planetary_strength"}, kSection1Prompt, {1}},
      {"MOON SIGN & EMOTIONAL NATURE", {"nakshatra", "planets_in_houses"}, kSection2Prompt, {4}},
      {"SUN SIGN & SOUL PURPOSE", {"planets_in_houses", "planetary_strength"}, kSection3Prompt, {1, 9, 10}},
      {"PLANETARY POSITIONS — ALL 9 PLANETS",
       {"planets_in_houses", "planetary_strength", "aspects"},
       kSection4Prompt,
       {}},
      {"CAREER & PROFESSION", {"career", "planets_in_houses"}, kSection5Prompt, {10, 6}},
      {"WEALTH & FINANCIAL PROSPECTS", {"wealth", "planets_in_houses"}, kSection6Prompt, {2, 11}},
      {"MARRIAGE & RELATIONSHIPS", {"romance", "planets_in_houses"}, kSection7Prompt, {7, 2}},
      {"EDUCATION & INTELLIGENCE", {"planets_in_houses", "planetary_strength"}, kSection8Prompt, {5, 4, 9}},
      {"HEALTH & PHYSICAL WELLBEING", {"health", "planets_in_houses"}, kSection9Prompt, {1, 6, 8}},
      {"MAHADASHA & CURRENT PERIOD", {"mahadasha", "planets_in_houses"}, kSection10Prompt, {}},
      {"YOGAS & SPECIAL COMBINATIONS", {"yoga", "conjunctions", "aspects"}, kSection11Prompt, {}},
      {"FOREIGN TRAVEL & SETTLEMENT", {"planets_in_houses"}, kSection12Prompt, {12, 9}},
      {"REMEDIES & RECOMMENDATIONS", {"planets_in_houses", "planetary_strength"}, kSection13Prompt, {}},
  }};
  return kSections;
}

std::string ruleLine() {
  std::string s;
  for (int i = 0; i < 32; ++i) s += "\u2501";
  return s;
}

// {1, 9, 10} gives "1,9,10", and an empty list leaves nothing between "|" and ">>>". The title is
// written without escaping: a "|" would end it early in nextStart, and a ">" would keep
// stripReportMarkers from recognising the marker.
std::string sectionStartMarker(std::string_view title, const std::vector<int>& houses) {
  std::string s(kSectionStartPrefix);
  s += title;
  s += "|";
  for (std::size_t i = 0; i < houses.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(houses[i]);
  }
  return s + ">>>\n";
}

// dropTitleLine and reportDisplayText recognise this line by the dashes at both its ends.
std::string sectionTitleLine(std::string_view title) { return "\n\n--- " + std::string(title) + " ---\n\n"; }

std::string sectionEndPiece() { return "\n" + std::string(kSectionEndMarker) + "\n"; }

// Joined in order, the pieces form the header. An empty field still leaves its label and line in
// place.
std::vector<std::string> reportHeaderPieces(const KundaliData& k) {
  return {ruleLine() + "\n",
          "VEDIC ASTROLOGY DETAILED REPORT\n",
          "Name: " + k.name + "\n",
          "Birth: " + k.birthDatetime + "\n",
          "Place: " + k.birthPlace + "\n",
          "Lagna: " + k.lagna + " | Moon: " + k.moonSign + " | Sun: " + k.sunSign + "\n",
          ruleLine() + "\n\n"};
}

// Placed after the last end marker, these lines fall in no section's body, since parseReport cuts
// a complete body at that marker.
std::vector<std::string> reportClosingPieces() {
  return {"\n\n" + ruleLine() + "\n", std::string(kEndOfReport) + "\n", ruleLine() + "\n"};
}

// Takes no section index, so the same inputs and language serve every section; anything particular
// to one section belongs in reportSectionSystemBlock. The "13" is literal text here and does not
// follow kReportSectionCount.
std::string reportSharedSystemBlock(const PromptInputs& in, std::string_view language) {
  const std::string lang(language);
  return "You are writing one section of a 13-part detailed Vedic astrology report.\n\nLANGUAGE: write the entire "
         "section in " +
         lang + ". Use the\nnative script of " + lang +
         " for body text. Planet names and\nVedic terms (Mahadasha, Antardasha, Lagna, etc.) may stay in their\n"
         "common transliteration if a native equivalent isn't natural. Do not\nmix English paragraphs into the body "
         "— every paragraph must be in\n" +
         lang + ".\n\nKUNDALI:\n" + chartSummaryBlock(in.kundali, ChartBlockForm::report) + "\n" +
         transitTimelineBlock(in);
}

std::string reportSectionSystemBlock(const PromptInputs& in, int index, std::string_view passages) {
  // The index is not checked and must lie from 0 to 12.
  const ReportSection& section = reportSections()[std::size_t(index)];
  // Sections without houses of their own, such as "YOGAS & SPECIAL COMBINATIONS", have double
  // transits worked out for houses 5, 7, 10 and 11 instead.
  const std::vector<int> houses = section.houses.empty() ? std::vector<int>{5, 7, 10, 11} : section.houses;
  return doubleTransitBlock(in, houses) + "\nRULES FROM THE BOOKS:\n" + std::string(passages) + "\n\n" +
         texts::kPlanetaryAspects + "\n\nSECTION TO WRITE — section " + std::to_string(index + 1) + " of 13: " +
         std::string(section.title) + "\n" + std::string(section.prompt) + "\n\n" + texts::kReportRules + "\n";
}

Json reportSystem(const std::string& shared, const std::string& section) {
  Json first = Json::object();
  first["type"] = "text";
  first["text"] = shared;
  // Prompt caching reuses a request's beginning up to the marked block, so the shared text has to
  // come first and stay identical between requests; the section text after it may vary.
  first["cache_control"] = Json{{"type", "ephemeral"}};
  Json second = Json::object();
  second["type"] = "text";
  second["text"] = section;
  return Json::array({first, second});
}

Json reportMessages(int index) {
  const std::string title(reportSections()[std::size_t(index)].title);
  // The inner braces hold key and value pairs and become one object; Json::array makes it a list
  // of a single message.
  return Json::array({Json{{"role", "user"}, {"content", "Write the " + title + " section of my detailed kundali report."}}});
}

}  // namespace tarvano::ai_chat
