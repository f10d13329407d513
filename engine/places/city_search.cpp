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

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The squared distance nearestCity orders by: a flat projection at the
// point's latitude.
double flatDistance(const CityData& city, double latitude, double longitude, double lonScale) {
  const double dLat = city.latitude - latitude;
  double dLon = std::fabs(city.longitude - longitude);
  if (dLon > 180.0) dLon = 360.0 - dLon;  // across the antimeridian
  dLon *= lonScale;
  return dLat * dLat + dLon * dLon;
}

// The closest city overall and the closest of the preferred country; among
// equals the one earlier in the list.
class NearestSearch {
 public:
  NearestSearch(const std::vector<CityData>& cities, double latitude, double longitude,
                std::string_view preferredCountry)
      : cities_(cities),
        latitude_(latitude),
        longitude_(longitude),
        lonScale_(std::cos(latitude * kDegree)),
        preferred_(detail::asciiUpper(preferredCountry)) {}

  void consider(std::size_t index) {
    const CityData& city = cities_[index];
    const double d = flatDistance(city, latitude_, longitude_, lonScale_);
    if (d < bestDistance_ || (d == bestDistance_ && index < best_)) {
      bestDistance_ = d;
      best_ = index;
    }
    if (!preferred_.empty() && (d < preferredDistance_ || (d == preferredDistance_ && index < bestPreferred_)) &&
        sameCode(city.countryCode, preferred_)) {
      preferredDistance_ = d;
      bestPreferred_ = index;
    }
  }

  // Cities farther than this (squared) cannot change the answer.
  double reach() const {
    if (preferred_.empty() || !std::isfinite(bestDistance_)) return bestDistance_;
    const double r = std::sqrt(bestDistance_) + kPreferredMarginDegrees;
    return r * r;
  }

  double lonScale() const { return lonScale_; }

  const CityData* answer() const {
    if (best_ == kNone) return nullptr;
    // Overseas parts share their country's code ("fr" for Cayenne): a city
    // of that country far away is no better guess than the nearest city.
    if (bestPreferred_ != kNone &&
        std::sqrt(preferredDistance_) <= std::sqrt(bestDistance_) + kPreferredMarginDegrees) {
      return &cities_[bestPreferred_];
    }
    return &cities_[best_];
  }

 private:
  static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

  const std::vector<CityData>& cities_;
  double latitude_, longitude_, lonScale_;
  std::string preferred_;
  std::size_t best_ = kNone, bestPreferred_ = kNone;
  double bestDistance_ = std::numeric_limits<double>::infinity();
  double preferredDistance_ = std::numeric_limits<double>::infinity();
};

constexpr int kRows = 180;  // one-degree bands of latitude from -90
constexpr int kColumns = 360;  // one-degree bands of longitude from -180

int rowOf(double latitude) { return std::clamp(static_cast<int>(std::floor(latitude + 90.0)), 0, kRows - 1); }
int columnOf(double longitude) {
  return std::clamp(static_cast<int>(std::floor(longitude + 180.0)), 0, kColumns - 1);
}

// How far the point is from the band, in degrees.
double rowGap(int row, double latitude) {
  const double south = row - 90.0;
  return std::max({0.0, south - latitude, latitude - (south + 1.0)});
}

double circularGap(double a, double b) {
  const double d = std::fabs(a - b);
  return d > 180.0 ? 360.0 - d : d;
}

double columnGap(int column, double longitude) {
  const double west = column - 180.0;
  if (longitude >= west && longitude <= west + 1.0) return 0.0;
  return std::min(circularGap(longitude, west), circularGap(longitude, west + 1.0));
}

// A band is skipped only when even its nearest edge lies beyond the reach;
// the slack keeps rounding from skipping a city right at the edge.
bool beyond(double gapSquared, double reach) { return gapSquared > reach * (1.0 + 1e-9) + 1e-12; }

}  // namespace

const CityData* nearestCity(const std::vector<CityData>& cities, double latitude, double longitude,
                            std::string_view preferredCountry) {
  NearestSearch search(cities, latitude, longitude, preferredCountry);
  for (std::size_t i = 0; i < cities.size(); ++i) search.consider(i);
  return search.answer();
}

NearestCityIndex::NearestCityIndex(const std::vector<CityData>& cities) : cities_(cities) {
  cellStart_.assign(kRows * kColumns + 1, 0);
  const auto valid = [](const CityData& c) {
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90.0 &&
           std::fabs(c.longitude) <= 180.0;
  };
  for (const CityData& city : cities) {
    if (valid(city)) ++cellStart_[rowOf(city.latitude) * kColumns + columnOf(city.longitude) + 1];
  }
  for (std::size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  cellCities_.resize(cellStart_.back());
  std::vector<std::uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (std::size_t i = 0; i < cities.size(); ++i) {
    const CityData& city = cities[i];
    if (valid(city)) {
      cellCities_[fill[rowOf(city.latitude) * kColumns + columnOf(city.longitude)]++] = static_cast<std::uint32_t>(i);
    } else {
      unplaced_.push_back(static_cast<std::uint32_t>(i));
    }
  }
}

const CityData* NearestCityIndex::nearest(double latitude, double longitude, std::string_view preferredCountry) const {
  NearestSearch search(cities_, latitude, longitude, preferredCountry);
  for (std::uint32_t i : unplaced_) search.consider(i);
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) {
    for (std::size_t i = 0; i < cities_.size(); ++i) search.consider(i);
    return search.answer();
  }
  const int homeRow = rowOf(latitude);
  const int homeColumn = columnOf(std::clamp(longitude, -180.0, 180.0));
  const auto scanRow = [&](int row, double rowGapSquared) {
    for (int m = 0; m <= kColumns / 2; ++m) {
      bool scanned = false;
      for (const int offset : {-m, m}) {
        if (m == 0 && offset < 0) continue;
        if (m == kColumns / 2 && offset > 0) continue;  // the same column as -m
        const int column = ((homeColumn + offset) % kColumns + kColumns) % kColumns;
        const double gap = columnGap(column, longitude) * search.lonScale();
        if (beyond(rowGapSquared + gap * gap, search.reach())) continue;
        scanned = true;
        const std::size_t cell = static_cast<std::size_t>(row) * kColumns + column;
        for (std::uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) search.consider(cellCities_[k]);
      }
      // Columns only get farther from here on.
      if (!scanned) break;
    }
  };
  // Bands outward from the point's own, north and south; each side stops
  // at its first band beyond the reach.
  for (int k = 0; k < kRows; ++k) {
    bool scanned = false;
    const int rows[2] = {homeRow - k, homeRow + k};
    for (int j = 0; j < (k == 0 ? 1 : 2); ++j) {
      const int row = rows[j];
      if (row < 0 || row >= kRows) continue;
      const double gap = rowGap(row, latitude);
      if (beyond(gap * gap, search.reach())) continue;
      scanned = true;
      scanRow(row, gap * gap);
    }
    if (!scanned) break;
  }
  return search.answer();
}

}  // namespace tarvano::places
