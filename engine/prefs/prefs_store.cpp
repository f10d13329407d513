/*
 * Keeps preferences in a map behind one mutex, which each method holds for its whole body. Results
 * are copies, so callers never hold references into the map. A read followed by a write takes the
 * lock twice and is not atomic as a whole.
 */
#include "prefs/prefs_store.h"

namespace tarvano::prefs {

std::optional<std::string> MemoryPrefsStore::getString(const std::string& key) const {
  const std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void MemoryPrefsStore::setString(const std::string& key, const std::string& value) {
  const std::lock_guard lock(mutex_);
  values_[key] = value;
}

void MemoryPrefsStore::remove(const std::string& key) {
  const std::lock_guard lock(mutex_);
  values_.erase(key);
}

std::vector<std::string> MemoryPrefsStore::keys() const {
  const std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_) out.push_back(key);
  return out;
}

}  // namespace tarvano::prefs
