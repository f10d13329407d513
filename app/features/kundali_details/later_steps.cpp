#include "features/kundali_details/later_steps.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tarvano::kundali_details {

LaterSteps::LaterSteps(QObject* owner, Start start) : QObject(owner), painted_(start == Start::nextTurn) {}

void LaterSteps::add(std::function<void()> step) {
  steps_.push_back(std::move(step));
  continueLater();
}

void LaterSteps::continueLater() {
  if (scheduled_ || waitingForPaint_ || isComplete()) return;
  if (!painted_) {
    // A window that is not shown paints nothing: the steps go on at once.
    auto* owner = qobject_cast<QWidget*>(parent());
    if (owner && owner->window()->isVisible()) {
      waitingForPaint_ = true;
      owner->installEventFilter(this);
      return;
    }
    painted_ = true;
  }
  scheduled_ = true;
  // This object is the timer's context: a section torn down first takes
  // its queued steps with it.
  QTimer::singleShot(0, this, [this] { runSlice(); });
}

bool LaterSteps::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && watched == parent() && waitingForPaint_) {
    watched->removeEventFilter(this);
    waitingForPaint_ = false;
    painted_ = true;
    // The turn is posted, so it follows the paint under way.
    continueLater();
  }
  return QObject::eventFilter(watched, event);
}

void LaterSteps::runSlice() {
  scheduled_ = false;
  QElapsedTimer slice;
  slice.start();
  // At least one step per turn, so a slow step never stalls the rest.
  do {
    // Moved out first: a step may queue further steps.
    std::function<void()> step = std::move(steps_[next_++]);
    step();
  } while (!isComplete() && slice.elapsed() < kSliceMs);
  continueLater();
}

}  // namespace tarvano::kundali_details
