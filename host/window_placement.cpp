#include "window_placement.h"

#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace veltrana {

QRect placedWindowGeometry(QSize preferred, const QRect& available, const QMargins& frame) {
  const int room_w = available.width() - frame.left() - frame.right();
  const int room_h = available.height() - frame.top() - frame.bottom();
  const QSize size(std::max(1, std::min(preferred.width(), room_w)), std::max(1, std::min(preferred.height(), room_h)));
  const int outer_w = size.width() + frame.left() + frame.right();
  const int outer_h = size.height() + frame.top() + frame.bottom();
  // Centred in the free area; where even the smallest size does not fit,
  // the frame's top left corner stays on the screen, so the title bar
  // can be reached.
  const int x = available.x() + std::max(0, (available.width() - outer_w) / 2) + frame.left();
  const int y = available.y() + std::max(0, (available.height() - outer_h) / 2) + frame.top();
  return QRect(QPoint(x, y), size);
}

QMargins frameOf(const QWidget* window) {
  const QRect outer = window->frameGeometry();
  const QRect inner = window->geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                  outer.bottom() - inner.bottom());
}

void placeOnScreen(QWidget* window, QSize preferred) {
  const QScreen* screen = window->screen();
  if (!screen) {
    window->resize(preferred);
    return;
  }
  // The minimum size wins over the screen: Qt grows the window to it.
  const QMargins frame = frameOf(window);
  const QRect placed = placedWindowGeometry(preferred, screen->availableGeometry(), frame);
  window->resize(placed.size().expandedTo(window->minimumSize()));
  // move() places the frame's corner, wherever the window manager puts
  // the client inside it.
  window->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
}

void bringWindowBack(QWidget* window) {
  if (window->isMinimized()) {
    // Not showNormal(): that drops a maximised or full-screen state.
    const QVariant kept = window->property(kStateBeforeMinimisedProperty);
    const Qt::WindowStates before = kept.isValid() ? Qt::WindowStates(kept.toInt())
                                                   : window->windowState() & ~Qt::WindowMinimized;
    window->setWindowState(before | Qt::WindowActive);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace veltrana
