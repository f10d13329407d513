#include "common_widgets/window_size_watcher.h"

#include <QEvent>

namespace tarvano::widgets {

WindowSizeWatcher::WindowSizeWatcher(QWidget* owner, std::function<void()> onChange)
    : QObject(owner), owner_(owner), onChange_(std::move(onChange)) {
  owner_->installEventFilter(this);
  retarget();
}

void WindowSizeWatcher::retarget() {
  QWidget* window = owner_->window();
  if (window == window_) return;
  if (window_ && window_ != owner_) window_->removeEventFilter(this);
  window_ = window;
  if (window_ && window_ != owner_) window_->installEventFilter(this);
}

bool WindowSizeWatcher::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == window_ && type == QEvent::Resize) {
    onChange_();
  } else if (watched == owner_ && (type == QEvent::ParentChange || type == QEvent::Show)) {
    retarget();
    onChange_();
  }
  return false;
}

}  // namespace tarvano::widgets
