#include "common_widgets/animation_curves.h"

#include <cmath>

namespace tarvano::widgets {

namespace {

double bezier(double a, double b, double t) {
  // One coordinate of the curve with end points 0 and 1.
  const double u = 1 - t;
  return 3 * a * u * u * t + 3 * b * u * t * t + t * t * t;
}

}  // namespace

double CubicCurve::transform(double x) const {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // x(t) rises monotonically for control x in [0, 1]: bisect for t.
  double lo = 0;
  double hi = 1;
  double t = x;
  for (int i = 0; i < 60; ++i) {
    const double v = bezier(x1, x2, t);
    if (std::fabs(v - x) < 1e-9) break;
    if (v < x) {
      lo = t;
    } else {
      hi = t;
    }
    t = (lo + hi) / 2;
  }
  return bezier(y1, y2, t);
}

}  // namespace tarvano::widgets
