#include "common_widgets/card_list_view.h"

#include "common_widgets/accessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace tarvano::widgets {

namespace {

// The scroll area of the page that the view stands in (not the view's own).
QScrollArea* pageScrollArea(const QWidget* view) {
  for (QWidget* p = view->parentWidget(); p; p = p->parentWidget()) {
    if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(view)) {
      return area;
    }
  }
  return nullptr;
}

}  // namespace

CardListView::CardListView(QWidget* parent) : QListView(parent) {
  setViewMode(QListView::ListMode);
  setFlow(QListView::LeftToRight);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setLayoutMode(QListView::SinglePass);
  // Every card has the same size: the layout never asks the delegate row by
  // row, so it costs a pass over the row count and no more.
  setUniformItemSizes(true);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  tellCurrentItemAsFocus(this);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::NoFrame);
  setMouseTracking(true);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The page's ground shows between the cards.
  QPalette p = palette();
  p.setColor(QPalette::Base, Qt::transparent);
  setPalette(p);
  viewport()->setAutoFillBackground(false);
  // The view takes the keys itself; the viewport is no control of its own
  // (it passes its focus policy on to the view, so the rule that makes
  // every pointing-hand widget a Tab stop must not touch it).
  viewport()->setProperty("pressable", false);
  setProperty("pressable", false);
  viewport()->setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setSpacing(0);
  setCardSize(card_, spacing_);
}

void CardListView::setCardSize(QSize size, int spacing) {
  card_ = size;
  spacing_ = spacing;
  squareColumns_ = 0;
  fitCells(width());
}

void CardListView::setSquareColumns(int columns, int spacing) {
  squareColumns_ = std::max(1, columns);
  spacing_ = spacing;
  fitCells(width());
}

int CardListView::columnsFor(int width) const {
  if (squareColumns_ > 0) return squareColumns_;
  return std::max(1, (width + spacing_) / (std::min(card_.width(), std::max(width, 1)) + spacing_));
}

int CardListView::columnCount() const { return columnsFor(width()); }

int CardListView::rowsHigh(int width) const {
  const int rows = model() ? model()->rowCount(rootIndex()) : 0;
  if (rows == 0) return 0;
  const int columns = columnsFor(width);
  return (rows + columns - 1) / columns;
}

int CardListView::heightForWidth(int width) const {
  const int rows = rowsHigh(width);
  int cardHeight = card_.height();
  if (squareColumns_ > 0) cardHeight = std::max(1, (width - spacing_ * (squareColumns_ - 1)) / squareColumns_);
  return rows == 0 ? 0 : rows * (cardHeight + spacing_) - spacing_;
}

QSize CardListView::sizeHint() const { return {card_.width(), heightForWidth(std::max(width(), card_.width()))}; }

void CardListView::fitCells(int width) {
  fittedWidth_ = width;
  if (squareColumns_ > 0) {
    const int side = std::max(1, (width - spacing_ * (squareColumns_ - 1)) / squareColumns_);
    card_ = QSize(side, side);
  }
  const QSize cell(std::min(card_.width(), std::max(width, 1)) + spacing_, card_.height() + spacing_);
  // The viewport reaches one spacing (and the pixel the list view keeps
  // free at the end of a row) past the right edge, so that the last card of
  // a row may end at the edge: the spacing stands only between cards.
  setViewportMargins(0, 0, -(spacing_ + 1), 0);
  if (gridSize() != cell) setGridSize(cell);
  fitHeight();
}

void CardListView::fitHeight() {
  const int h = heightForWidth(width());
  if (minimumHeight() != h || maximumHeight() != h) setFixedHeight(h);
  updateGeometry();
}

void CardListView::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  refit();
}

void CardListView::showEvent(QShowEvent* event) {
  QListView::showEvent(event);
  refit();
}

void CardListView::refit() {
  if (width() == fittedWidth_) return;
  fitCells(width());
  // Laid out now rather than after the list view's pause for a resize, so
  // that a card is where it is drawn as soon as the width settles.
  doItemsLayout();
}

void CardListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QListView::rowsInserted(parent, start, end);
  fitHeight();
}

void CardListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  QListView::rowsAboutToBeRemoved(parent, start, end);
  // Fitted once the rows are gone.
  QMetaObject::invokeMethod(this, [this] { fitHeight(); }, Qt::QueuedConnection);
}

void CardListView::reset() {
  QListView::reset();
  // The view tells a reader of the new rows only while one is active; the
  // cells read before (say, by a reader that started, stopped and starts
  // again) are dropped all the same, so none reads a row that is gone.
  if (!QAccessible::isActive()) {
    if (QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this); list && list->tableInterface()) {
      QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
      list->tableInterface()->modelChange(&event);
    }
  }
  fitHeight();
}

void CardListView::mouseMoveEvent(QMouseEvent* event) {
  QListView::mouseMoveEvent(event);
  // A card may draw a part of itself under the pointer (its delete button)
  // apart from the rest.
  const QModelIndex under = indexAt(event->position().toPoint());
  if (under.isValid()) viewport()->update(visualRect(under));
}

QRect CardListView::cardRect(const QModelIndex& index) const {
  const QRect cell = visualRect(index);
  if (cell.isEmpty()) return {};
  return QRect(cell.topLeft(), QSize(std::min(card_.width(), std::max(width(), 1)), card_.height()));
}

int CardListView::visibleHeight() const {
  if (const QScrollArea* area = pageScrollArea(this)) return area->viewport()->height();
  return height();
}

void CardListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  QListView::scrollTo(index, hint);
  QScrollArea* area = pageScrollArea(this);
  const QRect card = cardRect(index);
  if (!area || card.isEmpty()) return;
  const QPoint centre = viewport()->mapTo(area->widget(), card.center());
  area->ensureVisible(centre.x(), centre.y(), card.width() / 2 + spacing_, card.height() / 2 + spacing_);
}

QModelIndex CardListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  if (action != MovePageUp && action != MovePageDown) return QListView::moveCursor(action, modifiers);
  const int rows = model() ? model()->rowCount(rootIndex()) : 0;
  if (rows == 0) return {};
  // By the rows that fit the height in sight, not by the whole view, which
  // is as high as all its rows.
  const int step = std::max(1, visibleHeight() / std::max(1, card_.height() + spacing_)) * columnCount();
  const int from = currentIndex().isValid() ? currentIndex().row() : 0;
  const int to = std::clamp(action == MovePageDown ? from + step : from - step, 0, rows - 1);
  return model()->index(to, modelColumn(), rootIndex());
}

void CardListView::keyPressEvent(QKeyEvent* event) {
  const QModelIndex current = currentIndex();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        emit activated(current);
        event->accept();
        return;
      }
      break;
    case Qt::Key_Delete:
      if (current.isValid()) {
        emit deleteRequested(current);
        event->accept();
        return;
      }
      break;
    default:
      break;
  }
  QListView::keyPressEvent(event);
}

void CardListView::focusInEvent(QFocusEvent* event) {
  QListView::focusInEvent(event);
  // The page may have scrolled to the view's top as it took the focus; the
  // current card is what the keys act on, so it is what shows.
  if (event->reason() != Qt::MouseFocusReason && currentIndex().isValid()) scrollTo(currentIndex());
}

bool takeCardClick(QEvent* event, const QRect& card, const QRect& deleteButton, int row, QObject* context,
                   const std::function<void(int)>& onOpen, const std::function<void(int)>& onDelete) {
  if (event->type() != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  const QPoint at = mouse->position().toPoint();
  if (!card.contains(at)) return false;
  std::function<void(int)> flow = deleteButton.contains(at) ? onDelete : onOpen;
  if (flow) QTimer::singleShot(0, context, [flow, row] { flow(row); });
  return true;
}

}  // namespace tarvano::widgets
