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
  // Lives and dies with `owner`: steps still queued when it goes never run.
  explicit LaterSteps(QObject* owner);

  // Queued in order; the first call schedules the run.
  void add(std::function<void()> step);
  bool isComplete() const { return next_ >= steps_.size(); }

 private:
  // The longest one turn keeps the window's thread.
  static constexpr int kSliceMs = 8;

  void continueLater();

  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
  bool scheduled_ = false;
};

}  // namespace tarvano::kundali_details
