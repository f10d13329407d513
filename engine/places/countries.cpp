/*
 * Reads the tab-separated country table into a list of records. A cursor walks the text line by
 * line, each line is split into views that still point into the caller's text, and a map from
 * country name to list position decides whether a record is appended or overwrites an earlier one.
 */
#include "places/countries.h"

#include <unordered_map>

namespace tarvano::places {

namespace {

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      // What follows the last tab is a field even when empty, so an empty line yields one field,
      // not none.
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

}  // namespace

std::vector<CountriesModels> loadCountriesWithIsolate(std::string_view text) {
  std::vector<CountriesModels> countries;
  std::unordered_map<std::string, std::size_t> byName;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    const std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      pos = text.size();
    } else {
      pos = end + 1;
      if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    const auto fields = splitTabs(line);
    if (fields.size() < 5) continue;
    CountriesModels country{std::string(fields[4]), std::string(fields[0])};
    // The list size before the push is the position the new record will get; for a repeated name
    // try_emplace keeps the stored position.
    auto [it, inserted] = byName.try_emplace(country.name, countries.size());
    if (inserted) {
      countries.push_back(std::move(country));
    } else {
      countries[it->second] = std::move(country);
    }
  }
  return countries;
}

}  // namespace tarvano::places
