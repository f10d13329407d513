#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "models/city_data.h"
#include "places/city_search.h"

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

// The request asks for 10 hits; an answer is read no further, and no answer
// body larger than this is taken.
inline constexpr std::size_t kMaxPlaceSearchHits = 10;
inline constexpr std::size_t kMaxPlaceSearchBodyBytes = 4 * 1024 * 1024;

// What an answer amounts to. Not usable: any status but 200, a body above
// the cap, or one that is not a JSON array whose elements are objects with
// an "address" that is an object or null (an error page, a rate limit, a
// broken proxy). The user is told the search is unavailable then, not shown
// an empty list as if nothing had been found.
struct PlaceSearchAnswer {
  bool usable = false;
  std::vector<PlaceSearchResult> hits;
};

// Maps the answer to hits, in the answer's order, the first
// kMaxPlaceSearchHits elements only. A hit without valid coordinates is
// dropped; every other hit gets the zone of the nearest city of the index
// (preferring its own country), and is dropped when the list is empty,
// since no zone can be given then.
PlaceSearchAnswer readPlaceSearchResponse(int status, std::string_view body, const NearestCityIndex& cities);

// The hits of readPlaceSearchResponse over an index of the list; empty when
// the answer is not usable.
std::vector<PlaceSearchResult> parsePlaceSearchResponse(int status, std::string_view body,
                                                        const std::vector<models::CityData>& cities);

}  // namespace tarvano::places
