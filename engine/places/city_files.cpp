/*
 * Turns the decoded place files into CityData lists and joins the world cities with the Indian
 * towns. The byte-level entry points decode and then hand over to the builders, which check the
 * JSON shape and throw CityFileError or a class derived from it. The world path resolves each
 * row's table indexes, then applies population fixes and appends aliases; the town path builds its
 * entries straight from place objects. The joining functions at the end take both finished lists,
 * drop towns whose names are already taken and fill in missing zones from the world list. Nothing
 * is kept between calls except constant empty arrays.
 */
#include "places/city_files.h"

#include <unordered_set>
#include <utility>

#include <nlohmann/json.hpp>

#include "places/json_values.h"
#include "text/number_text.h"
#include "text/search_folding.h"
#include "text/unicode.h"

namespace tarvano::places {

namespace {

using nlohmann::json;

bool isAscii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Case mapping with an ASCII fast path: the lists hold well over a hundred
// thousand names, nearly all ASCII.
std::string lowerName(std::string_view s) {
  if (!isAscii(s)) return text::toLowerUnicode(s);
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Both sides of a country comparison go through here, so "in" and "IN" count as the same code.
std::string upperCode(std::string_view s) { return isAscii(s) ? detail::asciiUpper(s) : text::toUpperUnicode(s); }

std::string rowError(std::size_t row, const std::string& what) {
  return std::string(kCitiesAsset) + " row " + std::to_string(row) + ": " + what;
}

// The const operator[] of the JSON library does not check bounds, so the caller must first make
// sure that the row is longer than index. A value written as 5.0 is stored as a float and is
// refused here, while rowNumber takes both forms.
std::int64_t rowInteger(const json& row, std::size_t index, std::size_t rowNo) {
  const json& v = row[index];
  if (!v.is_number_integer()) throw CityFileError(rowError(rowNo, "element " + std::to_string(index) + " is not an integer"));
  return v.get<std::int64_t>();
}

double rowNumber(const json& row, std::size_t index, std::size_t rowNo) {
  const json& v = row[index];
  if (!v.is_number()) throw CityFileError(rowError(rowNo, "element " + std::to_string(index) + " is not a number"));
  return v.get<double>();
}

// Resolves an index stored in a row to its text in a shared table. With three entries, indexes 0
// to 2 are good and 3 throws. The result refers into the table, so it is valid only while the
// decoded document lives.
const std::string& tableEntry(const json& table, const char* tableName, const json& row, std::size_t index,
                              std::size_t rowNo) {
  const std::int64_t i = rowInteger(row, index, rowNo);
  // The sign is tested before the cast, because a negative number would turn into a huge unsigned
  // one.
  if (i < 0 || static_cast<std::size_t>(i) >= table.size()) {
    throw CityFileError(rowError(rowNo, "index " + std::to_string(i) + " is outside \"" + tableName + "\""));
  }
  const json& v = table[static_cast<std::size_t>(i)];
  if (!v.is_string()) {
    throw CityFileError(std::string(kCitiesAsset) + ": \"" + tableName + "\"[" + std::to_string(i) + "] is not a text");
  }
  return v.get_ref<const std::string&>();
}

const json& requiredArray(const json& doc, const char* key) {
  auto it = doc.find(key);
  if (it == doc.end()) throw CityFileError(std::string(kCitiesAsset) + " lacks \"" + key + "\"");
  if (!it->is_array()) throw CityFileError(std::string(kCitiesAsset) + ": \"" + key + "\" is not an array");
  return *it;
}

// A text member: nullopt when absent or null; any other kind is an error.
std::optional<std::string> optionalText(const json& object, const char* key, const char* file) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw CityFileError(std::string(file) + ": \"" + key + "\" is not a text");
  return it->get<std::string>();
}

// Lenient on purpose of shape: a document without a usable map gives no states instead of an
// error, so Indian cities then simply have an empty state.
std::unordered_map<std::string, std::string> statesOf(const json& aliases) {
  std::unordered_map<std::string, std::string> states;
  if (!aliases.is_object()) return states;
  auto it = aliases.find("in_admin1");
  if (it == aliases.end() || !it->is_object()) return states;
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    states[entry.key()] = entry->is_null() ? std::string() : detail::jsonText(*entry);
  }
  return states;
}

// An array member of the aliases object: empty when absent or null.
const json& aliasArray(const json& doc, const char* key) {
  // Static because the function returns a reference, which must outlive the call.
  static const json kEmpty = json::array();
  auto it = doc.find(key);
  if (it == doc.end() || it->is_null()) return kEmpty;
  if (!it->is_array()) throw CityFileError(std::string(kAliasesAsset) + ": \"" + key + "\" is not an array");
  return *it;
}

// The order matters: population fixes come first, because the name index below picks between
// namesakes by population, and aliases copy the corrected number from their target.
std::vector<CityData> expandWith(std::vector<CityData> cities, const json& doc) {
  static const json kEmpty = json::array();
  // The aliases document may be an object with an "aliases" member or a bare array of entries; a
  // bare array cannot carry population fixes. Any other kind adds nothing.
  const json& entries = doc.is_object() ? aliasArray(doc, "aliases") : (doc.is_array() ? doc : kEmpty);

  if (doc.is_object()) {
    std::unordered_map<std::int64_t, std::int64_t> fixes;
    for (const json& fix : aliasArray(doc, "population_fixes")) {
      if (!fix.is_object()) continue;
      auto id = fix.find("id");
      auto population = fix.find("population");
      if (id == fix.end() || population == fix.end() || !id->is_number_integer() || !population->is_number_integer()) {
        continue;
      }
      // When an id is listed twice, the later fix wins.
      fixes[id->get<std::int64_t>()] = population->get<std::int64_t>();
    }
    if (!fixes.empty()) {
      // The name is unchanged, so the search key stays valid.
      for (CityData& city : cities) {
        auto fix = fixes.find(city.geonameid);
        if (fix != fixes.end()) city.population = fix->second;
      }
    }
  }

  // The indexes hold positions rather than pointers, since the vector grows below. They are built
  // before any alias is appended, so an alias can only point at a city of the incoming list, not
  // at another alias.
  std::unordered_map<std::int64_t, std::size_t> byId;
  std::unordered_map<std::string, std::size_t> byKey;
  byId.reserve(cities.size());
  byKey.reserve(cities.size());
  for (std::size_t i = 0; i < cities.size(); ++i) {
    byId[cities[i].geonameid] = i;
    auto [it, inserted] = byKey.try_emplace(cities[i].searchKey, i);
    // Among cities with the same search key the most populous is kept, and the earlier one on a
    // tie: populations 500, 900 and 900 at positions 0, 1 and 2 leave position 1.
    if (!inserted && cities[i].population > cities[it->second].population) it->second = i;
  }

  std::unordered_set<std::string> added;
  for (const json& entry : entries) {
    if (!entry.is_object()) continue;
    const std::optional<std::string> rawAlias = optionalText(entry, "alias", kAliasesAsset);
    if (!rawAlias) continue;
    std::string alias = text::trimUnicode(*rawAlias);
    if (alias.empty()) continue;
    std::optional<std::int64_t> id;
    if (auto it = entry.find("id"); it != entry.end()) id = detail::integerOf(*it);
    const std::string of = text::trimUnicode(optionalText(entry, "of", kAliasesAsset).value_or(""));

    std::optional<std::size_t> target;
    // The id takes precedence; the name in "of" is tried only when the id is absent, unusable or
    // not in the list.
    if (id) {
      if (auto it = byId.find(*id); it != byId.end()) target = it->second;
    }
    if (!target && !of.empty()) {
      if (auto it = byKey.find(text::foldForSearch(of)); it != byKey.end()) target = it->second;
    }
    if (!target) continue;

    std::string folded = text::foldForSearch(alias);
    // Reached only once a target is found, so an entry that resolves to nothing does not block a
    // later one with the same alias. Only aliases are compared with each other: one that folds to
    // an existing city's name is still added.
    if (!added.insert(std::move(folded)).second) continue;
    // Copy the target's fields before emplace_back may move the vector.
    const CityData t = cities[*target];
    // The new entry keeps its target's geonameid, so ids are not unique in the expanded list.
    cities.emplace_back(std::move(alias), t.latitude, t.geonameid, t.longitude, t.timezone, t.countryCode, t.state,
                        t.population);
  }
  return cities;
}

json decodeAliasesText(std::string_view aliasesText) {
  try {
    return detail::decodeJsonBytes(aliasesText);
  } catch (const std::runtime_error& e) {
    throw CityFileError(std::string(kAliasesAsset) + ": " + e.what());
  }
}

}  // namespace

json decodeJson(std::string_view bytes) {
  try {
    return detail::decodeJsonBytes(bytes);
  } catch (const std::runtime_error& e) {
    throw CityFileError(e.what());
  }
}

// Checks the encoding of the aliases before decoding the larger list, so bad UTF-8 there is
// reported first. Malformed JSON in the aliases surfaces only later, in buildCities, after the
// format and the tables have been checked.
std::vector<CityData> parseCities(std::string_view citiesBytes, std::string_view aliasesBytes) {
  try {
    detail::requireUtf8(aliasesBytes, kAliasesAsset);
  } catch (const std::runtime_error& e) {
    throw CityFileError(e.what());
  }
  json cities;
  try {
    cities = detail::decodeJsonBytes(citiesBytes);
  } catch (const std::runtime_error& e) {
    throw CityFileError(std::string(kCitiesAsset) + ": " + e.what());
  }
  return buildCities(cities, aliasesBytes);
}

std::vector<CityData> buildCities(const json& doc, std::string_view aliasesText) {
  if (!doc.is_object()) throw CityFileError(std::string(kCitiesAsset) + " is not a JSON object");
  auto format = doc.find("format");
  // Compared as a double, so both 1 and 1.0 pass, but the text "1" does not.
  const bool formatOk = format != doc.end() && format->is_number() && format->get<double>() == kCitiesFormat;
  if (!formatOk) {
    throw CitiesFormatError(std::string(kCitiesAsset) + " is format " +
                            (format == doc.end() ? std::string("null") : detail::jsonText(*format)) +
                            ", but this build reads format " + std::to_string(kCitiesFormat) +
                            ". Regenerate it: " + kCitiesRegenerateCommand);
  }
  const json& tz = requiredArray(doc, "tz");
  const json& cc = requiredArray(doc, "cc");
  const json& st = requiredArray(doc, "st");
  const json& rows = requiredArray(doc, "rows");

  // Decoded once and used twice: for the state names needed while building rows and for the
  // expansion at the end.
  const json aliases = decodeAliasesText(aliasesText);
  const auto states = statesOf(aliases);

  std::vector<CityData> cities;
  cities.reserve(rows.size());
  // One slot per entry of "cc": -1 is undecided, 0 is not India, 1 is India. It is signed char
  // because plain char may be unsigned, and then the test for a negative value would fail.
  std::vector<signed char> indiaByCode(cc.size(), -1);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const json& row = rows[r];
    if (!row.is_array()) throw CityFileError(rowError(r, "not an array"));
    // The row layout is id, name, latitude, longitude, zone index, country index, division index,
    // population. This check is what makes the unchecked element reads 0 to 7 below valid; further
    // elements are ignored.
    if (row.size() < 8) throw CityFileError(rowError(r, "too short"));
    const std::int64_t id = rowInteger(row, 0, r);
    if (!row[1].is_string()) throw CityFileError(rowError(r, "element 1 is not a text"));
    const double latitude = rowNumber(row, 2, r);
    const double longitude = rowNumber(row, 3, r);
    const std::string& zone = tableEntry(tz, "tz", row, 4, r);
    // This call also proves that element 5 lies inside "cc", which the direct indexing of
    // indiaByCode below relies on.
    const std::string& country = tableEntry(cc, "cc", row, 5, r);
    const std::int64_t population = rowInteger(row, 7, r);
    // Rows share a few hundred codes: decide "is India" once per code.
    auto& india = indiaByCode[static_cast<std::size_t>(row[5].get<std::int64_t>())];
    if (india < 0) india = upperCode(country) == "IN" ? 1 : 0;
    std::string state;
    // Element 6 is read for Indian rows only, so its type and range are not checked elsewhere. A
    // division code that is not in the map leaves the state empty.
    if (india == 1) {
      auto it = states.find(tableEntry(st, "st", row, 6, r));
      if (it != states.end()) state = it->second;
    }
    cities.emplace_back(row[1].get<std::string>(), latitude, id, longitude, zone, country, std::move(state),
                        population);
  }
  return expandWith(std::move(cities), aliases);
}

std::unordered_map<std::string, std::string> indianStates(std::string_view aliasesText) {
  return statesOf(decodeAliasesText(aliasesText));
}

std::vector<CityData> expandAliases(std::vector<CityData> cities, std::string_view aliasesText) {
  return expandWith(std::move(cities), decodeAliasesText(aliasesText));
}

std::vector<CityData> parsePlaceTowns(std::string_view bytes) {
  json places;
  try {
    places = detail::decodeJsonBytes(bytes);
  } catch (const std::runtime_error& e) {
    throw CityFileError(std::string(kPlaceTownAsset) + ": " + e.what());
  }
  return buildPlaceTowns(places);
}

// A malformed place throws and so rejects the whole list, rather than being skipped.
std::vector<CityData> buildPlaceTowns(const json& places) {
  if (!places.is_array()) throw CityFileError(std::string(kPlaceTownAsset) + " is not a JSON array");
  std::vector<CityData> towns;
  towns.reserve(places.size());
  for (const json& place : places) {
    if (!place.is_object()) throw CityFileError(std::string(kPlaceTownAsset) + ": a place is not an object");
    const std::string display = optionalText(place, "display_name", kPlaceTownAsset).value_or("");
    std::string raw;
    // Without a "name", the part of the display name before the first comma is used: "Hampi,
    // Karnataka, India" gives "Hampi". With no comma the whole display name is taken.
    if (auto name = optionalText(place, "name", kPlaceTownAsset)) {
      raw = std::move(*name);
    } else if (auto comma = display.find(','); comma != std::string::npos) {
      raw = text::trimUnicode(std::string_view(display).substr(0, comma));
    } else {
      raw = display;
    }

    auto location = place.find("location");
    if (location == place.end() || !location->is_array() || location->size() < 2) {
      throw CityFileError(std::string(kPlaceTownAsset) + ": \"location\" is not a pair of numbers");
    }
    // The file gives longitude first, then latitude, while CityData takes latitude first. A
    // location of [76.5, 15.3] therefore ends up as latitude 15.3 and longitude 76.5, which is why
    // the two are passed in swapped order below.
    double coordinate[2];
    for (std::size_t i = 0; i < 2; ++i) {
      const std::string t = detail::jsonText((*location)[i]);
      auto value = text::parseDouble(t);
      if (!value) throw TownFormatError("Invalid double: " + t);
      coordinate[i] = *value;
    }

    std::int64_t osmId = 0;
    if (auto it = place.find("osm_id"); it != place.end()) osmId = detail::integerOf(*it).value_or(0);

    // The dotted keys are literal member names, not paths into a nested "address" object. A
    // missing or null country code counts as Indian.
    const auto code = optionalText(place, "address.country_code", kPlaceTownAsset);
    std::string countryCode = code ? text::toUpperUnicode(*code) : std::string("IN");
    const auto country = optionalText(place, "address.country", kPlaceTownAsset);
    // A town whose country is not named still has a country code: an Indian
    // code means Indian time, not UTC.
    const bool indian = (country && text::toLowerUnicode(text::trimUnicode(*country)) == "india") || countryCode == "IN";
    std::string state = text::trimUnicode(optionalText(place, "address.state", kPlaceTownAsset).value_or(""));

    towns.emplace_back(text::stripDiacriticsForDisplay(raw), coordinate[1], osmId, coordinate[0],
                       indian ? "Asia/Kolkata" : kZoneNotKnown, std::move(countryCode), std::move(state), 0);
  }
  return towns;
}

// Keeps the best population and zone per code in one pass. Cities without a zone are passed over,
// so a smaller city that has one can decide. On equal populations the earlier city stays.
std::unordered_map<std::string, std::string> countryZones(const std::vector<CityData>& world) {
  std::unordered_map<std::string, std::pair<std::int64_t, std::string>> best;
  for (const CityData& city : world) {
    if (city.timezone.empty()) continue;
    auto [it, added] = best.try_emplace(upperCode(city.countryCode), city.population, city.timezone);
    if (!added && city.population > it->second.first) it->second = {city.population, city.timezone};
  }
  std::unordered_map<std::string, std::string> zones;
  zones.reserve(best.size());
  for (auto& [code, entry] : best) zones.emplace(code, std::move(entry.second));
  return zones;
}

namespace {

// A town whose own data has no zone takes its country's.
CityData withCountryZone(const CityData& town, const std::unordered_map<std::string, std::string>& zones) {
  CityData out = town;
  // The placeholder zone itself is the mark for "not known". If the world list has no zone for the
  // country, the town keeps the placeholder.
  if (out.timezone == kZoneNotKnown) {
    if (auto it = zones.find(upperCode(out.countryCode)); it != zones.end()) out.timezone = it->second;
  }
  return out;
}

}  // namespace

// World cities are all kept, even when they share a name. A town is dropped on its name alone,
// wherever it lies, and alias entries in the world list count as names too.
std::vector<CityData> mergeAllCities(const std::vector<CityData>& world, const std::vector<CityData>& towns) {
  std::vector<CityData> result;
  result.reserve(world.size() + towns.size());
  std::unordered_set<std::string> names;
  names.reserve(world.size() + towns.size());
  for (const CityData& city : world) {
    names.insert(lowerName(city.name));
    result.push_back(city);
  }
  const std::unordered_map<std::string, std::string> zones = countryZones(world);
  for (const CityData& town : towns) {
    // The insert is both the test and the record, so the first of two towns with the same name
    // wins.
    if (names.insert(lowerName(town.name)).second) result.push_back(withCountryZone(town, zones));
  }
  return result;
}

// Must agree with the "IN" test in citiesOfCountry, since a caller may use it to decide whether
// the town list is needed.
bool countryNeedsTowns(std::string_view code) { return upperCode(code) == "IN"; }

std::vector<CityData> citiesOfCountry(std::string_view code, const std::vector<CityData>& world,
                                      const std::vector<CityData>& towns) {
  const std::string wanted = upperCode(code);
  std::vector<CityData> result;
  for (const CityData& city : world) {
    if (upperCode(city.countryCode) == wanted) result.push_back(city);
  }
  if (wanted == "IN") {
    std::unordered_set<std::string> names;
    // Only names of the cities kept so far are collected, so a town that shares its name with a
    // foreign city stays here, although mergeAllCities would drop it.
    for (const CityData& city : result) names.insert(lowerName(city.name));
    // Built from the whole world list, not from the Indian cities alone, because towns are added
    // without a look at their own country code and one may need another country's zone.
    const std::unordered_map<std::string, std::string> zones = countryZones(world);
    for (const CityData& town : towns) {
      if (names.insert(lowerName(town.name)).second) result.push_back(withCountryZone(town, zones));
    }
  }
  return result;
}

}  // namespace tarvano::places
