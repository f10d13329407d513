#include "localization/translation_map.h"

namespace tarvano::localization {

const std::string* TranslationMap::find(const std::string& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &entries_[it->second].second;
}

void TranslationMap::set(const std::string& key, std::string value) {
  auto [it, inserted] = index_.try_emplace(key, entries_.size());
  if (inserted) {
    entries_.emplace_back(key, std::move(value));
  } else {
    entries_[it->second].second = std::move(value);
  }
}

}  // namespace tarvano::localization
