#pragma once

#include <vector>

#include "features/astrocartography/acg_data.h"
#include "features/astrocartography/acg_types.h"

namespace tarvano::astrocartography {

struct AcgPlaceHit {
  AcgCity city;
  AcgLine line;  // the city's nearest line among those searched
  double distanceKm = 0;
};

// The cities near a chart's lines. Stateless; the city list is an argument
// (the App loads it once per process).
class AcgPlaceFinder {
 public:
  static constexpr double kMaxDistanceKm = 400.0;  // inclusive
  static constexpr std::size_t kMaxHits = 60;
  // A place this close to its line counts as lying on it.
  static constexpr double kDirectHitKm = 110.0;

  // Every city within 400 km of one of the lines with its nearest line (the
  // earlier line on a tie), nearest first, at most 60.
  static std::vector<AcgPlaceHit> findHits(const std::vector<AcgCity>& cities, const std::vector<AcgLine>& lines);

  // The distance of a point from a line: along its latitude to a meridian,
  // to the nearest of the horizon curve's vertices within 4 degrees of
  // latitude; infinity when the line has no usable segment.
  static double _distanceToLineKm(const GeoPoint& point, const AcgLine& line);
  // The great-circle distance on a sphere of mean radius 6371.0088 km.
  static double _haversineKm(const GeoPoint& a, const GeoPoint& b);
};

}  // namespace tarvano::astrocartography
