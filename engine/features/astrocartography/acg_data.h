#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "features/astrocartography/acg_types.h"

// The two data files of the map, as pure readers over their bytes: the land
// outlines (a subset of GeoJSON) and the city list. The App reads the bytes
// and keeps what these return.
namespace tarvano::astrocartography {

inline constexpr const char* kAcgWorldLowAsset = "assets/data/acg_world_in_low.json";
inline constexpr const char* kAcgWorldAsset = "assets/data/acg_world_in.json";
inline constexpr const char* kAcgCitiesAsset = "assets/data/acg_cities.json";

// A data file that cannot be used: not UTF-8 or JSON, or a value of the
// wrong kind where the format needs an object, a list, a text or a number.
class AcgDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A closed outline as the file gives it, closing point included.
using AcgRing = std::vector<GeoPoint>;

// The coarse outlines (drawn below zoom 5) and the detailed ones.
struct AcgWorld {
  std::vector<AcgRing> coarse;
  std::vector<AcgRing> detailed;
};

// The outer ring of every Polygon and of every polygon of a MultiPolygon,
// in file order; holes, other geometries and features without geometry
// add nothing. Positions are [longitude, latitude, ...].
std::vector<AcgRing> parseAcgRings(std::string_view bytes);

struct AcgCity {
  std::string name;
  std::string country;
  GeoPoint point;
  std::int64_t population = 0;
  bool isCapital = false;

  // One element of the city file: "n", "c", "cc" texts or null, "lat" and
  // "lon" numbers, "p" and "cap" numbers or null.
  static AcgCity fromJson(const nlohmann::json& value);
};

std::vector<AcgCity> parseAcgCities(std::string_view bytes);

}  // namespace tarvano::astrocartography
