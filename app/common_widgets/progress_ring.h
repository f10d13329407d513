#pragma once

#include <QColor>
#include <QWidget>

#include "app_export.h"

namespace tarvano::widgets {

// A turning progress ring; it turns while it is shown.
class APP_EXPORT ProgressRing : public QWidget {
 public:
  ProgressRing(int size, QColor color, QWidget* parent = nullptr);

  bool isTurning() const { return timer_ != 0; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QColor color_;
  int phase_ = 0;
  int timer_ = 0;
};

}  // namespace tarvano::widgets
