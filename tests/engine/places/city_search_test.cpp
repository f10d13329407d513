/*
 * Checks the two ways of finding a city in a list: by typed text, through searchCities and
 * bestCityMatch, and by position, through nearestCity and NearestCityIndex. Text matches are
 * ranked by kind of match first, then by population, then by list order. The plain scan of
 * nearestCity is tested on a handful of real places and then serves as the reference for the grid
 * index, which has to return the very same element for thousands of points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "models/city_data.h"
#include "places/city_search.h"

namespace tarvano::places {
namespace {

using models::CityData;

// Coordinates, id and state are left blank because the text search cases turn on name, population
// and list order.
CityData city(const std::string& name, std::int64_t population, const std::string& code = "IN") {
  return CityData(name, 0, 0, 0, "Asia/Kolkata", code, "", population);
}

std::vector<std::string> names(const std::vector<CityData>& cities) {
  std::vector<std::string> out;
  for (const auto& c : cities) out.push_back(c.name);
  return out;
}

TEST(SearchCities, ExactBeatsPrefixBeatsContainsWhateverThePopulation) {
  // The populations run against the expected ranking: the exact match has 0 and the mere
  // "contains" match, Old Pune, has the most. Punewadi precedes Puner because both are prefix
  // matches and 5,000,000 beats 10.
  const std::vector<CityData> cities = {
      city("Punewadi", 5'000'000), city("Old Pune", 9'000'000), city("Pune", 0),
      city("Puner", 10),           city("Kalyan", 1'000'000),
  };
  EXPECT_EQ(names(searchCities(cities, "pune", 1)), (std::vector<std::string>{"Pune"}));
  EXPECT_EQ(names(searchCities(cities, "pune", 50)),
            (std::vector<std::string>{"Pune", "Punewadi", "Puner", "Old Pune"}));
  // The limit cuts inside a bucket: the most populous prefix match goes first.
  EXPECT_EQ(names(searchCities(cities, "pune", 2)), (std::vector<std::string>{"Pune", "Punewadi"}));
  EXPECT_TRUE(searchCities(cities, "pune", 0).empty());
}

TEST(SearchCities, EqualPopulationsKeepListOrder) {
  // B stands before A on purpose: a tie broken by name, or by a sort that is not stable, would
  // swap them.
  const std::vector<CityData> cities = {city("Rampur B", 100), city("Rampur A", 100), city("Rampur C", 200)};
  EXPECT_EQ(names(searchCities(cities, "rampur", 10)),
            (std::vector<std::string>{"Rampur C", "Rampur B", "Rampur A"}));
}

TEST(SearchCities, QueryIsTrimmedAndFolded) {
  // Folding applies to both sides: the plain query "zurich" must reach Zürichberg, and "strasse"
  // must reach Straße, whose ß folds to ss.
  const std::vector<CityData> cities = {city("Zurich", 400'000, "CH"), city("Zürichberg", 10, "CH"),
                                        city("Pune", 3'000'000), city("Straße", 1, "DE")};
  for (const char* q : {"Zürich", "zurich", "ZURICH", "  zürich\t"}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(names(searchCities(cities, q, 10)), (std::vector<std::string>{"Zurich", "Zürichberg"}));
  }
  for (const char* q : {"pune", "PUNE", "  Pune  "}) {
    SCOPED_TRACE(q);
    EXPECT_EQ(names(searchCities(cities, q, 10)), (std::vector<std::string>{"Pune"}));
  }
  EXPECT_EQ(names(searchCities(cities, "strasse", 10)), (std::vector<std::string>{"Straße"}));
  // The last query is a lone combining accent, which folds away to nothing. An empty key is a
  // prefix of any name, so without a special case these queries would return the whole list.
  for (const char* q : {"", "   ", "\u0301"}) {
    SCOPED_TRACE(q);
    EXPECT_TRUE(searchCities(cities, q, 10).empty());
  }
}

TEST(BestCityMatch, FirstResultOrNone) {
  const std::vector<CityData> cities = {city("Punewadi", 5'000'000), city("Pune", 0)};
  // Fatal, because the next line dereferences the optional.
  ASSERT_TRUE(bestCityMatch(cities, " PUNE").has_value());
  EXPECT_EQ(bestCityMatch(cities, " PUNE")->name, "Pune");
  EXPECT_FALSE(bestCityMatch(cities, "Delhi").has_value());
  EXPECT_FALSE(bestCityMatch({}, "Pune").has_value());
}

// The 0 between the coordinates is the geonameid, which the constructor expects there.
CityData placed(const std::string& name, double lat, double lon, const std::string& code, const std::string& zone) {
  return CityData(name, lat, 0, lon, zone, code);
}

TEST(NearestCity, ClosestCityPreferringTheOwnCountryNearby) {
  // Raxaul and Birgunj lie 0.03 degrees apart on either side of a border, so the preferred country
  // can decide between them. Suva and Apia lie on either side of the antimeridian: from longitude
  // -179.5 Suva is about 2 degrees away and Apia nearly 8, but without wrapping Suva would seem
  // 358 degrees off.
  const std::vector<CityData> cities = {
      placed("Raxaul", 26.98, 84.85, "IN", "Asia/Kolkata"),
      placed("Birgunj", 27.01, 84.88, "NP", "Asia/Kathmandu"),
      placed("Paris", 48.85, 2.35, "FR", "Europe/Paris"),
      placed("Cayenne", 4.93, -52.33, "GF", "America/Cayenne"),
      placed("Suva", -18.14, 178.44, "FJ", "Pacific/Fiji"),
      placed("Apia", -13.83, -171.76, "WS", "Pacific/Apia"),
  };
  // Birgunj is 0.01 degrees off in each direction and Raxaul 0.02, so distance alone picks
  // Birgunj.
  EXPECT_EQ(nearestCity(cities, 27.0, 84.87)->name, "Birgunj");
  // A hit on the Indian side of the border keeps the Indian zone.
  EXPECT_EQ(nearestCity(cities, 27.0, 84.87, "in")->name, "Raxaul");
  // French Guiana answers with the code "fr": Paris is no candidate there.
  EXPECT_EQ(nearestCity(cities, 4.9, -52.3, "fr")->name, "Cayenne");
  // Longitudes wrap at 180 degrees.
  EXPECT_EQ(nearestCity(cities, -16.0, -179.5)->name, "Suva");
  EXPECT_EQ(nearestCity({}, 0, 0), nullptr);
}

TEST(CityDataText, ShowsEveryFieldButTheSearchKey) {
  // A whole number still prints with a decimal, 73.0 and not 73.
  const CityData pune("Pune", 18.5, 1259229, 73.0, "Asia/Kolkata", "IN", "Maharashtra", 2935744);
  EXPECT_EQ(pune.toString(),
            "CityData(name: Pune, latitude: 18.5, geonameid: 1259229, longitude: 73.0, timezone: Asia/Kolkata, "
            "countryCode: IN, state: Maharashtra, population: 2935744)");
  EXPECT_EQ(CityData("Zürich", 0, 0, 0, "Europe/Zurich", "CH").searchKey, "zurich");
}

}  // namespace
}  // namespace tarvano::places

namespace tarvano::places {
namespace {

// The grid index gives exactly the answer of the scan over every city:
// seeded random cities and points, the poles, both sides of the
// antimeridian, cities sharing a spot (the earlier one wins), cities
// without valid coordinates, and a preferred country near a border.
TEST(NearestCityIndex, AgreesWithTheFullScan) {
  // The fixed seed makes a failure repeatable. The standard fixes the output of mt19937 but not
  // that of the distributions, so another standard library may draw other cities.
  std::mt19937 random(1259229);
  std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0), near(-0.6, 0.6);
  // "us" is lower case while the loop below prefers "US", so both searches must treat the case of
  // codes alike.
  const char* codes[] = {"IN", "NP", "us", "FR", "JP", ""};
  std::vector<CityData> cities;
  for (int i = 0; i < 4000; ++i) {
    // Every third city falls between 30 and 90 degrees north, since 0.6 times 50 is 30. That
    // crowds the high latitudes, where a degree of longitude covers little ground and a grid
    // search can most easily stop too early.
    const double la = i % 3 == 0 ? std::clamp(60.0 + near(random) * 50.0, -90.0, 90.0) : lat(random);
    cities.emplace_back("c" + std::to_string(i), la, i, lon(random), "Etc/UTC", codes[random() % 6]);
  }
  // Twins, edges of the grid and coordinates the grid cannot place.
  cities.emplace_back("twin", 18.5, 1, 73.8, "Asia/Kolkata", "IN");
  cities.emplace_back("twin later", 18.5, 2, 73.8, "Asia/Kolkata", "IN");
  cities.emplace_back("east edge", 10.0, 3, 180.0, "Pacific/Fiji", "FJ");
  cities.emplace_back("west edge", -10.0, 4, -180.0, "Pacific/Fiji", "FJ");
  cities.emplace_back("north pole", 90.0, 5, 0.0, "Etc/UTC", "");
  cities.emplace_back("off the map", 95.0, 6, 10.0, "Etc/UTC", "");
  cities.emplace_back("nan", std::nan(""), 7, 10.0, "Etc/UTC", "");
  // Answers are compared as pointers, so the index has to return elements of this very vector. It
  // is built after the last emplace_back because growing the vector could move them.
  const NearestCityIndex index(cities);

  std::vector<std::pair<double, double>> points = {{18.5, 73.8},  {90.0, 0.0},    {-90.0, 179.9}, {89.99, -179.99},
                                                   {10.0, 179.99}, {10.0, -179.99}, {0.0, 0.0},     {-10.0, 180.0},
                                                   {45.5, 0.5},   {66.6, 25.7}};
  for (int i = 0; i < 3000; ++i) points.emplace_back(lat(random), lon(random));
  // Points within 0.6 degrees of a random city test close decisions, which points spread over the
  // whole globe seldom hit.
  for (int i = 0; i < 1000; ++i) {
    const CityData& c = cities[random() % 4000];
    points.emplace_back(std::clamp(c.latitude + near(random), -90.0, 90.0),
                        std::clamp(c.longitude + near(random), -180.0, 180.0));
  }
  for (const auto& [la, lo] : points) {
    // FJ belongs to the two edge cities alone, so for most points the preferred country is far
    // away.
    for (const char* preferred : {"", "IN", "US", "FJ"}) {
      const CityData* expected = nearestCity(cities, la, lo, preferred);
      const CityData* found = index.nearest(la, lo, preferred);
      ASSERT_EQ(found, expected) << la << ", " << lo << " preferring " << preferred << ": "
                                 << (found ? found->name : "none") << " instead of "
                                 << (expected ? expected->name : "none");
    }
  }
  EXPECT_EQ(index.nearest(18.5, 73.8)->name, "twin");
  EXPECT_EQ(NearestCityIndex({}).nearest(18.5, 73.8), nullptr);
}

}  // namespace
}  // namespace tarvano::places
