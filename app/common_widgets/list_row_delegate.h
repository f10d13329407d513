#pragma once

#include <QAbstractItemDelegate>
#include <QColor>

#include <functional>

#include "app_export.h"
#include "common_widgets/line_icons.h"

namespace tarvano::widgets {

class CardListView;

// Paints the rows of a CardListView laid out one row across its width, over
// a CardRowsModel: an icon at the start, the title in up to `titleLines`
// lines (the last elided), the lines under it, the note in its own colour,
// a delete button at the end and a divider under the row. A click on the
// delete button asks to delete the row; anywhere else opens it. Every row
// has the height of the most it can hold, so the view lays out 10,000 rows
// without asking for each.
class APP_EXPORT ListRowDelegate : public QAbstractItemDelegate {
 public:
  struct Look {
    IconPainter icon;
    QColor iconColor;
    int titleLines = 1;
    bool boldTitle = false;
    // The lines under the title a row may have, and whether a note may follow.
    int lines = 1;
    bool note = false;
    QColor noteColor;
  };

  ListRowDelegate(Look look, CardListView* view, std::function<void(int row)> onOpen,
                  std::function<void(int row)> onDelete);

  // Fits the view's rows to the look: one row across, each as high as the
  // most it holds.
  void fitView() const;
  int rowHeight() const;
  QRect deleteButtonRect(const QRect& row) const;
  // Where the title stands in a row.
  QRect titleRect(const QRect& row) const;
  QFont titleFont() const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 private:
  QRect rowRect(const QStyleOptionViewItem& option) const;

  Look look_;
  CardListView* view_;
  std::function<void(int)> onOpen_;
  std::function<void(int)> onDelete_;
};

}  // namespace tarvano::widgets
