#pragma once

#include <cstdint>
#include <string>

namespace tarvano::models {

// One place: a city of the built-in list, an Indian town, a custom place or
// a hit of the online search. A value: built once and not changed after.
// The search key is always derived from the name, so it is never passed in.
struct CityData {
  CityData(std::string name, double latitude, std::int64_t geonameid, double longitude, std::string timezone,
           std::string countryCode, std::string state = "", std::int64_t population = 0);

  std::string name;
  double latitude = 0;         // degrees, north positive
  std::int64_t geonameid = 0;  // id in its source list, 0 when the producer has none
  double longitude = 0;        // degrees, east positive
  std::string timezone;        // IANA zone name
  std::string countryCode;     // ISO 3166 alpha-2, as the source gives it
  std::string state;           // Indian state name, else ""
  std::int64_t population = 0;  // 0 when unknown
  std::string searchKey;       // foldForSearch(name)

  // "CityData(name: Pune, latitude: 18.51957, geonameid: 1259229, ...)"; the
  // search key is left out.
  std::string toString() const;
};

}  // namespace tarvano::models
