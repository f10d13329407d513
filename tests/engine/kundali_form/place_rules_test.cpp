/*
 * Checks how typed text is matched to places and countries, and how input fields filter
 * characters. resolvePlace decides whether a place chosen earlier still fits the text, and
 * otherwise looks the text up in the city list. placeSuggestions offers cities followed by the
 * user's custom places, converted to city data. The input filters work on plain strings and do not
 * depend on the rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/kundali_form/place_rules.h"

namespace tarvano::kundali_form {
namespace {

using models::CityData;
using models::CustomPlace;

// Pune is a prefix of Punewadi, which puts an exact and a prefix match in competition, and Zürich
// has a letter outside ASCII.
std::vector<CityData> cities() {
  return {
      CityData("Pune", 18.51957, 1259229, 73.85535, "Asia/Kolkata", "IN", "Maharashtra", 2935744),
      CityData("Punewadi", 18.6, 9000001, 73.9, "Asia/Kolkata", "IN", "", 0),
      CityData("Mumbai", 19.07283, 1275339, 72.88261, "Asia/Kolkata", "IN", "Maharashtra", 12691836),
      CityData("Zürich", 47.36667, 2657896, 8.55, "Europe/Zurich", "CH", "", 341730),
  };
}

TEST(ResolvePlaceTest, CommittedPlaceHoldsOnlyWhileTheTextNamesIt) {
  const std::vector<CityData> list = cities();
  const CityData mumbai = list[2];

  // The text is trimmed before it is compared with the name, so outer blanks do not drop the
  // chosen place.
  PlaceResolution kept = resolvePlace(mumbai, " Mumbai ", list);
  ASSERT_TRUE(kept.place);
  EXPECT_EQ(kept.place->name, "Mumbai");
  EXPECT_FALSE(kept.resolvedFromText);
  EXPECT_FALSE(kept.droppedCommitted);

  // The user chose Mumbai, then typed Pune over it: Pune is what is shown.
  PlaceResolution edited = resolvePlace(mumbai, "Pune", list);
  EXPECT_TRUE(edited.droppedCommitted);
  EXPECT_TRUE(edited.resolvedFromText);
  ASSERT_TRUE(edited.place);
  EXPECT_EQ(edited.place->name, "Pune");

  // An emptied text, or one naming no city, resolves to nothing.
  EXPECT_FALSE(resolvePlace(mumbai, "", list).place);
  // The earlier place is dropped even though nothing replaces it; keeping it would leave a city
  // that the text no longer names.
  PlaceResolution unknown = resolvePlace(mumbai, "Atlantis", list);
  EXPECT_FALSE(unknown.place);
  EXPECT_TRUE(unknown.droppedCommitted);
}

TEST(ResolvePlaceTest, TypedTextIsTrimmedAndMatchedByRank) {
  const std::vector<CityData> list = cities();
  PlaceResolution r = resolvePlace(std::nullopt, "  pune  ", list);
  ASSERT_TRUE(r.place);
  EXPECT_EQ(r.place->name, "Pune");  // the exact match before the prefix match
  EXPECT_TRUE(r.resolvedFromText);
  // Accents are ignored in matching, so "zurich" finds the accented name.
  EXPECT_EQ(resolvePlace(std::nullopt, "zurich", list).place->name, "Zürich");
  EXPECT_FALSE(resolvePlace(std::nullopt, "   ", list).place);
  EXPECT_FALSE(resolvePlace(std::nullopt, "Pune", {}).place);
}

TEST(PlaceSuggestionsTest, CitiesFirstThenCustomPlacesWithTheirCodes) {
  const std::vector<CityData> list = cities();
  const std::vector<models::CustomPlacePtr> custom = {
      CustomPlace::create("Pune Camp", 18.5, 73.88, "Asia/Kolkata"),
      CustomPlace::create("Mumbai Port", 18.9, 72.8, "Asia/Kolkata"),
      CustomPlace::create("P", 18.0, 73.0, "Asia/Kolkata"),
  };
  EXPECT_TRUE(placeSuggestions(list, custom, "").empty());
  // Suggestions need at least two characters after trimming. One letter gives none, although a
  // custom place is named exactly "P".
  EXPECT_TRUE(placeSuggestions(list, custom, "P").empty());
  EXPECT_TRUE(placeSuggestions(list, custom, " p ").empty());

  // The last spelling is "Puné" in UTF-8; it must give the same list as plain "Pune".
  for (const char* typed : {"Pune", "pune", "Pun\xC3\xA9"}) {
    const std::vector<CityData> s = placeSuggestions(list, custom, typed);
    ASSERT_EQ(s.size(), 3u) << typed;
    EXPECT_EQ(s[0].name, "Pune");
    EXPECT_EQ(s[1].name, "Punewadi");
    EXPECT_EQ(s[2].name, "Pune Camp");
    EXPECT_EQ(s[2].geonameid, 0);
    // The code is the first two letters of the name in upper case, so "Pune Camp" gives "PU". It
    // is not a real country code, and a name too short for two letters gets "XX".
    EXPECT_EQ(s[2].countryCode, "PU");
    EXPECT_EQ(s[2].state, "");
    EXPECT_EQ(s[2].population, 0);
  }
  EXPECT_EQ(customPlaceCityData(*custom[2]).countryCode, "XX");
}

TEST(PlaceSuggestionsTest, LimitsCitiesToFiftyAndCustomPlacesToTen) {
  std::vector<CityData> many;
  // Population grows with i, so the last town made must come first.
  for (int i = 0; i < 70; ++i) many.emplace_back("Town " + std::to_string(i), 1.0, i + 1, 1.0, "UTC", "XY", "", i);
  std::vector<models::CustomPlacePtr> custom;
  for (int i = 0; i < 12; ++i) custom.push_back(CustomPlace::create("Town custom " + std::to_string(i), 1, 1, "UTC"));
  const std::vector<CityData> s = placeSuggestions(many, custom, "town");
  // The limits are separate: 50 of 70 cities and 10 of 12 custom places make 60, with custom
  // places starting at index 50.
  ASSERT_EQ(s.size(), 60u);
  EXPECT_EQ(s[0].name, "Town 69");  // largest population first
  EXPECT_EQ(s[50].name, "Town custom 0");
  EXPECT_EQ(s[59].name, "Town custom 9");
}

TEST(CountrySuggestionsTest, ContainsWithoutCaseInListOrder) {
  const std::vector<places::CountriesModels> countries = {
      {"India", "IN"}, {"Nepal", "NP"}, {"Indonesia", "ID"}, {"British Indian Ocean Territory", "IO"}};
  EXPECT_TRUE(countrySuggestions(countries, "").empty());
  // The text may stand anywhere in the name, as in "British Indian Ocean Territory". A match at
  // the start gets no preference over the list order.
  const auto s = countrySuggestions(countries, "IND");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].name, "India");
  EXPECT_EQ(s[1].name, "Indonesia");
  EXPECT_EQ(s[2].name, "British Indian Ocean Territory");
}

TEST(InputFiltersTest, DropEverythingButWhatTheFieldTakes) {
  // The tab goes here and the space stays; keepLettersAndSpaces below keeps both. The accented
  // letter is dropped as well, since it is not an ASCII letter.
  EXPECT_EQ(keepLettersAndBlanks("Jos\xC3\xA9 2nd\tPa-ul"), "Jos ndPaul");
  EXPECT_EQ(keepLettersAndSpaces("New York, 10\tNY"), "New York \tNY");
  // The limit counts the digits kept, not the characters read, so four digits are found among
  // seven characters.
  EXPECT_EQ(keepDigits("1a9/9 0", 4), "1990");
  EXPECT_EQ(keepDigits("12345", 2), "12");
}

}  // namespace
}  // namespace tarvano::kundali_form
