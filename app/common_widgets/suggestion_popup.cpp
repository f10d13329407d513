#include "common_widgets/suggestion_popup.h"

#include <QKeyEvent>

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/autocomplete_options_layout.h"
#include "common_widgets/plain_tool_tip.h"
#include "common_widgets/svg_icon.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::widgets {

using styles::AppColors;
using styles::AppText;

namespace {

constexpr int kRowHeight = 44;
constexpr int kRowHeightTwoLines = 56;

class RowDelegate : public QStyledItemDelegate {
 public:
  explicit RowDelegate(SuggestionPopup* popup) : QStyledItemDelegate(popup), popup_(popup) {}

  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
    const auto& rows = popup_->rows();
    const int r = index.row();
    const bool twoLines = r >= 0 && r < int(rows.size()) && !rows[std::size_t(r)].subtitle.isEmpty();
    return {100, twoLines ? kRowHeightTwoLines : kRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const auto& rows = popup_->rows();
    const int r = index.row();
    if (r < 0 || r >= int(rows.size())) return;
    const SuggestionPopup::Row& row = rows[std::size_t(r)];
    const QRect box = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const bool highlighted = r == popup_->highlighted();
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (highlighted || hovered) {
      QColor tint = AppColors::textPrimary();
      tint.setAlphaF(highlighted ? 0.08f : 0.04f);
      p->fillRect(box, tint);
    }
    if (highlighted && popup_->onHighlighted) popup_->onHighlighted(r);
    // The thin bar under every row but the last.
    if (r + 1 < int(rows.size())) {
      p->fillRect(QRect(box.left(), box.bottom(), box.width(), 1), AppColors::divider());
    }

    const styles::TextStyle codeStyle = AppText::labelSmall(popup_, AppColors::textSecondary());
    p->setFont(codeStyle.font());
    const QFontMetrics codeMetrics(p->font());
    const int codeWidth = row.trailing.isEmpty() ? 0 : codeMetrics.horizontalAdvance(row.trailing) + 16;
    if (codeWidth > 0) {
      p->setPen(codeStyle.color);
      p->drawText(QRect(box.right() - codeWidth, box.top(), codeWidth - 12, box.height()),
                  Qt::AlignRight | Qt::AlignVCenter, row.trailing);
    }

    const int left = box.left() + 14;
    const int available = box.width() - 14 - codeWidth - (row.starred ? 22 : 0);
    const styles::TextStyle titleStyle = AppText::body(popup_);
    p->setFont(titleStyle.font());
    const QFontMetrics titleMetrics(p->font());
    const QString title = titleMetrics.elidedText(row.title, Qt::ElideRight, std::max(available, 10));
    const int titleHeight = titleMetrics.height();
    const int subHeight = row.subtitle.isEmpty() ? 0 : QFontMetrics(AppText::caption(popup_).font()).height();
    const int top = box.top() + (box.height() - titleHeight - subHeight) / 2;
    p->setPen(titleStyle.color);
    p->drawText(QRect(left, top, available, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    if (row.starred) {
      const int x = left + titleMetrics.horizontalAdvance(title) + 6;
      p->drawImage(QRect(x, top + (titleHeight - 16) / 2, 16, 16),
                   renderSvg(QStringLiteral("assets/icons/star.svg"), QSize(32, 32)));
    }
    if (!row.subtitle.isEmpty()) {
      const styles::TextStyle sub = AppText::caption(popup_, styles::AppTextTone::secondary, AppColors::greyStrong());
      p->setFont(sub.font());
      p->setPen(sub.color);
      p->drawText(QRect(left, top + titleHeight, available, subHeight), Qt::AlignLeft | Qt::AlignVCenter,
                  QFontMetrics(p->font()).elidedText(row.subtitle, Qt::ElideRight, std::max(available, 10)));
    }
    p->restore();
  }

 private:
  SuggestionPopup* popup_;
};

}  // namespace

SuggestionPopup::SuggestionPopup(QWidget* field) : QFrame(field->window()), field_(field) {
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, AppColors::surface());
  setPalette(pal);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(12);
  shadow->setOffset(0, 3);
  shadow->setColor(QColor(0, 0, 0, 70));
  setGraphicsEffect(shadow);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  list_ = new QListWidget(this);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setMouseTracking(true);
  // A bar only when the rows overflow: one suggestion is not a list to scroll.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->setItemDelegate(new RowDelegate(this));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  column->addWidget(list_);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const int row = list_->row(item);
    if (onChosen && row >= 0) onChosen(row);
  });
  hide();
  if (field_) field_->installEventFilter(this);
}

void SuggestionPopup::setRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  list_->clear();
  for (const Row& row : rows_) {
    auto* item = new QListWidgetItem(row.title, list_);
    item->setToolTip(plainToolTip(row.title));
  }
  movedByKeys_ = false;
  if (!rows_.empty()) list_->setCurrentRow(0);
  if (rows_.empty()) close();
}

int SuggestionPopup::highlighted() const { return rows_.empty() ? -1 : list_->currentRow(); }

void SuggestionPopup::moveHighlight(int delta) {
  if (rows_.empty()) return;
  const int next = std::clamp(list_->currentRow() + delta, 0, int(rows_.size()) - 1);
  list_->setCurrentRow(next);
  list_->scrollToItem(list_->item(next));
  list_->viewport()->update();
}

bool SuggestionPopup::handleKey(const QKeyEvent* key) {
  if (!isOpen()) return false;
  switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up:
      moveHighlight(key->key() == Qt::Key_Down ? 1 : -1);
      movedByKeys_ = true;
      return true;
    case Qt::Key_Escape:
      close();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!movedByKeys_ || highlighted() < 0) return false;
      if (onChosen) onChosen(highlighted());
      return true;
    default:
      return false;
  }
}

void SuggestionPopup::open() {
  if (!field_ || rows_.empty()) {
    close();
    return;
  }
  if (parentWidget() != field_->window()) setParent(field_->window());
  styleScrollBar();
  place();
  show();
  raise();
}

void SuggestionPopup::close() { hide(); }

void SuggestionPopup::styleScrollBar() {
  // A thin rounded bar without the platform's arrow buttons, in the theme
  // of the moment.
  list_->verticalScrollBar()->setStyleSheet(
      QStringLiteral("QScrollBar:vertical { width: 8px; margin: 2px; background: transparent; }"
                     "QScrollBar::handle:vertical { background: %1; border-radius: 2px; min-height: 24px; }"
                     "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; width: 0; }"
                     "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
          .arg(AppColors::greyMedium().name(QColor::HexArgb)));
}

void SuggestionPopup::place() {
  if (!field_) return;
  QWidget* window = field_->window();
  const AutocompleteOptionsLayout layout = AutocompleteOptionsLayout::of(field_);
  const QRect area = AutocompleteOptionsLayout::visibleArea(field_);
  // As wide as the field's box: a wider panel reads as belonging to
  // something else.
  const int width = std::min(field_->width(), area.width());
  int content = 0;
  for (int i = 0; i < list_->count(); ++i) content += list_->sizeHintForRow(i);
  const int height = std::min(content + 2, int(layout.maxHeight));
  const QPoint origin = field_->mapTo(window, QPoint(0, 0));
  const int y = layout.openDirection == AutocompleteOptionsLayout::Direction::down ? origin.y() + field_->height()
                                                                                  : origin.y() - height;
  // At the field's start, moved left as far as needed to end inside the
  // window (the second form of a pair sits at the right edge).
  const int x = std::max(area.left(), std::min(origin.x(), area.right() + 1 - width));
  setGeometry(x, y, width, std::max(height, 0));
}

bool SuggestionPopup::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_ && isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) place();
  return QFrame::eventFilter(watched, event);
}

}  // namespace tarvano::widgets
