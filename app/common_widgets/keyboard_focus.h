#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <initializer_list>

#include "app_export.h"

class QKeyEvent;
class QWidget;

namespace tarvano::widgets {

// The keyboard rules every control of the app shares, so that no screen has
// to repeat them:
// - every control a person can press (see isPressable) is reached by Tab,
//   also one that keeps a click from taking the focus;
// - Return and Enter press a focused button as Space does, and Space and
//   Return press any other pressable control as a click in its middle would;
//   Return opens a focused choice box;
// - the arrow keys move between the controls of a row or grid of like
//   controls (the siblings of the same kind); Tab passes a row made one Tab
//   stop (oneTabStop) in one step;
// - a control whose press rebuilt its row hands the focus to the control
//   that took its place;
// - a ring marks the control that took the keyboard focus from the keyboard
//   or from a page that opened (a text field shows its own caret and border
//   instead), drawn in the nearest enclosing widget with room for it. A
//   custom control that is not pressable opts into the ring with the
//   property "focusRing" set to true; a container that takes the focus only
//   to pass keys on opts out with "focusRing" false.
class APP_EXPORT KeyboardFocus : public QObject {
 public:
  // Once for the application; later calls do nothing.
  static void install();
  // The ring's widget while it is shown, for tests.
  static QWidget* ring();
  // The control the ring marks, or null.
  static QWidget* ringedWidget();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  KeyboardFocus();
  void showRingAround(QWidget* target);
  void placeRing();
  void hideRing();
  bool pressFromKeyboard(QWidget* w, QKeyEvent* key);
  bool moveAmongSiblings(QWidget* w, int key);

  QPointer<QWidget> ring_;
  QPointer<QWidget> target_;
  bool delivering_ = false;
};

// Whether a person can press w: a button, a choice box that is not typed
// in, or a widget that shows the pointing hand. A control the mouse passes
// through is a picture of one (the card around it takes the press), and the
// small buttons inside text fields, spin boxes, tab bars and scroll bars
// belong to those. The property "pressable" on a widget decides outright.
APP_EXPORT bool isPressable(const QWidget* w);

// Keeps the keyboard inside scope while it is shown (a dialog, a sheet, the
// drawer): it takes the focus when it opens (its first empty field, else
// the widget preferred gives, else its first control), Tab and Shift+Tab go
// round inside it, and the focus goes back where it was when it closes.
// Works whether or not KeyboardFocus is installed.
APP_EXPORT void keepFocusInside(QWidget* scope, std::function<QWidget*()> preferred = {});
// The control the focus goes back to when scope (kept by keepFocusInside)
// closes, in place of the one focused when it opened, or the control of the
// same name that took its place: a dialog that reports how an action went
// gives the focus back to the action's control, even when that control was
// hidden for a moment while the action ran.
APP_EXPORT void returnFocusTo(QWidget* scope, QWidget* target);

// Tab follows reading order: the controls under each block come after those
// of the block before it, in the order given, each block keeping its own
// order. For what the order of building does not give: a row of chips
// built again after the buttons beside it, a bar that floats over a page
// after the page's content. Called again after a block is built anew.
APP_EXPORT void tabInOrder(std::initializer_list<QWidget*> blocks);

// Makes the controls under row one Tab stop, as for a row of chips the
// arrows move along: Tab and Shift+Tab enter the row at entry() (a control
// of the row; its first when entry gives none) and leave it for the
// control after (or before) the row. The arrows and a click still reach
// every one of them. Needs KeyboardFocus installed.
APP_EXPORT void oneTabStop(QWidget* row, std::function<QWidget*()> entry);
// The row made one Tab stop that w stands in, or null.
APP_EXPORT QWidget* oneTabStopRowOf(const QWidget* w);

// A text field whose box is drawn by another widget (a search field in a
// rounded box) shows no focus but its caret: this draws a 2 px outline in
// the brand colour along the inside of box, rounded by radius, while editor
// has the focus, whatever gave it.
APP_EXPORT void outlineWhileFocused(QWidget* box, QWidget* editor, double radius);

// Gives the focus to the first empty text field under root, in the
// keyboard's order, unless the focus is already inside root. True when a
// field took it.
APP_EXPORT bool focusFirstEmptyField(QWidget* root);
// Does so each time page is shown, once the page has laid itself out, so
// typing on a form goes into it without a click first.
APP_EXPORT void focusFirstEmptyFieldWhenShown(QWidget* page);
// The same for a form opened to change what it holds (every field filled):
// its first empty field, else its first field, unless the focus is inside
// the page already.
APP_EXPORT void focusFormWhenShown(QWidget* page);

}  // namespace tarvano::widgets
