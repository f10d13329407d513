#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace veltrana {

// The size the window opens at on a screen with room for it.
inline constexpr QSize kPreferredWindowSize{1280, 800};

// Where the window opens: its preferred size, shrunk so that it and the
// window manager's frame around it fit the screen's free area, centred
// there. The result is the client area (what QWidget::setGeometry takes).
QRect placedWindowGeometry(QSize preferred, const QRect& available, const QMargins& frame);

// Places `window` on its screen by the rule above, with the frame it has
// (none before the window manager framed it).
void placeOnScreen(QWidget* window, QSize preferred = kPreferredWindowSize);

// The frame the window manager put around `window`, or none yet.
QMargins frameOf(const QWidget* window);

// Brings `window` to the front, out of the task bar if it was minimised, in
// the state it had before (maximised or full screen stays so): the one kept
// in the window's property below, or else the one the minimised window
// still reports.
void bringWindowBack(QWidget* window);
inline constexpr const char* kStateBeforeMinimisedProperty = "stateBeforeMinimised";

}  // namespace veltrana
