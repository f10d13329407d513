/*
 * Paints a fixed-size antialiased disc in one colour, or a disc in the ring colour with a smaller
 * dot of the main colour over it.
 */
#include "common_widgets/colour_dot.h"

#include <QPainter>

#include <utility>

namespace tarvano::widgets {

ColourDot::ColourDot(QColor colour, int size, QWidget* parent, std::optional<QColor> ring)
    : QWidget(parent), colour_(std::move(colour)), ring_(ring) {
  setFixedSize(size, size);
}

void ColourDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  if (ring_) {
    p.setBrush(*ring_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setBrush(colour_);
    // A radius, so the dot is 44% of the width: 8.8 across in a widget of 20.
    const double r = width() * 0.22;
    p.drawEllipse(QRectF(rect()).center(), r, r);
  } else {
    p.setBrush(colour_);
    p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
}

}  // namespace tarvano::widgets
