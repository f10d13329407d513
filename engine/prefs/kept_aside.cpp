/*
 * Keeps unreadable texts as a JSON array under one preference key. Adding reads the current list,
 * appends what is new and within the bounds, and writes the whole list back once, or not at all
 * when nothing was added.
 */
#include "prefs/kept_aside.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "prefs/prefs_store.h"
#include "text/bounded_json.h"

namespace tarvano::prefs {

std::vector<std::string> keptAside(const PrefsStore& prefs, const std::string& key) {
  std::vector<std::string> out;
  const std::optional<std::string> stored = prefs.getString(key);
  if (!stored || stored->empty()) return out;
  const auto parsed = text::parseBoundedJson<nlohmann::json>(*stored, 1);
  const bool isList = parsed && parsed->is_array() &&
                      std::all_of(parsed->begin(), parsed->end(), [](const nlohmann::json& e) { return e.is_string(); });
  if (!isList) {
    // The raw value becomes the single entry, so the next write that adds something carries it
    // into the array form.
    out.push_back(*stored);
    return out;
  }
  for (const nlohmann::json& e : *parsed) out.push_back(e.get<std::string>());
  return out;
}

std::size_t keepAside(PrefsStore& prefs, const std::string& key, const std::vector<std::string>& texts) {
  if (texts.empty()) return 0;
  std::vector<std::string> kept = keptAside(prefs, key);
  std::size_t bytes = 0;
  for (const std::string& t : kept) bytes += t.size();
  std::size_t refused = 0;
  bool added = false;
  for (const std::string& t : texts) {
    // The search also covers texts added in this call, so a duplicate is stored once and does not
    // count as refused.
    if (std::find(kept.begin(), kept.end(), t) != kept.end()) continue;
    // The first texts kept stay: what came later is refused, never what came first.
    if (kept.size() >= kMaxKeptAsideTexts || bytes + t.size() > kMaxKeptAsideBytes) {
      ++refused;
      // Goes on instead of stopping, since a shorter text further on may still fit the byte bound.
      continue;
    }
    kept.push_back(t);
    bytes += t.size();
    added = true;
  }
  if (added) prefs.setString(key, text::dumpJsonLenient(nlohmann::json(kept)));
  return refused;
}

}  // namespace tarvano::prefs
