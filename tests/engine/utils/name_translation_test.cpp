/*
 * Checks the helpers that translate names, joined values and clock texts for display. Each helper
 * takes a TranslateFn instead of a language code, and in() builds one for a code on top of the
 * translations loaded once by shipped(). Most expectations therefore depend on the asset files as
 * well as on the code, and a changed translation can fail a test. An empty function or one that
 * returns its key covers the case of no translation.
 */
#include "utils/name_translation.h"

#include <gtest/gtest.h>

#include "localization/asset_reader.h"
#include "localization/translations_manager.h"
#include "sandbox.h"

namespace tarvano::utils {
namespace {

const localization::TranslationsManager& shipped() {
  // Loaded on the first call and kept for the rest of the run; the manager is not deleted, so the
  // returned reference stays valid in each translator.
  static const auto* manager = [] {
    auto* m = new localization::TranslationsManager();
    m->loadAllTranslations(localization::FolderAssetReader(test::assetsDir()));
    return m;
  }();
  return *manager;
}

TranslateFn in(const std::string& code) {
  // code is captured by value, because the argument may be a temporary that is gone when the
  // translator runs.
  return [code](const std::string& text) { return shipped().getTranslation(text, code); };
}

TEST(NameTranslation, MonthsReadAsMonthsWhereANakshatraSharesTheSpelling) {
  struct Case {
    const char* text;
    const char* hindi;
  };
  // Both spellings of a month, "Shravana" and "Shravan", must give the same word. The prefix
  // "Adhik" is translated along with the month name, and the dash passes through.
  for (const Case& c : {Case{"Shravana", "श्रावण"}, Case{"Shravan", "श्रावण"}, Case{"Jyeshtha", "ज्येष्ठ"},
                        Case{"Magha", "माघ"}, Case{"Kartika", "कार्तिक"}, Case{"Adhik Shravan", "अधिक श्रावण"},
                        Case{"—", "—"}}) {
    EXPECT_EQ(translateLunarMonth(c.text, in("hi")), c.hindi) << c.text;
  }
  // Looked up by text, the shared spellings are the nakshatras.
  EXPECT_EQ(in("hi")("Shravana"), "श्रवण");
  // The same text gives another word here than in the loop above, so sending a month through the
  // plain lookup would show a nakshatra.
  EXPECT_EQ(in("hi")("Jyeshtha"), "ज्येष्ठा");
  EXPECT_EQ(lunarMonthKey("Pushya"), "Pushya");
  EXPECT_EQ(translateLunarMonth("Shravan", in("en")), "Shravan");
}

TEST(NameTranslation, JoinedValuesAreTranslatedPieceByPiece) {
  struct Case {
    const char* text;
    const char* code;
    const char* shown;
  };
  // A two-word name such as "Purva Phalguni" has to be found as a whole before the number is set
  // aside. Numbers, separators and pieces without a translation stay as they are.
  for (const Case& c : {Case{"Ashwini - Pada 1", "hi", "अश्विनी - पद 1"},
                        Case{"Purva Phalguni 3", "hi", "पूर्वा फाल्गुनी 3"},
                        Case{"Shukla Pratipada", "ta", "சுக்ல பிரதமை"},
                        Case{"Shukla Paksha", "hi", "शुक्ल पक्ष"},
                        Case{"Rohini 2", "de", "Rohini 2"},
                        Case{"Aries 12", "fr", "Bélier 12"},
                        Case{"--- - ---", "hi", "--- - ---"},
                        Case{"Ashwini - Pada 1", "en", "Ashwini - Pada 1"}}) {
    EXPECT_EQ(translatePieces(c.text, in(c.code)), c.shown) << c.text << " " << c.code;
  }
}

// Only a day half after a time's digits is translated: names and words that
// hold "AM" or "PM" stay as they are. German, Spanish, French and Dutch
// read the 24-hour clock.
TEST(NameTranslation, DayHalvesOfClockTexts) {
  struct Case {
    const char* text;
    const char* code;
    const char* shown;
  };
  // On the 24-hour clock 12 AM becomes 00 and 12 PM stays 12, PM adds 12 to other hours (11:20 to
  // 23:20), and a single-digit hour gains a zero (6:41 to 06:41). In a range each time is
  // converted by itself.
  for (const Case& c : {Case{"06:41 AM", "hi", "06:41 पूर्वाह्न"},
                        Case{"9:00 AM \u2013 1:05 PM", "ta", "9:00 மு.ப. \u2013 1:05 பி.ப."},
                        Case{"11:20 PM", "de", "23:20"},
                        Case{"12:05 AM \u2013 12:40 PM", "es", "00:05 \u2013 12:40"},
                        Case{"6:41 AM", "nl", "06:41"},
                        Case{"Sunrise 9:00 PM", "fr", "Sunrise 21:00"},
                        Case{"06:41 AM", "en", "06:41 AM"},
                        Case{"AMAVASYA PM", "hi", "AMAVASYA PM"},
                        Case{"10 AMU", "hi", "10 AMU"},
                        Case{"---", "hi", "---"}}) {
    EXPECT_EQ(translateDayHalves(c.text, in(c.code)), c.shown) << c.text << " " << c.code;
  }
  // An empty function must not be called; the text comes back unchanged.
  EXPECT_EQ(translateDayHalves("06:41 AM", {}), "06:41 AM");
}

// The retrograde mark follows the name in the translation's language; a
// translation without the mark's key still shows "(R)", and a body that is
// not retrograde has no mark.
TEST(NameTranslation, RetrogradeMarkInTheTranslationsLanguage) {
  struct Case {
    const char* code;
    bool retrograde;
    const char* shown;
  };
  for (const Case& c : {Case{"hi", true, "शनि (व)"},
                        Case{"ta", true, "சனி (வ)"},
                        Case{"en", true, "Saturn (R)"},
                        Case{"de", true, "Saturn (R)"},
                        Case{"hi", false, "शनि"}}) {
    // The name arrives already translated; the helper adds the mark, using the translator for that
    // part.
    EXPECT_EQ(withRetrogradeMark(in(c.code)("Saturn"), c.retrograde, in(c.code)), c.shown) << c.code;
  }
  const TranslateFn keysOnly = [](const std::string& key) { return key; };
  // A translator that returns the key itself counts as having no translation, so the key must not
  // reach the screen.
  EXPECT_EQ(withRetrogradeMark("Saturn", true, keysOnly), "Saturn (R)");
  EXPECT_EQ(withRetrogradeMark("Saturn", true, {}), "Saturn (R)");
}

}  // namespace
}  // namespace tarvano::utils
