#include "common_widgets/charts/chart_label.h"

#include <QEvent>

namespace tarvano::charts {

ChartLabel::ChartLabel(QPointF position, QWidget* child, QWidget* parent)
    : QWidget(parent), position_(position), child_(child) {
  setAttribute(Qt::WA_TranslucentBackground);
  if (child_) {
    child_->setParent(this);
    child_->show();
  }
  place();
}

QPointF ChartLabel::topLeftFor(QPointF position, QSizeF size) {
  return {position.x() - size.width() / 2, position.y() - size.height() / 2};
}

void ChartLabel::setPosition(QPointF position) {
  position_ = position;
  place();
}

bool ChartLabel::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ParentChange) place();
  return QWidget::event(event);
}

void ChartLabel::place() {
  const QSize size = child_ ? child_->sizeHint().expandedTo(child_->minimumSize()) : QSize();
  if (child_) child_->setGeometry(QRect(QPoint(0, 0), size));
  const QPointF topLeft = topLeftFor(position_, QSizeF(size));
  setGeometry(QRectF(topLeft, QSizeF(size)).toRect());
}

}  // namespace tarvano::charts
