/*
 * Turns the bytes of the outline file and the city file into vectors that own their data. Each
 * parser decodes the bytes into a local JSON tree, checks its top level and walks it, copying out
 * what it keeps. The helpers test a value's kind before reading it and throw AcgDataError on a
 * mismatch, so a caller gets the whole result or none of it.
 */
#include "features/astrocartography/acg_data.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "places/json_values.h"

namespace tarvano::astrocartography {

using nlohmann::json;

namespace {

// The text in `what` names the data set at the front of the message. Only std::runtime_error
// becomes AcgDataError; other exception types pass through unchanged.
json decode(std::string_view bytes, const char* what) {
  try {
    return places::detail::decodeJsonBytes(bytes);
  } catch (const std::runtime_error& e) {
    throw AcgDataError(std::string(what) + ": " + e.what());
  }
}

[[noreturn]] void wrongKind(const char* what, const std::string& where) {
  throw AcgDataError(std::string(what) + ": " + where);
}

// The reference points into `parent`, which must outlive it. A missing key is reported like a
// value of the wrong kind.
const json& listAt(const json& parent, const char* key, const char* what) {
  const auto it = parent.find(key);
  if (it == parent.end() || !it->is_array()) wrongKind(what, std::string("\"") + key + "\" is not a list");
  return *it;
}

AcgRing ringOf(const json& ring) {
  if (!ring.is_array()) wrongKind("outlines", "a ring is not a list");
  AcgRing out;
  out.reserve(ring.size());
  for (const json& position : ring) {
    if (!position.is_array() || position.size() < 2 || !position[0].is_number() || !position[1].is_number())
      wrongKind("outlines", "a position is not a list of two numbers");
    // The file puts longitude first and GeoPoint puts latitude first, so [77.2, 28.6] becomes
    // latitude 28.6, longitude 77.2. Further elements are ignored.
    out.push_back({position[1].get<double>(), position[0].get<double>()});
  }
  return out;
}

// The first ring of a polygon's coordinates (the outer boundary).
void addOuterRing(const json& polygon, std::vector<AcgRing>& rings) {
  if (!polygon.is_array()) wrongKind("outlines", "polygon coordinates are not a list");
  if (polygon.empty()) return;
  rings.push_back(ringOf(polygon[0]));
}

std::string optionalText(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return {};
  if (!it->is_string()) wrongKind("cities", std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

double requiredNumber(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_number()) wrongKind("cities", std::string("\"") + key + "\" is not a number");
  return it->get<double>();
}

// A number truncated toward zero; absent or null gives 0.
std::int64_t optionalInteger(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return 0;
  if (!it->is_number()) wrongKind("cities", std::string("\"") + key + "\" is not a number");
  // Whole numbers skip the trip through double, which would round many of those beyond 2^53.
  if (it->is_number_integer()) return it->get<std::int64_t>();
  const double v = std::trunc(it->get<double>());
  // The negated test also rejects NaN. The bound lies just under 2^63, from where the cast would
  // be undefined.
  if (!(std::fabs(v) < 9.2e18)) wrongKind("cities", std::string("\"") + key + "\" is out of range");
  return static_cast<std::int64_t>(v);
}

}  // namespace

std::vector<AcgRing> parseAcgRings(std::string_view bytes) {
  const json root = decode(bytes, "outlines");
  if (!root.is_object()) wrongKind("outlines", "the top level is not an object");
  std::vector<AcgRing> rings;
  for (const json& feature : listAt(root, "features", "outlines")) {
    if (!feature.is_object()) wrongKind("outlines", "a feature is not an object");
    const auto g = feature.find("geometry");
    // A feature without geometry is skipped, but a geometry that is not an object fails the whole
    // file.
    if (g == feature.end() || g->is_null()) continue;
    if (!g->is_object()) wrongKind("outlines", "a geometry is not an object");
    const auto type = g->find("type");
    if (type == g->end() || !type->is_string()) continue;
    const std::string& kind = type->get_ref<const std::string&>();
    if (kind == "Polygon") {
      addOuterRing(listAt(*g, "coordinates", "outlines"), rings);
    } else if (kind == "MultiPolygon") {
      for (const json& polygon : listAt(*g, "coordinates", "outlines")) addOuterRing(polygon, rings);
    }
  }
  return rings;
}

// The "cc" text is read for its check alone: a number there rejects the entry, though the value is
// not kept.
AcgCity AcgCity::fromJson(const json& value) {
  if (!value.is_object()) wrongKind("cities", "an entry is not an object");
  AcgCity city;
  city.name = optionalText(value, "n");
  city.country = optionalText(value, "c");
  (void)optionalText(value, "cc");
  city.point = {requiredNumber(value, "lat"), requiredNumber(value, "lon")};
  city.population = optionalInteger(value, "p");
  // Absent, null and 0 all give false. The value is truncated before the test, so 1.5 counts as 1.
  city.isCapital = optionalInteger(value, "cap") == 1;
  return city;
}

std::vector<AcgCity> parseAcgCities(std::string_view bytes) {
  const json root = decode(bytes, "cities");
  if (!root.is_array()) wrongKind("cities", "the top level is not a list");
  std::vector<AcgCity> cities;
  cities.reserve(root.size());
  for (const json& entry : root) cities.push_back(AcgCity::fromJson(entry));
  return cities;
}

}  // namespace tarvano::astrocartography
