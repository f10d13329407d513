/*
 * Paints the saved chart cards of a list view and routes their clicks. Each paint takes the
 * ground, outline and delete button from a small pixmap cache, then draws focus ring, title, lines
 * and place over it from the model's roles. Painting and click handling derive the card and its
 * button from the same rectangles, so a change to the geometry must go through deleteButtonRect()
 * and the shared insets. The caches are plain function statics without a lock, meant for the GUI
 * thread.
 */
#include "ui/saved_kundalis/saved_kundali_cards.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "common_widgets/card_list_view.h"
#include "common_widgets/glyphs.h"
#include "common_widgets/svg_icon.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"

namespace tarvano::saved_kundalis {

using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kWideWidth = 400;
constexpr int kPairWidth = 350;
constexpr int kPin = 14;
const QColor kDeleteRed(0xD3, 0x2F, 0x2F);

// Distances from the card's edges to its content; gap is the vertical space put before each line
// below the title.
struct Insets {
  int left, top, right, bottom, gap;
};

Insets insetsOf(SavedKundaliCardDelegate::Form form) {
  if (form == SavedKundaliCardDelegate::Form::square) return {12, 12, 12, 12, 6};
  return {16, 14, 12, 14, 4};
}

int deleteSide(SavedKundaliCardDelegate::Form form) { return form == SavedKundaliCardDelegate::Form::square ? 28 : 36; }

// The place pin in the brand colour, drawn once per size and colour.
const QImage& pinImage(const QColor& colour) {
  // The colour alone is the key because the pin's size is constant. The returned reference points
  // into the hash, so use it before the next call, which may insert and move the entries.
  static QHash<QRgb, QImage> images;
  auto it = images.find(colour.rgba());
  if (it == images.end()) {
    it = images.insert(colour.rgba(),
                       widgets::renderSvg(QStringLiteral("assets/icons/location_on.svg"), QSize(kPin, kPin), colour));
  }
  return *it;
}

void paintDeleteButton(QPainter& p, const QRect& r, bool hovered) {
  QColor wash = kDeleteRed;
  wash.setAlphaF(hovered ? 0.16 : 0.08);
  p.setPen(Qt::NoPen);
  p.setBrush(wash);
  p.drawEllipse(QRectF(r));
  const qreal inset = r.width() * 0.2;
  widgets::paintGlyph(p, widgets::Glyph::deleteOutline, QRectF(r).adjusted(inset, inset, -inset, -inset), kDeleteRed);
}

// A card's ground, outline and delete button, drawn once per size, look and
// colour: a rounded outline stroked with antialiasing costs more than the
// rest of a card, and a keystroke of the search or a step of the scroll
// draws a screenful of them.
QPixmap cardFace(const QSize& size, const QRect& deleteButton, bool hovered, qreal dpr) {
  // All fields but the pixmap form the key; whatever changes the look of a face has to be among
  // them, or a stale face is drawn.
  struct Face {
    QSize size;
    QRect deleteButton;
    bool hovered;
    qreal dpr;
    QRgb card, border;
    QPixmap pixmap;
  };
  // Kept in order of creation, and a hit does not move a face. The one dropped is thus the first
  // made, not the least recently used.
  static std::vector<Face> faces;
  // Read on every call, so after a theme switch the old faces no longer match.
  const QRgb card = AppColors::card().rgba();
  const QRgb border = AppColors::cardBorder().rgba();
  for (const Face& f : faces) {
    if (f.size == size && f.deleteButton == deleteButton && f.hovered == hovered && f.dpr == dpr && f.card == card &&
        f.border == border) {
      return f.pixmap;
    }
  }
  // The pixmap is allocated in device pixels but painted in logical ones: a 200x100 card at a
  // ratio of 2 gets 400x200 pixels. The ratio must be set before the painter opens.
  QPixmap pixmap(size * dpr);
  pixmap.setDevicePixelRatio(dpr);
  pixmap.fill(Qt::transparent);
  {
    // The painter lives in its own block so that it has finished before the pixmap is stored and
    // returned.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor::fromRgba(border), 1));
    p.setBrush(QColor::fromRgba(card));
    // Half a pixel inwards puts the 1 pixel outline on whole pixels and inside the pixmap.
    p.drawRoundedRect(QRectF(QRect(QPoint(), size)).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    paintDeleteButton(p, deleteButton, hovered);
  }
  // A few sizes and looks at once at most (two forms, a theme switch, the
  // hovered button): the oldest goes.
  if (faces.size() >= 8) faces.erase(faces.begin());
  faces.push_back({size, deleteButton, hovered, dpr, card, border, pixmap});
  return pixmap;
}

// Text wrapped into the width, as many lines as the height holds, the last
// one elided when more would follow.
void paintWrapped(QPainter& p, const QString& text, const QFont& font, const QRect& box) {
  const QFontMetrics metrics(font);
  // A box 50 high with lines of 16 holds 3. At least one line is drawn even when the box is lower
  // than that, and the inner maximum prevents a division by zero.
  const int most = std::max(1, box.height() / std::max(1, metrics.height()));
  QTextLayout layout(text, font);
  layout.beginLayout();
  QStringList lines;
  while (lines.size() < most) {
    QTextLine line = layout.createLine();
    // An invalid line means the text is used up; an empty text draws nothing.
    if (!line.isValid()) break;
    // The width decides where the line breaks, so the length can only be read after it.
    line.setLineWidth(box.width());
    const int end = line.textStart() + line.textLength();
    if (lines.size() == most - 1 && end < text.size()) {
      // Elides everything left rather than this line alone, since the line by itself fits and
      // would get no ellipsis.
      lines << metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, box.width());
      break;
    }
    // A wrapped line still holds the space it broke at.
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  p.setFont(font);
  for (int i = 0; i < lines.size(); ++i) {
    p.drawText(QRect(box.x(), box.y() + i * metrics.height(), box.width(), metrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }
}

}  // namespace

// --- the delegate ---

SavedKundaliCardDelegate::SavedKundaliCardDelegate(Form form, widgets::CardListView* view,
                                                   std::function<void(int)> onOpen, std::function<void(int)> onDelete)
    : QAbstractItemDelegate(view), form_(form), view_(view), onOpen_(std::move(onOpen)), onDelete_(std::move(onDelete)) {}

// With a title of 20 and two lines of 16 a wide card is 14 + (20 + 2 * (4 + 16)) + 14 = 88 high.
// Without lines the button's 36 decides and gives 64. The text height must stay the same sum as in
// paint(), or the texts no longer fit the card.
QSize SavedKundaliCardDelegate::cardSize(int lines) const {
  if (form_ == Form::square) return view_->cardSize();
  const Insets in = insetsOf(form_);
  const int title = QFontMetrics(AppText::subheading(view_).withWeight(600).font()).height();
  const int line = QFontMetrics(AppText::bodySmall(view_).font()).height();
  const int texts = title + lines * (in.gap + line);
  return {form_ == Form::wide ? kWideWidth : kPairWidth,
          in.top + std::max(texts, deleteSide(form_)) + in.bottom};
}

// QRect::right() is one less than the left edge plus the width, hence the + 1. On a wide card
// 400x88 at the origin the button stands at x = 400 - 12 - 36 = 352 and y = (88 - 36) / 2 = 26.
QRect SavedKundaliCardDelegate::deleteButtonRect(const QRect& card) const {
  const Insets in = insetsOf(form_);
  const int side = deleteSide(form_);
  if (form_ == Form::square) return {card.right() + 1 - in.right - side, card.top() + in.top, side, side};
  return {card.right() + 1 - in.right - side, card.top() + (card.height() - side) / 2, side, side};
}

// Every row has the view's one card size, whatever its number of lines.
QSize SavedKundaliCardDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return view_->cardSize();
}

void SavedKundaliCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
  QPainter& p = *painter;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The cell may be larger than the card, so the card takes its top left part; editorEvent() has
  // to compute it the same way.
  const QRect card(option.rect.topLeft(), view_->cardSize().boundedTo(option.rect.size()));
  const bool focused = (option.state & QStyle::State_HasFocus) && view_->hasFocus();
  const QRect del = deleteButtonRect(card);
  // The item's state only says that the mouse is over the row, so the cursor is looked up to tell
  // whether it is over the button.
  const bool hovered = (option.state & QStyle::State_MouseOver) &&
                       del.contains(view_->viewport()->mapFromGlobal(QCursor::pos()));
  // The button is passed relative to the card. In list coordinates its place would differ from row
  // to row and the cached faces would not be shared.
  p.drawPixmap(card.topLeft(), cardFace(card.size(), del.translated(-card.topLeft()), hovered,
                                        p.device() ? p.device()->devicePixelRatio() : 1.0));
  if (focused) {
    // The card the keys act on.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(AppColors::brand(), 2));
    // The 2 pixel pen centred 1 pixel inside, with radius 11, ends exactly on the card's edge and
    // its radius of 12.
    p.drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), 11, 11);
  }

  const Insets in = insetsOf(form_);
  const styles::TextStyle titleStyle = AppText::subheading(view_).withWeight(600);
  const styles::TextStyle lineStyle = AppText::bodySmall(view_);
  const QFont titleFont = titleStyle.font();
  const QFont lineFont = lineStyle.font();
  const QFontMetrics titleMetrics(titleFont);
  const QFontMetrics lineMetrics(lineFont);
  const bool square = form_ == Form::square;
  const int left = card.left() + in.left;
  // Square cards have their text below the button and use the full width; the others stop 12
  // pixels before it. A wide card at the origin leaves 340 - 16 = 324 for text.
  const int right = square ? card.right() + 1 - in.right : del.left() - 12;
  const int width = std::max(0, right - left);
  const QStringList lines = index.data(SavedKundaliListModel::LinesRole).toStringList();
  const int textsHeight = titleMetrics.height() + int(lines.size()) * (in.gap + lineMetrics.height());
  // On a square card the title starts 12 + 28 + 6 = 46 below the top; otherwise the block of texts
  // is centred.
  int y = square ? del.bottom() + 1 + in.gap : card.top() + (card.height() - textsHeight) / 2;

  p.setPen(titleStyle.color);
  p.setFont(titleFont);
  const QString title = index.data(Qt::DisplayRole).toString();
  p.drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
             titleMetrics.elidedText(title, Qt::ElideRight, width));
  y += titleMetrics.height();
  p.setPen(lineStyle.color);
  p.setFont(lineFont);
  for (const QString& line : lines) {
    y += in.gap;
    p.drawText(QRect(left, y, width, lineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               lineMetrics.elidedText(line, Qt::ElideRight, width));
    y += lineMetrics.height();
  }
  const QString place = square ? index.data(SavedKundaliListModel::NoteRole).toString() : QString();
  if (!place.isEmpty()) {
    y += in.gap;
    const QImage& pin = pinImage(AppColors::brand());
    // The pin is centred on the first line of the place, also when the place wraps.
    p.drawImage(QPoint(left, y + (lineMetrics.height() - kPin) / 2), pin);
    const int textLeft = left + kPin + 4;
    p.setPen(lineStyle.color);
    paintWrapped(p, place, lineFont, QRect(textLeft, y, std::max(0, right - textLeft), card.bottom() + 1 - in.bottom - y));
  }
  // Undoes the pens, fonts and hints set above, as the painter is the view's and serves the next
  // row too.
  p.restore();
}

// Hands the event on with the rectangles used for painting; the result tells the view whether the
// event was taken.
bool SavedKundaliCardDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) {
  const QRect card(option.rect.topLeft(), view_->cardSize().boundedTo(option.rect.size()));
  return widgets::takeCardClick(event, card, deleteButtonRect(card), index.row(), view_, onOpen_, onDelete_);
}

}  // namespace tarvano::saved_kundalis
