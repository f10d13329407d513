/*
 * Draws a turning three-quarter ring whose timer is started by showing the widget and stopped by
 * hiding it.
 */
#include "common_widgets/progress_ring.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

namespace tarvano::widgets {

ProgressRing::ProgressRing(int size, QColor color, QWidget* parent) : QWidget(parent), color_(std::move(color)) {
  setFixedSize(size, size);
  setObjectName(QStringLiteral("progressRing"));
}

// It turns only while shown.
void ProgressRing::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!timer_) timer_ = startTimer(40);
}

void ProgressRing::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (timer_) killTimer(timer_);
  timer_ = 0;
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The stroke is a tenth of the width, at least 2: a ring of 36 gets 3.6. The inset below keeps
  // it inside the widget.
  const double w = std::max(2.0, width() / 10.0);
  p.setPen(QPen(color_, w, Qt::SolidLine, Qt::RoundCap));
  const QRectF r = QRectF(rect()).adjusted(w, w, -w, -w);
  p.drawArc(r, -phase_ * 16, 270 * 16);
}

void ProgressRing::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timer_) return;
  // Twelve degrees every 40 ms make a turn in 1.2 seconds; the remainder keeps the angle below
  // 360.
  phase_ = (phase_ + 12) % 360;
  update();
}

}  // namespace tarvano::widgets
