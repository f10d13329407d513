/*
 * Supplies personal sections with translated texts, styled labels and two helpers for sizing.
 * Texts go through trText(), and the heading and the unavailable message are both built on
 * sectionLabel(). WindowWidthBox sets its own fixed width from the window's, at construction, on
 * showing and when its watcher calls. WrapRowLayout uses a single pass, arrange(), both to measure
 * its height and to place its items, so the two cannot disagree.
 */
#include "ui/kundali_details/personal/section_support.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "styles/app_text.h"
#include "styles/styles.h"

namespace tarvano::kundali_details {

QString trText(const QString& keyOrText, const QWidget* context) { return widgets::translated(keyOrText, context); }

QString trText(const std::string& keyOrText, const QWidget* context) {
  return widgets::translated(QString::fromStdString(keyOrText), context);
}

utils::TranslateFn engineTranslatorFor(const QWidget* context) {
  // The widget is captured as a bare pointer and consulted on each call, so the translator must
  // not be used after the widget is gone.
  return [context](const std::string& key) { return trText(key, context).toStdString(); };
}

QColor sectionAccent() {
  // The theme is read at each call. A label built earlier keeps the colour it was given.
  const styles::ColorScheme& scheme = styles::Styles::current().colorScheme;
  return scheme.tertiary.isValid() ? scheme.tertiary : scheme.secondary;
}

QLabel* sectionLabel(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(objectName));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  label->setPalette(palette);
  return label;
}

QLabel* sectionHeading(const QString& text, QWidget* parent, int size) {
  styles::TextStyle style = styles::AppText::value(parent, sectionAccent());
  // Zero, the default, keeps the size of the value style.
  if (size > 0) style = style.withSize(size);
  return sectionLabel(text, style, "sectionHeading", parent);
}

QLabel* unavailableMessage(const QString& key, QWidget* parent) {
  QLabel* label = sectionLabel(trText(key, parent), styles::AppText::body(parent), "sectionUnavailable", parent);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumHeight(120);
  return label;
}

// ---------------------------------------------------------------------------

WindowWidthBox::WindowWidthBox(QWidget* child, Fraction fraction, QWidget* parent)
    : QWidget(parent), child_(child), fraction_(std::move(fraction)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Makes the box the child's owner, so the two are deleted together.
  child_->setParent(this);
  layout->addWidget(child_);
  new widgets::WindowSizeWatcher(this, [this] { follow(); });
  follow();
}

void WindowWidthBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The box may sit in another window by now than at construction, so the width is taken again.
  follow();
}

void WindowWidthBox::follow() {
  const int window = BuildContextEx::width(this);
  // Without a usable window width the present size stays until a later call.
  if (window <= 0) return;
  // The product is cut to whole pixels: a window of 1201 at a fraction of 0.5 gives 600. The lower
  // bound of 1 keeps a tiny fraction from collapsing the box.
  setFixedWidth(std::max(1, static_cast<int>(window * fraction_(window))));
}

// ---------------------------------------------------------------------------

WrapRowLayout::WrapRowLayout(int spacing, int runSpacing, QWidget* parent)
    : QLayout(parent), spacing_(spacing), runSpacing_(runSpacing) {
  // The sums in sizeHint() and arrange() leave margins out, so they are set to zero rather than
  // left to the style.
  setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and QLayout does not delete them for a subclass. Deleting an item
// leaves its widget alone, which belongs to the parent widget.
WrapRowLayout::~WrapRowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapRowLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* WrapRowLayout::itemAt(int index) const {
  // Qt walks a layout by raising the index until it gets null, so an index out of range must be
  // answered and not asserted.
  return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
  return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// Runs the placing pass without moving anything. The height of 0 is harmless, as arrange() reads
// just the position and width.
int WrapRowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapRowLayout::sizeHint() const {
  // One row of everything: the widest the layout would like to be.
  int width = 0;
  int height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // Spacing goes between items and not before the first: widths 50 and 30 with a spacing of 10
    // give 90.
    width += (width > 0 ? spacing_ : 0) + s.width();
    height = std::max(height, s.height());
  }
  return {width, height};
}

QSize WrapRowLayout::minimumSize() const {
  QSize size;
  // Takes the largest minimum width and height, not a sum, since each item can have a row to
  // itself.
  for (const QLayoutItem* item : items_) size = size.expandedTo(item->minimumSize());
  return size;
}

void WrapRowLayout::setGeometry(const QRect& rect) {
  // The base class stores the rectangle that geometry() returns.
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

// Returns the height used. With width 100, spacing 10 and run spacing 5, items of 40x20 and 40x30
// share the first row, ending at 90. A third of 50x20 would start at 100, so it wraps to y 35, and
// the result is 55.
int WrapRowLayout::arrange(const QRect& rect, bool apply) const {
  int x = rect.x();
  int y = rect.y();
  int rowHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    QSize size = item->sizeHint();
    if (item->hasHeightForWidth()) size.setHeight(item->heightForWidth(size.width()));
    size.setWidth(std::min(size.width(), std::max(1, rect.width())));
    // The first item of a row never wraps, however wide it is, so no empty row arises.
    if (x > rect.x() && x + size.width() > rect.x() + rect.width()) {
      x = rect.x();
      y += rowHeight + runSpacing_;
      rowHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), size));
    x += size.width() + spacing_;
    rowHeight = std::max(rowHeight, size.height());
  }
  return y + rowHeight - rect.y();
}

}  // namespace tarvano::kundali_details
