/*
 * Draws a line of text as it is when it fits, and otherwise through a painter scaled evenly about
 * the box's centre.
 */
#include "common_widgets/fitted_text.h"

#include <QFontMetricsF>
#include <QPainter>

namespace tarvano::widgets {

void drawShrunkToFit(QPainter& painter, const QRect& box, Qt::Alignment align, const QString& text) {
  const qreal wide = QFontMetricsF(painter.font()).horizontalAdvance(text);
  if (wide <= box.width() || wide <= 0) {
    painter.drawText(box, align, text);
    return;
  }
  const qreal scale = box.width() / wide;
  painter.save();
  // Scaled about the box's centre, so the line keeps its place.
  const QPointF centre = QRectF(box).center();
  painter.translate(centre);
  painter.scale(scale, scale);
  painter.translate(-centre);
  // As wide as the unscaled text: 200 in a box of 100 is scaled by 0.5 and ends exactly at the
  // box's sides.
  const QRectF wideBox(centre.x() - wide / 2.0, box.top(), wide, box.height());
  painter.drawText(wideBox, (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter, text);
  painter.restore();
}

}  // namespace tarvano::widgets
