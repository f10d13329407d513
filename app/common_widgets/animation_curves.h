#pragma once

#include "app_export.h"

namespace tarvano::widgets {

// A cubic Bézier timing curve through (0,0), (x1,y1), (x2,y2), (1,1), as
// CSS and most toolkits define them: y at progress x.
struct APP_EXPORT CubicCurve {
  double x1, y1, x2, y2;
  double transform(double x) const;
};

// Accelerates from rest.
inline constexpr CubicCurve kEaseIn{0.42, 0.0, 1.0, 1.0};
// Decelerates to rest.
inline constexpr CubicCurve kEaseOut{0.0, 0.0, 0.58, 1.0};
// Decelerates and overshoots slightly before settling.
inline constexpr CubicCurve kEaseOutBack{0.175, 0.885, 0.32, 1.275};

}  // namespace tarvano::widgets
