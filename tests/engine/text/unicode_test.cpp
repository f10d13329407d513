#include <gtest/gtest.h>

#include <string>

#include "text/unicode.h"
#include "text/utf16.h"

using namespace tarvano::text;

TEST(Unicode, LowerCaseFullMappingRootLocale) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"ZÜRICH", "zürich"},
      // Root locale, not Turkish: dotted capital I keeps its dot as U+0307.
      {"İstanbul", "i\u0307stanbul"},
      {"ISTANBUL", "istanbul"},
      // Word-final capital sigma becomes final ς (U+03C2), others σ.
      {"ΟΔΟΣ", "οδο\u03C2"},
      {"ΣΑ", "σα"},
      {"ΟΔΟΣ ΣΑ", "οδο\u03C2 σα"},
      {"नमस्ते", "नमस्ते"},
      {"\U0001F600A", "\U0001F600a"},
      {"\U00010400", "\U00010428"},  // Deseret: case pair outside the BMP
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(toLowerUnicode(c.in), c.out) << c.in;
  EXPECT_EQ(utf16Length(toLowerUnicode("İ")), 2u);
}

TEST(Unicode, UpperCaseFullMapping) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"straße", "STRASSE"},
      {"ß", "SS"},
      {"\uFB01", "FI"},  // ligature ﬁ
      {"istanbul", "ISTANBUL"},
      {"zürich", "ZÜRICH"},
      {"οδος", "ΟΔΟΣ"},
      {"\U00010428", "\U00010400"},
  };
  for (const Case& c : cases) EXPECT_EQ(toUpperUnicode(c.in), c.out) << c.in;
}

TEST(Unicode, CaseMappingLongTextGrows) {
  // More growth than any fixed slack: exercises the second, sized call.
  std::string many;
  for (int i = 0; i < 200; ++i) many += "ß";
  std::string expected;
  for (int i = 0; i < 200; ++i) expected += "SS";
  EXPECT_EQ(toUpperUnicode(many), expected);
}

TEST(Unicode, TrimStripsTheWhitespaceSet) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {" \t\n a b \r\x0B\x0C", "a b"},
      {"\u00A0x\u3000", "x"},
      {"\uFEFFx\uFEFF", "x"},
      {"\u0085x\u2028\u2029", "x"},
      {"\u1680\u2000\u200Ax\u202F\u205F", "x"},
      {"\u200Bx", "\u200Bx"},  // zero-width space is not whitespace
      {"\u180Ex", "\u180Ex"},  // nor, since Unicode 6.3, the Mongolian vowel separator
      {"   ", ""},
      {"", ""},
      {"a  b", "a  b"},
  };
  for (const Case& c : cases) EXPECT_EQ(trimUnicode(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Unicode, Normalization) {
  EXPECT_EQ(normalizeNfd("\u00E9"), "e\u0301");
  EXPECT_EQ(normalizeNfc("e\u0301"), "\u00E9");
  EXPECT_EQ(normalizeNfc("\u212B"), "\u00C5");  // Angstrom sign to Å
  EXPECT_EQ(normalizeNfd("\uD55C"), "\u1112\u1161\u11AB");  // 한
  EXPECT_EQ(normalizeNfc("\u1112\u1161\u11AB"), "\uD55C");
  EXPECT_EQ(normalizeNfd("नमस्ते"), "नमस्ते");
  EXPECT_EQ(normalizeNfd("\u0958"), "\u0915\u093C");  // क़ is decomposed by NFD and stays so in NFC
  EXPECT_EQ(normalizeNfc("\u0958"), "\u0915\u093C");
  EXPECT_EQ(normalizeNfd(""), "");
}

TEST(Unicode, CombiningMarks) {
  struct Case {
    char32_t cp;
    bool mark;
  };
  const Case cases[] = {
      {U'\u0301', true},   // Mn combining acute
      {U'\u094D', true},   // Mn Devanagari virama
      {U'\u093E', true},   // Mc Devanagari vowel sign AA
      {U'\u20DD', true},   // Me combining enclosing circle
      {U'a', false},
      {U'\u0915', false},  // letter KA
      {U'\u200D', false},  // zero-width joiner is Cf
      {U'\U0001F600', false},
      {char32_t{0x110000}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isCombiningMark(c.cp), c.mark) << std::hex << static_cast<unsigned>(c.cp);
}

TEST(Unicode, CodePoints) {
  EXPECT_EQ(toCodePoints("a\U0001F600\u00E9"), U"a\U0001F600\u00E9");
  EXPECT_EQ(toCodePoints("\xFFz"), U"\uFFFDz");
  EXPECT_EQ(fromCodePoints(U"a\U0001F600\u00E9"), "a\U0001F600\u00E9");
  const char32_t bad[] = {0xD800, 0x110000, U'x'};
  EXPECT_EQ(fromCodePoints(std::u32string_view(bad, 3)), "\uFFFD\uFFFDx");
}
