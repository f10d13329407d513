/*
 * Lays out the twelve houses of a North Indian chart in a square running from -1 to 1 on both
 * axes, then scales the result to pixels. A cell starts from a fixed house polygon, is trimmed by
 * half planes, and goes to one of three layouts, for diamonds, top or bottom corners and side
 * corners, which measure the free room with chords. placeBoxInside is a separate path that finds
 * the nearest free position for a box in a convex polygon. Houses are numbered from 1, and the
 * shared table of shapes is never changed after it is built.
 */
#include "drawing/north_indian_chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarvano::drawing {

namespace {

// Each component of a unit vector along a diagonal, so a dot product with a corner direction is a
// true distance from the centre. The inner tip (0.5, 0.5) lies at 0.7071, the first term of
// kCornerClip.
constexpr double kS = 0.7071067811865476;
// A corner triangle keeps only what lies beyond this along its corner
// direction: 0.14 is trimmed off its inner tip along the diagonal.
constexpr double kCornerClip = 0.7071067811865476 + 0.14;
// In units of half the square's width, like each line height passed to the normalised layout.
constexpr double kDefaultLineHeight = 0.075;

// outward is a unit vector along one axis, and depth below means the distance from the chart's
// centre along it. cornerClip is set for the eight triangles and absent for the four diamonds.
struct HouseShape {
  Polygon polygon;
  Point outward;
  std::optional<Point> cornerClip;
};

const std::array<HouseShape, 12>& houses() {
  // Entry i is house i + 1. The corners do not all run the same way round: houses 1 and 4 wind in
  // opposite directions, so code using these polygons must not depend on the winding.
  static const std::array<HouseShape, 12> table = {{
      {{{0, 0}, {-0.5, -0.5}, {0, -1}, {0.5, -0.5}}, {0, -1}, std::nullopt},
      {{{-1, -1}, {0, -1}, {-0.5, -0.5}}, {0, -1}, Point{-kS, -kS}},
      {{{-1, -1}, {-0.5, -0.5}, {-1, 0}}, {-1, 0}, Point{-kS, -kS}},
      {{{0, 0}, {-0.5, -0.5}, {-1, 0}, {-0.5, 0.5}}, {-1, 0}, std::nullopt},
      {{{-1, 0}, {-0.5, 0.5}, {-1, 1}}, {-1, 0}, Point{-kS, kS}},
      {{{-1, 1}, {-0.5, 0.5}, {0, 1}}, {0, 1}, Point{-kS, kS}},
      {{{0, 0}, {-0.5, 0.5}, {0, 1}, {0.5, 0.5}}, {0, 1}, std::nullopt},
      {{{0, 1}, {0.5, 0.5}, {1, 1}}, {0, 1}, Point{kS, kS}},
      {{{1, 1}, {0.5, 0.5}, {1, 0}}, {1, 0}, Point{kS, kS}},
      {{{0, 0}, {0.5, 0.5}, {1, 0}, {0.5, -0.5}}, {1, 0}, std::nullopt},
      {{{1, 0}, {0.5, -0.5}, {1, -1}}, {1, 0}, Point{kS, -kS}},
      {{{1, -1}, {0.5, -0.5}, {0, -1}}, {0, -1}, Point{kS, -kS}},
  }};
  return table;
}

double clampTo(double v, double low, double high) { return std::min(std::max(v, low), high); }

// a and b are the smallest and largest depth of the polygon. The label row comes from the part
// beyond the share q of that range, the sign number from 0.4 of it. In house 1 without an inset, a
// = 0 and b = 1: the labels centre near y = -0.59 and the number sits at y = -0.4.
ChartCellLayout diamondCell(int house, const Polygon& p, const Point& d, double a, double b, double sgn,
                            double lineHeight) {
  const double q = (house == 1 || house == 7) ? 0.36 : 0.55;
  Polygon outer = clipToHalfPlane(p, d, a + q * (b - a));
  if (outer.size() < 3) outer = p;
  const double yL = polygonCentroid(outer).y;
  const auto [x0, x1] = textRoom(outer, yL, lineHeight);

  ChartCellLayout cell;
  cell.labelCentre = {(x0 + x1) / 2, yL};
  cell.labelWidth = 0.9 * (x1 - x0);
  cell.labelHeight = verticalRoom(p, cell.labelCentre);

  const double t = (a + 0.4 * (b - a)) * sgn;
  // Houses 1 and 7 point up and down, so t is a y and the number is centred across; houses 4 and
  // 10 point sideways, so t is an x.
  if (house == 1 || house == 7) {
    const auto [m0, m1] = chordSpan(p, true, t);
    cell.signNumberPosition = {(m0 + m1) / 2, t};
  } else {
    const auto [m0, m1] = chordSpan(p, false, t);
    cell.signNumberPosition = {t, (m0 + m1) / 2};
  }
  return cell;
}

// Houses 2, 6, 8, 12: the labels toward the outer edge, the number between
// them and the trimmed tip.
ChartCellLayout topBottomCornerCell(const Polygon& p, double a, double b, double sgn, double lineHeight) {
  // The label row stays 0.85 of a line from the outer edge, but never nearer the tip than half the
  // depth. House 2 trimmed without an inset has a = 0.599 and b = 1, so a line of 0.075 puts the
  // row at depth 0.936 and the number at 0.719.
  const double c = std::max(b - 0.85 * lineHeight, (a + b) / 2);
  const double low = a + 0.55 * lineHeight;
  const double high = std::max(c - 1.6 * lineHeight, a);
  const double preferred = a + 0.3 * (b - a);
  // Past the largest line height the bounds cross; the number then sits
  // midway between them, kept between the tip and the label row.
  const double h = low <= high ? clampTo(preferred, low, high) : clampTo((low + high) / 2, a, c);

  ChartCellLayout cell;
  const auto [x0, x1] = textRoom(p, c * sgn, lineHeight);
  cell.labelCentre = {(x0 + x1) / 2, c * sgn};
  cell.labelWidth = 0.95 * std::abs(x1 - x0);
  cell.labelHeight = verticalRoom(p, cell.labelCentre);
  const auto [k0, k1] = textRoom(p, h * sgn, lineHeight);
  cell.signNumberPosition = {(k0 + k1) / 2, h * sgn};
  return cell;
}

// Houses 3, 5, 9, 11: the number near the midline, the labels hugging the
// outer edge.
ChartCellLayout sideCornerCell(const Polygon& p, double a, double b, double sgn, double lineHeight) {
  const double x = (a + 0.63 * (b - a)) * sgn;
  const auto [y0, y1] = chordSpan(p, false, x);
  // The end with the smaller |y| is the one near the horizontal midline. In house 3 without an
  // inset, x is about -0.852 and the chord runs from -0.852 to -0.346, so the number goes to y =
  // -0.437, 18 percent of the way out.
  const double nearEnd = std::abs(y0) >= std::abs(y1) ? y1 : y0;
  const double farEnd = std::abs(y0) >= std::abs(y1) ? y0 : y1;
  const double yN = nearEnd + 0.18 * (farEnd - nearEnd);

  ChartCellLayout cell;
  cell.signNumberPosition = {x, yN};
  const double yL = fitDepth((farEnd + yN) / 2, std::min(y0, y1), std::max(y0, y1), lineHeight);
  const auto [x0, x1] = textRoom(p, yL, lineHeight);
  const double w = 0.85 * std::abs(x1 - x0);
  // u is the end of the room at the chart's outer border and v points from it back inward. With
  // the room ending at -1, the block's outer side starts 0.06 of a line inside that border,
  // whatever its width.
  const double u = std::abs(x0) > std::abs(x1) ? x0 : x1;
  const double v = u >= 0 ? -1.0 : 1.0;
  cell.labelWidth = w;
  cell.labelCentre = {u + v * (w / 2 + 0.06 * lineHeight), yL};
  cell.labelHeight = verticalRoom(p, {(x0 + x1) / 2, yL});
  return cell;
}

}  // namespace

double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y; }

// Keeps the part where dot(point, normal) >= offset by walking the edges once. If nothing lies
// there the result is empty, and a polygon that only touches the line leaves one or two points,
// which is why callers test for fewer than three.
Polygon clipToHalfPlane(const Polygon& polygon, const Point& normal, double offset) {
  Polygon out;
  const std::size_t n = polygon.size();
  out.reserve(n + 1);
  for (std::size_t i = 0; i < n; ++i) {
    const Point& v = polygon[i];
    const Point& w = polygon[(i + 1) % n];
    const double dv = dot(v, normal) - offset;
    const double dw = dot(w, normal) - offset;
    if (dv >= 0) out.push_back(v);
    // Strict signs on both sides mean a corner exactly on the line is kept once, not added again
    // as a crossing, and the divisor below cannot be zero. With dv = 0.3 and dw = -0.1 the
    // crossing lies at f = 0.75 of the edge.
    if ((dv > 0 && dw < 0) || (dv < 0 && dw > 0)) {
      const double f = dv / (dv - dw);
      out.push_back({v.x + (w.x - v.x) * f, v.y + (w.y - v.y) * f});
    }
  }
  return out;
}

Point polygonCentroid(const Polygon& polygon) {
  const std::size_t n = polygon.size();
  if (n == 0) return {};
  double s = 0;
  double cx = 0;
  double cy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point& v = polygon[i];
    const Point& w = polygon[(i + 1) % n];
    const double cross = v.x * w.y - w.x * v.y;
    s += cross;
    cx += (v.x + w.x) * cross;
    cy += (v.y + w.y) * cross;
  }
  // s is twice the signed area, so dividing by 3 * s gives the centroid, and the sign cancels for
  // either winding. A polygon with almost no area falls back to the mean of its corners.
  if (std::abs(s) >= 1e-9) return {cx / (3 * s), cy / (3 * s)};
  Point mean;
  for (const Point& v : polygon) {
    mean.x += v.x;
    mean.y += v.y;
  }
  return {mean.x / static_cast<double>(n), mean.y / static_cast<double>(n)};
}

// Returns the lowest and highest coordinate where the line at t meets the outline; for a convex
// polygon this is the whole chord. House 1 at y = -0.6 gives -0.4 to 0.4. A line that misses gives
// {0, 0}, which callers see as no width.
Span chordSpan(const Polygon& polygon, bool horizontal, double t) {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  bool any = false;
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point& v = polygon[i];
    const Point& w = polygon[(i + 1) % n];
    // Along the line's normal (a) and along the line (b).
    const double va = horizontal ? v.y : v.x;
    const double wa = horizontal ? w.y : w.x;
    const double vb = horizontal ? v.x : v.y;
    const double wb = horizontal ? w.x : w.y;
    if (t < std::min(va, wa) || t > std::max(va, wa)) continue;
    any = true;
    if (std::abs(wa - va) >= 1e-9) {
      const double value = vb + (wb - vb) * (t - va) / (wa - va);
      low = std::min(low, value);
      high = std::max(high, value);
    } else {
      // An edge parallel to the line lies on it, so both its ends count; interpolating would
      // divide by nearly zero.
      low = std::min({low, vb, wb});
      high = std::max({high, vb, wb});
    }
  }
  if (!any) return {0, 0};
  return {low, high};
}

// Finds the x range free over the full height of a text line, not just at its middle, by
// intersecting three chords. In house 1 at y = -0.59 with a line of 0.075, the narrowest row is y
// = -0.635, so the room is -0.365 to 0.365.
Span textRoom(const Polygon& polygon, double y, double lineHeight) {
  if (polygon.empty()) return {0, 0};
  double minY = polygon.front().y;
  double maxY = polygon.front().y;
  for (const Point& v : polygon) {
    minY = std::min(minY, v.y);
    maxY = std::max(maxY, v.y);
  }
  // The small margin keeps a row that would fall beyond a tip just inside the polygon, where a
  // chord still exists.
  const double rowLow = minY + 1e-6;
  const double rowHigh = maxY - 1e-6;
  double left = -std::numeric_limits<double>::infinity();
  double right = std::numeric_limits<double>::infinity();
  for (const double offset : {-0.6 * lineHeight, 0.0, 0.6 * lineHeight}) {
    // A polygon flatter than the margin has one row: its middle.
    const double row = rowLow <= rowHigh ? clampTo(y + offset, rowLow, rowHigh) : (minY + maxY) / 2;
    const auto [l, r] = chordSpan(polygon, true, row);
    left = std::max(left, l);
    right = std::min(right, r);
  }
  // The rows share no width, so the chord at y itself is the best room left.
  if (right <= left) return chordSpan(polygon, true, y);
  return {left, right};
}

double verticalRoom(const Polygon& polygon, const Point& p) {
  const auto [y0, y1] = chordSpan(polygon, false, p.x);
  // A block centred on p can only grow until it meets the nearer edge, hence twice the smaller
  // distance, less 12 percent for air.
  return 2 * 0.88 * std::min(std::abs(p.y - y0), std::abs(y1 - p.y));
}

double fitDepth(double preferred, double low, double high, double lineHeight) {
  const double m = 1.8 * lineHeight;
  // Too short a span for both margins gets its middle. This also keeps the clamp's bounds from
  // crossing: for -0.852 to -0.346 and a line of 0.075, the margin is 0.135 and the depth stays
  // within -0.717 to -0.481.
  if (high - low <= 2 * m) return (low + high) / 2;
  return clampTo(preferred, low + m, high - m);
}

// The reference points into the static table and stays valid. A house outside 1..12 makes at()
// throw std::out_of_range, since 0 wraps to a huge index.
const Polygon& housePolygon(int house) { return houses().at(static_cast<std::size_t>(house - 1)).polygon; }

Polygon houseRegion(int house, double inset) {
  const HouseShape& shape = houses().at(static_cast<std::size_t>(house - 1));
  // inset is a depth from the chart's centre, not a border on all sides. House 1 loses its tip
  // down to that depth, while house 2, which begins at depth 0.5, is unchanged by a smaller inset.
  return inset > 0 ? clipToHalfPlane(shape.polygon, shape.outward, inset) : shape.polygon;
}

namespace {

// The point of a convex polygon nearest p.
Point nearestInside(const Polygon& polygon, const Point& p) {
  const std::size_t n = polygon.size();
  bool inside = n >= 3;
  double sign = 0;
  for (std::size_t i = 0; i < n && inside; ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % n];
    // The point is inside when it lies on the same side of every edge, whichever way the corners
    // run. Crosses near zero mean it is on an edge's line and settle nothing.
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::abs(cross) < 1e-12) continue;
    if (sign == 0) sign = cross;
    inside = (cross > 0) == (sign > 0);
  }
  if (inside) return p;
  Point best = polygon.front();
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < n; ++i) {
    const Point& a = polygon[i];
    const Point& b = polygon[(i + 1) % n];
    const Point d{b.x - a.x, b.y - a.y};
    const double length2 = dot(d, d);
    // Projects p onto the edge and limits the result to its ends; an edge of zero length counts as
    // its first corner.
    const double t = length2 > 0 ? clampTo(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2, 0, 1) : 0;
    const Point q{a.x + d.x * t, a.y + d.y * t};
    const double distance = std::hypot(q.x - p.x, q.y - p.y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = q;
    }
  }
  return best;
}

// The nearest point of the region of centres to p clear of the avoided
// boxes: a centre inside one (grown by half the box) tries the region on each
// of that box's four sides, where it cannot block again.
std::optional<Point> nearestClear(const Polygon& region, const Point& p, Size half, const std::vector<Rect>& avoid) {
  if (region.size() < 3) return std::nullopt;
  const Point q = nearestInside(region, p);
  std::size_t blocking = avoid.size();
  for (std::size_t i = 0; i < avoid.size() && blocking == avoid.size(); ++i) {
    const Rect& r = avoid[i];
    // Within a rounding error of a side counts as on it.
    constexpr double e = 1e-9;
    // Strict comparison matters for the recursion: a centre moved to a box's side lands exactly on
    // that side, and must not count as blocked by the same box again.
    if (q.x > r.left - half.width + e && q.x < r.right + half.width - e && q.y > r.top - half.height + e &&
        q.y < r.bottom + half.height - e)
      blocking = i;
  }
  if (blocking == avoid.size()) return q;
  const Rect& r = avoid[blocking];
  // Each side is a half plane in the form clipToHalfPlane expects. For a box starting at x = 0.2
  // and a half width of 0.1, the first keeps -x >= -0.1, that is x <= 0.1.
  const std::pair<Point, double> sides[] = {{{-1, 0}, -(r.left - half.width)},
                                            {{1, 0}, r.right + half.width},
                                            {{0, -1}, -(r.top - half.height)},
                                            {{0, 1}, r.bottom + half.height}};
  std::optional<Point> best;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const auto& [normal, offset] : sides) {
    // The four half planes together cover all the space outside the grown box, so the closest of
    // their answers is the closest overall. Each level rules out one more box, which bounds the
    // depth by the length of avoid.
    const std::optional<Point> c = nearestClear(clipToHalfPlane(region, normal, offset), p, half, avoid);
    if (!c) continue;
    const double distance = std::hypot(c->x - p.x, c->y - p.y);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = c;
    }
  }
  return best;
}

}  // namespace

// Returns the centre of the placed box, as near to preferred as the polygon and the avoided boxes
// allow, or nothing when it does not fit. Shrinking the polygon first reduces the problem from a
// box to a single point.
std::optional<Point> placeBoxInside(const Polygon& convex, Size box, Point preferred, double margin,
                                    const std::vector<Rect>& avoid) {
  if (convex.size() < 3) return std::nullopt;
  const Point centre = polygonCentroid(convex);
  const Size half{box.width / 2, box.height / 2};
  // The centres whose box keeps the margin from every edge: each edge's line
  // moved inward by the margin and by the box's reach toward it.
  Polygon region = convex;
  const std::size_t n = convex.size();
  for (std::size_t i = 0; i < n && region.size() >= 3; ++i) {
    const Point& a = convex[i];
    const Point& b = convex[(i + 1) % n];
    Point normal{a.y - b.y, b.x - a.x};
    const double length = std::hypot(normal.x, normal.y);
    if (length < 1e-12) continue;
    normal = {normal.x / length, normal.y / length};
    // The centroid tells which side is inward, so the corners may run either way.
    if (dot(centre, normal) < dot(a, normal)) normal = {-normal.x, -normal.y};
    // How far the box extends from its centre along the normal: a box of 0.2 by 0.1 against a
    // 45-degree edge reaches (0.1 + 0.05) x 0.7071, about 0.106.
    const double reach = half.width * std::abs(normal.x) + half.height * std::abs(normal.y);
    region = clipToHalfPlane(region, normal, dot(a, normal) + margin + reach);
  }
  return nearestClear(region, preferred, half, avoid);
}

ChartCellLayout normalisedChartCell(int house, double lineHeight, double inset) {
  const HouseShape& shape = houses().at(static_cast<std::size_t>(house - 1));
  const Point& d = shape.outward;
  Polygon p = shape.polygon;
  if (inset > 0) p = clipToHalfPlane(p, d, inset);
  // For house 2 this moves the corner (-0.5, -0.5) to about (-0.599, -0.599) and (0, -1) to about
  // (-0.198, -1), so the text stays off the neighbouring diamond.
  if (shape.cornerClip) p = clipToHalfPlane(p, *shape.cornerClip, kCornerClip);

  // An inset of 1 or more leaves no area; the cell then uses the untrimmed polygon's centroid and
  // a fixed size.
  if (p.size() < 3) {
    const Point centre = polygonCentroid(shape.polygon);
    return {centre, 0.5, 0.5, centre};
  }

  // Measured after both cuts, so the layouts share out only the depth that is left.
  double a = dot(p.front(), d);
  double b = a;
  for (const Point& v : p) {
    a = std::min(a, dot(v, d));
    b = std::max(b, dot(v, d));
  }
  // One component of d is 1 or -1 and the other 0, so a depth times sgn is a coordinate again:
  // depth 0.4 in house 1 is y = -0.4.
  const double sgn = d.x != 0 ? d.x : d.y;

  switch (house) {
    case 1:
    case 4:
    case 7:
    case 10:
      return diamondCell(house, p, d, a, b, sgn, lineHeight);
    case 2:
    case 6:
    case 8:
    case 12:
      return topBottomCornerCell(p, a, b, sgn, lineHeight);
    default:
      return sideCornerCell(p, a, b, sgn, lineHeight);
  }
}

Rect chartSquareFractions(std::string_view assetPath) {
  for (const ChartBackground& background : chartBackgrounds) {
    if (background.assetPath == assetPath) return background.square;
  }
  // An unlisted background is treated as if the chart square filled the whole image.
  return {0, 0, 1, 1};
}

NorthIndianChartGeometry NorthIndianChartGeometry::forAsset(std::string_view assetPath, Size size) {
  const Rect f = chartSquareFractions(assetPath);
  return NorthIndianChartGeometry(
      {f.left * size.width, f.top * size.height, f.right * size.width, f.bottom * size.height});
}

Point NorthIndianChartGeometry::toPixels(const Point& normalised) const {
  const double halfWidth = (square_.right - square_.left) / 2;
  const double halfHeight = (square_.bottom - square_.top) / 2;
  const double cx = (square_.left + square_.right) / 2;
  const double cy = (square_.top + square_.bottom) / 2;
  // Normalised (-1, -1) lands on the square's left top corner and (0, 0) on its middle; y needs no
  // flip, as it grows downward in both systems.
  return {cx + normalised.x * halfWidth, cy + normalised.y * halfHeight};
}

ChartCellLayout NorthIndianChartGeometry::cell(int house, std::optional<double> lineHeight) const {
  const double halfWidth = (square_.right - square_.left) / 2;
  const double halfHeight = (square_.bottom - square_.top) / 2;
  // Pixels become normalised units through half the width: 15 pixels in a square 400 wide give
  // 0.075. A missing or non-positive height, or a square without width, takes the default.
  const double normalisedLine =
      lineHeight && *lineHeight > 0 && halfWidth > 0 ? *lineHeight / halfWidth : kDefaultLineHeight;
  const ChartCellLayout n = normalisedChartCell(house, normalisedLine);
  // Points need the square's origin as well as the scale, while widths and heights are only
  // scaled, by half the square because the normalised side is 2 long.
  return {toPixels(n.labelCentre), n.labelWidth * halfWidth, n.labelHeight * halfHeight,
          toPixels(n.signNumberPosition)};
}

}  // namespace tarvano::drawing
