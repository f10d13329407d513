#include "common_widgets/sideways_scroll.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace tarvano::widgets {

namespace {

// Watches the area's viewport and everything on it.
class SidewaysScroll final : public QObject {
 public:
  explicit SidewaysScroll(QScrollArea* area) : QObject(area), area_(area) {
    watch(area->viewport());
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    QScrollBar* bar = area_->horizontalScrollBar();
    switch (event->type()) {
      case QEvent::ChildAdded:
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) watch(child);
        return false;
      case QEvent::Wheel: {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        const int step = delta.x() != 0 ? delta.x() : delta.y();
        if (step == 0 || bar->maximum() == 0) return false;
        bar->setValue(bar->value() - step / 2);
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        pressX_ = lastX_ = mouse->globalPosition().x();
        pressed_ = true;
        dragging_ = false;
        return false;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        const double x = mouse->globalPosition().x();
        if (!dragging_ && std::abs(x - pressX_) >= kDragThreshold && bar->maximum() > 0) dragging_ = true;
        if (!dragging_) return false;
        bar->setValue(bar->value() - static_cast<int>(std::lround(x - lastX_)));
        lastX_ = x;
        return true;
      }
      case QEvent::MouseButtonRelease: {
        const bool dragged = dragging_;
        pressed_ = dragging_ = false;
        // The chip under a drag's end is not tapped.
        return dragged;
      }
      default:
        return false;
    }
  }

 private:
  static constexpr double kDragThreshold = 6;

  void watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
  }

  QScrollArea* area_;
  double pressX_ = 0;
  double lastX_ = 0;
  bool pressed_ = false;
  bool dragging_ = false;
};

}  // namespace

void scrollSideways(QScrollArea* area) {
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  new SidewaysScroll(area);
}

}  // namespace tarvano::widgets
