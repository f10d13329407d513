/*
 * Draws a set of line icons as vector strokes and turns any one of them into a QIcon. Each icon
 * function takes a painter, a target rectangle and a colour, and goes through inGrid, which maps a
 * 24 x 24 grid onto the rectangle and sets the pen. The drawing code therefore uses grid units
 * only, with y growing downwards, and reads the colour back from the pen when it needs it for a
 * brush. Painter changes made inside an icon end with inGrid's restore, so icons can be drawn one
 * after another on the same painter.
 */
#include "common_widgets/line_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace tarvano::widgets::lineIcons {

namespace {

// Runs `draw` in a 24 x 24 space fitted into r with a round 1.8-wide pen.
template <class F>
void inGrid(QPainter& p, const QRectF& r, const QColor& c, F draw, bool fill = false) {
  // Paired with the restore below: the callbacks change pen, brush and font, and the transform is
  // changed here, none of which may reach the caller's painter.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The shorter side sets the scale, so the icon keeps its shape and sits in the middle of a
  // rectangle that isn't square. For r = (0, 0, 40, 24), side is 24 and the grid's origin lands at
  // (8, 0).
  const double side = std::min(r.width(), r.height());
  // Must come before the scale, because the offset is in the caller's units; after it, the offset
  // would be multiplied by side / 24.
  p.translate(r.center().x() - side / 2, r.center().y() - side / 2);
  p.scale(side / 24.0, side / 24.0);
  // The width is in grid units and grows with the icon: 1.8 at side 24, 3.6 at side 48.
  QPen pen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(fill ? QBrush(c) : Qt::NoBrush);
  draw(p);
  p.restore();
}

}  // namespace

void back(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawLine(QPointF(19, 12), QPointF(5, 12));
    q.drawPolyline(QPolygonF({QPointF(11, 6), QPointF(5, 12), QPointF(11, 18)}));
  });
}
void refresh(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // drawArc counts in sixteenths of a degree, counterclockwise from three o'clock. The arc runs
    // from 60 to 350 degrees, which leaves 70 degrees open at the upper right, where the arrowhead
    // goes.
    q.drawArc(QRectF(5, 5, 14, 14), 60 * 16, 290 * 16);
    q.drawPolyline(QPolygonF({QPointF(15.5, 3.5), QPointF(16, 7), QPointF(12.5, 7.8)}));
  });
}
void undo(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    QPainterPath path(QPointF(5, 10));
    path.lineTo(14, 10);
    // Both control points lie at x = 21, but the curve itself turns back at x = 19.25, three
    // quarters of the way from 14 to 21.
    path.cubicTo(QPointF(21, 10), QPointF(21, 19), QPointF(14, 19));
    path.lineTo(9, 19);
    q.drawPath(path);
    q.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(5, 10), QPointF(9, 14)}));
  });
}
void tune(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    for (const double y : {6.0, 12.0, 18.0}) q.drawLine(QPointF(4, y), QPointF(20, y));
    // Set after the three lines so the knobs come out solid; the callback captures nothing, so the
    // colour comes from the pen.
    q.setBrush(q.pen().color());
    q.drawEllipse(QPointF(15, 6), 2, 2);
    q.drawEllipse(QPointF(8, 12), 2, 2);
    q.drawEllipse(QPointF(13, 18), 2, 2);
  });
}
void repeat(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawPolyline(QPolygonF({QPointF(5, 11), QPointF(5, 8), QPointF(18, 8)}));
    q.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(18, 8), QPointF(15, 11)}));
    // The lower arrow is the upper one turned half round about (12, 12): each point (x, y) becomes
    // (24 - x, 24 - y), as (5, 11) becomes (19, 13). Move both together to keep the symmetry.
    q.drawPolyline(QPolygonF({QPointF(19, 13), QPointF(19, 16), QPointF(6, 16)}));
    q.drawPolyline(QPolygonF({QPointF(9, 13), QPointF(6, 16), QPointF(9, 19)}));
  });
}
void calendar(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
    q.drawLine(QPointF(4, 10), QPointF(20, 10));
    q.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
    q.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
  });
}
void clock(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 12), 8.5, 8.5);
    q.drawPolyline(QPolygonF({QPointF(12, 7), QPointF(12, 12.2), QPointF(15.6, 14.4)}));
  });
}
// Shares clock's drawing, so a change there shows here too.
void schedule(QPainter& p, const QRectF& r, const QColor& c) { clock(p, r, c); }
void copy(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawRoundedRect(QRectF(8.5, 8.5, 11, 12), 1.5, 1.5);
    // Only the left and top edges of the rear sheet are drawn. The front sheet has no fill, so a
    // full outline behind it would show through.
    q.drawPolyline(QPolygonF({QPointF(5, 16.5), QPointF(5, 4.5), QPointF(15, 4.5)}));
  });
}
void check(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) { q.drawPolyline(QPolygonF({QPointF(5, 12.5), QPointF(10, 17), QPointF(19, 7)})); });
}
void checkCircle(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 12), 9, 9);
    q.drawPolyline(QPolygonF({QPointF(8, 12.3), QPointF(11, 15), QPointF(16.2, 9.2)}));
  });
}
void verified(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    QPolygonF star;
    // Sixteen corners, 22.5 degrees apart, alternate between radius 9.4 and 7.6, which gives eight
    // points. Corner 0 is at (21.4, 12) and corner 1 at about (19.0, 14.9); drawPolygon joins the
    // last corner to the first.
    for (int i = 0; i < 16; ++i) {
      const double a = i * M_PI / 8;
      const double rad = i % 2 ? 7.6 : 9.4;
      star << QPointF(12 + rad * std::cos(a), 12 + rad * std::sin(a));
    }
    q.drawPolygon(star);
    q.drawPolyline(QPolygonF({QPointF(8.5, 12.3), QPointF(11, 14.8), QPointF(15.8, 9.6)}));
  });
}
void meditation(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 5.2), 2, 2);
    QPainterPath arms(QPointF(4.5, 12.5));
    arms.cubicTo(QPointF(7.5, 12.5), QPointF(9.3, 10), QPointF(12, 10));
    // Mirrors the first half about x = 12. The control points on both sides of (12, 10) share its
    // y, so the halves meet without a kink; the legs are built the same way.
    arms.cubicTo(QPointF(14.7, 10), QPointF(16.5, 12.5), QPointF(19.5, 12.5));
    q.drawPath(arms);
    q.drawLine(QPointF(9.5, 10.6), QPointF(9, 15.5));
    q.drawLine(QPointF(14.5, 10.6), QPointF(15, 15.5));
    QPainterPath legs(QPointF(5, 19));
    legs.cubicTo(QPointF(7.5, 16.4), QPointF(9.5, 15.5), QPointF(12, 15.5));
    legs.cubicTo(QPointF(14.5, 15.5), QPointF(16.5, 16.4), QPointF(19, 19));
    q.drawPath(legs);
    q.drawLine(QPointF(8, 19), QPointF(16, 19));
  });
}
// Shares meditation's drawing, so a change there shows here too.
void selfImprovement(QPainter& p, const QRectF& r, const QColor& c) { meditation(p, r, c); }
void plus(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // A heavier pen than the shared 1.8 one, keeping its colour; inGrid's restore drops it again.
    q.setPen(QPen(q.pen().color(), 2.4, Qt::SolidLine, Qt::RoundCap));
    q.drawLine(QPointF(12, 5), QPointF(12, 19));
    q.drawLine(QPointF(5, 12), QPointF(19, 12));
  });
}
void chevronRight(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) { q.drawPolyline(QPolygonF({QPointF(9.5, 6), QPointF(15.5, 12), QPointF(9.5, 18)})); });
}
void expand(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) { q.drawPolyline(QPolygonF({QPointF(6, 9.5), QPointF(12, 15.5), QPointF(18, 9.5)})); });
}
void dropDown(QPainter& p, const QRectF& r, const QColor& c) {
  // With fill on, the outline is still stroked, so the triangle gets rounded corners and reaches
  // 0.9 units beyond its edges.
  inGrid(
      p, r, c, [](QPainter& q) { q.drawPolygon(QPolygonF({QPointF(7, 10), QPointF(17, 10), QPointF(12, 15)})); }, true);
}
void search(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(10.5, 10.5), 6, 6);
    // The lens edge lies at about 14.74 on this diagonal (10.5 + 6 x 0.707), so a handle starting
    // at 15 touches it through the width of the pen.
    q.drawLine(QPointF(15, 15), QPointF(20, 20));
  });
}
void searchOff(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(10.5, 10.5), 6, 6);
    q.drawLine(QPointF(15, 15), QPointF(20, 20));
    q.drawLine(QPointF(4, 4), QPointF(20, 20));
  });
}
void translate(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawLine(QPointF(3.5, 6), QPointF(13, 6));
    q.drawLine(QPointF(8, 4), QPointF(8, 6));
    QPainterPath path(QPointF(11, 6));
    path.cubicTo(QPointF(10, 10), QPointF(8, 13), QPointF(4, 15.5));
    q.drawPath(path);
    q.drawLine(QPointF(6.5, 9), QPointF(11.5, 14));
    q.drawPolyline(QPolygonF({QPointF(12.5, 20.5), QPointF(16.5, 10.5), QPointF(20.5, 20.5)}));
    q.drawLine(QPointF(14, 17), QPointF(19, 17));
  });
}
void moreVertical(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(
      p, r, c,
      [](QPainter& q) {
        // The stroke adds 0.9 to each radius, so a dot is 4.2 units across and 1.8 units stay free
        // between neighbours.
        for (const double y : {6.0, 12.0, 18.0}) q.drawEllipse(QPointF(12, y), 1.2, 1.2);
      },
      true);
}
void globe(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 12), 9, 9);
    // As tall as the outer circle, so the two meet at the top and bottom.
    q.drawEllipse(QRectF(8, 3, 8, 18));
    q.drawLine(QPointF(3, 12), QPointF(21, 12));
    // At this height the circle spans about x = 4.2 to 19.8, so the line ends just inside it; the
    // one at 16.5 mirrors it.
    q.drawLine(QPointF(4.5, 7.5), QPointF(19.5, 7.5));
    q.drawLine(QPointF(4.5, 16.5), QPointF(19.5, 16.5));
  });
}
void person(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 8), 3.8, 3.8);
    QPainterPath body(QPointF(4.5, 20));
    body.cubicTo(QPointF(5, 15.5), QPointF(8.5, 14), QPointF(12, 14));
    body.cubicTo(QPointF(15.5, 14), QPointF(19, 15.5), QPointF(19.5, 20));
    q.drawPath(body);
  });
}
void cake(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawRoundedRect(QRectF(4, 12, 16, 8.5), 1.5, 1.5);
    q.drawLine(QPointF(12, 8.5), QPointF(12, 12));
    q.drawEllipse(QPointF(12, 6), 1.3, 1.8);
    QPainterPath wave(QPointF(4, 15.5));
    wave.cubicTo(QPointF(6.5, 17.5), QPointF(9.5, 13.5), QPointF(12, 15.5));
    // The control points before and after (12, 15.5) lie on one straight line through it, which
    // keeps the wave smooth at the join.
    wave.cubicTo(QPointF(14.5, 17.5), QPointF(17.5, 13.5), QPointF(20, 15.5));
    q.drawPath(wave);
  });
}
void calendarEdit(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // The outline stays open from (20, 11) round to (12, 20), leaving the lower right corner to
    // the slanted stroke below.
    q.drawPolyline(QPolygonF({QPointF(12, 20), QPointF(4, 20), QPointF(4, 5.5), QPointF(20, 5.5), QPointF(20, 11)}));
    q.drawLine(QPointF(4, 10), QPointF(20, 10));
    q.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
    q.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
    q.drawLine(QPointF(14.5, 20.5), QPointF(20.5, 14.5));
  });
}
void pin(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    QPainterPath drop(QPointF(12, 21));
    drop.cubicTo(QPointF(7, 15.5), QPointF(5, 12.5), QPointF(5, 9.5));
    // QPainterPath takes whole degrees, unlike drawArc. The arc starts at 180 degrees, which is
    // (5, 9.5), just where the curve before it ended, and the negative span takes it clockwise
    // over the top to (19, 9.5). If the start were moved off that point, arcTo would add a
    // connecting line.
    drop.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
    drop.cubicTo(QPointF(19, 12.5), QPointF(17, 15.5), QPointF(12, 21));
    q.drawPath(drop);
    q.drawEllipse(QPointF(12, 9.5), 2.6, 2.6);
  });
}
void info(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 12), 9, 9);
    q.drawLine(QPointF(12, 11), QPointF(12, 16.5));
    // The round cap makes a single point show as a dot as wide as the pen.
    q.drawPoint(QPointF(12, 7.8));
  });
}
void eventNote(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawRoundedRect(QRectF(4, 5.5, 16, 14.5), 2, 2);
    q.drawLine(QPointF(8.5, 3.5), QPointF(8.5, 7));
    q.drawLine(QPointF(15.5, 3.5), QPointF(15.5, 7));
    for (const double y : {11.0, 14.0, 17.0}) q.drawLine(QPointF(8, y), QPointF(16, y));
  });
}
void grid(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // Cells cover 4 to 10.5 and 13.5 to 20 on both axes, so the gap is 3 units and the block is
    // centred on 12.
    for (const double x : {4.0, 13.5}) {
      for (const double y : {4.0, 13.5}) q.drawRoundedRect(QRectF(x, y, 6.5, 6.5), 1.5, 1.5);
    }
  });
}

void lock(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
    // The upper half of an ellipse centred on y = 8.5; it ends at x = 8 and x = 16, where the two
    // short lines carry it down to the body.
    q.drawArc(QRectF(8, 3.5, 8, 10), 0, 180 * 16);
    q.drawLine(QPointF(8, 8.5), QPointF(8, 10.5));
    q.drawLine(QPointF(16, 8.5), QPointF(16, 10.5));
    q.drawPoint(QPointF(12, 15.5));
  });
}
void send(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // The last corner, (6, 12), is the notch in the tail, and the fold line below starts from it.
    q.drawPolygon(QPolygonF({QPointF(3.5, 4), QPointF(21, 12), QPointF(3.5, 20), QPointF(6, 12)}));
    q.drawLine(QPointF(6, 12), QPointF(13, 12));
  });
}
void bookmark(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(18, 3.5), QPointF(18, 20.5), QPointF(12, 16), QPointF(6, 20.5)}));
  });
}
void pdf(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawPolygon(QPolygonF({QPointF(5, 2.5), QPointF(14.5, 2.5), QPointF(19.5, 7.5), QPointF(19.5, 21.5), QPointF(5, 21.5)}));
    q.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)}));
    QFont font = q.font();
    // A pixel size counts in the painter's units, so the letters scale with the grid; a point size
    // would also depend on the device's resolution.
    font.setPixelSize(6);
    font.setBold(true);
    q.setFont(font);
    q.drawText(QRectF(5, 11, 14.5, 8), Qt::AlignCenter, QStringLiteral("PDF"));
  });
}
void document(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawPolygon(QPolygonF({QPointF(5, 2.5), QPointF(14.5, 2.5), QPointF(19.5, 7.5), QPointF(19.5, 21.5), QPointF(5, 21.5)}));
    q.drawPolyline(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)}));
    for (const double y : {12.0, 15.0, 18.0}) q.drawLine(QPointF(8.5, y), QPointF(16, y));
  });
}
void pause(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawEllipse(QPointF(12, 12), 9, 9);
    q.drawLine(QPointF(10, 8.5), QPointF(10, 15.5));
    q.drawLine(QPointF(14, 8.5), QPointF(14, 15.5));
  });
}
void play(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.setBrush(q.pen().color());
    q.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
  }, true);
}
void sparkle(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.setBrush(q.pen().color());
    // Four tips lie 9 units from the centre and the corners between them only 2 units off on each
    // axis, which makes the narrow rays.
    q.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(14, 10), QPointF(21, 12), QPointF(14, 14), QPointF(12, 21),
                             QPointF(10, 14), QPointF(3, 12), QPointF(10, 10)}));
  }, true);
}
void robot(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawRoundedRect(QRectF(4.5, 8, 15, 12), 3, 3);
    q.drawLine(QPointF(12, 8), QPointF(12, 4.5));
    q.drawPoint(QPointF(12, 3.5));
    q.drawLine(QPointF(2.5, 12.5), QPointF(2.5, 15.5));
    q.drawLine(QPointF(21.5, 12.5), QPointF(21.5, 15.5));
    // Set only after the head is drawn, which keeps the head an outline while the eyes are solid.
    q.setBrush(q.pen().color());
    q.drawEllipse(QPointF(9, 13), 1.3, 1.3);
    q.drawEllipse(QPointF(15, 13), 1.3, 1.3);
    q.drawLine(QPointF(9.5, 17), QPointF(14.5, 17));
  });
}
void history(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // The negative span runs clockwise: from -150 degrees over 290 to -440, the same as -80. The
    // 70 degrees left open are at the lower left.
    q.drawArc(QRectF(4, 4, 16, 16), -90 * 16 - 60 * 16, -290 * 16);
    q.drawPolyline(QPolygonF({QPointF(2.8, 9), QPointF(4.6, 12.2), QPointF(7.6, 10.2)}));
    q.drawPolyline(QPolygonF({QPointF(12, 8), QPointF(12, 12.2), QPointF(15, 14)}));
  });
}
void settings(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    // Eight teeth around a ring.
    QPolygonF gear;
    // Each step adds two corners on one radius, 22.5 degrees apart, and the next step starts at
    // the angle where this one ended, so the outline jumps straight in or out between radius 7 and
    // 9. Step 0 is a gap from -11.25 to 11.25 degrees, step 1 a tooth from there to 33.75.
    for (int i = 0; i < 16; ++i) {
      const double a = i * M_PI / 8 - M_PI / 16;
      const double radius = i % 2 ? 9.0 : 7.0;
      const double b = a + M_PI / 8;
      gear << QPointF(12 + radius * std::cos(a), 12 + radius * std::sin(a))
           << QPointF(12 + radius * std::cos(b), 12 + radius * std::sin(b));
    }
    q.drawPolygon(gear);
    q.drawEllipse(QPointF(12, 12), 3, 3);
  });
}
void print(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawPolyline(QPolygonF({QPointF(7, 8), QPointF(7, 3.5), QPointF(17, 3.5), QPointF(17, 8)}));
    q.drawRoundedRect(QRectF(3.5, 8, 17, 9), 2, 2);
    // Nothing is filled, so the body's lower edge at y = 17 stays visible across the sheet.
    q.drawRect(QRectF(7, 13.5, 10, 7));
  });
}
void trash(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
    q.drawPolyline(QPolygonF({QPointF(9, 6.5), QPointF(9.5, 3.5), QPointF(14.5, 3.5), QPointF(15, 6.5)}));
    q.drawPolyline(QPolygonF({QPointF(6, 6.5), QPointF(7, 20.5), QPointF(17, 20.5), QPointF(18, 6.5)}));
    q.drawLine(QPointF(10, 10), QPointF(10, 17));
    q.drawLine(QPointF(14, 10), QPointF(14, 17));
  });
}
void close(QPainter& p, const QRectF& r, const QColor& c) {
  inGrid(p, r, c, [](QPainter& q) {
    q.drawLine(QPointF(6, 6), QPointF(18, 18));
    q.drawLine(QPointF(18, 6), QPointF(6, 18));
  });
}

}  // namespace tarvano::widgets::lineIcons

namespace tarvano::widgets {

// Paints at twice the asked size and marks the pixmap as double density, so it keeps its detail on
// high-density screens. A size of 24 gives 48 x 48 pixels, a grid scale of 2 and a logical size of
// 24 x 24.
QIcon lineIcon(const IconPainter& paint, const QColor& color, int size) {
  QPixmap pixmap(size * 2, size * 2);
  // A new pixmap's content is undefined until it is filled, and the icons leave most of it
  // unpainted.
  pixmap.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is changed and handed to the icon.
    QPainter p(&pixmap);
    paint(p, QRectF(0, 0, size * 2, size * 2), color);
  }
  // Has to follow the painting: with the ratio already set, the painter would work in logical
  // units, and a rectangle of size * 2 would be twice as large as the pixmap.
  pixmap.setDevicePixelRatio(2);
  return QIcon(pixmap);
}

}  // namespace tarvano::widgets
