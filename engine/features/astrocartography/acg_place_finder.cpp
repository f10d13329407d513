#include "features/astrocartography/acg_place_finder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvano::astrocartography {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEarthDiameterKm = 12742.0176;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double radians(double degrees) { return degrees * kPi / 180.0; }

double square(double x) { return x * x; }

// The haversine's h before the arcsine, with the cosines of both latitudes
// given; the same operations in the same order as _haversineKm, so the
// distance made from it is the same number.
double haversineH(double lat1, double lon1, double cos1, double lat2, double lon2, double cos2) {
  const double s = square(std::sin(radians(lat2 - lat1) / 2));
  const double t = square(std::sin(radians(lon2 - lon1) / 2));
  return std::min(std::sqrt(s + cos1 * cos2 * t), 1.0);
}

double distanceOfH(double h) { return std::asin(h) * kEarthDiameterKm; }

// The horizon vertices measured for a point: indexes k-4..k+4 around the
// vertex at the point's latitude, clipped to the segment.
std::pair<long, long> vertexWindow(double latitude, const AcgSegment& segment) {
  const long k = std::lround(latitude - segment.front().latitude);
  return {std::max(k - 4, 0L), std::min(static_cast<long>(segment.size()) - 1, k + 4)};
}

// A line prepared for many cities: the cosines of its vertex latitudes.
struct PreparedLine {
  const AcgLine* line;
  std::vector<std::vector<double>> cosines;  // per segment, per point
};

// No distance between two points is shorter than their difference in
// latitude along a meridian; slightly less, so rounding never prunes the
// true minimum.
constexpr double kLatitudeBoundKm = kEarthDiameterKm * kPi / 360.0 * 0.999999;

// The smallest h of the point to the line that is below `limitH` (the h of
// the best distance so far), else +inf. Skips vertices that cannot beat it.
double nearestH(const GeoPoint& p, double cosP, const PreparedLine& prepared, double limitKm) {
  double best = kInfinity;
  const AcgLine& line = *prepared.line;
  for (std::size_t s = 0; s < line.segments.size(); ++s) {
    const AcgSegment& seg = line.segments[s];
    if (seg.size() < 2) continue;
    const std::vector<double>& cos = prepared.cosines[s];
    if (isMeridian(line.angle)) {
      best = std::min(best, haversineH(p.latitude, p.longitude, cosP, p.latitude, seg.front().longitude, cosP));
      continue;
    }
    const auto [from, to] = vertexWindow(p.latitude, seg);
    for (long j = from; j <= to; ++j) {
      const GeoPoint& v = seg[static_cast<std::size_t>(j)];
      if (std::fabs(v.latitude - p.latitude) * kLatitudeBoundKm > limitKm) continue;
      best = std::min(best, haversineH(p.latitude, p.longitude, cosP, v.latitude, v.longitude,
                                       cos[static_cast<std::size_t>(j)]));
    }
  }
  return best;
}

}  // namespace

double AcgPlaceFinder::_haversineKm(const GeoPoint& a, const GeoPoint& b) {
  return distanceOfH(haversineH(a.latitude, a.longitude, std::cos(radians(a.latitude)), b.latitude, b.longitude,
                                std::cos(radians(b.latitude))));
}

double AcgPlaceFinder::_distanceToLineKm(const GeoPoint& point, const AcgLine& line) {
  double result = kInfinity;
  for (const AcgSegment& seg : line.segments) {
    if (seg.size() < 2) continue;
    if (isMeridian(line.angle)) {
      result = std::min(result, _haversineKm(point, {point.latitude, seg.front().longitude}));
      continue;
    }
    const auto [from, to] = vertexWindow(point.latitude, seg);
    for (long j = from; j <= to; ++j) result = std::min(result, _haversineKm(point, seg[static_cast<std::size_t>(j)]));
  }
  return result;
}

std::vector<AcgPlaceHit> AcgPlaceFinder::findHits(const std::vector<AcgCity>& cities,
                                                  const std::vector<AcgLine>& lines) {
  std::vector<PreparedLine> prepared;
  prepared.reserve(lines.size());
  for (const AcgLine& line : lines) {
    PreparedLine p{&line, {}};
    for (const AcgSegment& seg : line.segments) {
      std::vector<double> cos;
      cos.reserve(seg.size());
      for (const GeoPoint& v : seg) cos.push_back(std::cos(radians(v.latitude)));
      p.cosines.push_back(std::move(cos));
    }
    prepared.push_back(std::move(p));
  }

  // The search compares h (the distance grows with it) and measures only
  // what can still be nearer than the best line so far or the 400 km limit,
  // which gives the distances and the nearest lines of a full measurement.
  struct Found {
    std::size_t city;
    const AcgLine* line;
    double distanceKm;
  };
  std::vector<Found> found;
  for (std::size_t c = 0; c < cities.size(); ++c) {
    const GeoPoint& point = cities[c].point;
    const double cosP = std::cos(radians(point.latitude));
    const AcgLine* best = nullptr;
    double bestH = kInfinity;
    double limitKm = kMaxDistanceKm + 1.0;
    for (const PreparedLine& line : prepared) {
      const double h = nearestH(point, cosP, line, limitKm);
      if (h < bestH) {
        bestH = h;
        best = line.line;
        limitKm = std::min(limitKm, distanceOfH(h) + 1e-6);
      }
    }
    if (!best) continue;
    const double distance = distanceOfH(bestH);
    if (distance > kMaxDistanceKm) continue;
    found.push_back({c, best, distance});
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Found& a, const Found& b) { return a.distanceKm < b.distanceKm; });
  if (found.size() > kMaxHits) found.resize(kMaxHits);
  std::vector<AcgPlaceHit> hits;
  hits.reserve(found.size());
  for (const Found& f : found) hits.push_back({cities[f.city], *f.line, f.distanceKm});
  return hits;
}

}  // namespace tarvano::astrocartography
