/*
 * Builds the request for an online place search and turns the answer into hits that carry a time
 * zone. The answer passes through checks of status, size, JSON and shape, then each element is
 * read for coordinates, matched to the nearest known city for its zone, and filled with its
 * address parts. Members are read through their text form, so numbers and quoted numbers are
 * treated alike.
 */
#include "places/place_search.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "places/json_values.h"
#include "text/number_text.h"
#include "text/unicode.h"

namespace tarvano::places {

namespace {

using nlohmann::json;

// A member in its text form; nullopt when absent or null.
std::optional<std::string> textOf(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return detail::jsonText(*it);
}

// The first key that is present and not null wins, even when its text is empty: an empty "city"
// hides a filled "town".
std::optional<std::string> firstOf(const json& address, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (auto value = textOf(address, key)) return value;
  }
  return std::nullopt;
}

std::optional<double> coordinate(const json& hit, const char* key, double limit) {
  auto t = textOf(hit, key);
  if (!t) return std::nullopt;
  auto value = text::parseDouble(*t);
  // The finite check is needed for NaN, which would pass the range test because comparing it with
  // the limit is false. The limits themselves are valid: 90.0 is accepted as a latitude.
  if (!value || !std::isfinite(*value) || std::fabs(*value) > limit) return std::nullopt;
  return value;
}

}  // namespace

std::string PlaceSearchResult::displayLocation() const {
  std::string out;
  for (const auto* part : {&city, &state, &country}) {
    if (!*part || (*part)->empty()) continue;
    if (!out.empty()) out += ", ";
    out += **part;
  }
  return out;
}

std::optional<PlaceSearchRequest> placeSearchRequest(std::string_view query) {
  if (text::trimUnicode(query).empty()) return std::nullopt;
  PlaceSearchRequest request;
  request.path = "/search";
  request.query = {{"q", std::string(query)}, {"format", "json"}, {"limit", "10"}, {"addressdetails", "1"}};
  request.headers = {{"User-Agent", kGeocodingUserAgent}};
  return request;
}

PlaceSearchAnswer readPlaceSearchResponse(int status, std::string_view body, const NearestCityIndex& cities) {
  PlaceSearchAnswer answer;
  // Checking the size before decoding keeps an oversized body from being parsed at all.
  if (status != 200 || body.size() > kMaxPlaceSearchBodyBytes) return answer;
  json hits;
  try {
    hits = detail::decodeJsonBytes(body);
  } catch (const std::exception&) {
    return answer;
  }
  if (!hits.is_array()) return answer;

  std::vector<PlaceSearchResult>& results = answer.hits;
  for (std::size_t i = 0; i < hits.size() && i < kMaxPlaceSearchHits; ++i) {
    const json& hit = hits[i];
    // One element of the wrong shape rejects the whole answer: the hits gathered so far are
    // dropped and usable stays false.
    if (!hit.is_object()) return {};
    const json* address = nullptr;
    if (auto it = hit.find("address"); it != hit.end()) {
      if (it->is_object()) {
        address = &*it;
      } else if (!it->is_null()) {
        return {};
      }
    }

    const auto latitude = coordinate(hit, "lat", 90.0);
    const auto longitude = coordinate(hit, "lon", 180.0);
    // A dropped hit still counts towards the cap, so ten elements with two dropped give eight
    // hits, even if the answer holds more.
    if (!latitude || !longitude) continue;

    const auto code = address ? textOf(*address, "country_code") : std::nullopt;
    const models::CityData* nearest = cities.nearest(*latitude, *longitude, code.value_or(""));
    if (!nearest) continue;

    std::int64_t id = 0;
    if (auto it = hit.find("osm_id"); it != hit.end()) id = detail::integerOf(*it).value_or(0);

    PlaceSearchResult result{
        models::CityData(textOf(hit, "display_name").value_or(""), *latitude, id, *longitude, nearest->timezone,
                         code ? text::toUpperUnicode(*code) : std::string("US")),
        std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    if (address) {
      result.city = firstOf(*address, {"city", "town", "village", "municipality"});
      result.state = firstOf(*address, {"state", "region", "province"});
      result.country = textOf(*address, "country");
      result.postcode = textOf(*address, "postcode");
    }
    results.push_back(std::move(result));
  }
  // Set only once the loop has finished, so an empty array is a usable answer with no hits.
  answer.usable = true;
  return answer;
}

std::vector<PlaceSearchResult> parsePlaceSearchResponse(int status, std::string_view body,
                                                        const std::vector<models::CityData>& cities) {
  // The index is built anew on each call and lives until the call returns; for repeated answers,
  // keep one index and use readPlaceSearchResponse.
  return readPlaceSearchResponse(status, body, NearestCityIndex(cities)).hits;
}

}  // namespace tarvano::places
