/*
 * Lays items out in rows, either as a fixed number of square cells or at their own size with
 * wrapping. The column count given at construction picks the mode: above zero means squares. One
 * routine, arrange, both measures and places, so the height reported for a width agrees with the
 * positions set later.
 */
#include "ui/saved_kundalis/wrap_layout.h"

#include <QWidget>

#include <algorithm>

namespace tarvano::saved_kundalis {

WrapLayout::WrapLayout(int spacing, int squareColumns, QWidget* parent)
    : QLayout(parent), gap_(spacing), columns_(squareColumns) {
  setContentsMargins(0, 0, 0, 0);
}

// A QLayout owns its items but not the widgets in them, so only the items are deleted here. The
// loop ends when takeAt returns null.
WrapLayout::~WrapLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapLayout::itemAt(int index) const {
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Measures without moving anything. A height of 0 will do, as arrange reads only the position and
// width.
int WrapLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapLayout::sizeHint() const { return minimumSize(); }

// Squares shrink with the width, so that mode asks for the margins alone. Otherwise the widest and
// the tallest hint count, which may come from different items.
QSize WrapLayout::minimumSize() const {
  QSize size;
  for (const QLayoutItem* item : items_) size = size.expandedTo(columns_ > 0 ? QSize(0, 0) : item->sizeHint());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void WrapLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Hides each widget at once, because deleteLater waits for the event loop and the old widget would
// stay on screen until then.
void WrapLayout::clearWidgets() {
  while (QLayoutItem* item = takeAt(0)) {
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
}

int WrapLayout::arrange(const QRect& rect, bool apply) const {
  const QRect area = rect.marginsRemoved(contentsMargins());
  const QMargins m = contentsMargins();
  if (items_.isEmpty()) return m.top() + m.bottom();
  if (columns_ > 0) {
    // With width 340, gap 16 and two columns a cell is (340 - 16) / 2 = 162. Five items fill three
    // rows, 3 * 162 + 2 * 16 = 518 high plus margins.
    const int cell = std::max(0, (area.width() - gap_ * (columns_ - 1)) / columns_);
    int row = 0;
    for (int i = 0; i < items_.size(); ++i) {
      row = i / columns_;
      const int col = i % columns_;
      if (apply) items_[i]->setGeometry(QRect(area.x() + col * (cell + gap_), area.y() + row * (cell + gap_), cell, cell));
    }
    return (row + 1) * cell + row * gap_ + m.top() + m.bottom();
  }
  int x = area.x();
  int y = area.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    const QSize hint = item->sizeHint();
    const int w = std::min(hint.width(), std::max(area.width(), 1));
    // The first item of a row never wraps, so a wide one can't leave an empty row. QRect::right()
    // is x + width - 1, hence the + 1: in a width of 210 with gap 10, two items of 100 fit
    // exactly.
    if (x > area.x() && x + w > area.right() + 1) {
      x = area.x();
      y += rowHeight + gap_;
      rowHeight = 0;
    }
    const int h = hint.height();
    if (apply) item->setGeometry(QRect(x, y, w, h));
    x += w + gap_;
    rowHeight = std::max(rowHeight, h);
  }
  // The top margin is already in y, which began at the area's top, so only the bottom one is
  // added.
  return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace tarvano::saved_kundalis
