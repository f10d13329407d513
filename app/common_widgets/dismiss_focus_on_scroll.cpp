#include "common_widgets/dismiss_focus_on_scroll.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

#include "extensions/build_context_ex.h"

namespace tarvano::widgets {

DismissFocusOnScroll::DismissFocusOnScroll(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child_) layout->addWidget(child_);
  // Scroll areas added later inside the child are covered as well.
  qApp->installEventFilter(this);
}

DismissFocusOnScroll::~DismissFocusOnScroll() { qApp->removeEventFilter(this); }

bool DismissFocusOnScroll::eventFilter(QObject* watched, QEvent* event) {
  // A kinetic (drag) scroll announces itself with ScrollPrepare.
  if (event->type() == QEvent::ScrollPrepare) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && isAncestorOf(w)) {
      const QSize media = BuildContextEx::mediaSize(this);
      if (std::min(media.width(), media.height()) < 600) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      }
    }
  }
  return false;
}

}  // namespace tarvano::widgets
