#include <gtest/gtest.h>

#include <string>

#include "features/reports/report_text.h"
#include "localization/asset_reader.h"
#include "localization/translations_manager.h"

namespace tarvano::reports {
namespace {

// English and Hindi maps of a few keys; the other languages are empty.
const localization::TranslationsManager& translations() {
  static const auto* manager = [] {
    localization::MemoryAssetReader assets;
    for (const std::string_view code : localization::TranslationsManager::loadOrder()) {
      assets.put("translations/" + std::string(code) + ".json", "{}");
    }
    assets.put("translations/en.json", R"({
      "sun": "Sun", "moon": "Moon",
      "career_note": "{planet} rules your {house}; {planet} again.",
      "chain": "{first} then {second}",
      "first_text": "A {second}",
      "rough": "{planet} and {missing}"
    })");
    assets.put("translations/hi.json", R"json({"sun": "सूर्य", "moon": "चंद्र", "career_note": "{planet} ({house})"})json");
    auto* m = new localization::TranslationsManager;
    m->loadAllTranslations(assets);
    return m;
  }();
  return *manager;
}

std::string resolved(const ReportParagraph& p, const char* language = "en") {
  return resolveReportParagraph(p, translations(), language);
}

TEST(ReportText, ArgumentValuesShowTranslatedPieceByPiece) {
  struct Case {
    std::string value;
    const char* language;
    std::string shown;
  };
  const Case cases[] = {
      {"Sun", "hi", "सूर्य"},
      {"sun", "hi", "सूर्य"},          // a key as well as an English text
      {" Sun ", "hi", " Sun "},          // no comma: looked up with its blanks
      {"Sun,Moon", "hi", "सूर्य, चंद्र"},
      {"Sun , Moon", "en", "Sun, Moon"},
      {"10th", "hi", "10th"},            // not a text of the maps
      {"Sun,", "en", "Sun, "},
  };
  for (const Case& c : cases) EXPECT_EQ(_translateToken(c.value, translations(), c.language), c.shown) << c.value;
}

TEST(ReportText, ParagraphsFillEveryPlaceholderInArgumentOrder) {
  EXPECT_EQ(resolved({"career_note", {{"planet", "Sun"}, {"house", "10th"}}}), "Sun rules your 10th; Sun again.");
  EXPECT_EQ(resolved({"career_note", {{"planet", "Sun"}, {"house", "10th"}}}, "hi"), "सूर्य (10th)");
  // Falls back to English, then to the key itself.
  EXPECT_EQ(resolved({"chain", {{"first", "x"}, {"second", "y"}}}, "hi"), "x then y");
  EXPECT_EQ(resolved({"no_such_key", {{"planet", "Sun"}}}), "no_such_key");
  // A placeholder without an argument stays; an argument without one changes nothing.
  EXPECT_EQ(resolved({"rough", {{"planet", "Moon"}, {"unused", "Sun"}}}), "Moon and {missing}");
  // Replacements run on the growing text: a value that brings in a later
  // argument's placeholder is filled too.
  EXPECT_EQ(resolved({"chain", {{"first", "first_text"}, {"second", "Moon"}}}), "A Moon then Moon");
}

}  // namespace
}  // namespace tarvano::reports
