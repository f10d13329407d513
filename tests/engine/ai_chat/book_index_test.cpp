#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "features/ai_chat/book_index.h"
#include "sandbox.h"

namespace tarvano::ai_chat {
namespace {

struct Row {
  std::string id, topic, text;
  std::vector<float> vector;
  std::string keywords = R"(["a","b"])";
};

// A fixture index written with SQLite itself; `schema` may leave a column
// out.
std::string writeIndex(const std::string& name, const std::vector<Row>& rows,
                       const std::string& schema =
                           "CREATE TABLE chunks (id TEXT, book TEXT, topic TEXT, subtopic TEXT, text TEXT, keywords "
                           "TEXT, embedding BLOB)") {
  const std::string path = test::sandboxDir() + "/" + name;
  std::filesystem::remove(path);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  for (const Row& r : rows) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO chunks VALUES (?, 'Book', ?, 'sub', ?, ?, ?)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, r.id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, r.topic.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, r.text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, r.keywords.c_str(), -1, SQLITE_TRANSIENT);
    const std::string blob = encodeEmbedding(r.vector);
    sqlite3_bind_blob(st, 5, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return path;
}

const std::vector<Row> kRows = {
    {"1", "career", "Saturn in the tenth", {1, 0, 0}},
    {"2", "career", "Sun in the tenth", {0.8f, 0.6f, 0}},
    {"3", "romance", "Venus in the seventh", {0, 1, 0}},
    {"4", "health", "Mars in the sixth", {0, 0, 1}},
};

TEST(BookIndex, RetrievesTheClosestPassagesBestFirst) {
  const BookIndex index(writeIndex("index.db", kRows));
  const auto best = index.retrieve({1, 0.1, 0}, 2, {});
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].text, "Saturn in the tenth");
  EXPECT_EQ(best[1].text, "Sun in the tenth");
  EXPECT_GT(best[0].score, best[1].score);
  EXPECT_EQ(index.retrieve({0, 1, 0}, 10, {"career", "health"}).size(), 3u);
  EXPECT_EQ(index.retrieve({0, 1, 0}, 10, {"romance"}).front().text, "Venus in the seventh");
  EXPECT_TRUE(index.retrieve({0, 1, 0}, 10, {"no_such_topic"}).empty());
  EXPECT_EQ(index.retrieve({0, 0, 1}, 99, {}).size(), 4u);
  // A zero vector scores 0 everywhere rather than dividing by zero.
  EXPECT_EQ(index.retrieve({0, 0, 0}, 1, {}).front().score, 0.0);
  EXPECT_EQ(best[0].toString().substr(0, 8), "[0.995] ");
  EXPECT_EQ(formatForPrompt(best), "1. [career] Saturn in the tenth\n2. [career] Sun in the tenth");
  EXPECT_EQ(formatForPrompt({}), "");
}

TEST(BookIndex, BrokenFilesAndRowsFail) {
  EXPECT_THROW(BookIndex(writeIndex("nocol.db", {}, "CREATE TABLE chunks (id TEXT, text TEXT)")), BookIndexError);
  const std::string junk = test::sandboxDir() + "/junk.db";
  std::ofstream(junk) << "this is not a database, just some text that is long enough to look like a header";
  EXPECT_THROW(BookIndex{junk}, BookIndexError);
  EXPECT_THROW(BookIndex(test::sandboxDir() + "/missing/none.db"), BookIndexError);

  const BookIndex shortVectors(writeIndex("short.db", {{"1", "career", "t", {1, 0}}}));
  EXPECT_THROW(shortVectors.retrieve({1, 0, 0}, 3, {}), BookIndexError);
  Row badKeywords{"1", "career", "t", {1, 0, 0}, "not json"};
  EXPECT_THROW(BookIndex(writeIndex("kw.db", {badKeywords})).retrieve({1, 0, 0}, 3, {}), BookIndexError);
  badKeywords.keywords = "[1, 2]";
  EXPECT_THROW(BookIndex(writeIndex("kw2.db", {badKeywords})).retrieve({1, 0, 0}, 3, {}), BookIndexError);
}

TEST(BookIndex, InstallCopiesOnceAndRepairsABrokenCopy) {
  const std::string asset = writeIndex("asset.db", kRows);
  const std::string target = test::sandboxDir() + "/docs/book_index.db";
  std::filesystem::create_directories(test::sandboxDir() + "/docs");
  ASSERT_TRUE(BookIndex::install(asset, target));
  EXPECT_TRUE(std::filesystem::exists(target));
  // An existing good copy is used as it is, even when the asset changed.
  const std::string other = writeIndex("asset2.db", {{"9", "yoga", "only row", {1, 0, 0}}});
  EXPECT_EQ(BookIndex::install(other, target)->retrieve({1, 0, 0}, 9, {}).size(), 4u);
  // A copy that is not an index any more is replaced.
  std::ofstream(target, std::ios::trunc) << "garbage garbage garbage garbage garbage garbage garbage garbage";
  EXPECT_EQ(BookIndex::install(other, target)->retrieve({1, 0, 0}, 9, {}).size(), 1u);
  // Nothing of the temporary file stays beside it.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(test::sandboxDir() + "/docs")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(BookIndex, Topics) {
  EXPECT_EQ(classifyTopics("when will my career improve"), (std::vector<std::string>{"career"}));
  EXPECT_EQ(classifyTopics("is my saturn strong in the 10th house"),
            (std::vector<std::string>{"planets_in_houses", "planetary_strength"}));
  EXPECT_EQ(classifyTopics("I feel homesick, somebody help"), (std::vector<std::string>{"health"}));
  EXPECT_TRUE(classifyTopics("hello there").empty());
}

}  // namespace
}  // namespace tarvano::ai_chat
