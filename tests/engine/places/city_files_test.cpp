/*
 * Checks how world cities, alias entries, towns and countries are read from text and then joined
 * into lists. Most cases feed parseCities either fixture files or a small document built by
 * citiesFile, and the merging cases pass that result, with the towns from parsePlaceTowns, on to
 * mergeAllCities or citiesOfCountry. Order is part of what is checked: world rows first, alias
 * entries after them, towns last. The tests share no state, but the fixture cases depend on the
 * exact rows and row order of the files under tests/fixtures/geonames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "places/city_files.h"
#include "places/countries.h"
#include "sandbox.h"

namespace tarvano::places {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Binary mode keeps line ends as they are, which the lone CR in countries.txt needs. A file that
// cannot be opened gives an empty string instead of an error, so a misspelt name shows up later,
// in the parser or in the expectations.
std::string fixture(const std::string& name) {
  std::ifstream in(test::sourceDir() + "/tests/fixtures/geonames/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps list order and duplicates, so ElementsAre on the result checks the sequence as well as the
// content.
std::vector<std::string> names(const std::vector<CityData>& cities) {
  std::vector<std::string> out;
  for (const auto& c : cities) out.push_back(c.name);
  return out;
}

// Returns a reference into the given list, which must outlive it, and picks the first entry if a
// name occurs twice. The throw makes a missing city fail the test instead of handing back a
// made-up entry.
const CityData& named(const std::vector<CityData>& cities, const std::string& name) {
  for (const auto& c : cities) {
    if (c.name == name) return c;
  }
  throw std::runtime_error("no city " + name);
}

// A row holds id, name, latitude, longitude, zone index, country index, division index and
// population. The indexes point into the short tables here: zone 0 is Asia/Kolkata, country 0 is
// IN and 1 is CH, division 0 is "16". The format text is pasted in unquoted, so "2" becomes the
// JSON number 2.
std::string citiesFile(const std::string& rows, const std::string& format = "1") {
  return R"({"format":)" + format + R"(,"tz":["Asia/Kolkata"],"cc":["IN","CH"],"st":["16"],"rows":[)" + rows + "]}";
}

TEST(WorldList, FixtureRowsThenAliases) {
  const auto cities = parseCities(fixture("cities.json"), fixture("city_aliases.json"));
  EXPECT_THAT(names(cities), ElementsAre("Pune", "Bengalūru", "Zürich", "Kathmandu", "New York City", "Mumbai",
                                         "Punewadi", "Poona", "Bangalore", "Bombay"));

  const CityData& pune = cities[0];
  EXPECT_EQ(pune.geonameid, 1259229);
  // Tolerates only a few units in the last place, so the coordinates must come through at full
  // double precision.
  EXPECT_DOUBLE_EQ(pune.latitude, 18.51957);
  EXPECT_DOUBLE_EQ(pune.longitude, 73.85535);
  EXPECT_EQ(pune.timezone, "Asia/Kolkata");
  EXPECT_EQ(pune.countryCode, "IN");
  EXPECT_EQ(pune.state, "Maharashtra");
  EXPECT_EQ(pune.population, 3124458);  // fixed by the aliases file
  EXPECT_EQ(pune.searchKey, "pune");

  EXPECT_EQ(named(cities, "Bengalūru").state, "Karnataka");
  EXPECT_EQ(named(cities, "Bengalūru").population, 5104047);  // a fix with a text id is skipped
  // Division names are Indian only; a lower-case "in" counts as India.
  EXPECT_EQ(named(cities, "Zürich").state, "");
  // The code stays as the row spells it. That is why citiesOfCountry, tested further down, has to
  // ignore case on the row's side too, or Mumbai would be missing from the Indian list.
  EXPECT_EQ(named(cities, "Mumbai").countryCode, "in");
  EXPECT_EQ(named(cities, "Mumbai").state, "Maharashtra");
  EXPECT_EQ(named(cities, "Punewadi").state, "");
}

TEST(WorldList, AliasEntriesCopyTheirTarget) {
  const auto cities = parseCities(fixture("cities.json"), fixture("city_aliases.json"));
  const CityData& poona = named(cities, "Poona");  // trimmed
  // The search key is built from the alias's own name, not copied from Pune, so a search for
  // "poona" reaches this entry; the place data below comes from the target.
  EXPECT_EQ(poona.searchKey, "poona");
  EXPECT_EQ(poona.geonameid, 1259229);
  EXPECT_EQ(poona.population, 3124458);  // the fixed population reaches the alias
  EXPECT_EQ(poona.state, "Maharashtra");
  EXPECT_DOUBLE_EQ(poona.latitude, 18.51957);
  EXPECT_EQ(named(cities, "Bangalore").geonameid, 1277333);  // id given as text
  // Unknown id: found by its folded "of"; the later "bombay" folds the same
  // and is dropped although it names another city.
  EXPECT_EQ(named(cities, "Bombay").geonameid, 1275339);
}

TEST(ExpandAliases, FallbackTargetIsTheMostPopulousOfThatNameFirstAmongEquals) {
  // The constructor takes the geonameid between latitude and longitude. Three spellings fold to
  // "rampur": the 500 loses to the two with 900, and of those the earlier one, id 2, has to win.
  const std::vector<CityData> cities = {
      CityData("Rampur", 1, 1, 1, "Asia/Kolkata", "IN", "", 500), CityData("Rāmpur", 2, 2, 2, "Asia/Kolkata", "IN", "", 900),
      CityData("RAMPUR", 3, 3, 3, "Asia/Kolkata", "IN", "", 900), CityData("Delhi", 4, 4, 4, "Asia/Kolkata", "IN", "", 5)};
  // A bare list is accepted as well as an object with an "aliases" key. A null id and the text "x"
  // lead to no city, so "of" decides for the first two entries; the third is resolved by its id.
  const auto out = expandAliases(cities, R"([{"alias":"Rampoor","id":null,"of":"rampur"},
                                             {"alias":"Dilli","id":"x","of":"Delhi"},
                                             {"alias":"Delhi","id":4}])");
  // Four cities plus three aliases. The check is fatal because the lines below index up to 6.
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[4].name, "Rampoor");
  EXPECT_EQ(out[4].geonameid, 2);
  EXPECT_EQ(out[5].geonameid, 4);
  // An alias equal to a city's own name is still added.
  EXPECT_EQ(out[6].name, "Delhi");

  // No fixes, no aliases: the list as it was.
  EXPECT_THAT(names(expandAliases(cities, R"({"aliases":null})")), ElementsAre("Rampur", "Rāmpur", "RAMPUR", "Delhi"));
  EXPECT_THAT(names(expandAliases(cities, "[]")), ElementsAre("Rampur", "Rāmpur", "RAMPUR", "Delhi"));
}

TEST(IndianStates, FromTheAliasObjectOnly) {
  // Values that are not text are converted instead of refused: null turns into an empty name and
  // the number 9 into "9".
  const auto states = indianStates(R"({"in_admin1":{"16":"Maharashtra","07":null,"09":9}})");
  EXPECT_EQ(states.at("16"), "Maharashtra");
  EXPECT_EQ(states.at("07"), "");
  EXPECT_EQ(states.at("09"), "9");
  // A bare alias list has no place for division names, and a table of the wrong type is ignored,
  // so both give an empty map and not an error.
  EXPECT_TRUE(indianStates("[]").empty());
  EXPECT_TRUE(indianStates(R"({"in_admin1":[]})").empty());
}

TEST(WorldList, FormatErrorNamesTheGenerator) {
  // Caught by hand because EXPECT_THROW cannot look at the message, which has to tell the reader
  // how to rebuild the file.
  try {
    parseCities(citiesFile("", "2"), "{}");
    FAIL() << "format 2 was accepted";
  } catch (const CitiesFormatError& e) {
    EXPECT_STREQ(e.what(),
                 "assets/geonames/cities.json is format 2, but this build reads format 1. "
                 "Regenerate it: node tools/slim_cities");
  }
  // A missing format key counts as a wrong format; it is not taken to mean format 1.
  EXPECT_THROW(parseCities(R"({"tz":[],"cc":[],"st":[],"rows":[]})", "{}"), CitiesFormatError);
}

TEST(WorldList, MalformedFilesFailTheLoad) {
  struct Case {
    const char* what;
    std::string cities;
    std::string aliases;
  };
  // Each index or type fault sits in an otherwise readable row, so that the named fault is what
  // stops the load. The short row has seven of the eight values, and zone index 3 exceeds the
  // one-entry table. The UTF-8 cases use ordinary literals because raw strings do not process
  // escapes: \xC3 opens a two-byte sequence that "(" cannot finish, and \xFF occurs nowhere in
  // UTF-8.
  const std::vector<Case> cases = {
      {"missing key", R"({"format":1,"tz":[],"cc":[],"rows":[]})", "{}"},
      {"row too short", citiesFile(R"([1,"Pune",18.5,73.8,0,0,0])"), "{}"},
      {"text id", citiesFile(R"(["1","Pune",18.5,73.8,0,0,0,5])"), "{}"},
      {"number name", citiesFile(R"([1,7,18.5,73.8,0,0,0,5])"), "{}"},
      {"text latitude", citiesFile(R"([1,"Pune","18.5",73.8,0,0,0,5])"), "{}"},
      {"zone index outside", citiesFile(R"([1,"Pune",18.5,73.8,3,0,0,5])"), "{}"},
      {"division index outside for India", citiesFile(R"([1,"Pune",18.5,73.8,0,0,5,5])"), "{}"},
      {"null population", citiesFile(R"([1,"Pune",18.5,73.8,0,0,0,null])"), "{}"},
      {"malformed UTF-8 in cities", citiesFile("[1,\"P\xC3\x28ne\",18.5,73.8,0,0,0,5]"), "{}"},
      {"malformed UTF-8 in aliases", citiesFile(""), "{\"in_admin1\":{\"16\":\"\xFF\"}}"},
      {"broken JSON", "{\"format\":1,", "{}"},
      {"aliases not JSON", citiesFile(""), ""},
      {"alias not a text", citiesFile(R"([1,"Pune",18.5,73.8,0,0,0,5])"), R"([{"alias":5,"id":1}])"},
      {"aliases not a list", citiesFile(""), R"({"aliases":{}})"},
  };
  for (const auto& c : cases) {
    // All cases fail on the same source line, so the trace is what tells them apart.
    SCOPED_TRACE(c.what);
    EXPECT_THROW(parseCities(c.cities, c.aliases), CityFileError);
  }
  // A division index is read for Indian rows only.
  EXPECT_EQ(parseCities(citiesFile(R"([1,"Zug",47.1,8.5,0,1,"x",5])"), "{}").size(), 1u);
}

TEST(Towns, FixturePlaces) {
  const auto towns = parsePlaceTowns(fixture("place-town.json"));
  // Fatal, since the checks below index up to towns[3].
  ASSERT_EQ(towns.size(), 4u);
  EXPECT_EQ(towns[0].name, "Lonavala");  // before the first comma, diacritics stripped
  EXPECT_EQ(towns[0].searchKey, "lonavala");
  EXPECT_DOUBLE_EQ(towns[0].longitude, 73.4076);
  EXPECT_DOUBLE_EQ(towns[0].latitude, 18.7481);
  EXPECT_EQ(towns[0].state, "Maharashtra");
  EXPECT_EQ(towns[0].geonameid, 245616);
  EXPECT_EQ(towns[0].population, 0);
  EXPECT_EQ(towns[0].countryCode, "IN");
  EXPECT_EQ(towns[0].timezone, "Asia/Kolkata");

  EXPECT_DOUBLE_EQ(towns[1].latitude, 12.97);  // coordinates given as text
  EXPECT_EQ(towns[1].geonameid, 3401391);      // id given as text
  EXPECT_EQ(towns[1].timezone, "Asia/Kolkata");

  // No country and no code: an Indian town, on Indian time.
  EXPECT_EQ(towns[3].countryCode, "IN");
  EXPECT_EQ(towns[3].timezone, "Asia/Kolkata");
  EXPECT_EQ(towns[3].state, "");
  EXPECT_EQ(towns[3].geonameid, 0);
}

TEST(Towns, ZoneNameAndCoordinateRules) {
  // The first number of a location is the longitude, the second the latitude. The second town has
  // only a display name, which is cut at the comma; the third has neither name, and its fractional
  // osm_id 2.5 is no usable id, so it ends up as 0.
  const auto towns = parsePlaceTowns(R"([
    {"display_name":"Birgunj","location":[84.88,27.01],"address.country":"Nepal","address.country_code":"np"},
    {"display_name":"Pokhara, Gandaki","name":null,"location":[83.98,28.2],"address.country_code":"np"},
    {"display_name":null,"name":null,"location":[1,2],"osm_id":2.5}
  ])");
  ASSERT_EQ(towns.size(), 3u);
  EXPECT_EQ(towns[0].name, "Birgunj");  // no comma: the whole display name
  EXPECT_EQ(towns[0].countryCode, "NP");
  // Not known from the town list alone: the merged lists give the country's.
  EXPECT_EQ(towns[0].timezone, kZoneNotKnown);
  EXPECT_EQ(towns[1].name, "Pokhara");
  EXPECT_EQ(towns[1].timezone, kZoneNotKnown);
  EXPECT_EQ(towns[2].name, "");
  EXPECT_EQ(towns[2].geonameid, 0);

  try {
    // Text coordinates are fine as long as they spell a number, as the fixture's second town
    // shows; "abc" fails in that conversion.
    parsePlaceTowns(R"([{"name":"X","location":["abc",2]}])");
    FAIL() << "a text location was accepted";
  } catch (const TownFormatError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Invalid double"));
  }
  // A null coordinate is reported like an unreadable one, as a TownFormatError. The next two
  // cases, no location at all and a document that is not a list, are expected as CityFileError.
  EXPECT_THROW(parsePlaceTowns(R"([{"name":"X","location":[null,2]}])"), TownFormatError);
  EXPECT_THROW(parsePlaceTowns(R"([{"name":"X"}])"), CityFileError);
  EXPECT_THROW(parsePlaceTowns(R"({"name":"X"})"), CityFileError);
}

TEST(MergedList, TownsNotYetNamedFollowTheWorldList) {
  const auto world = parseCities(fixture("cities.json"), fixture("city_aliases.json"));
  auto towns = parsePlaceTowns(fixture("place-town.json"));
  // Differs from the fixture's first town in case only, which shows that towns are compared with
  // each other and not just with the world list.
  towns.push_back(CityData("LONAVALA", 0, 0, 0, "Asia/Kolkata", "IN"));
  const auto merged = mergeAllCities(world, towns);
  // Four fixture towns and the added one make five; two repeat a name, which leaves three. It is
  // fatal because the iterator arithmetic below needs merged to be at least as long as world.
  ASSERT_EQ(merged.size(), world.size() + 3);
  // Bengaluru stays beside Bengalūru (the test is lower-casing, not folding);
  // "pune" and the second Lonavala drop out.
  const auto all = names(merged);
  EXPECT_THAT(std::vector<std::string>(all.begin() + static_cast<long>(world.size()), all.end()),
              ElementsAre("Lonavala", "Bengaluru", "Khandala"));
}

// A town without a zone of its own gets its country's, that of the
// country's most populous listed city, whatever the code.
TEST(MergedList, TownsWithoutAZoneTakeTheirCountrysZone) {
  // In both countries with two cities the smaller one comes first. Taking the first listed US city
  // would give Ithaca the zone Pacific/Honolulu.
  const std::vector<CityData> world{
      CityData("Biratnagar", 26.45, 1, 87.27, "Asia/Kathmandu", "NP", "", 240000),
      CityData("Kathmandu", 27.7, 2, 85.3, "Asia/Kathmandu", "NP", "", 1400000),
      CityData("Hilo", 19.7, 3, -155.1, "Pacific/Honolulu", "US", "", 45000),
      CityData("New York", 40.7, 4, -74.0, "America/New_York", "US", "", 8800000),
      CityData("Pune", 18.5, 5, 73.9, "Asia/Kolkata", "IN", "", 3100000),
  };
  const auto towns = parsePlaceTowns(R"([
    {"display_name":"Pokhara","location":[83.98,28.2],"address.country_code":"np"},
    {"display_name":"Ithaca","location":[-76.5,42.44],"address.country":"United States","address.country_code":"us"},
    {"display_name":"Lonavala","location":[73.4,18.75]},
    {"display_name":"Nowhere","location":[0,0],"address.country_code":"zz"}
  ])");
  struct Case {
    const char* town;
    const char* zone;
  } cases[] = {
      {"Pokhara", "Asia/Kathmandu"},
      {"Ithaca", "America/New_York"},  // the bigger city's zone, not Hilo's
      {"Lonavala", "Asia/Kolkata"},
      {"Nowhere", kZoneNotKnown},  // no city of that country listed
  };
  // The zones are filled in during the merge: parsePlaceTowns leaves Pokhara, Ithaca and Nowhere
  // at kZoneNotKnown because it sees no world list.
  const auto merged = mergeAllCities(world, towns);
  for (const Case& c : cases) {
    const auto it = std::find_if(merged.begin(), merged.end(), [&](const CityData& d) { return d.name == c.town; });
    ASSERT_NE(it, merged.end()) << c.town;
    EXPECT_EQ(it->timezone, c.zone) << c.town;
  }
  // The Indian list joins the towns the same way.
  for (const CityData& town : citiesOfCountry("IN", world, towns)) {
    if (town.name == "Pokhara") EXPECT_EQ(town.timezone, "Asia/Kathmandu");
  }
  // The map is keyed by upper-case country code; New York's 8800000 outweighs Hilo's 45000.
  EXPECT_EQ(countryZones(world).at("US"), "America/New_York");
}

TEST(CountryCities, CodeIsCaseBlindAndIndiaAddsTowns) {
  const auto world = parseCities(fixture("cities.json"), fixture("city_aliases.json"));
  const auto towns = parsePlaceTowns(fixture("place-town.json"));
  const auto india = citiesOfCountry("in", world, towns);
  // Zürich, Kathmandu and New York City fall out, the remaining world entries keep their order,
  // and the towns follow under the same duplicate rule as in mergeAllCities, so the town "pune" is
  // not added.
  EXPECT_THAT(names(india), ElementsAre("Pune", "Bengalūru", "Mumbai", "Punewadi", "Poona", "Bangalore", "Bombay",
                                        "Lonavala", "Bengaluru", "Khandala"));
  EXPECT_EQ(names(citiesOfCountry("IN", world, towns)), names(india));
  EXPECT_THAT(names(citiesOfCountry("ch", world, towns)), ElementsAre("Zürich"));
  EXPECT_TRUE(citiesOfCountry("ZZ", world, towns).empty());
  EXPECT_TRUE(countryNeedsTowns("in"));
  EXPECT_FALSE(countryNeedsTowns("NP"));
}

TEST(Countries, LinesFieldsAndDuplicateNames) {
  // Fields are separated by tabs, with the code first and the name fifth, so a line of four fields
  // has no name to give.
  auto countries = loadCountriesWithIsolate(fixture("countries.txt"));
  ASSERT_EQ(countries.size(), 4u);  // the four-field line is skipped
  EXPECT_EQ(countries[0].name, "India");
  EXPECT_EQ(countries[0].countryCode, "IN");
  EXPECT_EQ(countries[2].name, "Switzerland");  // ended by a lone CR
  EXPECT_EQ(countries[3].countryCode, "US");

  // A repeated name keeps its first position but takes the later code: India is read as IN, Nepal
  // follows, then XI overwrites IN in entry 0. The blank line at the end adds nothing.
  countries = loadCountriesWithIsolate("IN\ta\tb\tc\tIndia\nNP\ta\tb\tc\tNepal\nXI\ta\tb\tc\tIndia\n\n");
  ASSERT_EQ(countries.size(), 2u);
  EXPECT_EQ(countries[0].name, "India");
  EXPECT_EQ(countries[0].countryCode, "XI");
  EXPECT_EQ(countries[1].name, "Nepal");
}

}  // namespace
}  // namespace tarvano::places
