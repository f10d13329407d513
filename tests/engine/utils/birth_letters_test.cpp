/*
 * Checks how a nakshatra and a pada, its quarter, become the birth letters shown to a user. The
 * cases take this in stages: _syllableFor turns the two texts into a consonant and a vowel,
 * _latinVariants or _scriptVariants spells that syllable, and getBirthLetters gives the spellings
 * joined with ", ", or "---" when there are none. Testing the stages separately places a failure
 * in the lookup, the Latin spelling or the script rendering. _shiftScript moves Devanagari text
 * into another Indic block and serves as the yardstick for Bengali.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/ac_helpers.h"

namespace tarvano::utils {
namespace {

using Strings = std::vector<std::string>;

// With padas 1 to 4 these 27 names give 108 combinations, which the two exhaustive tests below
// walk. The spelling has to match the lookup exactly: "rohini" in lower case is expected to find
// nothing.
const Strings kNakshatras = {
    "Ashwini",        "Bharani",         "Krittika",       "Rohini",      "Mrigashira",
    "Ardra",          "Punarvasu",       "Pushya",         "Ashlesha",    "Magha",
    "Purva Phalguni", "Uttara Phalguni", "Hasta",          "Chitra",      "Swati",
    "Vishakha",       "Anuradha",        "Jyeshtha",       "Mula",        "Purva Ashadha",
    "Uttara Ashadha", "Shravana",        "Dhanishta",      "Shatabhisha", "Purva Bhadrapada",
    "Uttara Bhadrapada", "Revati"};

TEST(BirthLetters, RenderedInTheScriptOfTheLanguage) {
  struct Case {
    const char* nakshatra;
    const char* pada;
    const char* language;
    const char* letters;
  };
  // The language picks the script: hi and mr expect Devanagari, bn, gu, te, kn and ta their own,
  // and en, fr and de the Latin spellings. Rohini pada 2 is the syllable v + aa, so en gives "Va,
  // Vaa, Wa, Ba" while bn gives the long form and then its short twin. A pada outside 1 to 4, or
  // one without digits, ends in "---".
  const Case cases[] = {
      {"Rohini", "Pada 2", "en", "Va, Vaa, Wa, Ba"},
      {"Rohini", "2", "fr", "Va, Vaa, Wa, Ba"},
      {"Krittika", "Pada 1", "hi", "\u0905, \u0906"},
      {"Krittika", "Pada 1", "mr", "\u0905, \u0906"},
      {"Mrigashira", "Pada 1", "ta", "\u0BB5\u0BC7"},
      {"Rohini", "Pada 2", "bn", "\u09AC\u09BE, \u09AC"},
      {"Ashwini", "Pada 1", "hi", "\u091A\u0941, \u091A\u0942"},
      {"Ashwini", "Pada 1", "gu", "\u0A9A\u0AC1, \u0A9A\u0AC2"},
      {"Ashwini", "Pada 1", "te", "\u0C1A\u0C41, \u0C1A\u0C42"},
      {"Ashwini", "Pada 1", "kn", "\u0C9A\u0CC1, \u0C9A\u0CC2"},
      {"Ashwini", "Pada 1", "ta", "\u0B9A\u0BC1, \u0B9A\u0BC2"},
      // The conjunct tr keeps its virama in every script.
      {"Uttara Bhadrapada", "Pada 4", "hi", "\u0924\u094D\u0930, \u0924\u094D\u0930\u093E"},
      {"Uttara Bhadrapada", "Pada 4", "bn", "\u09A4\u09CD\u09B0, \u09A4\u09CD\u09B0\u09BE"},
      {"Uttara Bhadrapada", "Pada 4", "ta", "\u0BA4\u0BCD\u0BB0, \u0BA4\u0BCD\u0BB0\u0BBE"},
      {"Uttara Bhadrapada", "Pada 4", "en", "Tra, Traa, Thra"},
      {"Pushya", "Pada 4", "en", "Da, Daa, Dah"},
      {"Revati", "Pada 4", "de", "Chi, Chee, Chie"},
      {"Rohini", "Pada 5", "en", "---"},
      {"Rohini", "Pada 0", "hi", "---"},
      {"Rohini", "Pada two", "en", "---"},
      {"Rohini", "", "en", "---"},
      {"Abhijit", "Pada 1", "en", "---"},
      {"rohini", "Pada 1", "en", "---"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ACHelpers::getBirthLetters(c.nakshatra, c.pada, c.language), c.letters)
        << c.nakshatra << " / " << c.pada << " / " << c.language;
  }
  EXPECT_EQ(ACHelpers::getBirthLetters(std::nullopt, "Pada 1", "en"), "---");
  EXPECT_EQ(ACHelpers::getBirthLetters("Rohini", std::nullopt, "hi"), "---");
  // The list form reports a failed lookup as an empty list; the "---" appears in the joined text.
  EXPECT_TRUE(ACHelpers::getBirthLetterVariants("Rohini", "Pada 9", "hi").empty());
}

TEST(BirthLetters, SyllableOfAPada) {
  EXPECT_EQ(ACHelpers::_syllableFor("Ardra", "Pada 4"), (Syllable{"chh", "a"}));
  // An empty consonant marks a syllable that is a bare vowel.
  EXPECT_EQ(ACHelpers::_syllableFor("Krittika", "Pada 3"), (Syllable{"", "u"}));
  EXPECT_EQ(ACHelpers::_syllableFor("Purva Ashadha", "4"), (Syllable{"ddh", "aa"}));
  // The number is taken from the end of the text, so the wording before it does not matter.
  EXPECT_EQ(ACHelpers::_syllableFor("Hasta", "quarter no. 3"), (Syllable{"nn", "a"}));
  // The trailing space is not trimmed, so no number is found at the end and the result is nullopt.
  EXPECT_FALSE(ACHelpers::_syllableFor("Hasta", "Pada 3 ").has_value());
  EXPECT_FALSE(ACHelpers::_syllableFor("Hasta", "Pada -1").has_value());
}

TEST(BirthLetters, LatinSpellings) {
  // Vowel spellings come first, then alternatives for the consonant: v + e gives Ve and Vay, then
  // We and Be. An unknown consonant (x) or vowel (ai) gives an empty list, not a partial spelling.
  const std::pair<Syllable, Strings> cases[] = {
      {{"ch", "u"}, {"Chu", "Choo", "Chuu"}},
      {{"v", "aa"}, {"Va", "Vaa", "Wa", "Ba"}},
      {{"chh", "a"}, {"Chha", "Chhaa", "Cha"}},
      {{"", "a"}, {"A", "Aa", "Ah"}},
      {{"", "e"}, {"E", "Ay", "Ae"}},
      {{"tr", "a"}, {"Tra", "Traa", "Thra"}},
      {{"j", "o"}, {"Jo", "Joh", "Zo"}},
      {{"v", "e"}, {"Ve", "Vay", "We", "Be"}},
      {{"x", "a"}, {}},
      {{"k", "ai"}, {}},
  };
  for (const auto& [syllable, spellings] : cases) {
    EXPECT_EQ(ACHelpers::_latinVariants(syllable), spellings) << syllable.consonant << "+" << syllable.vowel;
  }
}

TEST(BirthLetters, EveryPadaHasASyllableInEveryScript) {
  for (const std::string& n : kNakshatras) {
    for (int pada = 1; pada <= 4; ++pada) {
      SCOPED_TRACE(n + " " + std::to_string(pada));
      const std::optional<Syllable> s = ACHelpers::_syllableFor(n, "Pada " + std::to_string(pada));
      // ASSERT ends the test here, because the next line dereferences s.
      ASSERT_TRUE(s.has_value());
      const Strings latin = ACHelpers::_latinVariants(*s);
      EXPECT_GE(latin.size(), 1u);
      EXPECT_LE(latin.size(), 4u);
      // These are script codes, not languages: Devanagari is "deva" here, whereas getBirthLetters
      // is given "hi" or "mr".
      for (const char* script : {"deva", "bn", "gu", "te", "kn", "ta"}) {
        EXPECT_FALSE(ACHelpers::_scriptVariants(*s, script).empty()) << script;
      }
    }
  }
}

TEST(BirthLetters, BengaliIsDevanagariShiftedExceptForV) {
  for (const std::string& n : kNakshatras) {
    for (int pada = 1; pada <= 4; ++pada) {
      const Syllable s = *ACHelpers::_syllableFor(n, std::to_string(pada));
      const Strings deva = ACHelpers::_scriptVariants(s, "deva");
      const Strings bengali = ACHelpers::_scriptVariants(s, "bn");
      // One counter indexes both lists, so a difference in length has to stop the test first.
      ASSERT_EQ(deva.size(), bengali.size());
      for (std::size_t i = 0; i < deva.size(); ++i) {
        if (s.consonant == "v") {
          // A letter of these blocks takes three bytes in UTF-8, so substr(0, 3) is the consonant
          // and substr(3) the vowel sign, which is empty for the inherent a. A plain shift of
          // U+0935 by 128 would land on U+09B5, an unassigned code point, hence the separate
          // U+09AC.
          EXPECT_EQ(bengali[i].substr(0, 3), "\u09AC") << n << " " << pada;
          EXPECT_EQ(bengali[i].substr(3), ACHelpers::_shiftScript(deva[i].substr(3), 128));
        } else {
          // 128 is 0x80, the distance from the Devanagari block at U+0900 to the Bengali block at
          // U+0980.
          EXPECT_EQ(bengali[i], ACHelpers::_shiftScript(deva[i], 128)) << n << " " << pada;
        }
      }
    }
  }
}

TEST(BirthLetters, ScriptRenderingEdges) {
  // A vowel without a length twin gives one entry.
  EXPECT_EQ(ACHelpers::_scriptVariants({"v", "e"}, "deva"), (Strings{"\u0935\u0947"}));
  EXPECT_TRUE(ACHelpers::_scriptVariants({"v", "e"}, "latn").empty());
  EXPECT_TRUE(ACHelpers::_scriptVariants({"x", "e"}, "deva").empty());
  EXPECT_TRUE(ACHelpers::_scriptVariants({"v", "ai"}, "deva").empty());
  EXPECT_EQ(ACHelpers::_shiftScript("\u0915\u093E", 0), "\u0915\u093E");
  // 896 is 0x380, the distance from Devanagari to Kannada: U+0915 becomes U+0C95.
  EXPECT_EQ(ACHelpers::_shiftScript("\u0915\u093E", 896), "\u0C95\u0CBE");
  EXPECT_EQ(ACHelpers::_shiftScript("", 128), "");
}

}  // namespace
}  // namespace tarvano::utils
