#pragma once

#include <QPointer>
#include <QSize>

#include "app_export.h"

class QMainWindow;

namespace tarvano::startup {

// The start-up's hold on the host's main window.
class APP_EXPORT WindowManagement {
 public:
  static constexpr QSize kMinimumSize{1000, 600};

  explicit WindowManagement(QMainWindow* window);

  // Throws when the host gave no window.
  void ensureInitialized() const;
  // Asks for a minimum size; a failure reaches the guarded zone instead of
  // the caller.
  void setMinimumSize(QSize size) const;

  QMainWindow* window() const;

 private:
  QPointer<QMainWindow> window_;
};

}  // namespace tarvano::startup
