#pragma once

#include <QRect>
#include <QString>

#include "app_export.h"

class QPainter;

namespace tarvano::widgets {

// Draws one line of `text` in `box` with the painter's font, scaled down as
// a whole (never up) when it is wider than the box, so a short name is read
// entire rather than cut. Aligned as `align` says vertically; a shrunk line
// fills the box's width.
APP_EXPORT void drawShrunkToFit(QPainter& painter, const QRect& box, Qt::Alignment align, const QString& text);

}  // namespace tarvano::widgets
