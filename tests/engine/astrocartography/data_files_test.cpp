// The readers of the map's data files: the land outlines (outer rings of
// polygons and multipolygons only) and the city list, with the kinds of
// value each member must have.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "features/astrocartography/acg_data.h"
#include "sandbox.h"

namespace tarvano::astrocartography {
namespace {

// Reads the whole file into memory. A file that cannot be opened gives an empty string and no
// error here, so a wrong name or path only shows up in the test that uses the text.
std::string fixture(const std::string& name) {
  std::ifstream in(::tarvano::test::sourceDir() + "/tests/fixtures/astrocartography/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Outlines, OuterRingsOfPolygonsAndMultipolygonsInFileOrder) {
  const std::vector<AcgRing> rings = parseAcgRings(fixture("acg_world_in_low.json"));
  // Null and absent geometry skipped, the hole dropped, three polygons of
  // the multipolygon (the fourth is empty), no line or point.
  ASSERT_EQ(rings.size(), 4u);
  ASSERT_EQ(rings[0].size(), 5u);
  // GeoPoint takes the latitude first while the file stores the longitude first, so the pair [-10,
  // 40] in the file is expected as {40, -10}.
  EXPECT_EQ(rings[0][0], (GeoPoint{40, -10}));
  EXPECT_EQ(rings[0][2], (GeoPoint{60, 10}));
  EXPECT_EQ(rings[0].front(), rings[0].back());  // the closing point is kept
  // [lon, lat, altitude]: the altitude is ignored, integers become doubles.
  EXPECT_EQ(rings[1][0], (GeoPoint{10.25, 70.5}));
  EXPECT_EQ(rings[1][1], (GeoPoint{10, 90}));
  EXPECT_EQ(rings[2][0], (GeoPoint{-10, -80}));
  EXPECT_EQ(rings[3][2], (GeoPoint{-15, 140}));
  EXPECT_EQ(parseAcgRings(fixture("acg_world_in.json")).size(), 5u);
}

TEST(Outlines, FilesOfTheWrongShapeFail) {
  // 0xff can never occur in valid UTF-8. The rest of the text is well formed with an empty feature
  // list, so only that byte can make the parser fail.
  const std::string badUtf8 = std::string(R"({"features": [], "x": ")") + char(0xff) + "\"}";
  // The cases go down the structure one level at a time: the text itself, the root, the feature
  // list, a feature, its geometry, the coordinates, and at last a position with a string in it or
  // with one number only.
  for (const std::string& bad : {
           std::string("not json"),
           std::string("[]"),
           std::string(R"({"features": {}})"),
           std::string(R"({"type": "FeatureCollection"})"),
           std::string(R"({"features": [3]})"),
           std::string(R"({"features": [{"geometry": []}]})"),
           std::string(R"({"features": [{"geometry": {"type": "Polygon", "coordinates": {}}}]})"),
           std::string(R"({"features": [{"geometry": {"type": "Polygon", "coordinates": [[[1, "2"]]]}}]})"),
           std::string(R"({"features": [{"geometry": {"type": "MultiPolygon", "coordinates": [[[[1]]]]}}]})"),
           badUtf8,
       }) {
    SCOPED_TRACE(bad);
    // The exact type matters: an exception of the JSON library that escaped unconverted would fail
    // this check.
    EXPECT_THROW(parseAcgRings(bad), AcgDataError);
  }
  // An empty feature list is valid and gives no rings; only a missing or mistyped one is an error.
  EXPECT_TRUE(parseAcgRings(R"({"features": []})").empty());
}

TEST(Cities, EntriesReadTheirShortKeys) {
  const std::vector<AcgCity> cities = parseAcgCities(fixture("acg_cities.json"));
  ASSERT_EQ(cities.size(), 8u);
  EXPECT_EQ(cities[0].name, "Tokyo");
  EXPECT_EQ(cities[0].country, "Japan");
  EXPECT_EQ(cities[0].point, (GeoPoint{35.6895, 139.69171}));
  EXPECT_EQ(cities[0].population, 8336599);
  EXPECT_TRUE(cities[0].isCapital);
  EXPECT_FALSE(cities[2].isCapital);         // absent
  EXPECT_EQ(cities[3].population, 2935744);  // truncated
  EXPECT_FALSE(cities[3].isCapital);         // null
  EXPECT_FALSE(cities[6].isCapital);         // 2
  EXPECT_EQ(cities[7].name, "");
  EXPECT_EQ(cities[7].country, "");
  EXPECT_EQ(cities[7].population, 0);

  struct Case {
    const char* json;
    std::int64_t population;
    bool capital;
  };
  // Fractions are cut towards zero, so -5.5 gives -5 and not -6. A cap of 1.7 counts as a capital
  // just as 1.0 does, while the 2 in the fixture does not.
  for (const Case& c : {Case{R"({"lat":1,"lon":2,"p":1234567.9,"cap":1.0})", 1234567, true},
                        Case{R"({"lat":1,"lon":2,"p":-5.5,"cap":1.7})", -5, true},
                        Case{R"({"lat":1,"lon":2,"p":null,"cap":0})", 0, false}}) {
    SCOPED_TRACE(c.json);
    // These objects have no n or cc, which the reader accepts.
    const AcgCity city = AcgCity::fromJson(nlohmann::json::parse(c.json));
    EXPECT_EQ(city.population, c.population);
    EXPECT_EQ(city.isCapital, c.capital);
  }
}

TEST(Cities, FilesOfTheWrongShapeFail) {
  // Both coordinates are required numbers: a null lon fails, although a null p above reads as 0.
  // The optional members may be absent but not of another type, so cap must be a number and true
  // is refused.
  for (const char* bad : {"{}", "[1]", R"([{"lon":2}])", R"([{"lat":"1","lon":2}])", R"([{"lat":1,"lon":null}])",
                          R"([{"lat":1,"lon":2,"n":3}])", R"([{"lat":1,"lon":2,"cc":3}])",
                          R"([{"lat":1,"lon":2,"p":"many"}])", R"([{"lat":1,"lon":2,"cap":true}])", "[{"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parseAcgCities(bad), AcgDataError);
  }
}

}  // namespace
}  // namespace tarvano::astrocartography
