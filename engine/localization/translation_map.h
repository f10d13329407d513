#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarvano::localization {

// A string map (key to text) that remembers the order in which keys were
// first added; replacing a value keeps the key's place. The reverse lookup
// depends on this order.
class TranslationMap {
 public:
  using Entry = std::pair<std::string, std::string>;

  // The text of the key, or nullptr.
  const std::string* find(const std::string& key) const;
  bool contains(const std::string& key) const { return find(key) != nullptr; }
  void set(const std::string& key, std::string value);

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // In first-insertion order.
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace tarvano::localization
