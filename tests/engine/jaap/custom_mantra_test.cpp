/*
 * Checks how a user's own mantras survive being stored as one JSON text in the preferences.
 * Elements are decoded one at a time, so damage to the text should cost only the mantras it
 * touches, and loading hands the rest back newest first. Each save rewrites the whole setting,
 * which is why anything unreadable has to be copied to a second key before the write. The later
 * tests tear and corrupt a stored list of twenty to measure how much is lost.
 */
#include <gtest/gtest.h>

#include "features/jaap/custom_mantra.h"
#include "prefs/kept_aside.h"
#include "prefs/prefs_store.h"

#include <algorithm>

namespace tarvano::jaap {
namespace {

CustomMantra mantra(std::string id, std::int64_t createdAt, std::string name = "N", std::int64_t goal = 1) {
  return CustomMantra{std::move(id), std::move(name), "Om", goal, createdAt};
}

std::vector<std::string> ids(const std::vector<CustomMantra>& list) {
  std::vector<std::string> out;
  for (const auto& m : list) out.push_back(m.id);
  return out;
}

TEST(CustomMantra, EncodesItsFiveKeysInOrder) {
  const CustomMantra m{"1700000000000000", "Morning", "Om Namah Shivaya", 3, 1700000000000};
  EXPECT_EQ(CustomMantra::encodeList({m}),
            R"([{"id":"1700000000000000","name":"Morning","text":"Om Namah Shivaya","goalMalas":3,"createdAt":1700000000000}])");
  EXPECT_EQ(CustomMantra::decodeList(CustomMantra::encodeList({m})).mantras, std::vector<CustomMantra>{m});
  // An edit replaces goal, name and text but carries over the id, by which upsert finds the stored
  // entry, and the creation time, by which the list is sorted.
  const CustomMantra edited = m.copyWith(7, "Evening", "Om");
  EXPECT_EQ(edited.id, m.id);
  EXPECT_EQ(edited.createdAt, m.createdAt);
  EXPECT_EQ(edited.goalMalas, 7);
}

TEST(CustomMantra, ReadsGoalsAndTimesAsTheStoreWroteThem) {
  struct Case {
    const char* json;
    std::int64_t goal;
    std::int64_t createdAt;
  };
  // A missing or null goal, or one below 1, reads as 1, and a missing time as 0. Fractions are cut
  // off, not rounded: 2.9 gives 2. Goals too large to keep, such as 1e300 or 2^64 - 1, are held at
  // 2^30 = 1073741824, while 999999999 lies below that and passes unchanged.
  const std::vector<Case> cases{
      {R"({"id":"a"})", 1, 0},
      {R"({"id":"a","goalMalas":null,"createdAt":null})", 1, 0},
      {R"({"id":"a","goalMalas":0})", 1, 0},
      {R"({"id":"a","goalMalas":-5})", 1, 0},
      {R"({"id":"a","goalMalas":2.9,"createdAt":12.7})", 2, 12},
      {R"({"id":"a","goalMalas":999999999})", 999999999, 0},
      {R"({"id":"a","goalMalas":1e300})", std::int64_t(1) << 30, 0},
      {R"({"id":"a","goalMalas":18446744073709551615})", std::int64_t(1) << 30, 0},
  };
  for (const Case& c : cases) {
    const CustomMantra m = CustomMantra::fromJson(nlohmann::json::parse(c.json));
    EXPECT_EQ(m.goalMalas, c.goal) << c.json;
    EXPECT_EQ(m.createdAt, c.createdAt) << c.json;
  }
  // The id must be present and a string, and a text or goal of the wrong type is refused, not
  // converted: "3" is no goal.
  for (const char* bad : {R"({"name":"x"})", R"({"id":5})", R"({"id":null})", R"({"id":"a","text":3})",
                          R"({"id":"a","goalMalas":"3"})"}) {
    EXPECT_THROW(CustomMantra::fromJson(nlohmann::json::parse(bad)), std::invalid_argument) << bad;
  }
}

TEST(CustomMantraStore, LoadsWhatCanBeReadNewestFirst) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  EXPECT_TRUE(store.load().empty());
  // Empty text, an object in place of the list, broken JSON and a list without a single object all
  // load as no mantras instead of throwing.
  for (const char* text : {"", "{}", "not json", "[1, \"x\"]"}) {
    prefs.setString(CustomMantraStore::kKey, text);
    EXPECT_TRUE(store.load().empty()) << text;
  }
  // One malformed element costs only itself.
  prefs.setString(CustomMantraStore::kKey,
                  R"([1, "text", {"id":"old","createdAt":5}, {"name":"no id"}, {"id":"new","createdAt":9}, {"id":"none"}])");
  // The times are 9 and 5, and "none" has no time, which reads as 0 and so sorts last.
  EXPECT_EQ(ids(store.load()), (std::vector<std::string>{"new", "old", "none"}));
}

TEST(CustomMantraStore, UpsertReplacesInPlaceAndAppendsNewIds) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  store.upsert(mantra("a", 10));
  store.upsert(mantra("b", 30));
  // Creation times 10, 30 and 20 sort to b, c, a, whatever the order of insertion.
  EXPECT_EQ(ids(store.upsert(mantra("c", 20))), (std::vector<std::string>{"b", "c", "a"}));
  const auto after = store.upsert(mantra("c", 20, "Renamed", 5));
  EXPECT_EQ(ids(after), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(after[1].name, "Renamed");
  EXPECT_EQ(store.load(), after);
  EXPECT_EQ(ids(store.remove("missing")), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(ids(store.remove("c")), (std::vector<std::string>{"b", "a"}));
  // Everything stored so far was readable, so the second key must not even exist.
  EXPECT_FALSE(prefs.getString(CustomMantraStore::kUnreadableKey));
}

TEST(CustomMantraStore, KeepsEachUnreadableElementAsideBeforeWritingOverIt) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  const std::string lost = R"({"id":7,"text":"lost otherwise"})";
  // The numeric id makes the second element unreadable, while the first still loads.
  prefs.setString(CustomMantraStore::kKey, R"([{"id":"kept","createdAt":1}, )" + lost + "]");
  EXPECT_EQ(ids(store.upsert(mantra("n", 2))), (std::vector<std::string>{"n", "kept"}));
  EXPECT_EQ(prefs::keptAside(prefs, CustomMantraStore::kUnreadableKey), std::vector<std::string>{lost});
  // A readable list is not set aside again; a second unreadable text joins the first.
  store.remove("n");
  prefs.setString(CustomMantraStore::kKey, "{oops");
  // Removing an id that is not stored still saves. That save sets the broken text aside whole and
  // leaves an empty list under the main key.
  store.remove("x");
  EXPECT_EQ(prefs::keptAside(prefs, CustomMantraStore::kUnreadableKey), (std::vector<std::string>{lost, "{oops"}));
  EXPECT_EQ(prefs.getString(CustomMantraStore::kKey), "[]");
}

// Twenty mantras as the store writes them, and where each element ends.
struct StoredTwenty {
  std::string text;
  std::vector<std::size_t> ends;
  StoredTwenty() {
    std::vector<CustomMantra> list;
    for (int i = 0; i < 20; ++i) {
      // Times fall as i rises, so the list is already newest first.
      list.push_back(mantra(std::to_string(1700000000000000 + i), 1700000000000 - i, "Mantra " + std::to_string(i), 1 + i));
    }
    text = CustomMantra::encodeList(list);
    // An end is the offset just past an element's closing brace. The names and texts used here
    // contain no "},", so each hit is a true boundary. The last element is followed by "]" instead
    // of a comma, so its end is added separately as the text's length less one.
    for (std::size_t at = text.find("},"); at != std::string::npos; at = text.find("},", at + 1)) ends.push_back(at + 1);
    ends.push_back(text.size() - 1);
  }
};

TEST(CustomMantraStore, ATornSettingKeepsEveryCompleteMantra) {
  const StoredTwenty stored;
  ASSERT_EQ(stored.ends.size(), 20u);
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  for (std::size_t cut = 0; cut <= stored.text.size(); ++cut) {
    prefs.setString(CustomMantraStore::kKey, stored.text.substr(0, cut));
    // A prefix of length cut holds an element whole exactly when that element's end is no greater
    // than cut, so a cut right after a closing brace already counts it.
    const std::size_t complete =
        std::count_if(stored.ends.begin(), stored.ends.end(), [&](std::size_t end) { return end <= cut; });
    ASSERT_EQ(store.load().size(), complete) << "cut at " << cut;
  }
}

TEST(CustomMantraStore, AFlippedBitCostsAtMostTheMantrasItTouches) {
  const StoredTwenty stored;
  std::size_t fewest = 20;
  for (std::size_t at = 0; at < stored.text.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      // A fresh store for each flip keeps text set aside by one round out of the next.
      prefs::MemoryPrefsStore prefs;
      CustomMantraStore store(prefs);
      std::string flipped = stored.text;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      prefs.setString(CustomMantraStore::kKey, flipped);
      fewest = std::min(fewest, store.load().size());
      // The next save keeps what it could not read, bytes that are not UTF-8 included.
      ASSERT_NO_THROW(store.upsert(mantra("new", 1))) << "byte " << at << " bit " << bit;
      ASSERT_TRUE(store.load().size() >= 1u);
    }
  }
  // One flipped bit may cost up to three of the twenty, which leaves room for a damaged quote or
  // brace that spoils its neighbours.
  EXPECT_GE(fewest, 17u);
}

TEST(CustomMantraStore, BytesThatAreNotUtf8AreReplacedWhenKeptAside) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  prefs.setString(CustomMantraStore::kKey, "[{\"id\":\"a\",\"name\":\"\xff\"},{\"id\":\"b\",\"createdAt\":1}]");
  EXPECT_EQ(ids(store.load()), std::vector<std::string>{"b"});
  EXPECT_EQ(ids(store.upsert(mantra("c", 2))), (std::vector<std::string>{"c", "b"}));
  // EF BF BD is U+FFFD, the replacement character, in UTF-8. It stands in for the byte FF, which
  // can never occur in valid UTF-8; the rest of the element is kept as it was.
  EXPECT_EQ(prefs::keptAside(prefs, CustomMantraStore::kUnreadableKey),
            std::vector<std::string>{"{\"id\":\"a\",\"name\":\"\xEF\xBF\xBD\"}"});
}

}  // namespace
}  // namespace tarvano::jaap
