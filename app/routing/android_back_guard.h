#pragma once

#include <QWidget>
#include <functional>

#include "app_export.h"

namespace tarvano::routing {

// Takes over the system back action on Android, given whether the shell shows
// its first branch and the action that returns there. Every other platform,
// this one included, shows the child unchanged and does nothing else.
class APP_EXPORT AndroidBackGuard : public QWidget {
  Q_OBJECT

 public:
  AndroidBackGuard(bool atHome, std::function<void()> onExitToHome, QWidget* child, QWidget* parent = nullptr);

  bool atHome() const { return atHome_; }
  void setAtHome(bool atHome) { atHome_ = atHome; }
  const std::function<void()>& onExitToHome() const { return onExitToHome_; }
  QWidget* child() const { return child_; }

 private:
  bool atHome_;
  std::function<void()> onExitToHome_;
  QWidget* child_;
};

}  // namespace tarvano::routing
