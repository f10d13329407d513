#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The book index: passages of classical astrology books, each with a topic
// and an embedding vector, in a read-only SQLite file ("chunks" table). The
// passages closest to a question's embedding ground the AI answers.
namespace tarvano::ai_chat {

class BookIndexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A question embedded with another number of components than the index's
// vectors: the embedder and the index do not belong together.
class EmbeddingDimensionError : public BookIndexError {
 public:
  using BookIndexError::BookIndexError;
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
  // Opens the file read-only, only when it is a regular file of this user
  // (a symbolic link is not followed), checks it whole and keeps its
  // passages in memory: SQLite's quick check, the table and its columns,
  // and every row by the table's rules (text columns, keywords a JSON list
  // of texts, an embedding of finite components, as many as every other
  // row's). Throws BookIndexError for a file that fails any of it.
  explicit BookIndex(const std::string& path);
  ~BookIndex();
  BookIndex(const BookIndex&) = delete;
  BookIndex& operator=(const BookIndex&) = delete;

  // The number of components of every stored vector (0 for no passages).
  std::size_t dimension() const { return dimension_; }
  std::size_t size() const { return passages_.size(); }

  // The at most k passages most similar to the query, best first; only
  // passages of the given topics when the list is not empty. Throws
  // EmbeddingDimensionError for a query of another dimension than the
  // index's.
  std::vector<RagChunk> retrieve(const std::vector<double>& query, std::size_t k,
                                 const std::vector<std::string>& topics) const;

  // Puts the asset's copy at `target` unless one is there (written through a
  // temporary file and renamed), and opens it; a copy that does not open as
  // a book index (damaged, a link, another user's file) is replaced by a
  // fresh one.
  static std::unique_ptr<BookIndex> install(const std::string& assetPath, const std::string& target);

 private:
  struct Passage {
    std::string topic;
    std::string subtopic;
    std::string text;
    double norm = 0;  // of its vector
  };
  std::vector<Passage> passages_;
  std::vector<float> vectors_;  // dimension_ components per passage, in order
  std::size_t dimension_ = 0;
};

}  // namespace tarvano::ai_chat
