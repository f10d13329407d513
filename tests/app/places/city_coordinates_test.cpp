/*
 * Runs CityCoordinates and CountyDataRepository against a temporary asset folder that each test
 * fills as it needs. Calls return futures, so a test first runs the event loop with waitFor, then
 * looks at the result or the failure. The dev log lines serve as evidence of which files were
 * parsed and how often. Together the tests show that finished city loads are kept and shared,
 * failed ones are tried again, and the country file is read at every call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "places/city_files.h"
#include "places_test_support.h"
#include "repos/city_coordinates.h"
#include "repos/county_data_repository.h"

namespace tarvano::repos {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using test::waitFor;

std::vector<std::string> names(const CityList& cities) {
  std::vector<std::string> out;
  for (const auto& c : *cities) out.push_back(c.name);
  return out;
}

// rfind with position 0 can match only at the start of the line, so this counts prefixes without
// searching the rest.
long countLines(const std::vector<std::string>& log, const std::string& start) {
  return std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// Waiting on a failed future rethrows its exception here. An empty string means the load
// succeeded, which is why tests compare with "".
std::string failureOf(QFuture<CityList> future) {
  try {
    future.waitForFinished();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class CityCoordinatesTest : public ::testing::Test {
 protected:
  // assets is declared before cities because its root is needed to construct them. The folder
  // starts with no files in it.
  CityCoordinatesTest() : cities(assets.root()) {
    cities.setDevLog([this](const std::string& line) { log.push_back(line); });
  }
  test::PlaceAssets assets;
  CityCoordinates cities;
  std::vector<std::string> log;
};

TEST_F(CityCoordinatesTest, FailedLoadIsForgottenAndTheNextCallRetries) {
  // Nothing has been copied yet, so this load must fail on the world list.
  QFuture<CityList> first = cities.getAllListOfCityData();
  ASSERT_TRUE(waitFor(first));
  EXPECT_THAT(failureOf(first), HasSubstr("assets/geonames/cities.json"));
  EXPECT_THAT(log, Contains(HasSubstr("[Global] cities failed to load: cannot read assets/geonames/cities.json")));

  assets.copyAll();
  QFuture<CityList> second = cities.getAllListOfCityData();
  ASSERT_TRUE(waitFor(second));
  ASSERT_EQ(failureOf(second), "");
  // Ten world cities and four Indian ones make 14; the merged list holds one fewer.
  EXPECT_EQ(second.result()->size(), 13u);
  EXPECT_THAT(log, Contains("[Global] cities count: 10"));
  EXPECT_THAT(log, Contains("[India] cities count: 4"));

  // A finished load is kept: the same list, the files not read again.
  QFuture<CityList> third = cities.getAllListOfCityData();
  ASSERT_TRUE(waitFor(third));
  // Comparing the pointers shows that it is the same list object and not an equal copy.
  EXPECT_EQ(third.result().get(), second.result().get());
  EXPECT_EQ(countLines(log, "[Global] cities count"), 1);
}

TEST_F(CityCoordinatesTest, TownFailureFailsTheMergeButKeepsTheWorldList) {
  assets.copyFixture("cities.json");
  assets.copyFixture("city_aliases.json");
  // Valid JSON with a coordinate that is not a number, so the failure comes from converting the
  // value and not from parsing the file.
  assets.write("place-town.json", R"([{"name":"X","location":["abc",1]}])");
  QFuture<CityList> first = cities.getAllListOfCityData();
  ASSERT_TRUE(waitFor(first));
  EXPECT_THAT(failureOf(first), HasSubstr("Invalid double"));
  EXPECT_THAT(log, Contains(HasSubstr("[India] cities failed to load: Invalid double")));

  assets.copyFixture("place-town.json");
  QFuture<CityList> second = cities.getAllListOfCityData();
  ASSERT_TRUE(waitFor(second));
  EXPECT_EQ(second.result()->size(), 13u);
  EXPECT_EQ(countLines(log, "[Global] cities count"), 1);  // parsed once
  // The failed attempt logged no count, so the one line comes from the retry.
  EXPECT_EQ(countLines(log, "[India] cities count"), 1);
}

TEST_F(CityCoordinatesTest, WrongFormatFailsWithTheRegenerateMessage) {
  assets.copyAll();
  // Written after copyAll so that it replaces only the good cities.json; the other files stay
  // valid.
  assets.write("cities.json", R"({"format":2,"tz":[],"cc":[],"st":[],"rows":[]})");
  QFuture<CityList> merged = cities.getAllListOfCityData();
  ASSERT_TRUE(waitFor(merged));
  EXPECT_EQ(failureOf(merged),
            "assets/geonames/cities.json is format 2, but this build reads format 1. Regenerate it: "
            "node tools/slim_cities");
  // The country list does not depend on it.
  CountyDataRepository countries(assets.root());
  auto list = countries.getListOfCounties();
  ASSERT_TRUE(waitFor(list));
  EXPECT_EQ(list.result().size(), 4u);
}

TEST_F(CityCoordinatesTest, CallersDuringALoadShareIt) {
  assets.copyAll();
  // All three calls are made before the event loop runs again, so the later ones arrive while the
  // first load is still under way.
  QFuture<CityList> a = cities.getAllListOfCityData();
  QFuture<CityList> b = cities.getAllListOfCityData();
  QFuture<CityList> country = cities.getCityDataAsPerCountryCode(QStringLiteral("in"));
  ASSERT_TRUE(waitFor(a));
  ASSERT_TRUE(waitFor(b));
  ASSERT_TRUE(waitFor(country));
  EXPECT_EQ(a.result().get(), b.result().get());
  EXPECT_EQ(countLines(log, "[Global] cities count"), 1);
  EXPECT_EQ(countLines(log, "[India] cities count"), 1);
  // The world list has ten cities and one of them is Zürich, so ten for India can't come from it
  // alone: the towns are included.
  EXPECT_EQ(country.result()->size(), 10u);
  EXPECT_THAT(log, Contains("Cities for IN: 10"));
}

TEST_F(CityCoordinatesTest, CountryCitiesAndNameLookup) {
  assets.copyAll();
  auto swiss = cities.getCityDataAsPerCountryCode(QStringLiteral("ch"));
  ASSERT_TRUE(waitFor(swiss));
  EXPECT_THAT(names(swiss.result()), ElementsAre("Zürich"));
  EXPECT_THAT(log, Contains("Cities for CH: 1"));
  // Only the world list was needed.
  EXPECT_EQ(countLines(log, "[India] cities count"), 0);

  // An unknown country code gives an empty list, not a failed future.
  auto none = cities.getCityDataAsPerCountryCode(QStringLiteral("zz"));
  ASSERT_TRUE(waitFor(none));
  EXPECT_TRUE(none.result()->empty());

  // Lookup ignores case and the spaces around the name.
  auto pune = cities.findCityByName(QStringLiteral("  PUNE "));
  ASSERT_TRUE(waitFor(pune));
  ASSERT_TRUE(pune.result().has_value());
  EXPECT_EQ(pune.result()->name, "Pune");
  // The plain spelling finds the accented name, and the result keeps the accent.
  auto zurich = cities.findCityByName(QStringLiteral("zurich"));
  ASSERT_TRUE(waitFor(zurich));
  ASSERT_TRUE(zurich.result().has_value());
  EXPECT_EQ(zurich.result()->name, "Zürich");
}

TEST(CityCoordinatesBlankName, GivesNoneWithoutLoading) {
  test::PlaceAssets assets;  // no files at all
  CityCoordinates cities(assets.root());
  std::vector<std::string> log;
  cities.setDevLog([&](const std::string& line) { log.push_back(line); });
  auto found = cities.findCityByName(QStringLiteral("  \t"));
  // Already finished without the event loop having run. With no files present, an attempted load
  // would have left a failure line in the log.
  ASSERT_TRUE(found.isFinished());
  EXPECT_FALSE(found.result().has_value());
  EXPECT_TRUE(log.empty());
}

TEST(CountyDataRepository, ReadsTheCountryFileAtEveryCall) {
  test::PlaceAssets assets;
  CountyDataRepository countries(assets.root());
  auto missing = countries.getListOfCounties();
  ASSERT_TRUE(waitFor(missing));
  // A missing file surfaces as an exception when the future is waited on, not as an empty list.
  EXPECT_THROW(missing.waitForFinished(), std::runtime_error);

  assets.copyFixture("countries.txt");
  auto list = countries.getListOfCounties();
  ASSERT_TRUE(waitFor(list));
  ASSERT_EQ(list.result().size(), 4u);
  EXPECT_EQ(list.result()[1].name, "Nepal");
  EXPECT_EQ(list.result()[1].countryCode, "NP");

  // The name is taken from the fifth tab-separated field; the empty fourth one still counts as a
  // field.
  assets.write("countries.txt", "FR\tFRA\t250\t\tFrance\n");
  auto changed = countries.getListOfCounties();
  ASSERT_TRUE(waitFor(changed));
  // One entry in place of four shows that the same repository object kept nothing from the call
  // before.
  ASSERT_EQ(changed.result().size(), 1u);
  EXPECT_EQ(changed.result()[0].name, "France");
}

}  // namespace
}  // namespace tarvano::repos
