#pragma once

#include <QPointF>
#include <QWidget>

#include "app_export.h"

namespace tarvano::charts {

// Places a child over a chart drawing with the child's centre on a point of
// the parent's coordinates: its top-left corner goes to the point, shifted
// up and left by half the child's own size. The label follows the child's
// size hint.
class APP_EXPORT ChartLabel : public QWidget {
 public:
  ChartLabel(QPointF position, QWidget* child, QWidget* parent = nullptr);

  QPointF position() const { return position_; }
  void setPosition(QPointF position);
  QWidget* child() const { return child_; }

  // The top-left corner at which a child of the size is centred on the point.
  static QPointF topLeftFor(QPointF position, QSizeF size);

 protected:
  bool event(QEvent* event) override;

 private:
  void place();

  QPointF position_;
  QWidget* child_;
};

}  // namespace tarvano::charts
