#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

#include "app_export.h"

class QPainter;
class QPaintDevice;

namespace tarvano::charts {

// Text laid out centred in lines of at most maxWidth (breaking inside a word
// only when it is wider than that); its size is the longest line by the
// total height.
APP_EXPORT QSizeF centredTextSize(const QString& text, const QFont& font, double maxWidth,
                                  const QPaintDevice* device);

// Paints the text laid out as above with its centre on `centre`. When a
// maximum height is given and the text is taller, the font shrinks once by
// the ratio (never below 0.6 of its size). Answers the painted size.
APP_EXPORT QSizeF paintCentred(QPainter& painter, const QString& text, QFont font, const QPointF& centre,
                               double maxWidth = std::numeric_limits<double>::infinity(),
                               std::optional<double> maxHeight = std::nullopt);

// The widest single-line width among the texts in the font; 0 for none.
APP_EXPORT double widestText(const QStringList& texts, const QFont& font, const QPaintDevice* device);

}  // namespace tarvano::charts
