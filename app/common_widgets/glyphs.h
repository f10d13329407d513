#pragma once

#include <QColor>
#include <QRectF>

#include "app_export.h"

class QPainter;

namespace tarvano::widgets {

// The few standard icons the shared widgets draw, painted as vectors in the
// manner of the Material icon set (24-unit grid, scaled to the rectangle).
enum class Glyph { checkCircle, error, close, arrowBack, search, deleteOutline, logout, help };

APP_EXPORT void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color);

}  // namespace tarvano::widgets
