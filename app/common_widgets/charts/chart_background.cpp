#include "common_widgets/charts/chart_background.h"

#include <QColor>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>

#include "drawing/north_indian_chart_geometry.h"

namespace tarvano::charts {

namespace {

struct ChartStyle {
  QColor paperOuter, paperInner, squareFill, line, ornament;
  // In pixels of the 2000-pixel pictures.
  double lineWidth;
  bool framed;  // an ornamental frame in the margin around the square
};

constexpr double kPictureSide = 2000;

// The chart's lines: the square's border, both diagonals and the diamond
// through the edge midpoints, all centred on the exact square.
void drawChartLines(QPainter& p, const QRectF& sq, const ChartStyle& style, double lineWidth) {
  p.setBrush(style.squareFill);
  p.setPen(Qt::NoPen);
  p.drawRect(sq);
  QPen pen(style.line, lineWidth);
  pen.setJoinStyle(Qt::MiterJoin);
  pen.setCapStyle(Qt::SquareCap);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(sq);
  p.drawLine(sq.topLeft(), sq.bottomRight());
  p.drawLine(sq.topRight(), sq.bottomLeft());
  const QPointF top(sq.center().x(), sq.top());
  const QPointF right(sq.right(), sq.center().y());
  const QPointF bottom(sq.center().x(), sq.bottom());
  const QPointF left(sq.left(), sq.center().y());
  p.drawPolygon(QPolygonF({top, right, bottom, left}));
}

void drawCornerOrnament(QPainter& p, const QPointF& at, double size, const QColor& color) {
  p.save();
  p.translate(at);
  p.setPen(QPen(color, size * 0.08));
  p.setBrush(Qt::NoBrush);
  QPolygonF diamond({{0, -size / 2}, {size / 2, 0}, {0, size / 2}, {-size / 2, 0}});
  p.drawPolygon(diamond);
  p.setBrush(color);
  p.drawEllipse(QPointF(0, 0), size * 0.12, size * 0.12);
  p.restore();
}

const ChartStyle& styleOf(int index) {
  static const ChartStyle styles[] = {
      {QColor(0xF3, 0xE2, 0xBF), QColor(0xFB, 0xF3, 0xE0), QColor(0xFF, 0xF9, 0xEC), QColor(0x7A, 0x2E, 0x1D),
       QColor(0x9C, 0x4A, 0x2A), 8, true},
      {QColor(0xFF, 0xC2, 0x7A), QColor(0xFF, 0xE3, 0xB8), QColor(0xFF, 0xFC, 0xF5), QColor(0xB3, 0x47, 0x00),
       QColor(0xC8, 0x5A, 0x0C), 8, true},
      {QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0x33, 0x33, 0x33),
       QColor(0x9E, 0x9E, 0x9E), 6, false},
  };
  static_assert(std::size(styles) == drawing::chartBackgrounds.size());
  return styles[std::clamp(index, 0, static_cast<int>(std::size(styles)) - 1)];
}

}  // namespace

void paintChartBackground(QPainter& p, int index, const QRectF& area) {
  const ChartStyle& style = styleOf(index);
  const drawing::Rect& fractions =
      drawing::chartBackgrounds[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(drawing::chartBackgrounds.size()) - 1))]
          .square;
  const double side = area.width();
  const double lineWidth = style.lineWidth * side / kPictureSide;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(area.topLeft());

  const QRectF whole(0, 0, side, side);
  if (style.paperInner == style.paperOuter) {
    // One colour: a plain fill, which a PDF keeps as such.
    p.fillRect(whole, style.paperInner);
  } else {
    QRadialGradient paper(whole.center(), side * 0.75);
    paper.setColorAt(0, style.paperInner);
    paper.setColorAt(1, style.paperOuter);
    p.fillRect(whole, paper);
  }

  const QRectF sq(fractions.left * side, fractions.top * side, (fractions.right - fractions.left) * side,
                  (fractions.bottom - fractions.top) * side);
  if (style.framed) {
    // Two frames in the margin, halfway between the image edge and the
    // square, with a small ornament at each corner.
    const double gapLeft = sq.left();
    const double gapTop = sq.top();
    const double gapRight = side - sq.right();
    const double gapBottom = side - sq.bottom();
    const QRectF outer(gapLeft * 0.38, gapTop * 0.38, side - gapLeft * 0.38 - gapRight * 0.38,
                       side - gapTop * 0.38 - gapBottom * 0.38);
    const QRectF inner(gapLeft * 0.66, gapTop * 0.66, side - gapLeft * 0.66 - gapRight * 0.66,
                       side - gapTop * 0.66 - gapBottom * 0.66);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(style.ornament, lineWidth * 1.4));
    p.drawRect(outer);
    p.setPen(QPen(style.ornament, lineWidth * 0.6));
    p.drawRect(inner);
    const double ornament = std::min({gapLeft, gapTop, gapRight, gapBottom}) * 0.5;
    for (const QPointF& corner : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
      drawCornerOrnament(p, corner, ornament, style.ornament);
    }
  } else {
    p.setPen(QPen(style.ornament, lineWidth * 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(whole.adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth));
  }
  drawChartLines(p, sq, style, lineWidth);
  p.restore();
}

}  // namespace tarvano::charts
