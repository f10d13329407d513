#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "localization/asset_reader.h"
#include "localization/languages.h"
#include "localization/translations_manager.h"
#include "sandbox.h"

using namespace tarvano::localization;

namespace {

nlohmann::ordered_json readSourceFile(std::string_view code) {
  const std::string path = tarvano::test::sourceDir() + "/assets/translations/" + std::string(code) + ".json";
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << path;
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::ordered_json::parse(text.str());
}

TEST(TranslationAssets, TheShippedFilesLoad) {
  TranslationsManager manager;
  ASSERT_NO_THROW(manager.loadAllTranslations(FolderAssetReader(tarvano::test::assetsDir())));
  EXPECT_FALSE(manager.getTranslationsForLanguage("en").empty());
  // An English text reaches the shipped Tamil text through its key; a text
  // that no file holds comes back as it was.
  EXPECT_EQ(manager.getTranslation("Please enter a valid email", "ta"), "சரியான மின்னஞ்சலை உள்ளிடவும்");
  EXPECT_EQ(manager.getTranslation("no file holds this text", "ta"), "no file holds this text");
}

// Every shipped file decodes to the texts a general JSON reader finds in
// it, key for key and in file order.
TEST(TranslationAssets, EveryLanguageHoldsTheTextsOfItsFile) {
  TranslationsManager manager;
  manager.loadAllTranslations(FolderAssetReader(tarvano::test::assetsDir()));
  for (std::string_view code : kSupportedLanguages) {
    SCOPED_TRACE(std::string(code));
    const nlohmann::ordered_json file = readSourceFile(code);
    const TranslationMap& map = manager.getTranslationsForLanguage(code);
    ASSERT_EQ(map.size(), file.size());
    std::size_t i = 0;
    for (const auto& [key, value] : file.items()) {
      ASSERT_EQ(map.entries()[i].first, key);
      ASSERT_EQ(map.entries()[i].second, value.get<std::string>()) << key;
      ++i;
    }
  }
}

// Sorted files keep diffs readable; a key missing from English would show
// as the bare key in every language that lacks it.
TEST(TranslationAssets, FilesAreSortedObjectsWhoseKeysEnglishHas) {
  const nlohmann::ordered_json english = readSourceFile("en");
  for (std::string_view code : kSupportedLanguages) {
    SCOPED_TRACE(std::string(code));
    const nlohmann::ordered_json file = readSourceFile(code);
    ASSERT_TRUE(file.is_object());
    std::string previous;
    bool first = true;
    for (const auto& [key, value] : file.items()) {
      EXPECT_TRUE(value.is_string()) << key;
      if (!first) EXPECT_LT(previous, key) << "not sorted";
      EXPECT_TRUE(english.contains(key)) << key << " has no English text";
      previous = key;
      first = false;
    }
  }
}

// The same named arguments as the English text: a translation that drops or
// renames "{name}" would show the raw braces or lose the value. A key a
// language lacks falls back to English and is not an error.
std::multiset<std::string> placeholdersOf(const std::string& text) {
  static const std::regex placeholder(R"(\{[A-Za-z0-9_]+\})");
  std::multiset<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
    found.insert(it->str());
  }
  return found;
}

TEST(TranslationAssets, EveryTranslationKeepsTheEnglishPlaceholders) {
  const nlohmann::ordered_json english = readSourceFile("en");
  for (std::string_view code : kSupportedLanguages) {
    SCOPED_TRACE(std::string(code));
    const nlohmann::ordered_json file = readSourceFile(code);
    for (const auto& [key, value] : file.items()) {
      if (!value.is_string() || !english.contains(key)) continue;
      EXPECT_EQ(placeholdersOf(value.get<std::string>()), placeholdersOf(english[key].get<std::string>())) << key;
    }
  }
}

}  // namespace
