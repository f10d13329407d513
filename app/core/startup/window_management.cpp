#include "core/startup/window_management.h"

#include <QMainWindow>

#include <stdexcept>

#include "core/startup/guarded_zone.h"

namespace tarvano::startup {

WindowManagement::WindowManagement(QMainWindow* window) : window_(window) {}

QMainWindow* WindowManagement::window() const { return window_.data(); }

void WindowManagement::ensureInitialized() const {
  if (!window_) throw std::runtime_error("Window management: the host gave no main window");
}

void WindowManagement::setMinimumSize(QSize size) const {
  // Nobody waits for the answer: a failure goes to the guarded zone and the
  // start goes on.
  QMainWindow* window = window_.data();
  GuardedZone::run([window, size] {
    if (!window) throw std::runtime_error("Window management: the host gave no main window");
    window->setMinimumSize(size);
  });
}

}  // namespace tarvano::startup
