/*
 * Checks how translation files are read, decoded and looked up, both when a load reads them all at
 * once and when a language is decoded on first use. Most tests fill an in-memory reader with valid
 * files for the twelve languages, overwrite or erase a few, load them into a manager and then ask
 * it for texts. A lookup accepts a key or an English text, prefers the asked language, falls back
 * to English and at last returns its input. Load failures arrive as a TranslationLoadError that
 * names the language. Further tests check the folder reader against real files in a sandbox.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "localization/asset_reader.h"
#include "localization/languages.h"
#include "localization/translations_manager.h"
#include "sandbox.h"

using namespace tarvano::localization;

namespace {

// All twelve files present and valid; individual tests overwrite some.
MemoryAssetReader twelveFiles() {
  MemoryAssetReader assets;
  for (std::string_view code : kSupportedLanguages) assets.put("translations/" + std::string(code) + ".json", "{}");
  return assets;
}

// The files have gaps on purpose: Tamil has only greeting, Bengali lacks z_same, and only_en
// exists in English alone, so each step of the fallback has a case. The reader is a member so that
// a test can change a file and load again into the same manager, which already holds the entries
// from SetUp.
class TranslationsManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets = twelveFiles();
    // "z_same" comes first in the file although it sorts last.
    assets.put("translations/en.json", R"({
      "greeting": "Hello",
      "only_en": "English only",
      "z_same": "Same text",
      "a_same": "Same text",
      "sign_aries": "Aries"
    })");
    assets.put("translations/ta.json", R"({"greeting": "வணக்கம்"})");
    assets.put("translations/hi.json", R"({"greeting": "नमस्ते", "sign_aries": "मेष", "z_same": "वही"})");
    assets.put("translations/bn.json", R"({"greeting": "নমস্কার", "sign_aries": "মেষ"})");
    // Set before the load, since the lines that the log test looks for are written during it.
    manager.setDevLog([this](const std::string& line) { log.push_back(line); });
    manager.loadAllTranslations(assets);
  }

  MemoryAssetReader assets;
  TranslationsManager manager;
  std::vector<std::string> log;
};

TEST_F(TranslationsManagerTest, ScreenTranslationFallsBackToEnglishThenToTheInput) {
  struct Case {
    std::string input;
    std::string language;
    std::string expected;
  } cases[] = {
      {"greeting", "ta", "வணக்கம்"},
      {"only_en", "ta", "English only"},         // key only in English
      {"Hello", "ta", "வணக்கம்"},                // English text -> its key
      {"Aries", "hi", "मेष"},                    // English text of another key
      {"not a key at all", "ta", "not a key at all"},
      {"greeting", "xx", "Hello"},               // code outside the twelve
      {"greeting", "", "Hello"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.getTranslation(c.input, c.language), c.expected) << c.input << " in " << c.language;
  }
  // Compares addresses: an unknown code must get the English map itself, not another map with
  // equal entries.
  EXPECT_EQ(&manager.getTranslationsForLanguage("xx"), &manager.getTranslationsForLanguage("en"));
}

TEST_F(TranslationsManagerTest, ReverseLookupTakesTheFirstKeyOfTheEnglishFile) {
  // Two English keys hold this text, and the order in the file decides between them, not the
  // alphabet. A text that belongs to no key is returned as its own key.
  EXPECT_EQ(manager.getKey("Same text"), "z_same");
  EXPECT_EQ(manager.getKey("Hello"), "greeting");
  EXPECT_EQ(manager.getKey("unknown"), "unknown");
  EXPECT_EQ(manager.getTranslation("Same text", "hi"), "वही");
}

TEST_F(TranslationsManagerTest, ATextSharedByKeysTakesTheTranslationOfAnyOfThem) {
  // Only the second key of "Same text" has a Bengali text: a newer key with
  // the same English text must not turn the screen back to English.
  assets.put("translations/bn.json", R"({"greeting": "নমস্কার", "a_same": "একই"})");
  // A second load on the manager that SetUp filled. Bengali still has no z_same, so a lookup that
  // stopped at the key getKey returns would end at the English text.
  manager.loadAllTranslations(assets);
  EXPECT_EQ(manager.getTranslation("Same text", "bn"), "একই");
  EXPECT_EQ(manager.getTranslationForPDF("Same text", PDFLanguages::bengali), "একই");
  // Tamil has neither of the two keys, so the English text stands.
  EXPECT_EQ(manager.getTranslation("Same text", "ta"), "Same text");
  // Trying further keys is a matter of translation only; getKey still gives the first one.
  EXPECT_EQ(manager.getKey("Same text"), "z_same");
}

TEST_F(TranslationsManagerTest, PdfTranslationUsesTheDocumentLanguage) {
  EXPECT_EQ(TranslationsManager::pdfLanguageCode(PDFLanguages::bengali), "bn");
  EXPECT_EQ(TranslationsManager::pdfLanguageCode(PDFLanguages::kannada), "kn");
  EXPECT_EQ(TranslationsManager::pdfLanguageCode(PDFLanguages::french), "fr");
  // Ties the number 5 to Bengali, so an enum reordered in a way that moves it fails here.
  EXPECT_EQ(TranslationsManager::pdfLanguageCode(static_cast<PDFLanguages>(5)), "bn");

  // The fallbacks match those of getTranslation; only the language comes from the enum instead of
  // a code.
  EXPECT_EQ(manager.getTranslationForPDF("greeting", PDFLanguages::bengali), "নমস্কার");
  EXPECT_EQ(manager.getTranslationForPDF("Aries", PDFLanguages::bengali), "মেষ");  // via the reverse map
  EXPECT_EQ(manager.getTranslationForPDF("only_en", PDFLanguages::bengali), "English only");
  EXPECT_EQ(manager.getTranslationForPDF("free text", PDFLanguages::bengali), "free text");
  EXPECT_EQ(manager.getTranslationForPDF("greeting", PDFLanguages::tamil), "வணக்கம்");
}

TEST_F(TranslationsManagerTest, LoadLogsEntriesPerLanguage) {
  // The counts are those of the files in SetUp. A language whose file is an empty object still
  // gets its line, with 0.
  EXPECT_NE(std::find(log.begin(), log.end(), "en ENTRIES : 5"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "hi ENTRIES : 3"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "fr ENTRIES : 0"), log.end());
}

TEST_F(TranslationsManagerTest, ReloadOverwritesKeepsOrderAndRebuildsTheReverseMap) {
  // Without a lookup before the reload, a reverse map left over from the first load would go
  // unnoticed.
  EXPECT_EQ(manager.getKey("Hello"), "greeting");  // builds the reverse map
  assets.put("translations/en.json", R"({"a_same": "Same text", "greeting": "Hi there", "new_key": "New"})");
  manager.loadAllTranslations(assets);

  const TranslationMap& en = manager.getTranslationsForLanguage("en");
  EXPECT_EQ(*en.find("greeting"), "Hi there");
  EXPECT_EQ(*en.find("only_en"), "English only");  // nothing is removed
  // A key that is new in the second file goes behind the ones already there, whatever its place in
  // that file.
  EXPECT_EQ(en.entries().back().first, "new_key");
  EXPECT_EQ(manager.getKey("Hi there"), "greeting");
  // No English key has the text "Hello" any more, so the old reverse entry must be gone and the
  // input comes back.
  EXPECT_EQ(manager.getKey("Hello"), "Hello");
  // Replacing a value keeps the key's first place.
  EXPECT_EQ(manager.getKey("Same text"), "z_same");
}

TEST(TranslationsLoad, NonTextValuesAreKeptInTheirTextForm) {
  MemoryAssetReader assets = twelveFiles();
  // The text form is not JSON: strings inside lists and maps lose their quotes, and so do the keys
  // of a map. A float keeps its fraction, so 1.0 does not turn into 1.
  assets.put("translations/en.json",
             R"({"int": 5, "neg": -3, "float": 2.5, "whole": 1.0, "yes": true, "none": null,
                 "list": [1, "a", false], "map": {"k": "v", "n": 2},
                 "deep": [[1, 2], {"a": [true, null]}, {}, []], "twice": "first", "twice": "second"})");
  TranslationsManager manager;
  manager.loadAllTranslations(assets);
  const TranslationMap& en = manager.getTranslationsForLanguage("en");
  const std::pair<std::string, std::string> expected[] = {
      {"int", "5"},     {"neg", "-3"},      {"float", "2.5"},        {"whole", "1.0"},
      {"yes", "true"},  {"none", "null"},   {"list", "[1, a, false]"}, {"map", "{k: v, n: 2}"},
      {"deep", "[[1, 2], {a: [true, null]}, {}, []]"}, {"twice", "second"},
  };
  for (const auto& [key, text] : expected) {
    ASSERT_TRUE(en.contains(key)) << key;
    EXPECT_EQ(*en.find(key), text) << key;
  }
  // A key given twice keeps its first place and its last text.
  ASSERT_EQ(en.size(), std::size(expected));
  EXPECT_EQ(en.entries().back().first, "twice");
}

// The texts of a file as the JSON reader of every other part of the app
// reads them: escapes, characters beyond the first plane, raw UTF-8, and a
// value of another kind after strings that had escapes in them.
TEST(TranslationsLoad, TextsAreReadAsJsonReadsThem) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"escapes", R"({"a": "line\none\t\"q\" \\ \/ \b\f\r"})", {{"a", "line\none\t\"q\" \\ / \b\f\r"}}},
      {"unicode escapes", R"({"e\u0301": "caf\u00e9 \u20b9 \ud83d\ude00 \u0041"})",
       {{"e\xcc\x81", "caf\xc3\xa9 \xe2\x82\xb9 \xf0\x9f\x98\x80 A"}}},
      {"a NUL escape", R"({"z": "a\u0000b"})", {{"z", std::string("a\0b", 3)}}},
      {"raw UTF-8", "{\"hi\": \"नमस्ते 😀\"}", {{"hi", "नमस्ते 😀"}}},
      {"space around everything", " \r\n\t{ \"a\" :\"1\" ,\n\"b\":\"2\"\t} \n", {{"a", "1"}, {"b", "2"}}},
      {"empty texts and keys", R"({"": "", "k": ""})", {{"", ""}, {"k", ""}}},
      {"a byte order mark", "\xEF\xBB\xBF{\"a\": \"b\"}", {{"a", "b"}}},
      {"a number after escapes", R"({"a": "x\ny\u00e9", "n": 5, "b": "\"z\""})",
       {{"a", "x\ny\xc3\xa9"}, {"n", "5"}, {"b", "\"z\""}}},
      {"a key twice", R"({"k": "first", "o": "other", "k": "l\u0061st"})", {{"k", "last"}, {"o", "other"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryAssetReader assets = twelveFiles();
    assets.put("translations/en.json", c.file);
    // A fresh manager for each row: a load removes nothing, so a shared one would still hold the
    // keys of the rows before.
    TranslationsManager manager;
    manager.loadAllTranslations(assets);
    const TranslationMap& en = manager.getTranslationsForLanguage("en");
    // Stops the test on a wrong size, before the loop could index past the end of the entries.
    ASSERT_EQ(en.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(en.entries()[i].first, c.expected[i].first);
      EXPECT_EQ(en.entries()[i].second, c.expected[i].second);
    }
  }
}

// What JSON does not allow fails the load, also inside a text.
TEST(TranslationsLoad, MalformedTextsFailTheLoad) {
  // Raw literals hand the backslash to the JSON reader, while the ordinary ones put the real bytes
  // into the file. C0 AF is a two-byte form of "/", which fits in one byte; ED A0 80 encodes the
  // surrogate U+D800; F4 90 80 80 would be U+110000, one past the last code point. The rows after
  // these break the structure around the text instead.
  const std::string files[] = {
      R"({"a": "lone \udc00 low half"})",
      R"({"a": "high half \ud83d alone"})",
      R"({"a": "high half \ud83d\u0041 then no low half"})",
      R"({"a": "bad escape \q"})",
      R"({"a": "short \u12"})",
      "{\"a\": \"a raw\ttab\"}",
      "{\"a\": \"cut UTF-8 \xE0\xA4\"}",
      "{\"a\": \"overlong \xC0\xAF\"}",
      "{\"a\": \"encoded surrogate \xED\xA0\x80\"}",
      "{\"a\": \"past U+10FFFF \xF4\x90\x80\x80\"}",
      R"({"a": "unterminated)",
      R"({"a": "b",})",
      R"({"a": "b"} {})",
      R"({"a" "b"})",
      R"({a: "b"})",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    MemoryAssetReader assets = twelveFiles();
    assets.put("translations/en.json", file);
    TranslationsManager manager;
    try {
      manager.loadAllTranslations(assets);
      // Unlike FAIL, this does not leave the test, so the remaining files are still tried.
      ADD_FAILURE() << "load succeeded";
    } catch (const TranslationLoadError& e) {
      // The other eleven files are valid, so the error can only name English.
      EXPECT_EQ(e.languageCode(), "en");
      EXPECT_NE(std::string(e.what()).find("invalid JSON"), std::string::npos) << e.what();
    }
  }
}

TEST(TranslationsLoad, BadFilesFailTheLoadAndOtherLanguagesKeepTheirEntries) {
  struct Case {
    const char* what;
    std::optional<std::string> guText;  // none: the file is missing
    const char* messagePart;
  } cases[] = {
      {"missing file", std::nullopt, "translations/gu.json"},
      {"malformed JSON", std::string(R"({"greeting": "નમસ્તે",)"), "invalid JSON"},
      {"array", std::string(R"(["greeting"])"), "expected a JSON object, found array"},
      {"text", std::string(R"("greeting")"), "expected a JSON object, found string"},
      {"empty file", std::string(""), "invalid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryAssetReader assets = twelveFiles();
    // Gives the broken language something to fall back to, so the last check can tell English from
    // the bare key.
    assets.put("translations/en.json", R"({"greeting": "Hello"})");
    assets.put("translations/fr.json", R"({"greeting": "Bonjour"})");  // loaded after gu
    if (c.guText) {
      assets.put("translations/gu.json", *c.guText);
    } else {
      // Taken out, not left as the empty object from twelveFiles, which would load without an
      // error.
      assets.erase("translations/gu.json");
    }
    TranslationsManager manager;
    std::vector<std::string> log;
    manager.setDevLog([&](const std::string& line) { log.push_back(line); });
    try {
      manager.loadAllTranslations(assets);
      ADD_FAILURE() << "load succeeded";
    } catch (const TranslationLoadError& e) {
      EXPECT_EQ(e.languageCode(), "gu");
      EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
      // A failure is logged twice, once under its language and once as the last line for the whole
      // load. The size is checked first because back() on an empty log is undefined.
      ASSERT_GE(log.size(), 2u);
      EXPECT_EQ(log.back(), std::string("Error loading translations: ") + e.what());
      EXPECT_NE(std::find(log.begin(), log.end(), std::string("Error loading gu translations: ") + e.what()),
                log.end());
    }
    // The error is thrown only after the languages behind the bad one were read too: fr has its
    // text, and gu, from which nothing was taken, shows English.
    EXPECT_EQ(manager.getTranslation("greeting", "fr"), "Bonjour");
    EXPECT_EQ(manager.getTranslation("greeting", "gu"), "Hello");
  }
}

TEST(TranslationsLoad, TheFirstFailureInLoadOrderIsReported) {
  MemoryAssetReader assets = twelveFiles();
  // Two files fail for different reasons, one missing and one of the wrong kind. The order of
  // loading picks the error that is thrown, and ta comes before fr.
  assets.erase("translations/fr.json");
  assets.put("translations/ta.json", "[]");
  TranslationsManager manager;
  try {
    manager.loadAllTranslations(assets);
    FAIL() << "load succeeded";
  } catch (const TranslationLoadError& e) {
    EXPECT_EQ(e.languageCode(), "ta");
  }
}

// Whether the files are in: only a load that read every file counts, so a
// caller that finds them missing can try again.
TEST(TranslationsLoad, LoadedOnlyOnceEveryFileWasRead) {
  MemoryAssetReader assets = twelveFiles();
  assets.erase("translations/de.json");
  TranslationsManager manager;
  EXPECT_FALSE(manager.isLoaded());
  // Eleven files are fine, yet one missing file is enough to keep the flag down.
  EXPECT_THROW(manager.loadAllTranslations(assets), TranslationLoadError);
  EXPECT_FALSE(manager.isLoaded());
  assets.put("translations/de.json", "{}");
  manager.loadAllTranslations(assets);
  EXPECT_TRUE(manager.isLoaded());
  assets.put("translations/de.json", "[]");
  // A failed reload does not take the flag back: it tells that a full load has happened, not that
  // the latest one went well.
  EXPECT_THROW(manager.loadAllTranslations(assets), TranslationLoadError);
  EXPECT_TRUE(manager.isLoaded());  // what was read stays in
}

TEST(FolderAssetReader, ReadsBelowItsRootOnly) {
  const std::filesystem::path root = std::filesystem::path(tarvano::test::sandboxDir()) / "assets-root";
  std::filesystem::create_directories(root / "translations");
  // The stream is a temporary, so the file is written out and closed at the end of this statement,
  // before the reader opens it.
  std::ofstream(root / "translations" / "en.json") << R"({"k": "v"})";
  // This file exists, so when a path with ".." to it is refused, the reason is the form of the
  // path and not a missing file.
  std::ofstream(root / "secret.txt") << "secret";

  // The slash at the end of the root must not disturb how paths are joined to it.
  FolderAssetReader reader(root.string() + "/");
  EXPECT_EQ(reader.readText("translations/en.json"), R"({"k": "v"})");
  // A path is judged by its form, not by where it leads. The first one ends inside the root again
  // and is still refused for its "..", and the doubled slash is refused as well. An absolute path,
  // an empty one and a backslash get the same answer from both readText and exists.
  for (const char* path : {"../assets-root/secret.txt", "translations/../secret.txt", "/etc/passwd",
                           "translations//en.json", "", "translations\\en.json"}) {
    EXPECT_THROW(reader.readText(path), AssetError) << path;
    EXPECT_FALSE(reader.exists(path)) << path;
  }
  // A well-formed path with no file behind it fails with the same error type as a refused one.
  EXPECT_THROW(reader.readText("translations/de.json"), AssetError);
  EXPECT_TRUE(reader.exists("translations/en.json"));
  EXPECT_FALSE(reader.exists("translations/de.json"));
  EXPECT_FALSE(reader.exists("translations"));  // a folder is no asset
}

// Files are read whole and byte for byte: empty, with NULs and CRs, and
// larger than any stream buffer.
TEST(FolderAssetReader, ReadsEveryByteOfAFile) {
  const std::filesystem::path root = std::filesystem::path(tarvano::test::sandboxDir()) / "assets-bytes";
  std::filesystem::create_directories(root);
  std::string large;
  // The pattern repeats every 26 bytes, so blocks of a power of two that were swapped would change
  // the text, which a single repeated letter would not show.
  for (int i = 0; i < 300000; ++i) large += static_cast<char>('a' + i % 26);
  // The binary text gives its length because a C string would end at the NUL: five bytes before
  // it, then NUL, CR, LF, FF and the closing brace make 10.
  const std::pair<const char*, std::string> files[] = {
      {"empty.json", ""},
      {"binary.json", std::string("{\"k\":\0\r\n\xff}", 10)},
      {"large.json", large},
  };
  for (const auto& [name, bytes] : files) {
    // Binary mode keeps the stream from changing line ends on platforms that do so. The temporary
    // closes the file before the next statement reads it.
    std::ofstream(root / name, std::ios::binary) << bytes;
    EXPECT_EQ(FolderAssetReader(root.string()).readText(name), bytes) << name;
  }
}

// Counts the reads of each file, to see which languages were decoded.
class CountingReader final : public AssetReader {
 public:
  explicit CountingReader(MemoryAssetReader files) : files_(std::move(files)) {}
  std::string readText(const std::string& path) const override {
    // Reads can come from a worker and from the test's own thread at once. The lock covers the
    // count and the read behind it, so the wrapped reader is not read by two threads at the same
    // time.
    const std::lock_guard lock(mutex_);
    // Counted before the read, so an attempt that throws counts as well.
    ++reads_[path];
    return files_.readText(path);
  }
  bool exists(const std::string& path) const override { return files_.exists(path); }
  int reads(const std::string& code) const {
    const std::lock_guard lock(mutex_);
    // The index operator adds a zero for a path that was never read, which changes the map; that
    // is why reads_ must be mutable even for a query.
    return reads_["translations/" + code + ".json"];
  }

 private:
  MemoryAssetReader files_;
  mutable std::mutex mutex_;
  mutable std::map<std::string, int> reads_;
};

MemoryAssetReader greetings() {
  // German and French lack sign_aries, and eight languages stay empty, so lookups there show the
  // fallback to English.
  MemoryAssetReader assets = twelveFiles();
  assets.put("translations/en.json", R"({"greeting": "Hello", "sign_aries": "Aries"})");
  assets.put("translations/hi.json", R"({"greeting": "नमस्ते", "sign_aries": "मेष"})");
  assets.put("translations/de.json", R"({"greeting": "Hallo"})");
  assets.put("translations/fr.json", R"({"greeting": "Bonjour"})");
  return assets;
}

TEST(TranslationsOnDemand, OnlyEnglishAndTheStartLanguageAreDecodedAtTheStart) {
  // Shared, because the manager goes back to the reader whenever a language is first used, while
  // the test keeps its own pointer to ask for the counts.
  auto reader = std::make_shared<CountingReader>(greetings());
  TranslationsManager manager;
  std::vector<std::string> log;
  manager.setDevLog([&](const std::string& line) { log.push_back(line); });
  manager.loadTranslations(reader, "hi");

  EXPECT_TRUE(manager.isLoaded());
  for (std::string_view code : kSupportedLanguages) {
    const bool atStart = code == "en" || code == "hi";
    EXPECT_EQ(manager.isDecoded(code), atStart) << code;
    // Only readText is counted. The start may still ask whether a file exists without raising the
    // number.
    EXPECT_EQ(reader->reads(std::string(code)), atStart ? 1 : 0) << code;
  }
  // This kind of start writes one line for all languages. Twelve less en and hi leaves the ten
  // that wait.
  EXPECT_EQ(log, (std::vector<std::string>{"translations: en 2 entries, hi 2 entries, 10 languages decoded when first used"}));

  // Every road to a language's map decodes it, once.
  EXPECT_EQ(manager.getTranslation("Hello", "de"), "Hallo");
  EXPECT_EQ(manager.getTranslationForPDF("greeting", PDFLanguages::french), "Bonjour");
  EXPECT_EQ(manager.translateKey("sign_aries", "ta"), "Aries");  // ta has no text: English
  // German was decoded by an earlier lookup; this one must be served from the map, which the count
  // of 1 below confirms.
  EXPECT_EQ(manager.getTranslation("greeting", "de"), "Hallo");
  EXPECT_EQ(reader->reads("de"), 1);
  EXPECT_EQ(reader->reads("fr"), 1);
  EXPECT_EQ(reader->reads("ta"), 1);
  EXPECT_EQ(reader->reads("en"), 1);
  // Tamil was the last language to be decoded. The German lookup after it added no line, because
  // it decoded nothing.
  EXPECT_EQ(log.back(), "ta ENTRIES : 0");
}

TEST(TranslationsOnDemand, TheStartFailsOnlyForWhatItNeeds) {
  // A missing file fails the start even for a language that is not needed yet, as ta shows. Broken
  // content is found only by decoding, so it fails the start for en and for the start language hi,
  // but not for de.
  struct Case {
    const char* what;
    const char* file;
    std::optional<std::string> text;  // none: missing
    bool fails;
  } cases[] = {
      {"another language missing", "ta", std::nullopt, true},
      {"English broken", "en", std::string("[]"), true},
      {"start language broken", "hi", std::string("{"), true},
      {"another language broken", "de", std::string("{"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryAssetReader files = greetings();
    const std::string path = std::string("translations/") + c.file + ".json";
    if (c.text) {
      files.put(path, *c.text);
    } else {
      files.erase(path);
    }
    TranslationsManager manager;
    std::vector<std::string> log;
    manager.setDevLog([&](const std::string& line) { log.push_back(line); });
    if (c.fails) {
      try {
        manager.loadTranslations(std::make_shared<CountingReader>(files), "hi");
        ADD_FAILURE() << "load succeeded";
      } catch (const TranslationLoadError& e) {
        EXPECT_EQ(e.languageCode(), c.file);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), std::string("Error loading translations: ") + e.what());
      }
      // Since nothing was loaded before, a failed start leaves the manager unloaded, and the
      // lookups further down would have nothing to show.
      EXPECT_FALSE(manager.isLoaded());
      continue;
    }
    manager.loadTranslations(std::make_shared<CountingReader>(files), "hi");
    // The broken file is found when the language is asked for; it then
    // shows English, and is not read again on every lookup.
    EXPECT_EQ(manager.getTranslation("greeting", "de"), "Hello");
    EXPECT_EQ(manager.getTranslation("greeting", "de"), "Hello");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.rfind("Error loading de translations: ", 0) == 0; }),
              1);
    // The failure of one language does not stop another from being decoded later.
    EXPECT_EQ(manager.getTranslation("greeting", "fr"), "Bonjour");
  }
}

TEST(TranslationsOnDemand, APrefetchOnAWorkerAndALookupOnTheUiThreadDecodeOnce) {
  auto reader = std::make_shared<CountingReader>(greetings());
  TranslationsManager manager;
  // Starting with English alone leaves eleven languages undecoded, for the worker and the two
  // lookups below to meet on.
  manager.loadTranslations(reader, "en");
  std::thread worker([&] {
    for (std::string_view code : kSupportedLanguages) manager.prefetch(code);
  });
  // The worker may not have reached fr yet, may be decoding it now or may be done. In each case
  // the lookup must return the finished text, and the file must not be read a second time.
  EXPECT_EQ(manager.getTranslation("greeting", "fr"), "Bonjour");
  EXPECT_EQ(manager.getTranslation("greeting", "de"), "Hallo");
  // Joined before the checks, because only then has the worker surely gone through all codes. It
  // also holds references to locals of this test, so it must end before they do.
  worker.join();
  for (std::string_view code : kSupportedLanguages) {
    EXPECT_TRUE(manager.isDecoded(code)) << code;
    // English was read at the start, so its prefetch must leave the count at 1.
    EXPECT_EQ(reader->reads(std::string(code)), 1) << code;
  }
}

// A start after another (tests, a second start-up) reads from its own files.
TEST(TranslationsOnDemand, ASecondStartReadsItsOwnFiles) {
  TranslationsManager manager;
  manager.loadTranslations(std::make_shared<CountingReader>(greetings()), "en");
  // Decodes German from the first reader. Without this, the later check would not show that a
  // language already decoded is read again after a new start.
  EXPECT_EQ(manager.getTranslation("greeting", "de"), "Hallo");
  MemoryAssetReader changed = greetings();
  changed.put("translations/de.json", R"({"greeting": "Guten Tag"})");
  // This English file leaves out sign_aries, which the last check needs: the entry from the first
  // start must still be there to serve as the fallback for German.
  changed.put("translations/en.json", R"({"greeting": "Hi"})");
  manager.loadTranslations(std::make_shared<CountingReader>(changed), "en");
  EXPECT_EQ(manager.getTranslation("greeting", "en"), "Hi");
  EXPECT_EQ(manager.getTranslation("greeting", "de"), "Guten Tag");
  EXPECT_EQ(manager.getTranslation("sign_aries", "de"), "Aries");  // nothing removed
}

}  // namespace
