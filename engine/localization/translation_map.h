#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvano::localization {

// A string map (key to text) that remembers the order in which keys were
// first added; replacing a value keeps the key's place. The reverse lookup
// depends on this order.
//
// Keys and texts are views into text blocks the map owns: a decoded file
// stays one block (its strings unescaped in place), so a language costs its
// file's size plus a small index instead of two allocations per entry.
class TranslationMap {
 public:
  using Entry = std::pair<std::string_view, std::string_view>;

  TranslationMap() = default;
  TranslationMap(const TranslationMap&) = delete;
  TranslationMap& operator=(const TranslationMap&) = delete;

  // The text of the key, or nullptr.
  const std::string_view* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // Copies the key and the text.
  void set(std::string_view key, std::string_view value);
  // Adds or replaces the members, in their order; they point into `block`,
  // which the map keeps. A key given twice keeps its first place and its
  // last text.
  void merge(std::string&& block, const std::vector<Entry>& members);
  // Drops every entry and the blocks they point into.
  void clear();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // In first-insertion order.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  void put(std::string_view key, std::string_view value);
  // Room for `entryCount` entries at most half full.
  void grow(std::size_t entryCount);

  std::vector<std::unique_ptr<std::string>> blocks_;
  std::vector<Entry> entries_;
  // Open addressing over entries_: index + 1, 0 for a free slot; a power of
  // two at most half full.
  std::vector<std::uint32_t> slots_;
};

// The keys of each text of a map, in the map's order; a view of the map,
// which must outlive it and stay unchanged.
class TextIndex {
 public:
  explicit TextIndex(const TranslationMap& map);

  // The keys whose text is `text`, first one first; empty when none.
  std::vector<std::string_view> keysOf(std::string_view text) const;
  // The first of them, or nullptr.
  const std::string_view* firstKeyOf(std::string_view text) const;

 private:
  std::uint32_t headOf(std::string_view text) const;

  const TranslationMap& map_;
  std::vector<std::uint32_t> heads_;  // slot -> first entry + 1 of a text
  std::vector<std::uint32_t> next_;   // entry -> next entry + 1 of its text
};

}  // namespace tarvano::localization
