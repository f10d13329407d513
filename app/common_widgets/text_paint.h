#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include "app_export.h"

class QPainter;

namespace tarvano::widgets {

// Text wrapped to a width in at most `maxLines` lines; when more would be
// needed, the last line ends in an ellipsis.
struct APP_EXPORT WrappedText {
  QString text;
  QFont font;
  int maxLines = 1;
  Qt::Alignment alignment = Qt::AlignLeft;
  // Line height as a multiple of the font size; 0 keeps the font's own.
  double lineHeight = 0;

  // The height the text needs at the width.
  double heightFor(double width) const;
  // How many lines it takes at the width (at most maxLines), and whether it
  // was cut.
  int lineCountFor(double width, bool* elided = nullptr) const;
  // The lines shown at the width, joined by line feeds (for a plain label).
  QString shownAt(double width) const;
  // Draws it in the rectangle's width from its top, in the painter's pen.
  void paint(QPainter& painter, const QRectF& rect) const;
};

}  // namespace tarvano::widgets
