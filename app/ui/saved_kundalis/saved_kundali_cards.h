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

namespace tarvano::widgets {
class CardListView;
}

namespace tarvano::saved_kundalis {

// The texts of one card, already composed ("DOB: 05/01/1990").
struct SavedKundaliCardTexts {
  QString title;
  QStringList lines;
  // The phone card of a single chart shows it after a place pin when set.
  QString place;
};

// The cards of a list as a model: one row per shown entry. A row's texts are
// composed when the row is first drawn or read, so a list of 10,000 entries
// opens without composing 10,000 cards.
class APP_EXPORT SavedKundaliListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  enum Role { LinesRole = Qt::UserRole + 1, PlaceRole };
  using TextsOf = std::function<SavedKundaliCardTexts(std::size_t row)>;

  explicit SavedKundaliListModel(QObject* parent = nullptr);

  // Shows `count` rows whose texts `textsOf` composes; `keysHint` is what a
  // screen reader hears the keys of a card do.
  void setRows(std::size_t count, TextsOf textsOf, QString keysHint);
  const SavedKundaliCardTexts& texts(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::size_t count_ = 0;
  TextsOf textsOf_;
  QString keysHint_;
  mutable std::vector<std::optional<SavedKundaliCardTexts>> composed_;
};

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
