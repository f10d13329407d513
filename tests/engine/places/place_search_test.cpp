/*
 * Checks the request built for an online place search and the reading of its answer. Each accepted
 * hit gets its time zone from the nearest entry of a city list, with the hit's own country
 * preferred nearby, because the answer itself carries no zone. parsePlaceSearchResponse returns
 * just the hits, while readPlaceSearchResponse also says whether the answer was usable, which
 * separates a failed search from one that found nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/place_search.h"

namespace tarvano::places {
namespace {

using models::CityData;

// Built once on the first call and kept until the program ends, so an index made from it in any
// test can keep pointing at its elements. The zones differ enough to show which city was picked.
const std::vector<CityData>& cityList() {
  static const std::vector<CityData> cities = {
      CityData("Pune", 18.52, 1, 73.86, "Asia/Kolkata", "IN"),
      CityData("Tokyo", 35.69, 2, 139.69, "Asia/Tokyo", "JP"),
      CityData("Denver", 39.74, 3, -104.98, "America/Denver", "US"),
      CityData("Lagos", 6.45, 4, 3.39, "Africa/Lagos", "NG"),
      CityData("Raxaul", 26.98, 5, 84.85, "Asia/Kolkata", "IN"),
      CityData("Birgunj", 27.01, 6, 84.88, "Asia/Kathmandu", "NP"),
  };
  return cities;
}

TEST(PlaceSearchRequest, FixedParametersAndUserAgent) {
  EXPECT_FALSE(placeSearchRequest("").has_value());
  EXPECT_FALSE(placeSearchRequest(" \t ").has_value());
  // The spaces around the text count only when deciding whether the query is blank; q is sent
  // exactly as typed.
  const auto request = placeSearchRequest(" Pune, India ");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->path, "/search");
  // A vector of pairs compares in order, so the sequence of the parameters is checked along with
  // their values.
  const std::vector<std::pair<std::string, std::string>> query = {
      {"q", " Pune, India "}, {"format", "json"}, {"limit", "10"}, {"addressdetails", "1"}};
  EXPECT_EQ(request->query, query);
  const std::vector<std::pair<std::string, std::string>> headers = {{"User-Agent", "TarvanoAstrology/1.0"}};
  EXPECT_EQ(request->headers, headers);
}

TEST(PlaceSearchResponse, HitFieldsAndZoneOfTheNearestCity) {
  // Coordinates and osm_id may each arrive as a number or as text. The last hit has an id that is
  // no number, a null address and no display name; these give 0, no address fields and an empty
  // name, and the hit itself stays.
  const auto results = parsePlaceSearchResponse(200, R"([
    {"lat":"18.6","lon":"73.9","display_name":"Pimpri, Pune, Maharashtra, India","osm_id":123,
     "address":{"country_code":"in","town":"Pimpri","village":"X","state":"Maharashtra","country":"India",
                "postcode":"411017"}},
    {"lat":35.6,"lon":"139.7","display_name":"Shinjuku","osm_id":"456",
     "address":{"country_code":"jp","municipality":"Shinjuku","province":"Tokyo"}},
    {"lat":"39.7","lon":"-105.0","display_name":"Lakewood"},
    {"lat":"6.4","lon":"3.4","osm_id":"n/a","address":null}
  ])",
                                                cityList());
  ASSERT_EQ(results.size(), 4u);

  const auto& pimpri = results[0];
  EXPECT_EQ(pimpri.cityData.name, "Pimpri, Pune, Maharashtra, India");  // all the commas kept
  EXPECT_DOUBLE_EQ(pimpri.cityData.latitude, 18.6);
  EXPECT_DOUBLE_EQ(pimpri.cityData.longitude, 73.9);
  EXPECT_EQ(pimpri.cityData.geonameid, 123);
  // Pune, at 18.52 and 73.86, is the closest listed city to 18.6 and 73.9, and its zone is taken
  // over.
  EXPECT_EQ(pimpri.cityData.timezone, "Asia/Kolkata");
  EXPECT_EQ(pimpri.cityData.countryCode, "IN");
  EXPECT_EQ(pimpri.cityData.state, "");  // the address's state is the result's only
  EXPECT_EQ(pimpri.cityData.population, 0);
  // The address names both a town and a village; the town wins.
  EXPECT_EQ(pimpri.city, "Pimpri");
  EXPECT_EQ(pimpri.state, "Maharashtra");
  EXPECT_EQ(pimpri.country, "India");
  EXPECT_EQ(pimpri.postcode, "411017");
  EXPECT_EQ(pimpri.displayLocation(), "Pimpri, Maharashtra, India");

  EXPECT_EQ(results[1].cityData.timezone, "Asia/Tokyo");
  EXPECT_EQ(results[1].cityData.geonameid, 456);
  // With no town given, the municipality fills the city, and the province stands in for the state.
  EXPECT_EQ(results[1].city, "Shinjuku");
  // Parts that are missing are left out together with their comma; this address has no country.
  EXPECT_EQ(results[1].displayLocation(), "Shinjuku, Tokyo");

  // No address: country code "US", nothing to show beside it, but the zone
  // still comes from where the place is.
  EXPECT_EQ(results[2].cityData.countryCode, "US");
  EXPECT_EQ(results[2].cityData.timezone, "America/Denver");
  // A missing address field is an empty optional, not an empty string.
  EXPECT_FALSE(results[2].city.has_value());
  EXPECT_FALSE(results[2].postcode.has_value());
  EXPECT_EQ(results[2].displayLocation(), "");

  EXPECT_EQ(results[3].cityData.timezone, "Africa/Lagos");
  EXPECT_EQ(results[3].cityData.geonameid, 0);
  EXPECT_EQ(results[3].cityData.name, "");
}

TEST(PlaceSearchResponse, BorderHitKeepsItsCountrysZone) {
  // Both hits share one point, slightly closer to Birgunj, so the country code alone makes the
  // zones differ. By distance only, the Indian hit would get Asia/Kathmandu.
  const auto results = parsePlaceSearchResponse(
      200, R"([{"lat":"27.0","lon":"84.87","address":{"country_code":"in"}},
                {"lat":"27.0","lon":"84.87","address":{"country_code":"np"}}])",
      cityList());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].cityData.timezone, "Asia/Kolkata");
  EXPECT_EQ(results[1].cityData.timezone, "Asia/Kathmandu");
}

TEST(PlaceSearchResponse, HitsWithoutValidCoordinatesAreDropped) {
  // Latitude must lie within 90 degrees of zero and longitude within 180, so 91 and -180.5 are
  // refused although they are readable numbers. A bad coordinate costs just its own hit: the good
  // one at the end survives.
  const auto results = parsePlaceSearchResponse(200, R"([
    {"lat":"abc","lon":"73.9","display_name":"bad latitude"},
    {"lon":"73.9","display_name":"no latitude"},
    {"lat":"18.6","lon":null,"display_name":"null longitude"},
    {"lat":"91","lon":"73.9","display_name":"beyond the pole"},
    {"lat":"18.6","lon":"-180.5","display_name":"beyond the antimeridian"},
    {"lat":"18.6","lon":"73.9","display_name":"good"}
  ])",
                                                cityList());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].cityData.name, "good");
}

TEST(PlaceSearchResponse, FailuresGiveNoHits) {
  const std::string good = R"([{"lat":"18.6","lon":"73.9"}])";
  // Shows first that this body gives a hit, so the empty results below come from the one thing
  // changed in each.
  ASSERT_EQ(parsePlaceSearchResponse(200, good, cityList()).size(), 1u);
  EXPECT_TRUE(parsePlaceSearchResponse(500, good, cityList()).empty());
  EXPECT_TRUE(parsePlaceSearchResponse(200, R"({"lat":"18.6","lon":"73.9"})", cityList()).empty());
  EXPECT_TRUE(parsePlaceSearchResponse(200, "not json", cityList()).empty());
  // The byte FF cannot occur in UTF-8, so the text is refused although its brackets and quotes are
  // in order.
  EXPECT_TRUE(parsePlaceSearchResponse(200, "[\"\xFF\"]", cityList()).empty());
  // An address that is neither an object nor null ends the whole mapping.
  EXPECT_TRUE(
      parsePlaceSearchResponse(200, R"([{"lat":"18.6","lon":"73.9"},{"lat":"1","lon":"2","address":"x"}])", cityList())
          .empty());
  // Without a city list no zone can be given.
  EXPECT_TRUE(parsePlaceSearchResponse(200, good, {}).empty());
}

// An answer the service did not mean as hits is told apart from one that
// found nothing, so the user hears that the search is unavailable.
TEST(PlaceSearchResponse, AnswersThatAreNoHitListsAreNotUsable) {
  const NearestCityIndex index(cityList());
  const std::string good = R"([{"lat":"18.6","lon":"73.9"}])";
  struct Case {
    const char* what;
    int status;
    std::string body;
  };
  // The bodies of the first and last cases would be readable by themselves: the first fails on its
  // status alone, and the last is an empty list padded with spaces to two bytes above the cap, so
  // size alone rules it out. The 5 after a good hit spoils the whole answer, not just its own
  // element.
  const Case unusable[] = {
      {"server error", 500, good},
      {"rate limited", 429, R"({"error":"Too Many Requests"})"},
      {"an HTML page", 200, "<!DOCTYPE html><html><body>Service Unavailable</body></html>"},
      {"malformed JSON", 200, R"([{"lat":"18.6","lon":)"},
      {"an object", 200, R"({"lat":"18.6","lon":"73.9"})"},
      {"an element that is no object", 200, R"([{"lat":"18.6","lon":"73.9"}, 5])"},
      {"a body above the cap", 200, "[" + std::string(kMaxPlaceSearchBodyBytes, ' ') + "]"},
  };
  for (const Case& c : unusable) {
    const PlaceSearchAnswer answer = readPlaceSearchResponse(c.status, c.body, index);
    EXPECT_FALSE(answer.usable) << c.what;
    EXPECT_TRUE(answer.hits.empty()) << c.what;
  }
  // Usable with no hits is how a search that found nothing is reported.
  const PlaceSearchAnswer none = readPlaceSearchResponse(200, "[]", index);
  EXPECT_TRUE(none.usable);
  EXPECT_TRUE(none.hits.empty());
  EXPECT_TRUE(readPlaceSearchResponse(200, good, index).usable);
}

// A flood of hits is read no further than the ten the request asks for.
TEST(PlaceSearchResponse, AtMostTenHitsAreRead) {
  std::string body = "[";
  // The osm_id equals the position in the list, so it shows which hit was read last. The body must
  // stay below kMaxPlaceSearchBodyBytes, or the answer would be refused for its size and the hit
  // limit would go untested.
  for (int i = 0; i < 10000; ++i) body += std::string(i ? "," : "") + R"({"lat":"18.6","lon":"73.9","osm_id":)" +
                                          std::to_string(i) + "}";
  // The earlier case with a 5 in the list shows that reading this element would make the answer
  // unusable.
  body += ",5]";  // beyond the tenth nothing is looked at
  const PlaceSearchAnswer answer = readPlaceSearchResponse(200, body, NearestCityIndex(cityList()));
  ASSERT_TRUE(answer.usable);
  ASSERT_EQ(answer.hits.size(), kMaxPlaceSearchHits);
  // Ids start at 0, so the tenth hit carries 9; this also shows that the first ten are kept, in
  // order.
  EXPECT_EQ(answer.hits.back().cityData.geonameid, 9);
}

}  // namespace
}  // namespace tarvano::places
