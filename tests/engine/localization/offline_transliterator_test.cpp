/*
 * Checks how words typed in Latin letters turn into Indic scripts, and that languages written in
 * Latin letters keep their text. Expected results are built from code points, because vowel signs
 * and joined consonants are hard to tell apart on screen. Each table row goes through one helper,
 * which names the typed text and the language when a row fails. Hindi and Marathi share the
 * Devanagari results, and the other scripts are checked mainly where their letters differ.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "localization/offline_transliterator.h"
#include "text/utf8_codec.h"

using tarvano::localization::OfflineTransliterator;
using tarvano::localization::PDFLanguages;

namespace {

// The points are stored in typing order, not in drawing order: the sign 0x93F follows its
// consonant in the string although it is drawn to the left of it.
std::string cps(std::initializer_list<char32_t> points) {
  std::string out;
  for (char32_t cp : points) tarvano::text::appendUtf8(out, cp);
  return out;
}

struct Case {
  PDFLanguages language;
  // A bare pointer, so the text must live until expectAll returns. A temporary string in a row
  // does, since it lasts to the end of the full expression that holds the call.
  const char* typed;
  std::string expected;
};

void expectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(OfflineTransliterator::transliterate(c.typed, c.language), c.expected)
        << c.typed << " in language " << static_cast<int>(c.language);
  }
}

TEST(OfflineTransliterator, Devanagari) {
  // In namaste, "na" and "ma" give bare letters because the consonant already carries the vowel a.
  // The s joins the t through 0x94D, and the e after t becomes the sign 0x947. A consonant at the
  // end of a word gets no 0x94D, so raam ends in plain 0x92E. The leading capital of Ta is
  // lowered, while T alone keeps its own letter; capitals inside a word, as in shaMkar, keep their
  // own meaning.
  const auto hi = PDFLanguages::hindi;
  expectAll({
      {hi, "namaste", cps({0x928, 0x92E, 0x938, 0x94D, 0x924, 0x947})},
      {hi, "krishna", cps({0x915, 0x94D, 0x930, 0x93F, 0x936, 0x94D, 0x928})},
      {hi, "raam", cps({0x930, 0x93E, 0x92E})},
      {hi, "Ram", cps({0x930, 0x92E})},  // the capital is lowered; the final m keeps its vowel
      {hi, "shaMkar", cps({0x936, 0x902, 0x915, 0x930})},
      {hi, "kSha", cps({0x915, 0x94D, 0x937})},
      {hi, "ksh", cps({0x915, 0x94D, 0x937})},
      {hi, "x", cps({0x915, 0x94D, 0x937})},
      {hi, "kRi", cps({0x915, 0x943})},
      {hi, "T", cps({0x91F})},
      {hi, "Ta", cps({0x924})},
      {hi, "duHkha", cps({0x926, 0x941, 0x903, 0x916})},
      {hi, "chhaaI", cps({0x91B, 0x93E, 0x908})},  // a vowel after a vowel stands alone
      {hi, "ram 2", cps({0x930, 0x92E, ' ', '2'})},
      {hi, "q9", "q9"},
      {hi, "R", "R"},
      {hi, cps({0x930, 0x92E}).c_str(), cps({0x930, 0x92E})},  // text already in the script passes
      {PDFLanguages::marathi, "namaste", cps({0x928, 0x92E, 0x938, 0x94D, 0x924, 0x947})},
  });
}

TEST(OfflineTransliterator, EachScriptHasItsOwnTable) {
  // Some scripts fold several inputs into one letter: Bengali writes both v and b as 0x9AC, and
  // Tamil writes kh, g and gh as 0xB95. In Tamil, M becomes the letter 0xBAE closed by 0xBCD, and
  // H leaves nothing behind.
  expectAll({
      {PDFLanguages::gujarati, "namaste", cps({0xAA8, 0xAAE, 0xAB8, 0xACD, 0xAA4, 0xAC7})},
      {PDFLanguages::gujarati, "ksh", cps({0xA95, 0xACD, 0xAB7})},
      {PDFLanguages::gujarati, "aMbaa", cps({0xA85, 0xA82, 0xAAC, 0xABE})},
      {PDFLanguages::kannada, "krishna", cps({0xC95, 0xCCD, 0xCB0, 0xCBF, 0xCB6, 0xCCD, 0xCA8})},
      {PDFLanguages::kannada, "duHkha", cps({0xCA6, 0xCC1, 0xC83, 0xC96})},
      {PDFLanguages::telugu, "raamu", cps({0xC30, 0xC3E, 0xC2E, 0xC41})},
      {PDFLanguages::telugu, "x", cps({0xC15, 0xC4D, 0xC37})},
      {PDFLanguages::telugu, "aL", cps({0xC05, 0xC33})},
      {PDFLanguages::bengali, "namaste", cps({0x9A8, 0x9AE, 0x9B8, 0x9CD, 0x9A4, 0x9C7})},
      {PDFLanguages::bengali, "v", cps({0x9AC})},
      {PDFLanguages::bengali, "b", cps({0x9AC})},
      {PDFLanguages::bengali, "aL", cps({0x985, 0x9B2})},
      {PDFLanguages::bengali, "ksh", cps({0x995, 0x9CD, 0x9B7})},
      {PDFLanguages::tamil, "tamil", cps({0xBA4, 0xBAE, 0xBBF, 0xBB2})},
      {PDFLanguages::tamil, "kh", cps({0xB95})},
      {PDFLanguages::tamil, "g", cps({0xB95})},
      {PDFLanguages::tamil, "gh", cps({0xB95})},
      {PDFLanguages::tamil, "aM", cps({0xB85, 0xBAE, 0xBCD})},
      {PDFLanguages::tamil, "aH", cps({0xB85})},
      {PDFLanguages::tamil, "kRi", cps({0xB95})},
      {PDFLanguages::tamil, "aRi", cps({0xB85, 0xB85})},
      {PDFLanguages::tamil, "ksh", cps({0xB95, 0xBCD, 0xBB7})},
      {PDFLanguages::tamil, "nanri", cps({0xBA8, 0xBA8, 0xBCD, 0xBB0, 0xBBF})},
  });
}

TEST(OfflineTransliterator, LanguagesWithoutScriptKeepTheText) {
  for (PDFLanguages language : {PDFLanguages::english, PDFLanguages::german, PDFLanguages::dutch,
                                PDFLanguages::spanish, PDFLanguages::french}) {
    // Even the capital of Ram stays, which the Hindi rule would have lowered.
    EXPECT_EQ(OfflineTransliterator::transliterate("namaste Ram", language), "namaste Ram");
    EXPECT_FALSE(OfflineTransliterator::hasScript(language));
  }
  // The cast needs the enum values to run from 0 without gaps up to the count.
  for (int i = 0; i < tarvano::localization::kPDFLanguageCount; ++i) {
    EXPECT_EQ(OfflineTransliterator::transliterate("", static_cast<PDFLanguages>(i)), "");
  }
  // The positive case: a hasScript that answered false for every language would pass the loop
  // above.
  EXPECT_TRUE(OfflineTransliterator::hasScript(PDFLanguages::marathi));
}

}  // namespace
