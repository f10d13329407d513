#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "models/city_data.h"
#include "models/custom_place.h"
#include "places/countries.h"

// How the birth form finds its place: the committed place or the best match
// of the typed name, and what the place and country fields suggest.
namespace tarvano::kundali_form {

inline constexpr std::size_t kCitySuggestionLimit = 50;
inline constexpr std::size_t kCustomSuggestionLimit = 10;

// Whether the place text still names the committed place: the trimmed text
// equals the place's trimmed name.
bool placeTextMatches(const models::CityData& place, std::string_view cityText);

struct PlaceResolution {
  std::optional<models::CityData> place;
  // The place was found from the text now (to be committed, and the text
  // replaced by its name).
  bool resolvedFromText = false;
  // A committed place was dropped because the text names another place.
  bool droppedCommitted = false;
};

// The committed place while the text still names it; otherwise the best
// match of the trimmed text in the list (none for an empty text or no
// match). A committed place whose name the user has since edited away is
// never used: the text shown is what counts.
PlaceResolution resolvePlace(const std::optional<models::CityData>& committed, std::string_view cityText,
                             const std::vector<models::CityData>& cities);

// A custom place as a suggestion: geonameid 0 (what marks it as custom), no
// state, population 0, and the first two characters of its name upper-cased
// as its code ("XX" for a shorter name).
models::CityData customPlaceCityData(const models::CustomPlace& place);

// The suggestions of the place field: nothing for a query (trimmed, folded)
// of fewer than two characters; else up to 50 cities as searchCities ranks
// them, then up to 10 custom places (in the list's order) whose folded name
// starts with the query.
std::vector<models::CityData> placeSuggestions(const std::vector<models::CityData>& cities,
                                               const std::vector<models::CustomPlacePtr>& customPlaces,
                                               std::string_view text);

// Every country whose lower-cased name contains the lower-cased text, in
// list order; nothing for an empty text.
std::vector<places::CountriesModels> countrySuggestions(const std::vector<places::CountriesModels>& countries,
                                                        std::string_view text);

// The listed country the text names: its trimmed text equals a country's
// name, ignoring case; none for any other text.
std::optional<places::CountriesModels> listedCountry(const std::vector<places::CountriesModels>& countries,
                                                     std::string_view text);

// The place and country fields take ASCII letters and white space only; the
// name field ASCII letters and the blank. Everything else is dropped.
std::string keepLettersAndSpaces(std::string_view text);
std::string keepLettersAndBlanks(std::string_view text);
// Digits only, at most maxDigits of them.
std::string keepDigits(std::string_view text, std::size_t maxDigits);

}  // namespace tarvano::kundali_form
