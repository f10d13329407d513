#pragma once

#include <QWidget>

#include "app_export.h"

namespace tarvano::widgets {

// Wraps content so that a drag-started scroll inside it (kinetic scrolling
// on a touch screen) takes the focus away from the focused element, which
// closes an on-screen keyboard, on windows whose shorter side is under 600.
// Nothing happens on larger windows; the scroll itself always goes on.
class APP_EXPORT DismissFocusOnScroll : public QWidget {
 public:
  explicit DismissFocusOnScroll(QWidget* child, QWidget* parent = nullptr);
  ~DismissFocusOnScroll() override;
  QWidget* child() const { return child_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* child_;
};

}  // namespace tarvano::widgets
