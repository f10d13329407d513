#include <gtest/gtest.h>

#include "text/search_folding.h"

using tarvano::text::foldForSearch;
using tarvano::text::stripDiacriticsForDisplay;

namespace {

struct Case {
  const char* input;
  const char* expected;
};

TEST(FoldForSearch, Cases) {
  const Case cases[] = {
      {"", ""},
      {"Zürich", "zurich"},
      {"zurich", "zurich"},
      {"Zu\xCC\x88rich", "zurich"},   // decomposed ü
      {"STRASSE", "strasse"},
      {"Straße", "strasse"},
      {"Dvārakā", "dvaraka"},
      {"Pune", "pune"},
      {"e\xCC\x81", "e"},             // e + U+0301
      {"é", "e"},
      {"New Delhi", "new delhi"},
      {"Saint-Étienne", "saint-etienne"},
      {"L'Aquila 2", "l'aquila 2"},
      {"  two  spaces ", "  two  spaces "},
      {"I", "i"},
      {"ı", "i"},                      // dotless i is a table entry
      {"İstanbul", "istanbul"},        // İ lower-cases to i + U+0307, whose mark is dropped
      {"ÆRØ", "aero"},
      {"Œuvre", "oeuvre"},
      {"Kraków", "krakow"},
      {"Łódź", "lodz"},
      {"Ṛṣikeśa", "rsikesa"},
      {"ǎ", "ǎ"},                      // U+01CE is not in the table
      {"a\xCC\x8C", "a"},              // the same letter decomposed loses its mark
      {"Ωμέγα", "ωμέγα"},              // non-Latin letters pass through, lower-cased
      {"दिल्ली", "दिल्ली"},                // Indic signs are kept when searching
  };
  for (const Case& c : cases) EXPECT_EQ(foldForSearch(c.input), c.expected) << c.input;
}

TEST(FoldForSearch, IsIdempotent) {
  for (const char* s : {"Zürich", "STRASSE", "İstanbul", "ÆRØ", "Ωμέγα ΣΊΣΥΦΟΣ", "Ṛṣikeśa", "ǅemal", "ﬁ"}) {
    const std::string once = foldForSearch(s);
    EXPECT_EQ(foldForSearch(once), once) << s;
  }
}

TEST(FoldForSearch, EveryUpperCaseTableLetterFoldsLikeItsLowerCase) {
  const std::pair<const char*, const char*> pairs[] = {
      {"ÀÁÂÃÄÅĀĂĄ", "aaaaaaaaa"}, {"ÇĆČ", "ccc"},      {"ĎĐḌ", "ddd"},        {"ÈÉÊËĒĔĖĘĚ", "eeeeeeeee"},
      {"ĞĢ", "gg"},                {"ĤḤ", "hh"},        {"ÌÍÎÏĪĬĮ", "iiiiiii"}, {"Ķ", "k"},
      {"ĹĽŁḶ", "llll"},            {"Ṃ", "m"},          {"ÑŃŇṄṆ", "nnnnn"},    {"ÒÓÔÕÖŌŎŐØ", "ooooooooo"},
      {"ŔŘṚ", "rrr"},              {"ŚŜŞŠṢ", "sssss"},  {"ŢŤṬ", "ttt"},        {"ÙÚÛÜŪŬŮŰŲ", "uuuuuuuuu"},
      {"ÝŸŶ", "yyy"},              {"ŹŻŽ", "zzz"},      {"ẞÆŒ", "ssaeoe"},
  };
  for (const auto& [upper, folded] : pairs) EXPECT_EQ(foldForSearch(upper), folded) << upper;
}

TEST(StripDiacriticsForDisplay, Cases) {
  const Case cases[] = {
      {"", ""},
      {"Ōsaka", "Osaka"},
      {"Çanakkale", "Canakkale"},
      {"ÆRØ", "AeRO"},
      {"Ö", "O"},
      {"ẞ", "Ss"},
      {"Straße", "Strasse"},
      {"Œuvre", "Oeuvre"},
      {"São Paulo", "Sao Paulo"},
      {"Zu\xCC\x88rich", "Zurich"},     // decomposed mark dropped, case kept
      {"ǎ", "ǎ"},
      {"a\xCC\x8C", "a"},
      {"İzmir", "İzmir"},               // lower-cases to i + mark; 'i' has no entry
      {"New Delhi-2", "New Delhi-2"},
      // Devanagari दिल्ली: द ि ल ् ल ी -> the bare consonants.
      {"\xE0\xA4\xA6\xE0\xA4\xBF\xE0\xA4\xB2\xE0\xA5\x8D\xE0\xA4\xB2\xE0\xA5\x80", "\xE0\xA4\xA6\xE0\xA4\xB2\xE0\xA4\xB2"},
      // Tamil சென்னை: ச ெ ன ் ன ை -> சனன.
      {"சென்னை", "சனன"},
      // Independent vowels and signs outside 0x3E..0x4D stay (अं: U+0905 U+0902).
      {"अंक", "अंक"},
      // Bengali কলকাতা: ক ল ক া ত া.
      {"কলকাতা", "কলকত"},
  };
  for (const Case& c : cases) EXPECT_EQ(stripDiacriticsForDisplay(c.input), c.expected) << c.input;
}

}  // namespace
