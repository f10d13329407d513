#pragma once

// The English texts of the source tree, for tests that check that every key
// a catalogue can emit has a text.

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>

#include "sandbox.h"

namespace tarvano::test {

inline const nlohmann::json& englishTexts() {
  static const nlohmann::json texts = [] {
    std::ifstream in(sourceDir() + "/assets/translations/en.json");
    return nlohmann::json::parse(in);
  }();
  return texts;
}

// The text of the key, or "" when it has none.
inline std::string english(const std::string& key) {
  const auto& texts = englishTexts();
  const auto found = texts.find(key);
  return found == texts.end() || !found->is_string() ? std::string() : found->get<std::string>();
}

// The names of the "{name}" placeholders of a text.
inline std::set<std::string> placeholdersOf(const std::string& text) {
  std::set<std::string> names;
  const std::regex placeholder(R"(\{([A-Za-z_]+)\})");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

}  // namespace tarvano::test
