#include "common_widgets/shown_animation.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace tarvano::widgets {

namespace {

class ShownGate : public QObject {
 public:
  ShownGate(QAbstractAnimation* animation, QWidget* widget) : QObject(animation), animation_(animation), widget_(widget) {
    widget->installEventFilter(this);
    connect(animation, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State now, QAbstractAnimation::State) {
              if (now == QAbstractAnimation::Running && !shown()) {
                hold();
              } else if (now == QAbstractAnimation::Stopped) {
                held_ = false;
              }
            });
    if (animation->state() == QAbstractAnimation::Running && !shown()) hold();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_) {
      if (event->type() == QEvent::Show && held_ && animation_->state() == QAbstractAnimation::Paused) {
        held_ = false;
        animation_->resume();
      } else if (event->type() == QEvent::Hide && animation_->state() == QAbstractAnimation::Running) {
        hold();
      }
    }
    return false;
  }

 private:
  bool shown() const { return widget_ && widget_->isVisible(); }

  void hold() {
    held_ = true;
    animation_->pause();
  }

  QAbstractAnimation* animation_;
  QPointer<QWidget> widget_;
  bool held_ = false;
};

}  // namespace

void runWhileShown(QAbstractAnimation* animation, QWidget* widget) {
  if (animation && widget) new ShownGate(animation, widget);
}

}  // namespace tarvano::widgets
