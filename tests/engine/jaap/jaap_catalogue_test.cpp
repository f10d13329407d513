#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "english_texts.h"
#include "features/jaap/jaap_mantra.h"

namespace tarvano::jaap {
namespace {

using S = MantraScript;

// Throws on an unknown id, so a mistyped or renamed id fails the test with that id in the message
// instead of dereferencing a null pointer.
const JaapMantra& entry(std::string_view id) {
  const JaapMantra* m = jaapMantraById(id);
  if (!m) throw std::runtime_error("no entry " + std::string(id));
  return *m;
}

// Answers the key itself, as the app's lookup does for a key it lacks,
// except for a few labels in the language under test.
utils::TranslateFn translator(std::map<std::string, std::string> texts = {}) {
  return [texts = std::move(texts)](const std::string& key) {
    const auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
  };
}

TEST(JaapCatalogue, HoldsTheStatedStatistics) {
  const auto all = jaapMantras();
  ASSERT_EQ(all.size(), 160u);
  std::map<JaapCategory, int> perCategory;
  std::map<int, int> perCount;
  std::map<JaapTag, int> perTag;
  std::map<int, int> tagsPerEntry;
  std::set<std::string_view> ids, deities, epithets, days, times;
  int allScripts = 0, twoScripts = 0, multiLine = 0;
  for (const JaapMantra& m : all) {
    ids.insert(m.id);
    ++perCategory[m.category];
    ++perCount[m.count];
    ++tagsPerEntry[m.tagCount];
    // A set drops repeats, so equal sizes mean that no tag is listed twice. A repeated tag would
    // also inflate the totals per tag below.
    std::set<JaapTag> distinct(m.tags().begin(), m.tags().end());
    EXPECT_EQ(distinct.size(), m.tags().size()) << m.id;
    for (const JaapTag t : m.tags()) ++perTag[t];
    deities.insert(m.deityKey);
    epithets.insert(m.sanskritKey);
    days.insert(m.dayKey);
    times.insert(m.timeKey);
    EXPECT_EQ(m.nameKey, "jaap_" + std::string(m.id) + "_name");
    EXPECT_EQ(m.meaningKey, "jaap_" + std::string(m.id) + "_meaning");
    EXPECT_EQ(m.benefitKey, "jaap_" + std::string(m.id) + "_benefit");
    // Epithet keys begin with the deity prefix too, so the longer prefix has to be ruled out here
    // to catch an epithet key put in the deity field.
    EXPECT_TRUE(m.deityKey.starts_with("jaap_deity_") && !m.deityKey.starts_with("jaap_deity_sk_")) << m.id;
    EXPECT_TRUE(m.sanskritKey.starts_with("jaap_deity_sk_")) << m.id;
    EXPECT_TRUE(m.dayKey.starts_with("jaap_day_")) << m.id;
    EXPECT_TRUE(m.timeKey.starts_with("jaap_time_")) << m.id;
    // These two scripts are required of each entry. An entry with exactly two texts therefore has
    // these and no others.
    ASSERT_TRUE(m.hasText(S::devanagari) && m.hasText(S::latin)) << m.id;
    const int scripts = int(std::count_if(m.texts.begin(), m.texts.end(), [](auto t) { return !t.empty(); }));
    if (scripts == 7) ++allScripts;
    if (scripts == 2) ++twoScripts;
    // A line break in either script is enough, because the two may be broken into lines
    // differently.
    if (m.texts[std::size_t(S::devanagari)].find('\n') != std::string_view::npos ||
        m.texts[std::size_t(S::latin)].find('\n') != std::string_view::npos) {
      ++multiLine;
    }
    for (const auto& stotra : m.stotras) EXPECT_TRUE(stotra.empty()) << m.id;
  }
  EXPECT_EQ(ids.size(), 160u);
  // The categories add up to the 160 entries, as do the repetition counts below, so adding or
  // moving an entry means changing several of these numbers together.
  const std::map<JaapCategory, int> categories{
      {JaapCategory::universal, 17}, {JaapCategory::ganesh, 10},  {JaapCategory::shiva, 13},
      {JaapCategory::vishnu, 30},    {JaapCategory::hanuman, 9},  {JaapCategory::devi, 39},
      {JaapCategory::navagraha, 20}, {JaapCategory::guru, 22}};
  EXPECT_EQ(perCategory, categories);
  const std::map<int, int> counts{{108, 104}, {1, 24}, {3, 8},  {9, 7},  {11, 7},  {27, 2},  {7, 1},
                                  {16, 1},    {18, 1}, {19, 1}, {21, 1}, {23, 1}, {28, 1}, {1728, 1}};
  EXPECT_EQ(perCount, counts);
  using T = JaapTag;
  // These add up to 424 tags, which must agree with the tags per entry below: 3x1 + 65x2 + 79x3 +
  // 11x4 + 2x5 = 424.
  const std::map<JaapTag, int> tags{
      {T::devotion, 85}, {T::protection, 71}, {T::peace, 63},     {T::knowledge, 40},     {T::obstacles, 25},
      {T::health, 23},   {T::career, 23},     {T::wealth, 20},    {T::confidence, 18},    {T::marriage, 17},
      {T::love, 9},      {T::longevity, 7},   {T::mind, 7},       {T::relationships, 7}, {T::sleep, 6},
      {T::children, 3}};
  EXPECT_EQ(perTag, tags);
  EXPECT_EQ(tagsPerEntry, (std::map<int, int>{{1, 3}, {2, 65}, {3, 79}, {4, 11}, {5, 2}}));
  // 100 and 60 make up all 160 entries, so an entry has either all seven scripts or just the two
  // required ones, with nothing in between.
  EXPECT_EQ(allScripts, 100);
  EXPECT_EQ(twoScripts, 60);
  EXPECT_EQ(multiLine, 49);
  EXPECT_EQ(deities.size(), 83u);
  EXPECT_EQ(epithets.size(), 120u);
  EXPECT_EQ(days.size(), 45u);
  EXPECT_EQ(times.size(), 39u);
}

TEST(JaapCatalogue, KeepsTheLibraryOrderAndTheTellingEntries) {
  const auto all = jaapMantras();
  EXPECT_EQ(all.front().id, "universal_om");
  EXPECT_EQ(all[40].id, "krishna_santan_gopal");
  EXPECT_EQ(all[155].id, "regional_ayyappa");
  EXPECT_EQ(all.back().id, "universal_hari_om");
  // Collected in catalogue order, so this checks the order of the three entries as well as their
  // tags.
  std::vector<std::string_view> children;
  for (const JaapMantra& m : all) {
    if (std::ranges::find(m.tags(), JaapTag::children) != m.tags().end()) children.push_back(m.id);
  }
  EXPECT_EQ(children, (std::vector<std::string_view>{"navagraha_jupiter", "krishna_santan_gopal", "devi_skandamata"}));

  const JaapMantra& om = entry("universal_om");
  // The array is indexed by the script's enum value, with Latin first and Devanagari second.
  // Reordering the enum without the texts would hand out the wrong script.
  EXPECT_EQ(om.texts, (std::array<std::string_view, 7>{"Om", "ॐ", "ওঁ", "ૐ", "ௐ", "ఓం", "ಓಂ"}));
  EXPECT_EQ(om.deityKey, "jaap_deity_brahman");
  EXPECT_EQ(om.sanskritKey, "jaap_deity_sk_pranava");
  const JaapMantra& gayatri = entry("universal_gayatri");
  EXPECT_EQ(gayatri.texts[std::size_t(S::latin)],
            "Om bhur bhuvah svah\nTat savitur varenyam\nBhargo devasya dhimahi\nDhiyo yo nah prachodayat");
  // Two breaks make three lines here, while the Latin text has four, so line numbers do not
  // correspond between scripts.
  EXPECT_EQ(std::ranges::count(gayatri.texts[std::size_t(S::devanagari)], '\n'), 2);
  EXPECT_EQ(entry("ganesh_beej").texts[std::size_t(S::devanagari)], "ॐ गं गणपतये नमः");
  EXPECT_EQ(entry("krishna_hare").count, 1728);
  const JaapMantra& sun = entry("navagraha_sun");
  EXPECT_EQ(sun.count, 28);
  EXPECT_EQ(sun.texts[std::size_t(S::latin)], "Om Hraam Hreem Hraum Sah Suryaya Namah");
  EXPECT_EQ(std::vector<JaapTag>(sun.tags().begin(), sun.tags().end()),
            (std::vector<JaapTag>{JaapTag::career, JaapTag::health, JaapTag::protection, JaapTag::confidence}));
  EXPECT_EQ(entry("vishnu_sahasranama_opening").dayKey, "jaap_day_saturday_ekadashi");
}

TEST(JaapCatalogue, TextFallsBackToDevanagariThenLatin) {
  EXPECT_EQ(entry("universal_om").textIn(S::tamil), "ௐ");
  EXPECT_EQ(entry("universal_om").textIn(S::kannada), "ಓಂ");
  const JaapMantra& gayatri = entry("universal_gayatri");
  // This entry has no text of its own in these five scripts, so each request must end at the
  // Devanagari text.
  for (const S s : {S::bengali, S::gujarati, S::tamil, S::telugu, S::kannada}) {
    EXPECT_EQ(gayatri.textIn(s), gayatri.texts[std::size_t(S::devanagari)]);
  }
  EXPECT_EQ(gayatri.textIn(S::latin).substr(0, 18), "Om bhur bhuvah sva");
  // A changed copy reaches the later steps of the fallback, which the catalogue itself cannot show
  // because its entries all have Devanagari. With no text at all the answer is empty.
  JaapMantra latinOnly = gayatri;
  latinOnly.texts = {"Om", "", "", "", "", "", ""};
  EXPECT_EQ(latinOnly.textIn(S::tamil), "Om");
  latinOnly.texts = {};
  EXPECT_EQ(latinOnly.textIn(S::tamil), "");
  for (const JaapMantra& m : jaapMantras()) {
    for (int s = 0; s < utils::kMantraScriptCount; ++s) EXPECT_EQ(m.stotraIn(S(s)), "") << m.id;
  }
}

TEST(JaapCatalogue, DerivedScriptsStayInTheirOwnBlocks) {
  // Transliteration that fell back to another script would leave its letters.
  const std::map<S, std::pair<char32_t, char32_t>> blocks{{S::bengali, {0x0980, 0x09FF}},
                                                          {S::gujarati, {0x0A80, 0x0AFF}},
                                                          {S::tamil, {0x0B80, 0x0BFF}},
                                                          {S::telugu, {0x0C00, 0x0C7F}},
                                                          {S::kannada, {0x0C80, 0x0CFF}}};
  for (const JaapMantra& m : jaapMantras()) {
    for (const auto& [script, block] : blocks) {
      const std::string_view text = m.texts[std::size_t(script)];
      // Entries without a text in this script give an empty string and skip the loop. The index
      // moves by whole characters, one byte for ASCII and three for the rest, so the steps must
      // match the encoding.
      for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
          EXPECT_TRUE(c == ' ' || c == '\n' || (script == S::tamil && c == ':')) << m.id << " " << int(c);
          ++i;
          continue;
        }
        // The expected blocks and the danda lie between U+0800 and U+FFFF, which UTF-8 writes as
        // three bytes with a lead byte of the form 1110xxxx. Any other lead byte ends the test,
        // since stepping on by three would then lose the character boundary.
        ASSERT_EQ(c & 0xF0, 0xE0) << m.id;
        // Joins 4, 6 and 6 payload bits. For the Tamil letter U+0B95, stored as E0 AE 95, this
        // gives 0 | 0x2E << 6 | 0x15 = 0x0B80 + 0x15 = 0x0B95.
        const char32_t cp = char32_t((c & 0x0F) << 12) | char32_t((text[i + 1] & 0x3F) << 6) | char32_t(text[i + 2] & 0x3F);
        // The danda punctuation is shared by every Indic script.
        EXPECT_TRUE((cp >= block.first && cp <= block.second) || cp == 0x0964 || cp == 0x0965) << m.id;
        i += 3;
      }
    }
  }
}

TEST(JaapCatalogue, MatchesQueriesInNamesDeitiesEpithetsMeaningsAndTags) {
  const utils::TranslateFn english = translator({{"jaap_universal_om_name", "Om"},
                                                 {"jaap_deity_ganesh", "Lord Ganesh"},
                                                 {"jaap_tag_wealth", "Wealth"},
                                                 {"jaap_lakshmi_beej_benefit", "Invites prosperity"}});
  const JaapMantra& om = entry("universal_om");
  const JaapMantra& ganesh = entry("ganesh_beej");
  const JaapMantra& lakshmi = entry("lakshmi_beej");
  struct Case {
    const JaapMantra* mantra;
    std::string query;
    bool matches;
  };
  // The benefit row has a real label containing the query, so its false result shows that the
  // field is skipped and not merely untranslated. A single space must fail for the first entry: if
  // queries were trimmed it would become the empty query, which matches.
  const std::vector<Case> cases{
      {&om, "", true},
      {&ganesh, "GANESH", true},                   // upper case folds
      {&ganesh, "lord ganesh", true},
      {&ganesh, "jaap_deity_sk_ganapati", true},   // the translated epithet key
      {&ganesh, "jaap_ganesh_beej_meaning", true},
      {&lakshmi, "wealth", true},                  // the tag's own name
      {&lakshmi, "prosperity", false},             // the benefit is not searched
      {&ganesh, "namah", false},                   // nor the mantra text
      {&ganesh, "jaap_day_", false},               // nor the day
      {&om, " ", false},                           // not trimmed
      {&om, "ganesh_beej", false},                 // nor the id of another entry
  };
  for (const Case& c : cases) EXPECT_EQ(c.mantra->matchesQuery(c.query, english), c.matches) << c.query;

  // The tag's own name matches in every language; its label in the language.
  const utils::TranslateFn hindi = translator({{"jaap_tag_wealth", "धन"}});
  EXPECT_TRUE(lakshmi.matchesQuery("wealth", hindi));
  EXPECT_TRUE(lakshmi.matchesQuery("धन", hindi));
  const utils::TranslateFn german = translator({{"jaap_deity_ganesh", "Ganesha der Weise"}});
  EXPECT_TRUE(ganesh.matchesQuery("DER WEISE", german));
  // Case folding has to reach beyond ASCII here, since Ś must meet ś.
  const utils::TranslateFn accents = translator({{"jaap_deity_ganesh", "GANEŚA"}});
  EXPECT_TRUE(ganesh.matchesQuery("ganeśa", accents));
  EXPECT_FALSE(ganesh.matchesQuery("ganesa", accents));  // no accent folding

  int wealth = 0;
  for (const JaapMantra& m : jaapMantras()) wealth += m.matchesQuery("Wealth", hindi) ? 1 : 0;
  // Equals the number of entries tagged wealth in the statistics above, so no entry is found
  // through another field.
  EXPECT_EQ(wealth, 20);
}

TEST(JaapCatalogue, EveryKeyItNamesHasAnEnglishText) {
  std::set<std::string> missing;
  // Collects the gaps in a set instead of failing at once, so a key shared by many entries is
  // recorded once.
  const auto need = [&](std::string_view key) {
    if (tarvano::test::english(std::string(key)).empty()) missing.insert(std::string(key));
  };
  for (const JaapMantra& m : jaapMantras()) {
    for (const auto key : {m.nameKey, m.deityKey, m.sanskritKey, m.meaningKey, m.benefitKey, m.dayKey, m.timeKey}) need(key);
  }
  for (const JaapCategory c : kJaapCategories) need(labelKey(c));
  for (const JaapTag t : kJaapTags) need(labelKey(t));
  // The streamed part is evaluated only when the expectation fails, so begin() is never
  // dereferenced on an empty set.
  EXPECT_TRUE(missing.empty()) << *missing.begin();
}

}  // namespace
}  // namespace tarvano::jaap
