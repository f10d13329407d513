#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

// The book index: passages of classical astrology books, each with a topic
// and an embedding vector, in a read-only SQLite file ("chunks" table). The
// passages closest to a question's embedding ground the AI answers.
namespace tarvano::ai_chat {

class BookIndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RagChunk {
  std::string topic;
  std::string subtopic;
  std::string text;
  double score = 0;

  // "[0.873] (career/tenth_house) text".
  std::string toString() const;
};

// Cosine similarity over the query's indices; 0 when either norm is 0.
// The stored vector must have at least as many components as the query.
double cosineSimilarity(const std::vector<double>& query, const float* stored, std::size_t storedSize);
// Little-endian 32-bit floats; trailing bytes beyond a multiple of four are
// ignored.
std::vector<float> decodeEmbedding(std::string_view bytes);
std::string encodeEmbedding(const std::vector<float>& values);

// The topics whose keywords occur in the lower-cased query, in table order.
std::vector<std::string> classifyTopics(std::string_view query);
// "1. [topic] text" lines joined by line feeds; empty for no passages.
std::string formatForPrompt(const std::vector<RagChunk>& chunks);

class BookIndex {
 public:
  // Opens the file read-only and checks the table and its columns; throws
  // BookIndexError for a file that is not SQLite or lacks them.
  explicit BookIndex(const std::string& path);
  ~BookIndex();
  BookIndex(const BookIndex&) = delete;
  BookIndex& operator=(const BookIndex&) = delete;

  // The at most k passages most similar to the query, best first; only
  // passages of the given topics when the list is not empty. Throws
  // BookIndexError for a row that breaks the table's rules (a missing or
  // short embedding, keywords that are not a JSON list of texts, a column
  // that is not a text).
  std::vector<RagChunk> retrieve(const std::vector<double>& query, std::size_t k,
                                 const std::vector<std::string>& topics) const;

  // Puts the asset's copy at `target` unless one is there (written through a
  // temporary file and renamed), and opens it; a copy that does not open as
  // a book index is replaced by a fresh one.
  static std::unique_ptr<BookIndex> install(const std::string& assetPath, const std::string& target);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tarvano::ai_chat
