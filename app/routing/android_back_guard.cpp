/*
 * The constructor puts the child in a layout without margins or spacing, so it fills the widget; a
 * null child leaves it empty.
 */
#include "routing/android_back_guard.h"

#include <QVBoxLayout>

namespace tarvano::routing {

AndroidBackGuard::AndroidBackGuard(bool atHome, std::function<void()> onExitToHome, QWidget* child, QWidget* parent)
    : QWidget(parent), atHome_(atHome), onExitToHome_(std::move(onExitToHome)), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
}

}  // namespace tarvano::routing
