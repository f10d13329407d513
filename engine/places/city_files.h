#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "models/city_data.h"

// The place files under "assets/geonames/": the world city list with its
// aliases file, and the Indian town list. Pure functions: the App reads the
// bytes and runs these on a worker.
namespace tarvano::places {

using models::CityData;

inline constexpr int kCitiesFormat = 1;
inline constexpr const char* kCitiesAsset = "assets/geonames/cities.json";
inline constexpr const char* kAliasesAsset = "assets/geonames/city_aliases.json";
inline constexpr const char* kPlaceTownAsset = "assets/geonames/place-town.json";
// What rebuilds the place files from the GeoNames packages.
inline constexpr const char* kCitiesRegenerateCommand = "node tools/slim_cities";

// A place file that cannot be used: missing key, wrong type, short row, an
// index outside its table, malformed UTF-8 or JSON.
class CityFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// cities.json carries a format number this build does not read.
class CitiesFormatError : public CityFileError {
 public:
  using CityFileError::CityFileError;
};

// A town coordinate that is not a decimal number ("Invalid double: ...").
class TownFormatError : public CityFileError {
 public:
  using CityFileError::CityFileError;
};

// Strict UTF-8 and JSON, straight from the bytes.
nlohmann::json decodeJson(std::string_view bytes);

// The world list: cities.json bytes and the aliases file bytes, decoded,
// built and expanded with the aliases (the worker's whole job).
std::vector<CityData> parseCities(std::string_view citiesBytes, std::string_view aliasesBytes);

// Builds the rows of a decoded cities.json (format 1) and expands them with
// the aliases.
std::vector<CityData> buildCities(const nlohmann::json& cities, std::string_view aliasesText);

// Division code -> Indian state name, from "in_admin1" of the aliases file;
// empty when the file is not an object with such a map.
std::unordered_map<std::string, std::string> indianStates(std::string_view aliasesText);

// Applies the population fixes, then appends one entry per usable alias.
std::vector<CityData> expandAliases(std::vector<CityData> cities, std::string_view aliasesText);

// The zone of a town whose own data gives none (towns outside India); the
// lists that join the towns to the world list replace it by its country's.
inline constexpr const char* kZoneNotKnown = "Etc/UTC";

// Each country code's zone (upper-cased code): that of its most populous
// city in the list.
std::unordered_map<std::string, std::string> countryZones(const std::vector<CityData>& world);

// The Indian town list: place-town.json bytes decoded and built.
std::vector<CityData> parsePlaceTowns(std::string_view bytes);
std::vector<CityData> buildPlaceTowns(const nlohmann::json& places);

// The world list in order, then every town whose lower-cased name is not yet
// among the lower-cased names before it, in its country's zone when its own
// data has none.
std::vector<CityData> mergeAllCities(const std::vector<CityData>& world, const std::vector<CityData>& towns);

// True when the cities of this code include the Indian towns.
bool countryNeedsTowns(std::string_view code);

// The world-list cities whose upper-cased country code equals the
// upper-cased code, in order; for "IN" followed by the towns whose
// lower-cased name is not yet kept. towns is read only for "IN".
std::vector<CityData> citiesOfCountry(std::string_view code, const std::vector<CityData>& world,
                                      const std::vector<CityData>& towns);

}  // namespace tarvano::places
