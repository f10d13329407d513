/*
 * Loops a progress value from 0 to 1 and paints from it either a rocking image or a quill drawn
 * from paths. Each animation tick goes through setProgress, which stores the value and schedules a
 * repaint; paintEvent then reads it. Whether pen_ is null decides both what is painted and how
 * much room the widget takes, so a change of image has to set the size again.
 */
#include "common_widgets/feather_pen_loader.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

#include "common_widgets/shown_animation.h"
#include "extensions/app_assets.h"

namespace tarvano::widgets {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Multiplies the colour's own alpha: a colour at 0.5 given opacity 0.5 ends at 0.25.
QColor withOpacity(QColor c, double opacity) {
  c.setAlphaF(std::clamp(opacity, 0.0, 1.0) * c.alphaF());
  return c;
}

}  // namespace

FeatherPenLoader::FeatherPenLoader(QColor color, int size, QWidget* parent)
    : QWidget(parent), color_(color), size_(size), loop_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("featherPenLoader"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Also gives the widget its first fixed size.
  setPenImage(QString::fromLatin1(kPenImage));
  loop_->setStartValue(0.0);
  loop_->setEndValue(1.0);
  loop_->setDuration(kPeriodMs);
  loop_->setLoopCount(-1);
  // Only this widget repaints on a tick.
  connect(loop_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setProgress(v.toDouble()); });
  runWhileShown(loop_, this);
  loop_->start();
}

void FeatherPenLoader::setProgress(double t) {
  if (t == progress_) return;
  progress_ = t;
  update();
}

void FeatherPenLoader::setPenImage(const QString& assetPath) {
  pen_ = QImage(AppAssets::path(assetPath));
  // The drawn quill leans left of where its ink starts: room is kept for it.
  setFixedSize(size_ + overhang(), size_);
  update();
}

// With no image, a size of 50 gets 28 extra pixels (27.5 rounded up); with one, none.
int FeatherPenLoader::overhang() const { return pen_.isNull() ? int(std::ceil(size_ * 0.55)) : 0; }

// For a width of 80 at t 0.5 the easing gives 0.5, so the ink ends at 12 + 28 = 40.
double FeatherPenLoader::inkEnd(double width, double t) {
  const double eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(std::clamp(t, 0.0, 1.0));
  return 0.15 * width + eased * 0.7 * width;
}

void FeatherPenLoader::paintQuill(QPainter& p, double w, double h, double t, const QColor& c) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const double x0 = 0.15 * w;
  const double y0 = 0.78 * h;
  const double span = 0.7 * w;
  const double xEnd = inkEnd(w, t);
  QPainterPath ink;
  ink.moveTo(x0, y0);
  // Four full waves across the span, sampled every 2 units.
  for (double x = x0; x <= xEnd; x += 2) ink.lineTo(x, y0 + 1.6 * std::sin(8 * kPi * (x - x0) / span));
  p.setPen(QPen(withOpacity(c, 0.85), 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(ink);
  p.setPen(QPen(withOpacity(c, 0.18), 1));
  p.drawLine(QPointF(0.15 * w, y0 + 10), QPointF(0.85 * w, y0 + 10));

  // The ink's end becomes the origin, so the quill below is drawn with its tip at (0, 0).
  p.translate(xEnd, y0 + 2 * std::sin(6 * kPi * t));
  // The angle is in radians and rotate() takes degrees: about -31.5, swaying 2.3 either way.
  p.rotate((0.04 * std::sin(4 * kPi * t) - 0.55) * 180 / kPi);
  QPainterPath body;
  body.moveTo(0, 0);
  body.lineTo(-6, -10);
  body.quadTo(-30, -45, -22, -64);
  body.quadTo(-2, -54, 0, -8);
  body.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(c, 0.95));
  p.drawPath(body);
  p.setPen(QPen(withOpacity(c, 0.55), 1.1, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i <= 5; ++i) p.drawLine(QPointF(-10 - 2.4 * i, -16 - 7.2 * i), QPointF(-22 - 2 * i, -22 - 7 * i));
  p.setPen(Qt::NoPen);
  p.setBrush(withOpacity(c, 0.5 + 0.5 * std::sin(8 * kPi * t)));
  p.drawEllipse(QPointF(1, 0), 1.6, 1.6);
  p.restore();
}

void FeatherPenLoader::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // One full turn per loop, so the rocking ends where it began and repeats without a jump.
  const double a = 2 * kPi * progress_;
  const double side = size_;
  p.translate(overhang(), 0);
  // Rocked about the bottom-left corner, then moved.
  p.translate(4 * std::sin(a), 1.5 * std::cos(a));
  p.translate(0, side);
  p.rotate(0.06 * std::sin(a) * 180 / kPi);
  p.translate(0, -side);
  if (!pen_.isNull()) {
    // A 200 by 100 image on a side of 80 becomes 80 by 40, with 20 free above and below.
    const QSizeF fitted = QSizeF(pen_.size()).scaled(side, side, Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted), pen_);
    return;
  }
  paintQuill(p, side, side, progress_, color_);
}

}  // namespace tarvano::widgets
