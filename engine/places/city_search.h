#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "models/city_data.h"

namespace tarvano::places {

// The cities whose search key equals the trimmed, folded query, then those
// whose key starts with it, then those whose key contains it; each group by
// population, largest first (list order among equals); at most limit cities
// in all. A query that folds to nothing gives nothing.
std::vector<models::CityData> searchCities(const std::vector<models::CityData>& cities, std::string_view query,
                                           std::size_t limit);

// The first result of searchCities with a limit of 1.
std::optional<models::CityData> bestCityMatch(const std::vector<models::CityData>& cities, std::string_view query);

// The city closest to the point. When preferredCountry is given (compared
// upper-cased), the closest city of that country wins if it is at most about
// 110 km farther than the closest of any country, so a point near a border
// keeps its own country's zone. nullptr for an empty list. Distances are
// measured on a local flat projection, which orders neighbours correctly at
// the scale of nearby towns.
const models::CityData* nearestCity(const std::vector<models::CityData>& cities, double latitude, double longitude,
                                    std::string_view preferredCountry = {});

// The same answer as nearestCity, from a grid of one-degree cells built once
// over the list: a lookup reads the cells around the point instead of every
// city. The list must outlive the index and stay unchanged.
class NearestCityIndex {
 public:
  explicit NearestCityIndex(const std::vector<models::CityData>& cities);

  const models::CityData* nearest(double latitude, double longitude, std::string_view preferredCountry = {}) const;
  const std::vector<models::CityData>& cities() const { return cities_; }

 private:
  const std::vector<models::CityData>& cities_;
  std::vector<std::uint32_t> cellStart_;   // per cell, where its cities start in cellCities_
  std::vector<std::uint32_t> cellCities_;  // list positions, ascending within a cell
  std::vector<std::uint32_t> unplaced_;    // cities without valid coordinates
};

}  // namespace tarvano::places
