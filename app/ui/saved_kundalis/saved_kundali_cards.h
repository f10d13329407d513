#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "app_export.h"
#include "common_widgets/card_rows_model.h"

namespace tarvano::widgets {
class CardListView;
}

namespace tarvano::saved_kundalis {

// The cards of a list: the shared lazy model; the place of a phone card of a
// single chart is its note, shown after a pin.
using SavedKundaliCardTexts = widgets::CardTexts;
using SavedKundaliListModel = widgets::CardRowsModel;

// Paints a card of a saved chart or pair: the title on one line, elided at
// the end, its lines and a red delete button. A click on the delete button
// asks to delete the entry; a click anywhere else on the card opens it.
class APP_EXPORT SavedKundaliCardDelegate : public QAbstractItemDelegate {
 public:
  enum class Form {
    wide,    // 400 wide, the delete button at the end (the desktop lists)
    pair,    // 350 wide, the phone list of pairs
    square,  // a grid cell, the delete button in the top right corner
  };

  SavedKundaliCardDelegate(Form form, widgets::CardListView* view, std::function<void(int row)> onOpen,
                           std::function<void(int row)> onDelete);

  // The card's width and its height for the number of lines (the square
  // cards take the grid's size).
  QSize cardSize(int lines) const;
  // Where the delete button of a card stands.
  QRect deleteButtonRect(const QRect& card) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  Form form_;
  widgets::CardListView* view_;
  std::function<void(int)> onOpen_;
  std::function<void(int)> onDelete_;
};

}  // namespace tarvano::saved_kundalis
