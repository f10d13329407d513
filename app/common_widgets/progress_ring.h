#pragma once

#include <QColor>
#include <QWidget>

#include "app_export.h"

namespace tarvano::widgets {

// A turning progress ring.
class APP_EXPORT ProgressRing : public QWidget {
 public:
  ProgressRing(int size, QColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QColor color_;
  int phase_ = 0;
  int timer_ = 0;
};

}  // namespace tarvano::widgets
