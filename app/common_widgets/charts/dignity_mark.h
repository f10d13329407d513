#pragma once

// The strength marks of planets in charts, drawn the same on screen, in the
// PDF chart block and into the PDF's mark pictures at build time (this file
// needs Qt Gui only, so the asset tool compiles it too).

#include <QColor>
#include <QRectF>

#include "app_export.h"

class QPainter;

namespace tarvano::charts {

// Marks of a planet's strength in a chart.
enum class DignityMark { none, exalted, debilitated, combust };

// Upward arrow in blue, downward arrow in blue, flame in red, in the
// square of the given side centred in the rectangle; none draws nothing.
APP_EXPORT void paintDignityMark(QPainter& painter, DignityMark mark, const QRectF& rect);
APP_EXPORT QColor dignityMarkColor(DignityMark mark);

}  // namespace tarvano::charts
