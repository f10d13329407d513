#include <gtest/gtest.h>

#include "features/jaap/custom_mantra.h"
#include "prefs/prefs_store.h"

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
  for (const char* bad : {R"({"name":"x"})", R"({"id":5})", R"({"id":null})", R"({"id":"a","text":3})",
                          R"({"id":"a","goalMalas":"3"})"}) {
    EXPECT_THROW(CustomMantra::fromJson(nlohmann::json::parse(bad)), std::invalid_argument) << bad;
  }
}

TEST(CustomMantraStore, LoadsWhatCanBeReadNewestFirst) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  EXPECT_TRUE(store.load().empty());
  for (const char* text : {"", "{}", "not json", "[1, \"x\"]"}) {
    prefs.setString(CustomMantraStore::kKey, text);
    EXPECT_TRUE(store.load().empty()) << text;
  }
  // One malformed element costs only itself.
  prefs.setString(CustomMantraStore::kKey,
                  R"([1, "text", {"id":"old","createdAt":5}, {"name":"no id"}, {"id":"new","createdAt":9}, {"id":"none"}])");
  EXPECT_EQ(ids(store.load()), (std::vector<std::string>{"new", "old", "none"}));
}

TEST(CustomMantraStore, UpsertReplacesInPlaceAndAppendsNewIds) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  store.upsert(mantra("a", 10));
  store.upsert(mantra("b", 30));
  EXPECT_EQ(ids(store.upsert(mantra("c", 20))), (std::vector<std::string>{"b", "c", "a"}));
  const auto after = store.upsert(mantra("c", 20, "Renamed", 5));
  EXPECT_EQ(ids(after), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(after[1].name, "Renamed");
  EXPECT_EQ(store.load(), after);
  EXPECT_EQ(ids(store.remove("missing")), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(ids(store.remove("c")), (std::vector<std::string>{"b", "a"}));
  EXPECT_FALSE(prefs.getString(CustomMantraStore::kUnreadableKey));
}

TEST(CustomMantraStore, KeepsAnUnreadableListAsideBeforeWritingOverIt) {
  prefs::MemoryPrefsStore prefs;
  CustomMantraStore store(prefs);
  const std::string broken = R"([{"id":"kept","createdAt":1}, {"id":7,"text":"lost otherwise"}])";
  prefs.setString(CustomMantraStore::kKey, broken);
  EXPECT_EQ(ids(store.upsert(mantra("n", 2))), (std::vector<std::string>{"n", "kept"}));
  EXPECT_EQ(prefs.getString(CustomMantraStore::kUnreadableKey), nlohmann::json::array({broken}).dump());
  // A readable list is not set aside again; a second unreadable text joins the first.
  store.remove("n");
  prefs.setString(CustomMantraStore::kKey, "{oops");
  store.remove("x");
  EXPECT_EQ(prefs.getString(CustomMantraStore::kUnreadableKey), nlohmann::json::array({broken, "{oops"}).dump());
  EXPECT_EQ(prefs.getString(CustomMantraStore::kKey), "[]");
}

}  // namespace
}  // namespace tarvano::jaap
