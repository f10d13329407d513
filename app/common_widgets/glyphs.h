#pragma once

#include <QColor>
#include <QRectF>

#include "app_export.h"

class QPainter;

namespace tarvano::widgets {

// The few standard icons the shared widgets draw, painted as vectors in the
// manner of the Material icon set (24-unit grid, scaled to the rectangle).
enum class Glyph {
  checkCircle,
  error,
  close,
  arrowBack,
  search,
  deleteOutline,
  logout,
  help,
  deleteForever,   // a bin with a cross in it
  visibility,      // an open eye
  visibilityOff,   // the eye struck through
  copy,            // two overlapping sheets
  apple,           // the Apple logo, filled
};

APP_EXPORT void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color);

}  // namespace tarvano::widgets
