/*
 * Draws a family of symbols as vector shapes and provides two small widgets that show them.
 * paintMuhurtaGlyph maps a 24 by 24 grid onto the target rectangle, sets up an outline pen and
 * lets one switch draw the chosen symbol in grid units, with y growing downwards. categoryGlyph
 * and eventGlyph choose the symbol for a day category or an event icon. MuhurtaIcon hands its
 * whole area to the painter function, while MuhurtaIconBadge first fills a disc and then draws the
 * symbol in a centred square. The function saves and restores the painter, so a caller gets its
 * own pen, brush and transform back.
 */
#include "common_widgets/muhurta_icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tarvano::muhurta {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Builds a closed star by alternating between the outer and inner radius, starting at -90 degrees,
// which points up because y grows downwards. With four points there are eight corners, 45 degrees
// apart: for centre (10, 13) and radii 7 and 2, the first is (10, 6) and the second about (11.41,
// 11.59).
QPainterPath star(QPointF c, double outer, double inner, int points) {
  QPainterPath p;
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 == 0 ? outer : inner;
    const double a = -kPi / 2 + i * kPi / points;
    const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0) p.moveTo(q);
    else p.lineTo(q);
  }
  p.closeSubpath();
  return p;
}

// Strokes a to b to c as one path, so the bend at b gets the pen's round join. The path is open,
// but drawPath would still fill it with an active brush, so call this while the brush is off,
// before fill().
void chevron(QPainter& p, QPointF a, QPointF b, QPointF c) {
  QPainterPath path(a);
  path.lineTo(b);
  path.lineTo(c);
  p.drawPath(path);
}

}  // namespace

void paintMuhurtaGlyph(QPainter& p, MuhurtaGlyph glyph, const QRectF& rect, const QColor& color) {
  using G = MuhurtaGlyph;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The order matters: Qt applies the later call to the coordinates first, so a grid point is
  // scaled and then moved. For a 48 by 48 rectangle at (10, 4), the grid point (12, 12) lands on
  // (34, 28). The other way round, the offset would be scaled too. A rectangle that is not square
  // stretches the symbol.
  p.translate(rect.topLeft());
  p.scale(rect.width() / 24.0, rect.height() / 24.0);
  // The width is in grid units and scales with the symbol: 2 pixels at size 24, 1 pixel at size
  // 12. A stroke reaches 1 unit beyond its coordinates, so shapes need that much room at the edge
  // of the grid.
  QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Switches from outlines to solid shapes for the rest of the case. Nothing switches back before
  // the restore at the end, so a case draws its outlines first; a line drawn after this would not
  // show, having no pen.
  const auto fill = [&] {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
  };
  switch (glyph) {
    case G::crescent: {
      QPainterPath outer;
      outer.addEllipse(QPointF(12, 12), 8, 8);
      QPainterPath cut;
      cut.addEllipse(QPointF(16.5, 9), 7, 7);
      // The centres are about 5.4 units apart, more than the difference of the radii (1) and less
      // than their sum (15), so the cut breaks through the edge and leaves a crescent, thickest at
      // the lower left. Closer centres would leave a ring.
      p.drawPath(outer.subtracted(cut));
      break;
    }
    case G::sparkles:
      fill();
      p.drawPath(star({10, 13}, 7, 2, 4));
      p.drawPath(star({18.5, 5.5}, 3.5, 1, 4));
      p.drawPath(star({18.5, 18.5}, 3, 0.9, 4));
      break;
    case G::partyPopper: {
      QPainterPath cone(QPointF(3, 21));
      cone.lineTo(8, 8);
      cone.lineTo(16, 16);
      cone.closeSubpath();
      p.drawPath(cone);
      p.drawLine(QPointF(13, 4), QPointF(14, 8));
      p.drawLine(QPointF(20, 11), QPointF(16, 10));
      // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock, hence the *
      // 16. From 200 over 140 degrees it follows the lower part of the circle.
      p.drawArc(QRectF(15, 2, 6, 6), 200 * 16, 140 * 16);
      fill();
      p.drawEllipse(QPointF(19.5, 16.5), 1.3, 1.3);
      p.drawEllipse(QPointF(9, 3.5), 1.2, 1.2);
      break;
    }
    case G::flower:
      // Five petals 72 degrees apart, the first straight above the middle at (12, 7). Neighbouring
      // centres are about 5.9 units apart and the petals 6.6 across, so they overlap slightly.
      for (int i = 0; i < 5; ++i) {
        const double a = -kPi / 2 + i * 2 * kPi / 5;
        p.drawEllipse(QPointF(12 + 5 * std::cos(a), 12 + 5 * std::sin(a)), 3.3, 3.3);
      }
      fill();
      p.drawEllipse(QPointF(12, 12), 2.2, 2.2);
      break;
    case G::sun:
      p.drawEllipse(QPointF(12, 12), 4, 4);
      // Eight rays 45 degrees apart. With the stroke counted, the disc ends at radius 5 and the
      // round ray ends begin at 6, which leaves a gap of 1 unit.
      for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)), QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
      }
      break;
    case G::calendar:
    case G::eventBusy:
      p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
      p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
      p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
      p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
      // Both symbols share the calendar sheet; this one adds a cross below the header line at 9.5.
      if (glyph == G::eventBusy) {
        p.drawLine(QPointF(9, 12.5), QPointF(15, 18));
        p.drawLine(QPointF(15, 12.5), QPointF(9, 18));
      }
      break;
    case G::tune:
      p.drawLine(QPointF(3, 6), QPointF(21, 6));
      p.drawLine(QPointF(3, 12), QPointF(21, 12));
      p.drawLine(QPointF(3, 18), QPointF(21, 18));
      // The knobs are solid and come after the three lines, so they cover them.
      fill();
      p.drawEllipse(QPointF(15, 6), 2.5, 2.5);
      p.drawEllipse(QPointF(8, 12), 2.5, 2.5);
      p.drawEllipse(QPointF(13, 18), 2.5, 2.5);
      break;
    case G::dropDown: {
      fill();
      QPainterPath tri(QPointF(7, 10));
      tri.lineTo(17, 10);
      tri.lineTo(12, 15);
      tri.closeSubpath();
      p.drawPath(tri);
      break;
    }
    case G::close:
      p.drawLine(QPointF(6, 6), QPointF(18, 18));
      p.drawLine(QPointF(18, 6), QPointF(6, 18));
      break;
    case G::chevronLeft: chevron(p, {15, 5}, {8, 12}, {15, 19}); break;
    case G::chevronRight: chevron(p, {9, 5}, {16, 12}, {9, 19}); break;
    case G::expandMore: chevron(p, {5, 9}, {12, 16}, {19, 9}); break;
    case G::error:
    case G::info:
      p.drawEllipse(QPointF(12, 12), 9, 9);
      // The two marks are turned upside down against each other: stroke above dot for error, dot
      // above stroke for info. fill() comes after the stroke in both branches because it removes
      // the pen.
      if (glyph == G::error) {
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        fill();
        p.drawEllipse(QPointF(12, 16.5), 1.3, 1.3);
      } else {
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        fill();
        p.drawEllipse(QPointF(12, 7.5), 1.3, 1.3);
      }
      break;
    case G::repeat:
      // Two elbows, each followed by its arrowhead. The second pair is the first given a half turn
      // about (12, 12): (4, 7) becomes (20, 17) and (18, 7) becomes (6, 17). Move a point in one
      // pair and its partner has to follow.
      chevron(p, {4, 11}, {4, 7}, {18, 7});
      chevron(p, {15, 4}, {18, 7}, {15, 10});
      chevron(p, {20, 13}, {20, 17}, {6, 17});
      chevron(p, {9, 14}, {6, 17}, {9, 20});
      break;
    case G::book: {
      // The right page mirrors the left about x = 12, so matching x values add up to 24, as 2.5
      // and 21.5 do. Both paths are left open at the spine, which the last line draws.
      QPainterPath left(QPointF(12, 6.5));
      left.cubicTo(9, 4.5, 5, 4.5, 2.5, 5.5);
      left.lineTo(2.5, 19);
      left.cubicTo(5, 18, 9, 18, 12, 20);
      QPainterPath right(QPointF(12, 6.5));
      right.cubicTo(15, 4.5, 19, 4.5, 21.5, 5.5);
      right.lineTo(21.5, 19);
      right.cubicTo(19, 18, 15, 18, 12, 20);
      p.drawPath(left);
      p.drawPath(right);
      p.drawLine(QPointF(12, 6.5), QPointF(12, 20));
      break;
    }
    case G::meditation: {
      p.drawEllipse(QPointF(12, 4.5), 2.3, 2.3);
      QPainterPath body(QPointF(4, 12));
      body.lineTo(8, 9.5);
      body.lineTo(16, 9.5);
      body.lineTo(20, 12);
      p.drawPath(body);
      p.drawLine(QPointF(10, 9.5), QPointF(10, 15));
      p.drawLine(QPointF(14, 9.5), QPointF(14, 15));
      QPainterPath legs(QPointF(3, 19));
      // The control points at y = 14 pull the curve up without it reaching them; its top is at
      // 15.25, just below the ends of the two body lines at 15.
      legs.cubicTo(7, 14, 17, 14, 21, 19);
      legs.lineTo(3, 19);
      p.drawPath(legs);
      break;
    }
    case G::search:
    case G::searchOff:
      p.drawEllipse(QPointF(10, 10), 6, 6);
      // The ring passes through about (14.24, 14.24) on the diagonal, so the handle starts right
      // at its edge.
      p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
      if (glyph == G::searchOff) p.drawLine(QPointF(3, 3), QPointF(21, 21));
      break;
    case G::house: {
      QPainterPath h(QPointF(3, 11));
      h.lineTo(12, 3.5);
      h.lineTo(21, 11);
      p.drawPath(h);
      // The walls are open at the top and stop just under the roof line, which is at about y = 8.9
      // above x = 5.5.
      QPainterPath walls(QPointF(5.5, 9.5));
      walls.lineTo(5.5, 20);
      walls.lineTo(18.5, 20);
      walls.lineTo(18.5, 9.5);
      p.drawPath(walls);
      p.drawRect(QRectF(10, 14, 4, 6));
      break;
    }
    case G::spa: {
      QPainterPath leaf(QPointF(12, 21));
      leaf.cubicTo(4, 17, 4, 9, 12, 3);
      leaf.cubicTo(20, 9, 20, 17, 12, 21);
      p.drawPath(leaf);
      p.drawLine(QPointF(12, 8), QPointF(12, 21));
      // Quarter arcs on either side of the leaf: 180 to 270 degrees runs from the left to the
      // bottom of its circle, 270 to 360 from the bottom to the right.
      p.drawArc(QRectF(1, 10, 11, 11), 180 * 16, 90 * 16);
      p.drawArc(QRectF(12, 10, 11, 11), 270 * 16, 90 * 16);
      break;
    }
    case G::scissors:
      p.drawEllipse(QPointF(6, 6.5), 3, 3);
      p.drawEllipse(QPointF(6, 17.5), 3, 3);
      // The blades mirror each other about y = 12 and cross there at x of about 13.
      p.drawLine(QPointF(8.5, 8.2), QPointF(20, 18));
      p.drawLine(QPointF(8.5, 15.8), QPointF(20, 6));
      break;
    case G::foundation:
      p.drawLine(QPointF(3, 20), QPointF(21, 20));
      p.drawRect(QRectF(5, 14, 14, 6));
      p.drawLine(QPointF(9.5, 14), QPointF(9.5, 20));
      p.drawLine(QPointF(14.5, 14), QPointF(14.5, 20));
      chevron(p, {4, 11}, {12, 4}, {20, 11});
      break;
    case G::car: {
      QPainterPath body(QPointF(3, 16));
      body.lineTo(3, 12);
      body.lineTo(6, 6.5);
      body.lineTo(18, 6.5);
      body.lineTo(21, 12);
      body.lineTo(21, 16);
      body.closeSubpath();
      p.drawPath(body);
      p.drawLine(QPointF(3.5, 11.5), QPointF(20.5, 11.5));
      // The wheels are solid and reach up to y = 15.7, so they overlap the lower edge of the body
      // at 16.
      fill();
      p.drawEllipse(QPointF(7, 18), 2.3, 2.3);
      p.drawEllipse(QPointF(17, 18), 2.3, 2.3);
      break;
    }
    case G::storefront:
      p.drawLine(QPointF(3, 4.5), QPointF(21, 4.5));
      p.drawRect(QRectF(3, 4.5, 18, 5));
      p.drawRect(QRectF(4.5, 9.5, 15, 10.5));
      p.drawRect(QRectF(9.5, 13.5, 5, 6.5));
      break;
    case G::restaurant:
      p.drawLine(QPointF(7, 3), QPointF(7, 21));
      p.drawLine(QPointF(4, 3), QPointF(4, 8));
      p.drawLine(QPointF(10, 3), QPointF(10, 8));
      // The lower half of a circle, which joins the two outer tines at x = 4 and x = 10.
      p.drawArc(QRectF(4, 4, 6, 6), 180 * 16, 180 * 16);
      p.drawLine(QPointF(17, 13), QPointF(17, 21));
      {
        // The path sits in a block of its own because this case has no braces, and a jump to a
        // later case label may not pass an initialised variable.
        QPainterPath blade(QPointF(17, 13));
        blade.cubicTo(14, 11, 14, 5, 17, 3);
        blade.lineTo(17, 13);
        p.drawPath(blade);
      }
      break;
    case G::diamond: {
      QPainterPath d(QPointF(6, 4));
      d.lineTo(18, 4);
      d.lineTo(22, 9);
      d.lineTo(12, 21);
      d.lineTo(2, 9);
      d.closeSubpath();
      p.drawPath(d);
      p.drawLine(QPointF(2, 9), QPointF(22, 9));
      // The two inner facet lines bend at the girdle, y = 9, and meet at the tip (12, 21).
      chevron(p, {9, 4}, {7.5, 9}, {12, 21});
      chevron(p, {15, 4}, {16.5, 9}, {12, 21});
      break;
    }
    case G::heart: {
      // Called first because the whole symbol is solid. The curves mirror about x = 12 and end at
      // their starting point.
      fill();
      QPainterPath h(QPointF(12, 20.5));
      h.cubicTo(2, 13.5, 1.5, 6, 7, 4.5);
      h.cubicTo(9.5, 4, 11, 5.5, 12, 7);
      h.cubicTo(13, 5.5, 14.5, 4, 17, 4.5);
      h.cubicTo(22.5, 6, 22, 13.5, 12, 20.5);
      p.drawPath(h);
      break;
    }
    case G::briefcase:
      p.drawRoundedRect(QRectF(3, 7, 18, 13), 2, 2);
      p.drawRect(QRectF(9, 3.5, 6, 3.5));
      p.drawLine(QPointF(3, 12.5), QPointF(21, 12.5));
      break;
    case G::heartOutline: {
      // Drawn slightly smaller than the solid heart, since the stroke adds 1 unit outside the
      // path.
      QPainterPath h(QPointF(12, 20));
      h.cubicTo(3, 13.5, 2.5, 6.5, 7, 5.2);
      h.cubicTo(9.3, 4.6, 11, 6, 12, 7.6);
      h.cubicTo(13, 6, 14.7, 4.6, 17, 5.2);
      h.cubicTo(21.5, 6.5, 21, 13.5, 12, 20);
      p.drawPath(h);
      break;
    }
    case G::trendingUp:
      chevron(p, {3, 17}, {9, 11}, {13, 15});
      // The last point is repeated, so this is a plain line. It starts where the one before ends,
      // and the next call puts the arrowhead on (21, 7).
      chevron(p, {13, 15}, {21, 7}, {21, 7});
      chevron(p, {15, 7}, {21, 7}, {21, 13});
      break;
    case G::savings: {
      // A piggy bank: the body, an ear, legs and the coin slot.
      p.drawEllipse(QRectF(4, 7, 15, 11));
      p.drawLine(QPointF(7, 17), QPointF(7, 20));
      p.drawLine(QPointF(15.5, 17), QPointF(15.5, 20));
      p.drawLine(QPointF(10, 7.5), QPointF(14, 7.5));
      chevron(p, {7.5, 8}, {7, 4.5}, {10, 6.5});
      p.drawLine(QPointF(19, 11.5), QPointF(21, 11.5));
      break;
    }
    case G::lineChart:
      chevron(p, {3.5, 4}, {3.5, 20}, {20.5, 20});
      chevron(p, {6.5, 15}, {10.5, 10}, {14, 13});
      // Carries the line on from the end of the chevron above, at (14, 13).
      p.drawLine(QPointF(14, 13), QPointF(20, 6));
      break;
    case G::flightTakeoff: {
      // An aeroplane climbing to the right over the runway.
      QPainterPath plane(QPointF(3, 14.5));
      plane.lineTo(6, 13.5);
      plane.lineTo(8, 15);
      plane.lineTo(19, 9.5);
      plane.cubicTo(21, 8.5, 21.5, 10.5, 20, 11.5);
      plane.lineTo(8.5, 17.5);
      plane.closeSubpath();
      p.drawPath(plane);
      p.drawLine(QPointF(11, 12.5), QPointF(9.5, 7.5));
      p.drawLine(QPointF(3, 20.5), QPointF(21, 20.5));
      break;
    }
    case G::school: {
      // A graduation cap: the board, the crown below it and the tassel.
      QPainterPath board(QPointF(2, 9.5));
      board.lineTo(12, 4.5);
      board.lineTo(22, 9.5);
      board.lineTo(12, 14.5);
      board.closeSubpath();
      p.drawPath(board);
      QPainterPath crown(QPointF(6, 11.5));
      crown.lineTo(6, 16);
      crown.cubicTo(9, 19.5, 15, 19.5, 18, 16);
      crown.lineTo(18, 11.5);
      p.drawPath(crown);
      p.drawLine(QPointF(21, 10), QPointF(21, 15));
      break;
    }
  }
  // Matches the save at the top. Cases leave the switch with break, not return, so that this runs.
  p.restore();
}

// There is no default label, so a compiler that checks switches can point out a category added
// later. The return after the switch covers a value outside the list.
MuhurtaGlyph categoryGlyph(AuspiciousDayCategory category) {
  switch (category) {
    case AuspiciousDayCategory::panchang: return MuhurtaGlyph::crescent;
    case AuspiciousDayCategory::combo: return MuhurtaGlyph::sparkles;
    case AuspiciousDayCategory::festival: return MuhurtaGlyph::partyPopper;
    case AuspiciousDayCategory::jayanti: return MuhurtaGlyph::flower;
  }
  return MuhurtaGlyph::crescent;
}

MuhurtaGlyph eventGlyph(MuhurtaEventIcon icon) {
  using I = MuhurtaEventIcon;
  using G = MuhurtaGlyph;
  switch (icon) {
    case I::house: return G::house;
    case I::spa: return G::spa;
    case I::scissors: return G::scissors;
    case I::foundation: return G::foundation;
    case I::car: return G::car;
    case I::storefront: return G::storefront;
    // The one pair whose names differ; the other icons map to the glyph of the same name.
    case I::celebration: return G::partyPopper;
    case I::restaurant: return G::restaurant;
    case I::diamond: return G::diamond;
    case I::heart: return G::heart;
    case I::briefcase: return G::briefcase;
  }
  return G::house;
}

MuhurtaIcon::MuhurtaIcon(MuhurtaGlyph glyph, int size, QColor color, QWidget* parent)
    : QWidget(parent), glyph_(glyph), color_(std::move(color)) {
  setFixedSize(size, size);
  // Mouse events pass through to the widget underneath, so an icon on a clickable parent does not
  // block its clicks.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MuhurtaIcon::setColor(const QColor& color) {
  color_ = color;
  // Schedules a repaint instead of painting at once, so several changes in a row can end in a
  // single paint.
  update();
}

void MuhurtaIcon::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintMuhurtaGlyph(p, glyph_, QRectF(rect()), color_);
}

MuhurtaIconBadge::MuhurtaIconBadge(MuhurtaGlyph glyph, int diameter, int iconSize, QColor fill, QColor color,
                                   QWidget* parent)
    : QWidget(parent), glyph_(glyph), iconSize_(iconSize), fill_(std::move(fill)), color_(std::move(color)) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MuhurtaIconBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill_);
  p.drawEllipse(QRectF(rect()));
  // A double, so that an odd difference is not cut: a 24-unit symbol in a 40-pixel disc starts at
  // 8, in a 41-pixel disc at 8.5.
  const double s = iconSize_;
  paintMuhurtaGlyph(p, glyph_, QRectF((width() - s) / 2, (height() - s) / 2, s, s), color_);
}

}  // namespace tarvano::muhurta
