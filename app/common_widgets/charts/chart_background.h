#pragma once

// The three North Indian chart backgrounds (chartBackgrounds): drawn into
// their pictures at build time, and as lines straight into the PDF where a
// page draws the plain one, so both show the same chart. Needs Qt Gui only:
// the asset tool compiles this file too.

#include <QRectF>

#include "app_export.h"

class QPainter;

namespace tarvano::charts {

// Paints background `index` of chartBackgrounds into the square `area`, its
// chart square at the background's fractions. Line widths scale with the
// side (the pictures are 2000 pixels).
APP_EXPORT void paintChartBackground(QPainter& painter, int index, const QRectF& area);

}  // namespace tarvano::charts
