/*
 * Draws one icon in one colour by mapping a 24-unit square onto the caller's rectangle and then
 * painting shapes given in grid units. Each icon is stroked with a pen, filled as a path, or a mix
 * of both. Where a mark sits inside a filled shape it is cut out of the path, so the background
 * shows through and no second colour is needed. The painter's state is saved first and restored
 * last, so the scale, pen and brush set here don't reach the caller.
 */
#include "common_widgets/glyphs.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvano::widgets {

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& rect, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // Work on the 24 x 24 grid of the icon set.
  const double s = std::min(rect.width(), rect.height()) / 24.0;
  // The translation comes before the scale because its offset is in the caller's units. A 48 x 36
  // rectangle at the origin gives s = 1.5 and moves the grid to (6, 0), centred along the longer
  // side.
  painter.translate(rect.center().x() - 12 * s, rect.center().y() - 12 * s);
  painter.scale(s, s);
  // The width is in grid units and grows with the icon: 2 becomes 4 when s is 2. Square caps add
  // half the width, 1 unit, beyond each end of a line.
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
      // The handle starts about 6.1 units from the lens centre, inside the ring's stroke (4.5 to
      // 6.5), so its cap joins the ring without entering the lens.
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
    case Glyph::deleteForever: {
      QPainterPath bin;
      bin.addRoundedRect(QRectF(6, 7, 12, 14), 1.5, 1.5);
      QPainterPath cross;
      cross.moveTo(9.5, 11);
      cross.lineTo(14.5, 16);
      // A second moveTo keeps the two arms separate; a lineTo would join them with an extra edge.
      cross.moveTo(14.5, 11);
      cross.lineTo(9.5, 16);
      QPainterPathStroker stroker;
      stroker.setWidth(1.8);
      painter.fillPath(bin.subtracted(stroker.createStroke(cross)), color);
      painter.fillRect(QRectF(4.5, 4, 15, 2), color);
      // The handle overlaps the lid by half a unit (4 to 4.5), which leaves no seam between them.
      painter.fillRect(QRectF(9.5, 2.5, 5, 2), color);
      break;
    }
    case Glyph::visibility:
    case Glyph::visibilityOff: {
      QPen thin(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(thin);
      QPainterPath eye;
      eye.moveTo(2, 12);
      eye.cubicTo(6, 5, 18, 5, 22, 12);
      eye.cubicTo(18, 19, 6, 19, 2, 12);
      painter.drawPath(eye);
      // Set only after the outline is drawn, since drawPath would fill the whole eye with it.
      painter.setBrush(color);
      painter.drawEllipse(QPointF(12, 12), 3, 3);
      if (glyph == Glyph::visibilityOff) painter.drawLine(QPointF(4, 3.5), QPointF(20, 20.5));
      break;
    }
    case Glyph::copy: {
      QPen thin(color, 1.8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
      painter.setPen(thin);
      painter.drawRoundedRect(QRectF(8, 7, 11, 14), 1.5, 1.5);
      // Only the left and top edges of the rear sheet are drawn, as the front one hides the rest.
      QPainterPath back;
      back.moveTo(5, 17);
      back.lineTo(5, 3);
      back.lineTo(15, 3);
      painter.drawPath(back);
      break;
    }
    case Glyph::apple: {
      QPainterPath fruit;
      fruit.moveTo(12, 7.6);
      fruit.cubicTo(9.8, 6.2, 4.6, 6.4, 4.4, 12.2);
      fruit.cubicTo(4.3, 16.4, 7, 21.6, 9.4, 21.4);
      fruit.cubicTo(10.8, 21.3, 11, 20.6, 12, 20.6);
      fruit.cubicTo(13, 20.6, 13.2, 21.3, 14.6, 21.4);
      fruit.cubicTo(16.6, 21.5, 18.6, 18, 19.4, 15.8);
      fruit.cubicTo(17.4, 14.8, 16.6, 12.9, 16.9, 11.3);
      fruit.cubicTo(17.1, 10, 17.9, 9, 18.8, 8.5);
      fruit.cubicTo(17.4, 6.5, 14.2, 6.3, 12, 7.6);
      fruit.closeSubpath();
      QPainterPath leaf;
      leaf.moveTo(12.2, 6.6);
      leaf.cubicTo(12.1, 4.6, 13.6, 2.8, 15.6, 2.6);
      leaf.cubicTo(15.7, 4.7, 14.2, 6.4, 12.2, 6.6);
      leaf.closeSubpath();
      painter.fillPath(fruit, color);
      painter.fillPath(leaf, color);
      break;
    }
    case Glyph::help: {
      // Radius 9 plus half the pen reaches 10, the outer size of the filled circles above.
      painter.setPen(pen);
      painter.drawEllipse(QPointF(12, 12), 9, 9);
      QPainterPath q;
      q.moveTo(9.2, 9.5);
      q.cubicTo(9.2, 6.5, 14.8, 6.5, 14.8, 9.5);
      q.cubicTo(14.8, 11.5, 12, 11.5, 12, 14);
      painter.drawPath(q);
      // The stem's cap ends at 15, leaving a gap of 1 unit above the dot.
      painter.fillRect(QRectF(11, 16, 2, 2), color);
      break;
    }
  }
  painter.restore();
}

}  // namespace tarvano::widgets
