/*
 * Pins down how report text is prepared for a PDF: paragraph splitting, cutting long paragraphs
 * into chunks, cover lines and short planet labels for charts. Each case calls free functions
 * directly and shares no state, so order does not matter. Results are compared as exact strings,
 * so even a changed space fails.
 */
#include <gtest/gtest.h>

#include "features/ai_chat/report_pdf_text.h"
#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::ai_chat {
namespace {

using Strings = std::vector<std::string>;

TEST(ReportPdfText, Paragraphs) {
  EXPECT_EQ(splitParagraphs("One line\nand the next\n\nNew one"), (Strings{"One line and the next", "New one"}));
  EXPECT_EQ(splitParagraphs("--- TITLE ---\nBody"), (Strings{"Body"}));
  EXPECT_EQ(splitParagraphs("━━━━━━\nBody"), (Strings{"Body"}));
  EXPECT_EQ(splitParagraphs("1) first\n2) second"), (Strings{"1) first", "2) second"}));
  EXPECT_EQ(splitParagraphs("- a\n• b\nprose"), (Strings{"- a", "- b", "prose"}));
  // The arrow's replacement brings its own spaces and the original ones stay, hence two on each
  // side of "to".
  EXPECT_EQ(sanitizeForPdf("A → B"), "A  to  B");
  EXPECT_EQ(sanitizeForPdf("“q” — it’s…"), "\"q\" - it's...");
}

TEST(ReportPdfText, Chunks) {
  std::string sentences;
  while (text::utf16Length(sentences) < 4000) sentences += "This is one sentence of the report. ";
  // The loop leaves a trailing space, which would break the full-stop check on the last chunk.
  // About 4000 units at 1500 per chunk need at least three.
  const Strings chunks = chunkParagraph(text::trimUnicode(sentences));
  ASSERT_GE(chunks.size(), 3u);
  for (const auto& c : chunks) {
    EXPECT_LE(text::utf16Length(c), 1500u);
    EXPECT_EQ(c.back(), '.');
  }
  // With no sentence or word break to use, the cut falls exactly at the limit: 1501 becomes 1500
  // and 1.
  const Strings word = chunkParagraph(std::string(1501, 'x'));
  ASSERT_EQ(word.size(), 2u);
  EXPECT_EQ(word[0].size(), 1500u);
  EXPECT_EQ(word[1], "x");
}

TEST(ReportPdfText, CoverLines) {
  EXPECT_EQ(dashaCoverLine(nlohmann::ordered_json::parse(R"({"mahadasha":{"planet":"Jupiter"}})")),
            "Mahadasha: Jupiter\nAntardasha: ");
  EXPECT_EQ(dashaCoverLine(nlohmann::ordered_json::parse(
                R"({"mahadasha":{"planet":"Jupiter","start":"2016-02-10","end":"2032-02-10"},
                    "antardasha":{"planet":"Mercury","start":"2025-01-01","end":"2027-04-08"}})")),
            "Mahadasha: Jupiter (2016-02-10 to 2032-02-10)\nAntardasha: Mercury (2025-01-01 to 2027-04-08)");
  EXPECT_EQ(dashaCoverLine(nlohmann::ordered_json::object()), "");
  EXPECT_EQ(pdfDateText(DateTime(2026, 2, 3, 9, 5)), "2026-02-03 09:05");
}

TEST(ReportPdfText, ChartLabels) {
  struct Case {
    const char* name;
    const char* grid;
    const char* north;
  };
  const Case cases[] = {
      {"Sun", "Sun", "Su"},      {"Moon", "Mo", "Mo"},       {"Mercury", "Me", "Me"},
      {"Ascendant", "As", "As"}, {"Uranus", "Ura", "Ur"},    {"Ra", "Ra", "Ra"},
      {"", "", ""},              {"Pluto", "Plu", "Pl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gridPlanetAbbrev(c.name), c.grid) << c.name;
    EXPECT_EQ(northPlanetAbbrev(c.name), c.north) << c.name;
  }
  using Rows = std::vector<Strings>;
  // Four or more planets go two to a row, the odd one last; up to three get a row each.
  EXPECT_EQ(gridPlanetRows({"Sun", "Moon", "Mars", "Mercury"}), (Rows{{"Sun", "Mo"}, {"Ma", "Me"}}));
  EXPECT_EQ(gridPlanetRows({"Sun", "Moon", "Mars"}), (Rows{{"Sun"}, {"Mo"}, {"Ma"}}));
  EXPECT_EQ(gridPlanetRows({"Sun", "Moon", "Mars", "Rahu", "Ketu"}), (Rows{{"Sun", "Mo"}, {"Ma", "Ra"}, {"Ke"}}));
}

}  // namespace
}  // namespace tarvano::ai_chat
