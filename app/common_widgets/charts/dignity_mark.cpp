#include "common_widgets/charts/dignity_mark.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tarvano::charts {

QColor dignityMarkColor(DignityMark mark) {
  switch (mark) {
    case DignityMark::exalted:
    case DignityMark::debilitated:
      return QColor(0xFF2196F3);  // blue
    case DignityMark::combust:
      return QColor(0xFFF44336);  // red
    case DignityMark::none:
      break;
  }
  return {};
}

void paintDignityMark(QPainter& painter, DignityMark mark, const QRectF& rect) {
  if (mark == DignityMark::none) return;
  const double side = std::min(rect.width(), rect.height());
  if (side <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
  painter.scale(side / 24.0, side / 24.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dignityMarkColor(mark));
  QPainterPath path;
  if (mark == DignityMark::exalted || mark == DignityMark::debilitated) {
    // The arrow of the 24-unit icon grid: a shaft and a head.
    path.moveTo(4, 12);
    path.lineTo(5.41, 13.41);
    path.lineTo(11, 7.83);
    path.lineTo(11, 20);
    path.lineTo(13, 20);
    path.lineTo(13, 7.83);
    path.lineTo(18.58, 13.42);
    path.lineTo(20, 12);
    path.lineTo(12, 4);
    path.closeSubpath();
    if (mark == DignityMark::debilitated) path = QTransform(1, 0, 0, -1, 0, 24).map(path);
  } else {
    // A flame: an outer tongue with a hollow inner one.
    path.moveTo(13.5, 0.67);
    path.cubicTo(13.5, 0.67, 14.24, 3.32, 14.24, 5.47);
    path.cubicTo(14.24, 7.53, 12.89, 9.2, 10.83, 9.2);
    path.cubicTo(8.76, 9.2, 7.2, 7.53, 7.2, 5.47);
    path.lineTo(7.23, 5.11);
    path.cubicTo(5.21, 7.51, 4, 10.62, 4, 14);
    path.cubicTo(4, 18.42, 7.58, 22, 12, 22);
    path.cubicTo(16.42, 22, 20, 18.42, 20, 14);
    path.cubicTo(20, 8.61, 17.41, 3.8, 13.5, 0.67);
    path.closeSubpath();
    QPainterPath inner;
    inner.moveTo(11.71, 19);
    inner.cubicTo(9.93, 19, 8.49, 17.6, 8.49, 15.86);
    inner.cubicTo(8.49, 14.24, 9.54, 13.1, 11.3, 12.74);
    inner.cubicTo(13.07, 12.38, 14.9, 11.53, 15.92, 10.16);
    inner.cubicTo(16.31, 11.45, 16.51, 12.81, 16.51, 14.2);
    inner.cubicTo(16.51, 16.85, 14.36, 19, 11.71, 19);
    inner.closeSubpath();
    path = path.subtracted(inner);
  }
  painter.drawPath(path);
  painter.restore();
}

}  // namespace tarvano::charts
