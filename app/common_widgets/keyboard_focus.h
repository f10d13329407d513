#pragma once

#include <QObject>
#include <QPointer>

#include "app_export.h"

class QWidget;

namespace tarvano::widgets {

// The keyboard rules every control of the app shares, so that no screen has
// to repeat them: Return and Enter press a focused button as Space does, and
// a ring marks the control that took the keyboard focus from the keyboard
// or from a page that opened (a text field shows its own caret and border
// instead). A custom control that is not a button opts into the ring with
// the property "focusRing" set to true; a container that takes the focus
// only to pass keys on opts out with "focusRing" false.
class APP_EXPORT KeyboardFocus : public QObject {
 public:
  // Once for the application; later calls do nothing.
  static void install();
  // The ring's widget while it is shown, for tests.
  static QWidget* ring();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyboardFocus();
  void showRingAround(QWidget* target);
  void hideRing();

  QPointer<QWidget> ring_;
  QPointer<QWidget> target_;
};

// Gives the focus to the first empty text field under root, in the
// keyboard's order, unless the focus is already inside root. True when a
// field took it.
APP_EXPORT bool focusFirstEmptyField(QWidget* root);
// Does so each time page is shown, once the page has laid itself out, so
// typing on a form goes into it without a click first.
APP_EXPORT void focusFirstEmptyFieldWhenShown(QWidget* page);

}  // namespace tarvano::widgets
