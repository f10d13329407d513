/*
 * Computes map positions, line animation, outline simplification, label places and legend sizes,
 * each from its arguments alone, with nothing kept between calls. flowDots picks a segment with
 * longestSegment and places a dot on it with pointAlong. placeCityLabels fills a local BoxGrid as
 * it goes, so the order of its requests decides who gets a name. The legend functions share one
 * set of fractions, in which collapsed() supplies the lower bound the others take.
 */
#include "features/astrocartography/acg_map_math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace tarvano::astrocartography {

namespace {
constexpr double kPi = 3.141592653589793;
}

double Mercator::x(double longitude) { return (longitude + 180.0) / 360.0; }

// The clamp keeps the logarithm finite, as it would run off to infinity at the poles. Latitude 0
// gives 0.5 and the northern limit gives 0.
double Mercator::y(double latitude) {
  const double phi = std::clamp(latitude, -kMaxLatitude, kMaxLatitude) * kPi / 180.0;
  return (1.0 - std::log(std::tan(kPi / 4 + phi / 2)) / kPi) / 2.0;
}

double Mercator::longitude(double x) { return x * 360.0 - 180.0; }

double Mercator::latitude(double y) { return std::atan(std::sinh(kPi * (1.0 - 2.0 * y))) * 180.0 / kPi; }

// Each bound belongs to the next step: zoom 3 exactly already asks for 4,000,000 instead of
// 7,000,000.
std::int64_t cityPopulationThreshold(double zoom) {
  if (zoom < 3) return 7'000'000;
  if (zoom < 4) return 4'000'000;
  if (zoom < 5) return 2'500'000;
  if (zoom < 6) return 1'200'000;
  return 0;
}

AcgSegment revealedSegment(const AcgSegment& segment, double p) {
  if (p >= 1) return segment;
  if (p <= 0 || segment.empty()) return {};
  const std::size_t n = segment.size();
  // Two points have no inner points to reveal, so both ends are moved out from the midpoint. At p
  // = 0.5, ends at latitudes -80 and 80 are drawn at -40 and 40.
  if (n == 2) {
    const GeoPoint m{(segment[0].latitude + segment[1].latitude) / 2, (segment[0].longitude + segment[1].longitude) / 2};
    const auto toward = [&](const GeoPoint& end) {
      return GeoPoint{m.latitude + (end.latitude - m.latitude) * p, m.longitude + (end.longitude - m.longitude) * p};
    };
    return {toward(segment[0]), toward(segment[1])};
  }
  // Takes k points on each side of the middle index c, with `to` exclusive. For n = 101 and p =
  // 0.5, c is 50 and k is ceil(25.25) = 26, so points 24 to 76 show. Rounding up makes k at least
  // 1, so a curve of three or more points starts with a drawable piece.
  const long c = static_cast<long>(n / 2);
  const long k = static_cast<long>(std::ceil(double(n) / 2 * p));
  const long from = std::max(c - k, 0L);
  const long to = std::min(static_cast<long>(n), c + k + 1);
  return AcgSegment(segment.begin() + from, segment.begin() + to);
}

// The pointer refers into `line` and is valid only while its segments stay unchanged.
const AcgSegment* longestSegment(const AcgLine& line) {
  const AcgSegment* best = nullptr;
  for (const AcgSegment& seg : line.segments)
    if (seg.size() >= 2 && (!best || seg.size() > best->size())) best = &seg;
  return best;
}

// The segment must have at least two points. The fraction counts points, not distance, so unevenly
// spaced points give uneven speed.
GeoPoint pointAlong(const AcgSegment& segment, double fraction) {
  const std::size_t n = segment.size();
  const double x = fraction * double(n - 1);
  // With 5 points and fraction 0.6, x is 2.4: 0.4 of the way from point 2 to point 3. Stopping j
  // at n - 2 lets fraction 1 land on the last point with f = 1 instead of reading past it.
  const long j = std::clamp(static_cast<long>(std::floor(x)), 0L, static_cast<long>(n) - 2);
  const double f = x - double(j);
  const GeoPoint& a = segment[static_cast<std::size_t>(j)];
  const GeoPoint& b = segment[static_cast<std::size_t>(j) + 1];
  return {a.latitude + (b.latitude - a.latitude) * f, a.longitude + (b.longitude - a.longitude) * f};
}

std::vector<AcgFlowDot> flowDots(const std::vector<AcgLine>& lines, double t) {
  std::vector<AcgFlowDot> dots;
  const std::size_t n = lines.size();
  if (n == 0) return dots;
  // This is n / 18 rounded up: 40 lines give a step of 3 and at most 14 dots.
  const std::size_t step = (n + 17) / 18;
  for (std::size_t i = 0; i < n; i += step) {
    const AcgSegment* seg = longestSegment(lines[i]);
    if (!seg) continue;
    const double phase = std::fmod(double(i) / double(n) + t, 1.0);
    const double intensity = std::clamp(std::sin(phase * kPi), 0.0, 1.0);
    if (intensity < 0.05) continue;
    dots.push_back({i, pointAlong(*seg, phase), intensity});
  }
  return dots;
}

namespace {

// Measures to the chord between a and b, not to the endless line through them, hence the clamp on
// t. A closed outline starts with a == b, where the zero length would otherwise be divided by.
double distanceToChord(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  if (len2 == 0) return std::hypot(p.x - a.x, p.y - a.y);
  const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

std::vector<PlanePoint> simplifyPolyline(const std::vector<PlanePoint>& points, double tolerance) {
  if (points.size() <= 2 || tolerance <= 0) return points;
  std::vector<char> keep(points.size(), 0);
  keep.front() = keep.back() = 1;
  // An explicit stack: outlines hold tens of thousands of points.
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, points.size() - 1}};
  while (!stack.empty()) {
    const auto [from, to] = stack.back();
    stack.pop_back();
    // A range without inner points leaves this at -1, which can't exceed the positive tolerance,
    // so it is not split.
    double worst = -1;
    std::size_t at = from;
    for (std::size_t i = from + 1; i < to; ++i) {
      const double d = distanceToChord(points[i], points[from], points[to]);
      if (d > worst) {
        worst = d;
        at = i;
      }
    }
    // The split point lies strictly inside the range, so both parts are shorter and the loop ends.
    // The order of ranges does not matter, because points are only marked here and copied out in
    // index order.
    if (worst > tolerance) {
      keep[at] = 1;
      stack.push_back({from, at});
      stack.push_back({at, to});
    }
  }
  std::vector<PlanePoint> out;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (keep[i]) out.push_back(points[i]);
  return out;
}

// A height of 800 with an inset of 34 gives 152 / 800 = 0.19. The negated test also catches NaN.
double AcgLegendExtents::collapsed(double height, double bottomInset) {
  if (!(height > 0) || !std::isfinite(height)) return kDefaultCollapsed;
  return std::clamp((bottomInset + 118.0) / height, 0.05, 0.5);
}

bool AcgLegendExtents::isExpanded(double size, double collapsed) { return size > (collapsed + kExpanded) / 2; }

// Negative velocity is upward. A speed of exactly kFlingVelocity is no fling, so the size decides.
double AcgLegendExtents::releaseTarget(double velocity, double size, double collapsed) {
  if (velocity < -kFlingVelocity) return kExpanded;
  if (velocity > kFlingVelocity) return collapsed;
  return isExpanded(size, collapsed) ? kExpanded : collapsed;
}

// Dragging down shrinks the sheet: 80 pixels of 800 take 0.5 to 0.4. The clamp needs collapsed <=
// kExpanded, which collapsed() ensures with its ceiling of 0.5.
double AcgLegendExtents::dragged(double size, double delta, double height, double collapsed) {
  if (!(height > 0)) return size;
  return std::clamp(size - delta / height, collapsed, kExpanded);
}

namespace {

// The boxes taken so far, in square buckets, so that a test looks only at
// its neighbourhood.
class BoxGrid {
 public:
  // A box is listed in every bucket it touches, so two intersecting boxes share at least one.
  // Buckets hold indexes because boxes_ may move its elements as it grows.
  void add(const PlaneBox& box) {
    const std::size_t index = boxes_.size();
    boxes_.push_back(box);
    forBuckets(box, [&](std::int64_t key) {
      buckets_[key].push_back(index);
      return true;
    });
  }
  bool clear(const PlaneBox& box) const {
    return forBuckets(box, [&](std::int64_t key) {
      const auto it = buckets_.find(key);
      if (it == buckets_.end()) return true;
      for (const std::size_t i : it->second)
        if (boxes_[i].intersects(box)) return false;
      return true;
    });
  }

 private:
  static constexpr double kBucket = 64;
  // Calls f with the key of each bucket the box touches and stops at the first false; the result
  // tells whether all calls gave true.
  template <typename F>
  static bool forBuckets(const PlaneBox& box, F&& f) {
    // Rounding down keeps cells equal in size across zero: -10 falls in cell -1, while truncation
    // would put it in cell 0.
    const auto cell = [](double v) { return static_cast<std::int64_t>(std::floor(v / kBucket)); };
    for (std::int64_t y = cell(box.top); y <= cell(box.bottom); ++y)
      for (std::int64_t x = cell(box.left); x <= cell(box.right); ++x)
        if (!f(y * (std::int64_t{1} << 32) + x)) return false;
    return true;
  }
  std::vector<PlaneBox> boxes_;
  std::unordered_map<std::int64_t, std::vector<std::size_t>> buckets_;
};

}  // namespace

std::vector<std::optional<AcgPlacedLabel>> placeCityLabels(const std::vector<AcgLabelRequest>& requests,
                                                           const std::vector<PlaneBox>& keepClear, double gap) {
  using Side = AcgPlacedLabel::Side;
  BoxGrid taken;
  for (const PlaneBox& box : keepClear) taken.add(box);
  // One entry per request at the same index; those left empty are cities without a name.
  std::vector<std::optional<AcgPlacedLabel>> out(requests.size());
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const AcgLabelRequest& r = requests[i];
    const double x = r.at.x, y = r.at.y, d = r.dotRadius, w = r.width, h = r.height;
    const PlaneBox dot{x - d, y - d, x + d, y + d};
    if (!taken.clear(dot)) continue;
    // Right and left on the dot's row, then the corners, then centred
    // above and below.
    const double reach = d + gap;
    const double corner = d * 0.7;
    const std::pair<PlaneBox, Side> candidates[] = {
        {{x + reach, y - h / 2, x + reach + w, y + h / 2}, Side::right},
        {{x - reach - w, y - h / 2, x - reach, y + h / 2}, Side::left},
        {{x + corner, y - reach - h, x + corner + w, y - reach}, Side::right},
        {{x + corner, y + reach, x + corner + w, y + reach + h}, Side::right},
        {{x - corner - w, y - reach - h, x - corner, y - reach}, Side::left},
        {{x - corner - w, y + reach, x - corner, y + reach + h}, Side::left},
        {{x - w / 2, y - reach - h, x + w / 2, y - reach}, Side::above},
        {{x - w / 2, y + reach, x + w / 2, y + reach + h}, Side::below},
    };
    for (const auto& [box, side] : candidates) {
      if (!taken.clear(box)) continue;
      out[i] = AcgPlacedLabel{box, side};
      // Dot and name are recorded only once a name fits, so a city that gets none takes no room
      // from later ones.
      taken.add(dot);
      taken.add(box);
      break;
    }
  }
  return out;
}

}  // namespace tarvano::astrocartography
