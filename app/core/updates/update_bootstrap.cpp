/*
 * Puts one child widget in a layout without margins or spacing; a null child leaves the wrapper
 * empty.
 */
#include "core/updates/update_bootstrap.h"

#include <QVBoxLayout>

namespace tarvano::updates {

UpdateBootstrap::UpdateBootstrap(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
}

}  // namespace tarvano::updates
