#include "places/city_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "places/json_values.h"
#include "text/search_folding.h"
#include "text/unicode.h"

namespace tarvano::places {

using models::CityData;

namespace {

// How much farther (in degrees, about 110 km) a city of the place's own
// country may be than the nearest city of any country.
constexpr double kPreferredMarginDegrees = 1.0;

bool sameCode(std::string_view code, std::string_view upper) {
  if (code.size() != upper.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::vector<CityData> searchCities(const std::vector<CityData>& cities, std::string_view query, std::size_t limit) {
  const std::string q = text::foldForSearch(text::trimUnicode(query));
  std::vector<CityData> result;
  if (q.empty() || limit == 0) return result;

  std::vector<const CityData*> buckets[3];
  for (const CityData& city : cities) {
    const std::string& key = city.searchKey;
    if (key.size() < q.size()) continue;
    if (key.compare(0, q.size(), q) == 0) {
      buckets[key.size() == q.size() ? 0 : 1].push_back(&city);
    } else if (key.find(q, 1) != std::string::npos) {
      buckets[2].push_back(&city);
    }
  }

  // Pointers into one vector: their order is the list order, which breaks
  // population ties.
  const auto byPopulation = [](const CityData* a, const CityData* b) {
    if (a->population != b->population) return a->population > b->population;
    return a < b;
  };
  for (auto& bucket : buckets) {
    if (result.size() >= limit) break;
    const std::size_t take = std::min(limit - result.size(), bucket.size());
    std::partial_sort(bucket.begin(), bucket.begin() + static_cast<std::ptrdiff_t>(take), bucket.end(), byPopulation);
    for (std::size_t i = 0; i < take; ++i) result.push_back(*bucket[i]);
  }
  return result;
}

std::optional<CityData> bestCityMatch(const std::vector<CityData>& cities, std::string_view query) {
  auto found = searchCities(cities, query, 1);
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

const CityData* nearestCity(const std::vector<CityData>& cities, double latitude, double longitude,
                            std::string_view preferredCountry) {
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  const double lonScale = std::cos(latitude * kDegree);
  const std::string preferred = detail::asciiUpper(preferredCountry);
  const CityData* best = nullptr;
  const CityData* bestPreferred = nullptr;
  double bestDistance = std::numeric_limits<double>::infinity();
  double bestPreferredDistance = bestDistance;
  for (const CityData& city : cities) {
    const double dLat = city.latitude - latitude;
    double dLon = std::fabs(city.longitude - longitude);
    if (dLon > 180.0) dLon = 360.0 - dLon;  // across the antimeridian
    dLon *= lonScale;
    const double d = dLat * dLat + dLon * dLon;
    if (d < bestDistance) {
      bestDistance = d;
      best = &city;
    }
    if (!preferred.empty() && d < bestPreferredDistance && sameCode(city.countryCode, preferred)) {
      bestPreferredDistance = d;
      bestPreferred = &city;
    }
  }
  // Overseas parts share their country's code ("fr" for Cayenne): a city of
  // that country far away is no better guess than the nearest city.
  if (bestPreferred && std::sqrt(bestPreferredDistance) <= std::sqrt(bestDistance) + kPreferredMarginDegrees) {
    return bestPreferred;
  }
  return best;
}

}  // namespace tarvano::places
