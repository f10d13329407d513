#include "common_widgets/outlined_box.h"

#include <QEvent>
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

FilledLabel::FilledLabel(const QString& text, const QColor& fill, int radius, const QMargins& padding, QWidget* parent)
    : MeasuredLabel(text, parent), fill_(fill), radius_(radius) {
  setContentsMargins(padding);
  indentAsStyled();
}

void FilledLabel::indentAsStyled() { setIndent(fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2); }

void FilledLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) indentAsStyled();
  MeasuredLabel::changeEvent(event);
}

void FilledLabel::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius_, radius_);
    painter.fillPath(path, fill_);
  }
  MeasuredLabel::paintEvent(event);
}

}  // namespace tarvano::widgets
