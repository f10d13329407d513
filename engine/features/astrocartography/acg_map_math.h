#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "features/astrocartography/acg_types.h"

// The arithmetic of the astrocartography map and its legend sheet, apart
// from drawing: spherical (Web) Mercator, the growing of new lines, the
// flowing dots, the city thresholds per zoom and the sheet's extents.
namespace tarvano::astrocartography {

// Spherical Mercator (EPSG:3857) in world units: the whole world is a
// square of side 1, x growing east from -180, y growing south from the
// northern limit.
struct Mercator {
  // The latitude where the world square ends (atan(sinh(pi))).
  static constexpr double kMaxLatitude = 85.0511287798066;
  static double x(double longitude);
  static double y(double latitude);  // latitudes beyond the limit are clamped
  static double longitude(double x);
  static double latitude(double y);
};

// Zoom 1..8; the camera shows latitudes -85..85 and longitudes -180..180
// at most.
inline constexpr double kAcgMinZoom = 1.0;
inline constexpr double kAcgMaxZoom = 8.0;
inline constexpr double kAcgInitialZoom = 2.4;
inline constexpr double kAcgFocusZoom = 5.0;
inline constexpr double kAcgCameraLatitude = 85.0;
// The detailed outlines are drawn from this zoom on.
inline constexpr double kAcgDetailZoom = 5.0;
inline constexpr int kAcgTileSize = 256;  // pixels of the world at zoom 0

// The smallest population of the cities shown at a zoom (0: all).
std::int64_t cityPopulationThreshold(double zoom);

// The part of a segment shown at reveal progress p: meridian lines grow
// from their midpoint, curves outward from their middle point.
AcgSegment revealedSegment(const AcgSegment& segment, double progress);

// The segment with the most points among those with two or more (the
// first on ties), or null.
const AcgSegment* longestSegment(const AcgLine& line);
// The point at a fraction (0..1) of a segment's points, interpolated
// between neighbours.
GeoPoint pointAlong(const AcgSegment& segment, double fraction);

struct AcgFlowDot {
  std::size_t line;  // index into the visible lines
  GeoPoint point;
  double intensity;  // 0.05 .. 1
};
// At most 18 dots, one on every ceil(N / 18)-th line, at flow value t.
std::vector<AcgFlowDot> flowDots(const std::vector<AcgLine>& lines, double t);

// Douglas-Peucker simplification of a polyline in any plane units:
// points within `tolerance` of the kept outline are dropped; the first and
// last points stay.
struct PlanePoint {
  double x = 0;
  double y = 0;
};
std::vector<PlanePoint> simplifyPolyline(const std::vector<PlanePoint>& points, double tolerance);

// A box in plane units, y growing downward.
struct PlaneBox {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool intersects(const PlaneBox& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool operator==(const PlaneBox&) const = default;
};

// A city offered a name on the map: its dot and the size of its name.
struct AcgLabelRequest {
  PlanePoint at;
  double dotRadius = 0;
  double width = 0;
  double height = 0;
};

// Where a kept city's name goes and on which side of its dot it reads.
struct AcgPlacedLabel {
  PlaneBox box;
  enum class Side { right, left, above, below } side = Side::right;
};

// Greedy placement of city names, the requests taken in order (the most
// important first): a city keeps its dot and name only when its dot is clear
// of every name, dot and keep-clear box already there, and its name fits at
// one of eight places around the dot (right, left, the four corners, above,
// below), `gap` away from it, clear of them too. The others get nothing. The
// result is independent of which part of the world is in view.
std::vector<std::optional<AcgPlacedLabel>> placeCityLabels(const std::vector<AcgLabelRequest>& requests,
                                                           const std::vector<PlaneBox>& keepClear, double gap);

// The legend sheet's extents (fractions of the height offered to it).
struct AcgLegendExtents {
  static constexpr double kExpanded = 0.68;
  static constexpr double kDefaultCollapsed = 0.17;
  static constexpr double kHeaderHeight = 106;
  static constexpr double kFlingVelocity = 220;  // pixels per second
  // (B + 118) / H within [0.05, 0.5]; 0.17 when H is not a positive number.
  static double collapsed(double height, double bottomInset);
  static bool isExpanded(double size, double collapsed);
  // Where a released drag settles: a fling up expands, down collapses,
  // otherwise the nearer half decides. v is positive downwards.
  static double releaseTarget(double velocity, double size, double collapsed);
  // The size after a drag of `delta` pixels (positive downwards).
  static double dragged(double size, double delta, double height, double collapsed);
};

}  // namespace tarvano::astrocartography
