#pragma once

#include <QListView>

#include <functional>

#include "app_export.h"

namespace tarvano::widgets {

// A list that grows with the user's data (saved charts, reports, orders):
// cards in wrapping rows over a model, painted by a delegate, so that
// opening, scrolling and filtering cost the same at 10,000 rows as at 10.
// Only the cards in sight are painted, and a screen reader reads every row
// through the view's accessible list (each row's Qt::AccessibleTextRole,
// else its Qt::DisplayRole; Qt::AccessibleDescriptionRole says what the
// keys do).
//
// The view does not scroll by itself: it is as high as its rows and moves
// with the scroll area of the page around it, which it keeps on the current
// card as the keys move it. Keys: the arrows move between cards (up and down
// by a row), Home and End to the first and the last, Page Up and Page Down
// by the height in sight; Return, Enter and Space open the current card
// (activated); Delete asks to delete it (deleteRequested).
class APP_EXPORT CardListView : public QListView {
  Q_OBJECT

 public:
  explicit CardListView(QWidget* parent = nullptr);

  // Cards of one size, `spacing` apart in both directions, left to right
  // and wrapping at the width.
  void setCardSize(QSize size, int spacing);
  // `columns` square cards a row instead, sharing the width.
  void setSquareColumns(int columns, int spacing);
  // The size of a card now (the square cards follow the width).
  QSize cardSize() const { return card_; }
  int columnCount() const;
  // Where the card of the row stands in the viewport, without its spacing.
  QRect cardRect(const QModelIndex& index) const;
  // The height the rows take at the width.
  int heightForWidth(int width) const override;
  bool hasHeightForWidth() const override { return true; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, 0}; }

 signals:
  void deleteRequested(const QModelIndex& index);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 public:
  void reset() override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 private:
  void refit();
  void fitCells(int width);
  void fitHeight();
  int rowsHigh(int width) const;
  int columnsFor(int width) const;
  int visibleHeight() const;

  QSize card_{400, 100};
  int spacing_ = 16;
  int squareColumns_ = 0;
  int fittedWidth_ = -1;
};

// What a delegate of the view does with a mouse event on the card of `row`:
// a left click released on the card runs `onDelete` when it fell on the
// delete button and `onOpen` elsewhere, after the click is done (opening may
// leave the page and take the list with it). Whether the event was taken.
APP_EXPORT bool takeCardClick(QEvent* event, const QRect& card, const QRect& deleteButton, int row, QObject* context,
                              const std::function<void(int row)>& onOpen, const std::function<void(int row)>& onDelete);

}  // namespace tarvano::widgets
