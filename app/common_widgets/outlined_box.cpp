#include "common_widgets/outlined_box.h"

#include <QPainter>
#include <QPainterPath>

namespace tarvano::widgets {

OutlinedBox::OutlinedBox(const QColor& fill, const QColor& border, int radius, QWidget* parent)
    : QFrame(parent), fill_(fill), border_(border), radius_(radius) {
  // Without an outline (a transparent line) the content reaches the edge.
  if (border_.alpha() > 0) setContentsMargins(1, 1, 1, 1);
}

void OutlinedBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The line's centre half a pixel inside the edge, so it covers the edge's
  // pixels as the styled frame's outline did.
  QPainterPath path;
  if (border_.alpha() == 0) {
    // No line: the fill covers the edge's pixels whole, as a styled frame's
    // background does.
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    if (fill_.alpha() > 0) painter.fillPath(path, fill_);
    return;
  }
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_ - 0.5, radius_ - 0.5);
  if (fill_.alpha() > 0) painter.fillPath(path, fill_);
  painter.setPen(QPen(border_, 1));
  painter.drawPath(path);
}

}  // namespace tarvano::widgets
