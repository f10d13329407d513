#include "features/kundali_details/later_steps.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tarvano::kundali_details {

LaterSteps::LaterSteps(QObject* owner) : QObject(owner) {}

void LaterSteps::add(std::function<void()> step) {
  steps_.push_back(std::move(step));
  continueLater();
}

void LaterSteps::continueLater() {
  if (scheduled_ || isComplete()) return;
  scheduled_ = true;
  // This object is the timer's context: a section torn down first takes
  // its queued steps with it.
  QTimer::singleShot(0, this, [this] {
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
  });
}

}  // namespace tarvano::kundali_details
