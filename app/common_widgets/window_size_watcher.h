#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "app_export.h"

namespace tarvano::widgets {

// Calls back when the window holding a widget changes size, or the widget
// moves to another window: for layouts that depend on the media width.
class APP_EXPORT WindowSizeWatcher : public QObject {
 public:
  WindowSizeWatcher(QWidget* owner, std::function<void()> onChange);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void retarget();

  QWidget* owner_;
  QPointer<QWidget> window_;
  std::function<void()> onChange_;
};

}  // namespace tarvano::widgets
