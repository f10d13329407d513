#include "ui/splash/laurel_painter.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace tarvano::splash::detail {

namespace {

// The stem, in the painter's own coordinates.
constexpr QPointF kP0(80, 116);
constexpr QPointF kP1(14, 108);
constexpr QPointF kP2(4, 38);
constexpr QPointF kP3(50, 6);

QPointF pointAt(double t) {
  const double u = 1 - t;
  return u * u * u * kP0 + 3 * u * u * t * kP1 + 3 * u * t * t * kP2 + t * t * t * kP3;
}

QPointF derivativeAt(double t) {
  const double u = 1 - t;
  return 3 * u * u * (kP1 - kP0) + 6 * u * t * (kP2 - kP1) + 3 * t * t * (kP3 - kP2);
}

}  // namespace

void LaurelPainter::paint(QPainter& p, const QRectF& box, bool mirrored) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(box.topLeft());
  if (mirrored) {
    p.translate(box.width(), 0);
    p.scale(-1, 1);
  }
  const double k = box.height() / kBoxHeight;
  p.scale(k, k);
  p.translate(-11, -1);

  QPainterPath stem(kP0);
  stem.cubicTo(kP1, kP2, kP3);
  p.setPen(QPen(color_, 2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(stem);

  p.setPen(Qt::NoPen);
  p.setBrush(color_);
  for (int i = 0; i <= 11; ++i) {
    const double t = 0.04 + 0.92 * i / 11.0;
    const double s = 1 - 0.5 * i / 11.0;
    const QPointF at = pointAt(t);
    const QPointF d = derivativeAt(t);
    const double direction = std::atan2(d.y(), d.x()) * 180.0 / std::numbers::pi;
    const double halfLength = 8.2 * s;
    const double halfWidth = 3.3 * s;
    for (int side : {-1, 1}) {
      p.save();
      p.translate(at);
      p.rotate(direction + side * 44.0);
      p.drawEllipse(QPointF(0.88 * halfLength, 0), halfLength, halfWidth);
      p.restore();
    }
  }
  p.restore();
}

}  // namespace tarvano::splash::detail
