/*
 * Stores key and text pairs in an insertion-ordered array and finds them through a separate hash
 * table of entry numbers, probed linearly. Additions go through merge, which takes over the text
 * block, makes room and hands each pair to put. TextIndex hashes the texts instead and chains the
 * entries that share one; it holds entry numbers, so it must be rebuilt after the map changes.
 */
#include "localization/translation_map.h"

#include <algorithm>
#include <functional>

namespace tarvano::localization {

namespace {

std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace

const std::string_view* TranslationMap::find(std::string_view key) const {
  // With no slots the mask would wrap to the largest size_t and the probe would read out of range.
  if (slots_.empty()) return nullptr;
  const std::size_t mask = slots_.size() - 1;
  // Ends without a bound because the table is at most half full, so a free slot is always reached.
  // Entries are never removed singly, so a free slot proves the key absent.
  for (std::size_t slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = slots_[slot];
    if (entry == 0) return nullptr;
    // The pointer goes into entries_, so it lasts only until that vector reallocates or is
    // cleared.
    if (entries_[entry - 1].first == key) return &entries_[entry - 1].second;
  }
}

void TranslationMap::grow(std::size_t entryCount) {
  std::size_t size = slots_.empty() ? 16 : slots_.size() * 2;
  while (size < 2 * entryCount) size *= 2;
  slots_.assign(size, 0);
  const std::size_t mask = size - 1;
  // Slots depend on the mask, so every entry is placed again. Keys are already distinct and need
  // no comparing.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    std::size_t slot = hashOf(entries_[i].first) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

void TranslationMap::put(std::string_view key, std::string_view value) {
  // With 16 slots the ninth entry gives 18 > 16 and doubles the table to 32.
  if (2 * (entries_.size() + 1) > slots_.size()) grow(entries_.size() + 1);
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hashOf(key) & mask;
  for (; slots_[slot] != 0; slot = (slot + 1) & mask) {
    Entry& entry = entries_[slots_[slot] - 1];
    if (entry.first == key) {
      // The key still views its older block, so blocks must stay even after their texts are
      // replaced.
      entry.second = value;
      return;
    }
  }
  entries_.emplace_back(key, value);
  slots_[slot] = static_cast<std::uint32_t>(entries_.size());
}

void TranslationMap::set(std::string_view key, std::string_view value) {
  std::string block;
  block.reserve(key.size() + value.size());
  block.append(key).append(value);
  const std::string_view view(block);
  merge(std::move(block), {{view.substr(0, key.size()), view.substr(key.size())}});
}

void TranslationMap::clear() {
  slots_.clear();
  entries_.clear();
  blocks_.clear();
}

void TranslationMap::merge(std::string&& block, const std::vector<Entry>& members) {
  const char* const oldData = block.data();
  auto owned = std::make_unique<std::string>(std::move(block));
  // A short block lives inside the string object, so its characters moved
  // with it: the members are placed again at the same offsets.
  const auto rebase = [&](std::string_view view) {
    return std::string_view(owned->data() + (view.data() - oldData), view.size());
  };
  // Sized once for the members that are new keys, at most all of them.
  const std::size_t most = entries_.size() + members.size();
  // At least doubling keeps a run of single set calls from copying all entries each time.
  if (entries_.capacity() < most) entries_.reserve(std::max(most, 2 * entries_.capacity()));
  if (2 * most > slots_.size()) grow(most);
  for (const auto& [key, value] : members) put(rebase(key), rebase(value));
  blocks_.push_back(std::move(owned));
}

TextIndex::TextIndex(const TranslationMap& map) : map_(map) {
  const auto& entries = map.entries();
  std::size_t size = 16;
  while (size < 2 * entries.size()) size *= 2;
  heads_.assign(size, 0);
  next_.assign(entries.size(), 0);
  // The last entry of each text's chain, so keys chain in map order.
  std::vector<std::uint32_t> tails(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view text = entries[i].second;
    std::size_t slot = hashOf(text) & mask;
    while (heads_[slot] != 0 && entries[heads_[slot] - 1].second != text) slot = (slot + 1) & mask;
    const auto entry = static_cast<std::uint32_t>(i + 1);
    if (heads_[slot] == 0) {
      heads_[slot] = entry;
    } else {
      // For texts A, B, A the head of A is 1, next_[0] becomes 3 and next_[2] stays 0, ending the
      // chain.
      next_[tails[slot] - 1] = entry;
    }
    tails[slot] = entry;
  }
}

std::uint32_t TextIndex::headOf(std::string_view text) const {
  const auto& entries = map_.entries();
  const std::size_t mask = heads_.size() - 1;
  for (std::size_t slot = hashOf(text) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t entry = heads_[slot];
    // A free slot returns 0, which callers take as no such text.
    if (entry == 0 || entries[entry - 1].second == text) return entry;
  }
}

std::vector<std::string_view> TextIndex::keysOf(std::string_view text) const {
  std::vector<std::string_view> keys;
  for (std::uint32_t entry = headOf(text); entry != 0; entry = next_[entry - 1]) {
    keys.push_back(map_.entries()[entry - 1].first);
  }
  return keys;
}

const std::string_view* TextIndex::firstKeyOf(std::string_view text) const {
  const std::uint32_t entry = headOf(text);
  return entry == 0 ? nullptr : &map_.entries()[entry - 1].first;
}

}  // namespace tarvano::localization
