#include "common_widgets/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace tarvano::widgets {

WrapLayout::WrapLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : QLayout(parent), hSpacing_(horizontalSpacing), vSpacing_(verticalSpacing) {
  setContentsMargins(0, 0, 0, 0);
}

WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

int WrapLayout::count() const { return static_cast<int>(items_.size()); }

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

void WrapLayout::setSquareColumns(int columns) {
  columns_ = std::max(columns, 0);
  invalidate();
}

void WrapLayout::clearWidgets() {
  while (QLayoutItem* item = takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapLayout::minimumSize() const {
  // No minimum width: items narrower than the space are clamped to it, so a
  // wide item never forces its parent wider than the screen.
  const QMargins m = contentsMargins();
  int height = 0;
  if (columns_ == 0) {
    for (const QLayoutItem* item : items_) height = std::max(height, item->minimumSize().height());
  }
  return {m.left() + m.right(), height + m.top() + m.bottom()};
}

QSize WrapLayout::sizeHint() const {
  if (columns_ > 0) return minimumSize();
  // One run as wide as every item side by side.
  const QMargins m = contentsMargins();
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    const QSize hint = item->sizeHint();
    width += hint.width() + (width > 0 ? hSpacing_ : 0);
    height = std::max(height, hint.height());
  }
  return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

int WrapLayout::arrange(const QRect& outer, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect rect = outer.marginsRemoved(m);
  if (columns_ > 0) {
    if (items_.isEmpty()) return m.top() + m.bottom();
    const int cell = std::max(0, (rect.width() - hSpacing_ * (columns_ - 1)) / columns_);
    int row = 0;
    for (int i = 0; i < items_.size(); ++i) {
      row = i / columns_;
      const int column = i % columns_;
      if (apply) {
        items_[i]->setGeometry(
            QRect(rect.x() + column * (cell + hSpacing_), rect.y() + row * (cell + vSpacing_), cell, cell));
      }
    }
    return (row + 1) * cell + row * vSpacing_ + m.top() + m.bottom();
  }
  int x = rect.x();
  int y = rect.y();
  int runHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    size.setWidth(std::min(size.width(), std::max(rect.width(), 1)));
    if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    if (x > rect.x() && x + size.width() > rect.right() + 1) {
      x = rect.x();
      y += runHeight + vSpacing_;
      runHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + hSpacing_;
    runHeight = std::max(runHeight, size.height());
  }
  return y + runHeight - rect.y() + m.top() + m.bottom();
}

}  // namespace tarvano::widgets
