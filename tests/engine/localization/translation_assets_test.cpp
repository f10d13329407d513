#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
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
  EXPECT_EQ(manager.getTranslation("Please enter a valid email", "ta"), "Please enter a valid email");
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

}  // namespace
