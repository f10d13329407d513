#pragma once

// Builds the lower parts of a section on the next turns of the event loop,
// a few milliseconds at a time, so a switch to the section shows its first
// screen without laying out everything below it first.

#include <QObject>

#include <cstddef>
#include <functional>
#include <vector>

#include "app_export.h"

namespace tarvano::kundali_details {

class APP_EXPORT LaterSteps : public QObject {
  Q_OBJECT

 public:
  enum class Start {
    // The first turn comes next, before the window paints the first screen.
    nextTurn,
    // In a window on screen, the first turn waits until the owner (a widget)
    // has painted: a first turn before would hold the first screen back by a
    // slice and its layout. For steps that add nothing the first screen shows.
    afterFirstPaint,
  };

  // Lives and dies with `owner`: steps still queued when it goes never run.
  explicit LaterSteps(QObject* owner, Start start = Start::nextTurn);

  // Queued in order; the first call schedules the run.
  void add(std::function<void()> step);
  bool isComplete() const { return next_ >= steps_.size(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The longest one turn keeps the window's thread.
  static constexpr int kSliceMs = 8;

  void continueLater();
  void runSlice();

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  bool scheduled_ = false;
  // Until the owner's first paint (or once it is known there is none to
  // wait for) no turn is scheduled.
  bool waitingForPaint_ = false;
  bool painted_;
};

}  // namespace tarvano::kundali_details
