#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvano::places {

inline constexpr const char* kCountriesAsset = "assets/geonames/countries.txt";

// One country of the country picker.
struct CountriesModels {
  std::string name;
  std::string countryCode;  // ISO 3166 alpha-2
};

// Parses countries.txt: one country per line (LF, CRLF or CR), tab-separated
// fields, field 0 the code and field 4 the name; lines with fewer than five
// fields are skipped. Countries are keyed by name: a later line with the same
// name replaces the record but keeps the first line's position.
std::vector<CountriesModels> loadCountriesWithIsolate(std::string_view text);

}  // namespace tarvano::places
