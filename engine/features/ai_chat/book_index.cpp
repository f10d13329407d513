#include "features/ai_chat/book_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "storage/file_system.h"
#include "utils/system_library.h"
#include "storage/replace_file.h"
#include "text/unicode.h"

namespace tarvano::ai_chat {

namespace {

[[noreturn]] void fail(const std::string& message) { throw BookIndexError(message); }

// SQLite comes with the first book index: the start-up does not load it.
struct Sqlite {
  decltype(&sqlite3_open_v2) open_v2;
  decltype(&sqlite3_close) close;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_prepare_v2) prepare_v2;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_column_type) column_type;
  decltype(&sqlite3_column_text) column_text;
  decltype(&sqlite3_column_bytes) column_bytes;
  decltype(&sqlite3_column_blob) column_blob;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_libversion_number) libversion_number;
};

const Sqlite& sqlite() {
  // The library's interface has kept its number since SQLite 3.0.
  static utils::SystemLibrary library("libsqlite3.so.0");
  static const Sqlite functions = [] {
    try {
      return Sqlite{library.function<decltype(&sqlite3_open_v2)>("sqlite3_open_v2"),
                    library.function<decltype(&sqlite3_close)>("sqlite3_close"),
                    library.function<decltype(&sqlite3_errmsg)>("sqlite3_errmsg"),
                    library.function<decltype(&sqlite3_prepare_v2)>("sqlite3_prepare_v2"),
                    library.function<decltype(&sqlite3_step)>("sqlite3_step"),
                    library.function<decltype(&sqlite3_column_type)>("sqlite3_column_type"),
                    library.function<decltype(&sqlite3_column_text)>("sqlite3_column_text"),
                    library.function<decltype(&sqlite3_column_bytes)>("sqlite3_column_bytes"),
                    library.function<decltype(&sqlite3_column_blob)>("sqlite3_column_blob"),
                    library.function<decltype(&sqlite3_finalize)>("sqlite3_finalize"),
                    library.function<decltype(&sqlite3_libversion_number)>("sqlite3_libversion_number")};
    } catch (const std::runtime_error& e) {
      fail(std::string("The book index cannot be read: ") + e.what());
    }
  }();
  return functions;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() {
    if (stmt) sqlite().finalize(stmt);
  }
};


std::string columnText(sqlite3_stmt* stmt, int column, const char* name) {
  if (sqlite().column_type(stmt, column) != SQLITE_TEXT) fail(std::string("A passage's ") + name + " is not a text");
  const auto* p = reinterpret_cast<const char*>(sqlite().column_text(stmt, column));
  return std::string(p, std::size_t(sqlite().column_bytes(stmt, column)));
}

void checkKeywords(sqlite3_stmt* stmt, int column) {
  const std::string text = columnText(stmt, column, "keywords");
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_array()) fail("A passage's keywords are not a list");
  for (const auto& k : json) {
    if (!k.is_string()) fail("A passage's keywords are not a list of texts");
  }
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("The book index asset cannot be read: " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct TopicRow {
  const char* topic;
  std::initializer_list<std::string_view> words;
};

const TopicRow kTopics[] = {
    {"planets_in_houses", {"house", "placed in", "sitting in", "in lagna", "ascendant", "bhav"}},
    {"mahadasha", {"mahadasha", "dasha", "antardasha", "period", "current phase", "running dasha"}},
    {"yoga", {"yoga", "rajayoga", "gaja kesari", "combination", "conjunction", "yuti"}},
    {"health", {"health", "disease", "illness", "sick", "pain", "body", "medical", "doctor"}},
    {"career", {"career", "job", "profession", "work", "business", "promotion", "employment"}},
    {"wealth", {"money", "wealth", "income", "salary", "finance", "savings", "loan", "debt", "property"}},
    {"romance", {"marriage", "spouse", "partner", "love", "relationship", "wife", "husband", "wedding"}},
    {"nakshatra", {"nakshatra", "birth star", "constellation", "ashwini", "rohini", "pushya"}},
    {"panchang", {"tithi", "muhurta", "auspicious time", "vaar", "nakshatra day", "panchang"}},
    {"planetary_strength", {"strong", "weak", "exalted", "debilitated", "combust", "retrograde", "planet strength"}},
};

}  // namespace

std::string RagChunk::toString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", score);
  return "[" + std::string(buf) + "] (" + topic + "/" + subtopic + ") " + text;
}

double cosineSimilarity(const std::vector<double>& q, const float* s, std::size_t storedSize) {
  if (storedSize < q.size()) fail("A stored passage vector is shorter than the question's");
  double dot = 0, qq = 0, ss = 0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    const double si = s[i];
    dot += q[i] * si;
    qq += q[i] * q[i];
    ss += si * si;
  }
  const double norm = std::sqrt(qq) * std::sqrt(ss);
  return norm == 0 ? 0.0 : dot / norm;
}

std::vector<float> decodeEmbedding(std::string_view bytes) {
  std::vector<float> out(bytes.size() / 4);
  for (std::size_t i = 0; i < out.size(); ++i) {
    std::uint32_t bits = 0;
    for (int b = 3; b >= 0; --b) bits = (bits << 8) | static_cast<std::uint8_t>(bytes[4 * i + std::size_t(b)]);
    out[i] = std::bit_cast<float>(bits);
  }
  return out;
}

std::string encodeEmbedding(const std::vector<float>& values) {
  std::string out;
  out.reserve(values.size() * 4);
  for (const float v : values) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((bits >> (8 * b)) & 0xFF));
  }
  return out;
}

std::vector<std::string> classifyTopics(std::string_view query) {
  const std::string q = text::toLowerUnicode(query);
  std::vector<std::string> topics;
  for (const TopicRow& row : kTopics) {
    for (const std::string_view w : row.words) {
      if (q.find(w) != std::string::npos) {
        topics.emplace_back(row.topic);
        break;
      }
    }
  }
  return topics;
}

std::string formatForPrompt(const std::vector<RagChunk>& chunks) {
  std::string out;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    if (i) out += "\n";
    out += std::to_string(i + 1) + ". [" + chunks[i].topic + "] " + chunks[i].text;
  }
  return out;
}

namespace {

// An open read-only connection, closed when it goes.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() {
    if (db) sqlite().close(db);
  }
  [[noreturn]] void failRead() const { fail(std::string("The book index cannot be read: ") + sqlite().errmsg(db)); }
  void prepare(Statement& st, const char* sql) const {
    if (sqlite().prepare_v2(db, sql, -1, &st.stmt, nullptr) != SQLITE_OK) failRead();
  }
};

// Only the user's own regular file: a link could point at any index, a file
// of another user could be changed under us.
void checkOwnRegularFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) fail("The book index cannot be opened: no file at " + path);
  if (!S_ISREG(st.st_mode)) fail("The book index is not a regular file: " + path);
  if (st.st_uid != ::geteuid()) fail("The book index belongs to another user: " + path);
}

}  // namespace

BookIndex::BookIndex(const std::string& path) {
  checkOwnRegularFile(path);
  // SQLITE_OPEN_NOFOLLOW (3.31) keeps a link swapped in after the check out.
  constexpr int kOpenNoFollow = 0x01000000;
  const int flags = SQLITE_OPEN_READONLY | (sqlite().libversion_number() >= 3031000 ? kOpenNoFollow : 0);
  Connection c;
  if (sqlite().open_v2(path.c_str(), &c.db, flags, nullptr) != SQLITE_OK) {
    fail("The book index cannot be opened: " + std::string(c.db ? sqlite().errmsg(c.db) : "out of memory"));
  }
  {
    // A bad page anywhere fails here rather than in some later retrieval.
    Statement check;
    c.prepare(check, "PRAGMA quick_check(1)");
    if (sqlite().step(check.stmt) != SQLITE_ROW) c.failRead();
    const auto* verdict = reinterpret_cast<const char*>(sqlite().column_text(check.stmt, 0));
    if (!verdict || std::string_view(verdict) != "ok") {
      fail(std::string("The book index is damaged: ") + (verdict ? verdict : "no verdict"));
    }
  }
  {
    Statement info;
    c.prepare(info, "PRAGMA table_info(chunks)");
    std::set<std::string> columns;
    int rc = SQLITE_ROW;
    while ((rc = sqlite().step(info.stmt)) == SQLITE_ROW) {
      columns.insert(reinterpret_cast<const char*>(sqlite().column_text(info.stmt, 1)));
    }
    if (rc != SQLITE_DONE) c.failRead();
    for (const char* col : {"id", "book", "topic", "subtopic", "text", "keywords", "embedding"}) {
      if (!columns.count(col)) fail(std::string("The book index has no \"") + col + "\" column of passages");
    }
  }
  Statement st;
  c.prepare(st, "SELECT id, book, topic, subtopic, text, keywords, embedding FROM chunks");
  int rc = SQLITE_ROW;
  while ((rc = sqlite().step(st.stmt)) == SQLITE_ROW) {
    columnText(st.stmt, 0, "id");
    columnText(st.stmt, 1, "book");
    Passage p;
    p.topic = columnText(st.stmt, 2, "topic");
    p.subtopic = columnText(st.stmt, 3, "subtopic");
    p.text = columnText(st.stmt, 4, "text");
    checkKeywords(st.stmt, 5);
    if (sqlite().column_type(st.stmt, 6) != SQLITE_BLOB) fail("A passage has no embedding");
    const auto* blob = static_cast<const char*>(sqlite().column_blob(st.stmt, 6));
    const std::vector<float> vector =
        decodeEmbedding(std::string_view(blob, std::size_t(sqlite().column_bytes(st.stmt, 6))));
    if (vector.empty()) fail("A passage has an empty embedding");
    if (passages_.empty()) dimension_ = vector.size();
    if (vector.size() != dimension_) {
      fail("A passage's embedding has " + std::to_string(vector.size()) + " components where the index has " +
           std::to_string(dimension_));
    }
    double squares = 0;
    for (const float v : vector) {
      if (!std::isfinite(v)) fail("A passage's embedding holds a value that is not a number");
      squares += double(v) * double(v);
    }
    p.norm = std::sqrt(squares);
    vectors_.insert(vectors_.end(), vector.begin(), vector.end());
    passages_.push_back(std::move(p));
  }
  if (rc != SQLITE_DONE) c.failRead();
}

BookIndex::~BookIndex() = default;

std::vector<RagChunk> BookIndex::retrieve(const std::vector<double>& query, std::size_t k,
                                          const std::vector<std::string>& topics) const {
  if (passages_.empty()) return {};
  if (query.size() != dimension_) {
    throw EmbeddingDimensionError("The question's embedding has " + std::to_string(query.size()) +
                                  " components where the book index has " + std::to_string(dimension_));
  }
  double qq = 0;
  for (const double q : query) qq += q * q;
  const double queryNorm = std::sqrt(qq);
  struct Scored {
    std::size_t passage;
    double score;
  };
  std::vector<Scored> scored;
  scored.reserve(passages_.size());
  for (std::size_t i = 0; i < passages_.size(); ++i) {
    const Passage& p = passages_[i];
    if (!topics.empty() && std::find(topics.begin(), topics.end(), p.topic) == topics.end()) continue;
    const float* s = vectors_.data() + i * dimension_;
    // Four sums side by side: one running sum waits on every addition.
    double sums[4] = {0, 0, 0, 0};
    std::size_t d = 0;
    for (; d + 4 <= dimension_; d += 4) {
      for (std::size_t j = 0; j < 4; ++j) sums[j] += query[d + j] * double(s[d + j]);
    }
    for (; d < dimension_; ++d) sums[0] += query[d] * double(s[d]);
    const double dot = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    const double norm = queryNorm * p.norm;
    scored.push_back({i, norm == 0 ? 0.0 : dot / norm});
  }
  const std::size_t n = std::min(k, scored.size());
  std::partial_sort(scored.begin(), scored.begin() + std::ptrdiff_t(n), scored.end(),
                    [](const Scored& a, const Scored& b) { return a.score > b.score; });
  std::vector<RagChunk> best;
  best.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Passage& p = passages_[scored[i].passage];
    best.push_back({p.topic, p.subtopic, p.text, scored[i].score});
  }
  return best;
}

std::unique_ptr<BookIndex> BookIndex::install(const std::string& assetPath, const std::string& target) {
  const auto fs = storage::localFileSystem();
  const auto copy = [&] { storage::replaceFile(*fs, target, readWholeFile(assetPath)); };
  struct stat st {};
  // A dangling link is something at the path too: it is replaced.
  if (::lstat(target.c_str(), &st) != 0) copy();
  try {
    return std::make_unique<BookIndex>(target);
  } catch (const BookIndexError&) {
    // A broken, foreign or linked file where the copy should be: a fresh
    // copy (the rename replaces a link itself, not what it points to).
    copy();
    return std::make_unique<BookIndex>(target);
  }
}

}  // namespace tarvano::ai_chat
