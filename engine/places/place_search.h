#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/city_data.h"

// The online place search (OpenStreetMap Nominatim): the request to send and
// the reading of its answer. The App does the HTTP.
namespace tarvano::places {

inline constexpr const char* kGeocodingDefaultBaseAddress = "https://nominatim.openstreetmap.org";
inline constexpr const char* kGeocodingUserAgent = "TarvanoAstrology/1.0";

// One hit of the online search.
struct PlaceSearchResult {
  models::CityData cityData;
  std::optional<std::string> city;      // city, town, village or municipality
  std::optional<std::string> state;     // state, region or province
  std::optional<std::string> country;
  std::optional<std::string> postcode;

  // The present, non-empty texts among city, state and country, joined by ", ".
  std::string displayLocation() const;
};

struct PlaceSearchRequest {
  std::string path;                                          // below the base address
  std::vector<std::pair<std::string, std::string>> query;    // decoded, in order
  std::vector<std::pair<std::string, std::string>> headers;  // the only headers to set
};

// nullopt for a query that is blank after trimming: nothing is sent then. The
// query goes out as typed, untrimmed.
std::optional<PlaceSearchRequest> placeSearchRequest(std::string_view query);

// Maps the answer to hits, in the answer's order. Anything but status 200
// with a JSON array, or an element that is not an object or whose "address"
// is neither an object nor null, gives an empty list. A hit without valid
// coordinates is dropped; every other hit gets the zone of the nearest city
// of the list (preferring its own country), and is dropped when the list is
// empty, since no zone can be given then.
std::vector<PlaceSearchResult> parsePlaceSearchResponse(int status, std::string_view body,
                                                        const std::vector<models::CityData>& cities);

}  // namespace tarvano::places
