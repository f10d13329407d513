#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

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
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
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
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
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

// Runs one statement on an index file written by writeIndex.
void exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

std::vector<Row> manyRows(int n) {
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) {
    std::vector<float> v(64, 0.0f);
    v[std::size_t(i % 64)] = 1.0f;
    rows.push_back({std::to_string(i), i % 2 ? "career" : "health", "Passage " + std::to_string(i) + std::string(200, '.'), v});
  }
  return rows;
}

// Overwrites the middle of one page of the file: the schema on the first
// page still reads, the rows on that page do not.
void damagePage(const std::string& path, int page) {
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(std::streamoff(page) * 4096 + 1000);
  const std::string junk(1500, '\xA5');
  f.write(junk.data(), std::streamsize(junk.size()));
}

// A copy whose schema still reads but whose rows do not is found when it is
// opened, not at some later retrieval, and is replaced from the asset.
TEST(BookIndex, ADamagedCopyFailsItsCheckAndIsReplaced) {
  struct Case {
    const char* name;
    std::function<std::string()> make;
  };
  const std::vector<Case> cases = {
      {"a NULL embedding",
       [] {
         const std::string p = writeIndex("null.db", kRows);
         exec(p, "UPDATE chunks SET embedding = NULL WHERE id = '3'");
         return p;
       }},
      {"an empty embedding",
       [] {
         const std::string p = writeIndex("empty.db", kRows);
         exec(p, "UPDATE chunks SET embedding = x'' WHERE id = '2'");
         return p;
       }},
      {"a short embedding among whole ones",
       [] {
         auto rows = kRows;
         rows[3].vector = {0, 0};
         return writeIndex("short_one.db", rows);
       }},
      {"a component that is not a number",
       [] {
         auto rows = kRows;
         rows[1].vector[1] = std::numeric_limits<float>::quiet_NaN();
         return writeIndex("nan.db", rows);
       }},
      {"a bad data page",
       [] {
         const std::string p = writeIndex("page.db", manyRows(300));
         damagePage(p, 6);
         return p;
       }},
      {"keywords that are not a list", [] {
         auto rows = kRows;
         rows[2].keywords = "career, money";
         return writeIndex("kw_row.db", rows);
       }},
  };
  const std::string asset = writeIndex("good_asset.db", kRows);
  std::filesystem::create_directories(test::sandboxDir() + "/damaged");
  for (const Case& c : cases) {
    const std::string damaged = c.make();
    EXPECT_THROW(BookIndex{damaged}, BookIndexError) << c.name;
    const std::string target = test::sandboxDir() + "/damaged/book_index.db";
    std::filesystem::copy_file(damaged, target, std::filesystem::copy_options::overwrite_existing);
    const auto index = BookIndex::install(asset, target);
    EXPECT_EQ(index->size(), 4u) << c.name;
    EXPECT_EQ(index->retrieve({1, 0, 0}, 9, {}).size(), 4u) << c.name;
  }
}

// Only a regular file of this user is opened: a link to another index, a
// dangling link or a file of another user at the copy's path is replaced by
// a fresh copy, and what a link pointed to is left as it was.
TEST(BookIndex, OnlyTheUsersOwnRegularFileIsOpened) {
  const std::string asset = writeIndex("link_asset.db", kRows);
  const std::string elsewhere = writeIndex("elsewhere.db", {{"9", "yoga", "planted row", {1, 0, 0}}});
  const std::string folder = test::sandboxDir() + "/linked";
  std::filesystem::create_directories(folder);
  const std::string target = folder + "/book_index.db";

  std::filesystem::create_symlink(elsewhere, target);
  EXPECT_THROW(BookIndex{target}, BookIndexError);
  auto index = BookIndex::install(asset, target);
  EXPECT_EQ(index->retrieve({1, 0, 0}, 9, {}).size(), 4u);
  EXPECT_FALSE(std::filesystem::is_symlink(target));
  EXPECT_EQ(BookIndex(elsewhere).size(), 1u);

  std::filesystem::remove(target);
  std::filesystem::create_symlink(folder + "/nothing_here.db", target);
  EXPECT_EQ(BookIndex::install(asset, target)->size(), 4u);
  EXPECT_FALSE(std::filesystem::is_symlink(target));
  EXPECT_FALSE(std::filesystem::exists(folder + "/nothing_here.db"));

  // Another user's file: only a process that may give files away can make
  // one.
  std::filesystem::copy_file(elsewhere, target, std::filesystem::copy_options::overwrite_existing);
  if (::chown(target.c_str(), 65534, 65534) == 0) {
    EXPECT_THROW(BookIndex{target}, BookIndexError);
    EXPECT_EQ(BookIndex::install(asset, target)->size(), 4u);
    struct stat st {};
    ASSERT_EQ(::lstat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
  }
}

TEST(BookIndex, AQuestionOfAnotherDimensionIsRefused) {
  const BookIndex index(writeIndex("dims.db", kRows));
  EXPECT_EQ(index.dimension(), 3u);
  EXPECT_THROW(index.retrieve({1, 0}, 3, {}), EmbeddingDimensionError);
  EXPECT_THROW(index.retrieve(std::vector<double>(1536, 0.5), 3, {}), EmbeddingDimensionError);
  // An index without passages has nothing to give, whatever the question.
  const BookIndex none(writeIndex("none.db", {}));
  EXPECT_TRUE(none.retrieve({1, 0}, 3, {}).empty());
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
