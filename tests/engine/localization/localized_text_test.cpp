/*
 * Checks a text held as a key with named arguments: how it compares, hashes and prints, how
 * placeholders are filled, and how it becomes a sentence in one language. The value tests need no
 * translation files. ResolveTest loads small English and Hindi files from memory and leaves the
 * other languages empty, so an expected string shows which file its parts came from. Resolving
 * looks up the key, translates each argument value, then puts the values into the text by name.
 * The last test covers the choice of the start language from a saved code and a device locale.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "localization/asset_reader.h"
#include "localization/languages.h"
#include "localization/localized_text.h"
#include "localization/translations_manager.h"

using namespace tarvano::localization;

namespace {

TEST(LocalizedText, EqualityAndHashIgnoreArgumentOrder) {
  const LocalizedText a("yoga_reason_lakshmi", {{"ninthLord", "Venus"}, {"house", "5th"}});
  const LocalizedText b("yoga_reason_lakshmi", {{"house", "5th"}, {"ninthLord", "Venus"}});
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
  EXPECT_EQ(std::hash<LocalizedText>{}(a), std::hash<LocalizedText>{}(b));

  const LocalizedText differentValue("yoga_reason_lakshmi", {{"ninthLord", "Venus"}, {"house", "4th"}});
  // The same names and the same values, but paired the other way round: a comparison that looked
  // at names and values separately would take this for equal to a.
  const LocalizedText swappedValues("yoga_reason_lakshmi", {{"ninthLord", "5th"}, {"house", "Venus"}});
  const LocalizedText fewerArgs("yoga_reason_lakshmi", {{"ninthLord", "Venus"}});
  const LocalizedText otherKey("yoga_reason_kahala", {{"ninthLord", "Venus"}, {"house", "5th"}});
  for (const LocalizedText& other : {differentValue, swappedValues, fewerArgs, otherKey}) {
    EXPECT_FALSE(a == other) << other.toString();
  }
  // Distinct values should not all collide.
  std::unordered_set<std::size_t> hashes;
  for (const LocalizedText& t : {a, differentValue, swappedValues, fewerArgs, otherKey}) hashes.insert(t.hashCode());
  // One collision among the five hashes is allowed, since a hash may collide without being wrong.
  // Equality is what has to tell the values apart.
  EXPECT_GE(hashes.size(), 4u);

  std::unordered_set<LocalizedText> set{a};
  EXPECT_EQ(set.count(b), 1u);
}

TEST(LocalizedText, TextFormAndRepeatedNames) {
  EXPECT_EQ(LocalizedText("home_upcoming_shift", {{"sign", "Aries"}, {"house", "1st"}}).toString(),
            "LocalizedText(home_upcoming_shift, {sign: Aries, house: 1st})");
  EXPECT_EQ(LocalizedText("plain").toString(), "LocalizedText(plain, {})");
  const LocalizedText repeated("k", {{"a", "1"}, {"b", "2"}, {"a", "3"}});
  // The later "a" replaces the value but keeps the first one's place, so a stays ahead of b.
  EXPECT_EQ(repeated.toString(), "LocalizedText(k, {a: 3, b: 2})");
  EXPECT_EQ(repeated, LocalizedText("k", {{"b", "2"}, {"a", "3"}}));
}

TEST(FillPlaceholders, ReplacesKnownNamesInOnePass) {
  const LocalizedText::Args args = {{"sign", "{house}"}, {"house", "5th"}};
  // The {house} that comes in as the value of sign is not scanned again and stays as literal text,
  // while the {house} of the template becomes 5th.
  EXPECT_EQ(fillPlaceholders("{sign} in {house}, {sign}", args), "{house} in 5th, {house}");
  // An unknown name keeps its braces, and a brace that is never closed is copied as it stands.
  EXPECT_EQ(fillPlaceholders("{unknown} {house} {", args), "{unknown} 5th {");
  EXPECT_EQ(fillPlaceholders("{{house}}", args), "{5th}");
  EXPECT_EQ(fillPlaceholders("no args {x}", {}), "no args {x}");
}

class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryAssetReader assets;
    // A full load fails if a supported language has no file, so each one gets an empty object
    // before en and hi are overwritten.
    for (std::string_view code : kSupportedLanguages) assets.put("translations/" + std::string(code) + ".json", "{}");
    assets.put("translations/en.json", R"({
      "home_upcoming_shift": "Upcoming shift into {sign} in your {house} house",
      "sign_aries": "Aries",
      "5th": "5th",
      "only_en": "Only {what}"
    })");
    assets.put("translations/hi.json", R"({
      "home_upcoming_shift": "{sign} में आपके {house} भाव में गोचर",
      "sign_aries": "मेष",
      "5th": "पाँचवें"
    })");
    // The reader is a local that dies when SetUp ends, so the manager must have read all it needs
    // by the time this call returns.
    manager.loadAllTranslations(assets);
  }
  TranslationsManager manager;
};

TEST_F(ResolveTest, ArgumentsAreTranslatedBeforeTheyFillTheText) {
  const LocalizedText text("home_upcoming_shift", {{"sign", "Aries"}, {"house", "5th"}});
  // "Aries" is the English text of sign_aries and "5th" is a key itself; both reach their Hindi
  // text. Hindi puts the sign first, which works because arguments are matched by name and not by
  // position.
  EXPECT_EQ(LocalizedTextResolve::resolve(text, manager, "hi"), "मेष में आपके पाँचवें भाव में गोचर");
  EXPECT_EQ(LocalizedTextResolve::resolve(text, manager, "en"), "Upcoming shift into Aries in your 5th house");
  // Tamil has nothing: English text and English arguments.
  EXPECT_EQ(LocalizedTextResolve::resolve(text, manager, "ta"), "Upcoming shift into Aries in your 5th house");
  // A key as argument value works like its English text.
  EXPECT_EQ(LocalizedTextResolve::resolve(LocalizedText("home_upcoming_shift", {{"sign", "sign_aries"}}), manager,
                                          "hi"),
            "मेष में आपके {house} भाव में गोचर");
}

TEST_F(ResolveTest, MissingKeysFallBackToEnglishThenToTheKey) {
  // The fallback is decided for each lookup on its own: the sentence comes from English, but its
  // argument still has a Hindi text.
  EXPECT_EQ(LocalizedTextResolve::resolve(LocalizedText("only_en", {{"what", "Aries"}}), manager, "hi"), "Only मेष");
  EXPECT_EQ(LocalizedTextResolve::resolve(LocalizedText("nowhere_key"), manager, "hi"), "nowhere_key");
  // A key that no file holds becomes the template itself, and its placeholders are still filled.
  EXPECT_EQ(LocalizedTextResolve::resolve(LocalizedText("nowhere {x}", {{"x", "free text"}}), manager, "hi"),
            "nowhere free text");
}

TEST(StartLanguage, SavedThenDeviceThenEnglish) {
  // The language part of the device value decides, in either case and with "_" or "-" after it:
  // de_DE.UTF-8 gives de and FR gives fr. A language outside the supported ones, such as ja, ends
  // at English.
  struct Case {
    std::optional<std::string> saved;
    std::string device;
    std::string expected;
  } cases[] = {
      {"hi", "de_DE.UTF-8", "hi"},
      {std::nullopt, "de_DE.UTF-8", "de"},
      {std::nullopt, "ta-IN", "ta"},
      {std::nullopt, "FR", "fr"},
      {std::nullopt, "ja_JP", "en"},
      {std::nullopt, "", "en"},
      {std::nullopt, "C", "en"},
      {"xx", "bn_IN", "bn"},  // a saved value outside the twelve is ignored
      {"", "nl_NL", "nl"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(startLanguage(c.saved, c.device), c.expected) << c.saved.value_or("<none>") << " / " << c.device;
  }
}

}  // namespace
