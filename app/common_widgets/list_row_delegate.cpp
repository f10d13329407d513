/*
 * Paints the rows of a CardListView and turns clicks on them into open or delete calls. Painting
 * and clicking both start from rowRect, which trims the item's rectangle to the viewport, and both
 * take the button from deleteButtonRect, so it is hit where it is drawn. The row height follows
 * from the look and the view's font, not from the row's data. fitView hands that height to the
 * view and sizeHint answers with the view's card size, so fitView has to run again when the look's
 * measures or the font change.
 */
#include "common_widgets/list_row_delegate.h"

#include <QCursor>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "common_widgets/card_list_view.h"
#include "common_widgets/card_rows_model.h"
#include "common_widgets/text_paint.h"
#include "styles/app_colors.h"

namespace tarvano::widgets {

namespace {

constexpr int kPad = 8;
constexpr int kIcon = 22;
constexpr int kDelete = 28;
constexpr int kGap = 2;
// 1 << 20 is 1,048,576 pixels, far wider than a real viewport. rowRect takes the smaller of the
// item's and the viewport's width, so the excess does not reach the geometry.
constexpr int kRowWidth = 1 << 20;  // as wide as the view

}  // namespace

// The view becomes the QObject parent, so Qt deletes the delegate along with it. view_ is used
// without a null test, so it must not be null.
ListRowDelegate::ListRowDelegate(Look look, CardListView* view, std::function<void(int)> onOpen,
                                 std::function<void(int)> onDelete)
    : QAbstractItemDelegate(view),
      look_(std::move(look)),
      view_(view),
      onOpen_(std::move(onOpen)),
      onDelete_(std::move(onDelete)) {}

QFont ListRowDelegate::titleFont() const {
  QFont font = view_->font();
  if (look_.boldTitle) font.setBold(true);
  return font;
}

// Example: with a title line spacing of 18, a line height of 17, two title lines, one line and a
// note, the text needs 36 + 2 * (2 + 17) = 74, and the row is 8 + 74 + 8 + 1 = 91. A lone 18-pixel
// title is lower than the delete button, so 28 counts instead and the row is 45. The final 1 is
// the divider.
int ListRowDelegate::rowHeight() const {
  const int title = QFontMetrics(titleFont()).lineSpacing() * std::max(1, look_.titleLines);
  const int line = QFontMetrics(view_->font()).height();
  const int lines = look_.lines + (look_.note ? 1 : 0);
  return kPad + std::max(title + lines * (kGap + line), kDelete) + kPad + 1;
}

void ListRowDelegate::fitView() const { view_->setCardSize(QSize(kRowWidth, rowHeight()), 0); }

// QRect::right() is left + width - 1, hence the + 1. For a row at 0 that is 400 wide, the button
// starts at 399 + 1 - 8 - 28 = 364.
QRect ListRowDelegate::deleteButtonRect(const QRect& row) const {
  return {row.right() + 1 - kPad - kDelete, row.top() + kPad, kDelete, kDelete};
}

// In that 400-pixel row the title runs from 8 + 22 + 10 = 40 to 364 - 8 = 356, so it is 316 wide.
// A row too narrow for both gives width 0, not a negative one.
QRect ListRowDelegate::titleRect(const QRect& row) const {
  const int left = row.left() + kPad + kIcon + 10;
  const int right = deleteButtonRect(row).left() - 8;
  return {left, row.top() + kPad, std::max(0, right - left), QFontMetrics(titleFont()).lineSpacing() * look_.titleLines};
}

QRect ListRowDelegate::rowRect(const QStyleOptionViewItem& option) const {
  return {option.rect.topLeft(), QSize(std::min(option.rect.width(), view_->viewport()->width()), rowHeight())};
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return view_->cardSize(); }

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRect row = rowRect(option);
  const QPalette& palette = view_->palette();
  const bool hovered = (option.state & QStyle::State_MouseOver) != 0;
  if (hovered) p.fillRect(row, styles::AppColors::surfaceAlt());
  p.fillRect(QRect(row.left(), row.bottom(), row.width(), 1), styles::AppColors::divider());
  if ((option.state & QStyle::State_HasFocus) && view_->hasFocus()) {
    // The row the keys act on.
    p.setPen(QPen(styles::AppColors::brand(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -2), 6, 6);
  }
  if (look_.icon) look_.icon(p, QRectF(row.left() + kPad, row.top() + kPad, kIcon, kIcon), look_.iconColor);

  const QRect del = deleteButtonRect(row);
  // The item state only says that the mouse is somewhere over the row, so the cursor is mapped
  // into viewport coordinates, those of the row, to tell whether it is on the button.
  if (hovered && del.contains(view_->viewport()->mapFromGlobal(QCursor::pos()))) {
    p.setPen(Qt::NoPen);
    p.setBrush(styles::AppColors::divider());
    p.drawEllipse(QRectF(del));
  }
  const qreal inset = (kDelete - 20) / 2.0;
  lineIcons::trash(p, QRectF(del).adjusted(inset, inset, -inset, -inset), styles::AppColors::textMuted());

  const QRect title = titleRect(row);
  WrappedText text;
  text.text = index.data(Qt::DisplayRole).toString();
  text.font = titleFont();
  text.maxLines = look_.titleLines;
  p.setPen(palette.color(QPalette::WindowText));
  // Rounded up so a fractional height does not pull the next line into the title, and capped at
  // the space reserved. A title that needs fewer lines lets the text below move up.
  const int titleHeight = std::min(title.height(), int(std::ceil(text.heightFor(title.width()))));
  text.paint(p, QRectF(title));

  const QFont font = view_->font();
  const QFontMetrics metrics(font);
  p.setFont(font);
  int y = title.top() + titleHeight;
  // Moves y on by kGap plus the line height, the same step rowHeight reserves, so the two must
  // change together.
  const auto line = [&](const QString& s) {
    y += kGap;
    p.drawText(QRect(title.left(), y, title.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(s, Qt::ElideRight, title.width()));
    y += metrics.height();
  };
  for (const QString& s : index.data(CardRowsModel::LinesRole).toStringList()) line(s);
  const QString note = index.data(CardRowsModel::NoteRole).toString();
  if (!note.isEmpty()) {
    // A default-constructed QColor is invalid, so a look that sets no note colour gets the normal
    // text colour.
    p.setPen(look_.noteColor.isValid() ? look_.noteColor : palette.color(QPalette::WindowText));
    line(note);
  }
  p.restore();
}

bool ListRowDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
  const QRect row = rowRect(option);
  return takeCardClick(event, row, deleteButtonRect(row), index.row(), view_, onOpen_, onDelete_);
}

}  // namespace tarvano::widgets
