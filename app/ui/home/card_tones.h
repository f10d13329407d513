#pragma once

// The fixed tones of the full-screen cards and the share pictures, the same
// in the light and the dark theme: gold and white on the photo, maroon and
// ink on the cream ground.

#include <QColor>

#include <algorithm>
#include <vector>

namespace tarvano::home_ui::tones {

inline QColor gold() { return QColor(0xFF, 0xE6, 0x8E); }
inline QColor maroon() { return QColor(0x63, 0x1A, 0x25); }
inline QColor ink() { return QColor(0x1E, 0x1B, 0x18); }

inline QColor withOpacity(QColor c, double opacity) {
  c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
  return c;
}

// The sign name's gradient, top to bottom.
inline std::vector<QColor> signNameGradient(bool onPhoto) {
  if (onPhoto) return {QColor(0xFF, 0xF6, 0xDC), QColor(0xFF, 0xD8, 0x7A), QColor(0xE0, 0xA6, 0x3C)};
  return {QColor(0x8E, 0x2A, 0x38), QColor(0x63, 0x1A, 0x25), QColor(0x3F, 0x0F, 0x17)};
}

}  // namespace tarvano::home_ui::tones
