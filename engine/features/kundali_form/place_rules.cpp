/*
 * Links the text typed in the place fields to known cities, saved custom places and listed
 * countries, and filters characters out of typed text. placeSuggestions offers matches while the
 * user types; resolvePlace later decides whether the committed place still fits the text or a new
 * match must be found. Searches compare folded or lower-cased forms, whereas the check of a
 * committed place compares the trimmed text exactly.
 */
#include "features/kundali_form/place_rules.h"

#include "places/city_search.h"
#include "text/search_folding.h"
#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::kundali_form {

using models::CityData;

bool placeTextMatches(const CityData& place, std::string_view cityText) {
  return text::trimUnicode(cityText) == text::trimUnicode(place.name);
}

PlaceResolution resolvePlace(const std::optional<CityData>& committed, std::string_view cityText,
                             const std::vector<CityData>& cities) {
  PlaceResolution result;
  // A committed place that still matches wins before the city list is searched, so a chosen city
  // is not swapped for another one of the same name.
  if (committed) {
    if (placeTextMatches(*committed, cityText)) {
      result.place = committed;
      return result;
    }
    // Set even if the search below finds a new place, so the caller can tell that the old choice
    // no longer holds.
    result.droppedCommitted = true;
  }
  const std::string trimmed = text::trimUnicode(cityText);
  if (trimmed.empty()) return result;
  result.place = places::bestCityMatch(cities, trimmed);
  result.resolvedFromText = result.place.has_value();
  return result;
}

CityData customPlaceCityData(const models::CustomPlace& place) {
  std::string code = "XX";
  // The code is made from the first two characters of the name, so "Pune" gives "PU"; a shorter
  // name keeps "XX".
  if (text::utf16Length(place.name) >= 2) code = text::toUpperUnicode(text::utf16Substring(place.name, 0, 2));
  return CityData(place.name, place.latitude, 0, place.longitude, place.timeZone, code, "", 0);
}

std::vector<CityData> placeSuggestions(const std::vector<CityData>& cities,
                                       const std::vector<models::CustomPlacePtr>& customPlaces,
                                       std::string_view typed) {
  std::vector<CityData> result;
  if (typed.empty()) return result;
  const std::string query = text::foldForSearch(text::trimUnicode(typed));
  // The length is measured after trimming and folding, so blanks around a single letter do not
  // start a search.
  if (text::utf16Length(query) < 2) return result;
  result = places::searchCities(cities, query, kCitySuggestionLimit);
  std::size_t custom = 0;
  for (const models::CustomPlacePtr& place : customPlaces) {
    if (custom >= kCustomSuggestionLimit) break;
    if (!place) continue;
    const std::string key = text::foldForSearch(place->name);
    // Only names that begin with the query pass. A name shorter than the query compares as
    // different and is skipped.
    if (key.compare(0, query.size(), query) != 0) continue;
    result.push_back(customPlaceCityData(*place));
    // Counts matches only, so custom places have a limit of their own, however many cities were
    // found.
    ++custom;
  }
  return result;
}

std::vector<places::CountriesModels> countrySuggestions(const std::vector<places::CountriesModels>& countries,
                                                        std::string_view typed) {
  std::vector<places::CountriesModels> result;
  if (typed.empty()) return result;
  const std::string query = text::toLowerUnicode(typed);
  for (const auto& country : countries) {
    // Matches anywhere in the name, so "land" finds "Finland".
    if (text::toLowerUnicode(country.name).find(query) != std::string::npos) result.push_back(country);
  }
  return result;
}

std::optional<places::CountriesModels> listedCountry(const std::vector<places::CountriesModels>& countries,
                                                     std::string_view typed) {
  const std::string wanted = text::toLowerUnicode(text::trimUnicode(typed));
  if (wanted.empty()) return std::nullopt;
  for (const auto& country : countries) {
    // Needs the whole name, unlike the suggestions: "ind" does not select "India", but " INDIA "
    // does, and the listed entry is returned.
    if (text::toLowerUnicode(country.name) == wanted) return country;
  }
  return std::nullopt;
}

namespace {

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string keepLettersAndSpaces(std::string_view text) {
  std::string kept;
  // Works byte by byte: the bytes of a non-ASCII UTF-8 character are all above the ASCII range, so
  // it is dropped whole and "São" becomes "So".
  for (const unsigned char c : text) {
    if (isAsciiLetter(c) || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') kept += char(c);
  }
  return kept;
}

std::string keepLettersAndBlanks(std::string_view text) {
  std::string kept;
  for (const unsigned char c : text) {
    if (isAsciiLetter(c) || c == ' ') kept += char(c);
  }
  return kept;
}

std::string keepDigits(std::string_view text, std::size_t maxDigits) {
  std::string kept;
  for (const char c : text) {
    // The limit counts kept digits, not characters read: with a limit of 4, "19/90" gives "1990",
    // and further digits are ignored.
    if (c >= '0' && c <= '9' && kept.size() < maxDigits) kept += c;
  }
  return kept;
}

}  // namespace tarvano::kundali_form
