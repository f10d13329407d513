#include "common_widgets/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvano::widgets {

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Work on the 24 x 24 grid of the icon set.
  const double s = std::min(rect.width(), rect.height()) / 24.0;
  painter.translate(rect.center().x() - 12 * s, rect.center().y() - 12 * s);
  painter.scale(s, s);
  QPen pen(color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  switch (glyph) {
    case Glyph::checkCircle: {
      QPainterPath circle;
      circle.addEllipse(QPointF(12, 12), 10, 10);
      QPainterPath check;
      check.moveTo(6.6, 12.4);
      check.lineTo(10, 15.8);
      check.lineTo(17.4, 8.4);
      QPainterPathStroker stroker;
      stroker.setWidth(2.2);
      stroker.setCapStyle(Qt::SquareCap);
      stroker.setJoinStyle(Qt::MiterJoin);
      painter.fillPath(circle.subtracted(stroker.createStroke(check)), color);
      break;
    }
    case Glyph::error: {
      QPainterPath circle;
      circle.addEllipse(QPointF(12, 12), 10, 10);
      QPainterPath mark;
      mark.addRect(QRectF(11, 7, 2, 6));
      mark.addRect(QRectF(11, 15, 2, 2));
      painter.fillPath(circle.subtracted(mark), color);
      break;
    }
    case Glyph::close:
      painter.setPen(pen);
      painter.drawLine(QPointF(6, 6), QPointF(18, 18));
      painter.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case Glyph::arrowBack: {
      painter.setPen(pen);
      painter.drawLine(QPointF(5.5, 12), QPointF(20, 12));
      QPainterPath head;
      head.moveTo(12, 5);
      head.lineTo(5, 12);
      head.lineTo(12, 19);
      painter.drawPath(head);
      break;
    }
    case Glyph::search: {
      painter.setPen(pen);
      painter.drawEllipse(QPointF(9.5, 9.5), 5.5, 5.5);
      painter.drawLine(QPointF(13.8, 13.8), QPointF(20, 20));
      break;
    }
    case Glyph::deleteOutline: {
      painter.setPen(pen);
      painter.drawRect(QRectF(7, 8, 10, 12));
      painter.drawLine(QPointF(5, 6), QPointF(19, 6));
      painter.drawLine(QPointF(10, 4), QPointF(14, 4));
      break;
    }
    case Glyph::logout: {
      painter.setPen(pen);
      QPainterPath door;
      door.moveTo(11, 4);
      door.lineTo(4, 4);
      door.lineTo(4, 20);
      door.lineTo(11, 20);
      painter.drawPath(door);
      painter.drawLine(QPointF(9, 12), QPointF(20, 12));
      QPainterPath head;
      head.moveTo(16, 8);
      head.lineTo(20, 12);
      head.lineTo(16, 16);
      painter.drawPath(head);
      break;
    }
    case Glyph::help: {
      painter.setPen(pen);
      painter.drawEllipse(QPointF(12, 12), 9, 9);
      QPainterPath q;
      q.moveTo(9.2, 9.5);
      q.cubicTo(9.2, 6.5, 14.8, 6.5, 14.8, 9.5);
      q.cubicTo(14.8, 11.5, 12, 11.5, 12, 14);
      painter.drawPath(q);
      painter.fillRect(QRectF(11, 16, 2, 2), color);
      break;
    }
  }
  painter.restore();
}

}  // namespace tarvano::widgets
