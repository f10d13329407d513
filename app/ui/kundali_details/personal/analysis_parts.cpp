/*
 * Supplies the text labels, panels, charts and wrapping rows from which analysis sections are put
 * together. The label functions share one styling step, so they differ only in widget class and
 * text style, while notes use a label of their own that limits the text width through its margins.
 * CentredFlow places its children without a QLayout: the same routine measures its height and
 * positions the children, and it runs again on a resize or when a child asks for a new layout.
 */
#include "ui/kundali_details/personal/analysis_parts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/measured_label.h"
#include "common_widgets/translate.h"
#include "providers/chart_type/chart_type_provider.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "features/kundali_details/detail_blocks.h"
#include "common_widgets/outlined_box.h"
#include "styles/styles.h"

namespace tarvano::kundali_details::analysis {

using styles::AppColors;
using styles::AppText;


// Asks for the colour on every call instead of keeping a copy.
QColor muted() { return AppColors::textMuted(); }

namespace {

// Applies the common settings and returns the same label, so a caller can create and style in one
// expression. Plain text format keeps characters such as < in the text from being read as markup,
// and only the text colour of the palette is changed.
QLabel* styled(QLabel* l, const styles::TextStyle& style, const char* objectName, Qt::Alignment alignment) {
  l->setObjectName(objectName);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(alignment);
  l->setFont(style.font());
  QPalette palette = l->palette();
  palette.setColor(QPalette::WindowText, style.color);
  l->setPalette(palette);
  return l;
}

}  // namespace

QLabel* label(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent,
              Qt::Alignment alignment) {
  return styled(new widgets::MeasuredLabel(text, parent), style, objectName, alignment);
}

// Same styling as label, but on a widget that also takes a fill colour, a corner radius and
// padding.
QLabel* filledLabel(const QString& text, const styles::TextStyle& style, const char* objectName, const QColor& fill,
                    int radius, const QMargins& padding, QWidget* parent, Qt::Alignment alignment) {
  return styled(new widgets::FilledLabel(text, fill, radius, padding, parent), style, objectName, alignment);
}

QLabel* title(const QString& text, QWidget* parent, const char* objectName) {
  return label(text, AppText::title(parent, styles::accentColor()), objectName, parent, Qt::AlignHCenter);
}

QLabel* subtitle(const QString& text, QWidget* parent, const char* objectName) {
  return label(text, AppText::subheading(parent, styles::AppTextTone::primary, styles::accentColor()), objectName, parent,
               Qt::AlignHCenter);
}

namespace {

// A wrapping label across the full width whose text stays within maxWidth,
// centred: the side margins grow with the width, so the label's height
// always follows its text.
class CappedLabel : public widgets::MeasuredLabel {
 public:
  CappedLabel(const QString& text, int maxWidth, QWidget* parent)
      : widgets::MeasuredLabel(text, parent), maxWidth_(maxWidth) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // Splits the surplus width between both sides: 500 wide with a maximum of 300 gives margins of
    // 100, while a label 200 wide gets 0 and uses its full width.
    const int side = std::max(0, (event->size().width() - maxWidth_) / 2);
    // Changing the margins makes Qt update the geometry again, so an unchanged value is skipped.
    // The base class runs afterwards and so handles the resize with the new margins in place.
    if (contentsMargins().left() != side) setContentsMargins(side, 0, side, 0);
    widgets::MeasuredLabel::resizeEvent(event);
  }

 private:
  int maxWidth_;
};

}  // namespace

// The label is created first because its text style is looked up from the label itself. An invalid
// colour means the muted one.
QWidget* note(const QString& text, int maxWidth, QWidget* parent, const char* objectName, const QColor& colour) {
  auto* l = new CappedLabel(text, maxWidth, parent);
  const styles::TextStyle style =
      AppText::bodySmall(l, styles::AppTextTone::secondary, colour.isValid() ? colour : muted());
  l->setObjectName(objectName);
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignHCenter);
  l->setFont(style.font());
  QPalette palette = l->palette();
  palette.setColor(QPalette::WindowText, style.color);
  l->setPalette(palette);
  return l;
}

QWidget* unavailable(const QString& text, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("sectionUnavailable");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 40, 0, 40);
  layout->addWidget(label(text, AppText::body(box), "unavailableText", box, Qt::AlignHCenter));
  return box;
}

// Nests the child in an outlined frame, the frame in a responsive block of the given width, and
// the block in a row that centres it. The returned row is what the caller places.
QWidget* panel(int width, QWidget* child, QWidget* parent) {
  // Filled with the section frame's colour, so the panel reads as part of it.
  auto* frame = new widgets::OutlinedBox(styles::Styles::current().colorScheme.primary, muted(), 12);
  frame->setObjectName("analysisPanel");
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(12, 6, 12, 6);
  inner->addWidget(child);
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The block has to be created before the frame's automatic fill is switched off, because handing
  // the frame over is what turns that fill on.
  auto* block = new ResponsiveBlock(width, frame, true, row);
  // The scroll view turns the frame's own fill on; the panel paints its
  // rounded fill itself.
  frame->setAutoFillBackground(false);
  layout->addWidget(block, 1, Qt::AlignHCenter);
  return row;
}

void gap(QVBoxLayout* layout, int height) { layout->addSpacing(height); }

// Takes the children as its own, so they are deleted with it. The height-for-width flag makes a
// surrounding layout ask heightForWidth, without which wrapped rows would get the height of a
// single one.
CentredFlow::CentredFlow(std::vector<QWidget*> children, int spacing, QWidget* parent)
    : QWidget(parent), children_(std::move(children)), spacing_(spacing) {
  for (QWidget* child : children_) {
    child->setParent(this);
  }
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The preferred size is everything in one row: children 100 and 80 wide with spacing 10 give 190,
// and the tallest child sets the height.
QSize CentredFlow::sizeHint() const {
  int width = 0;
  int height = 0;
  for (const QWidget* child : children_) {
    const QSize s = child->sizeHint();
    width += s.width() + (width ? spacing_ : 0);
    height = std::max(height, s.height());
  }
  return {width, height};
}

// Width 0 makes placedSize return the narrowest size each child accepts. The widest of these is
// the least width, and the height is whatever the rows need at that width.
QSize CentredFlow::minimumSizeHint() const {
  int width = 0;
  for (const QWidget* child : children_) width = std::max(width, placedSize(child, 0).width());
  return {width, heightForWidth(width)};
}

// A child that fits keeps its hint. Otherwise it shrinks, but not below its own minimum: with a
// hint of 200 and a minimum of 120 it becomes 150 in a width of 150, and 120 in a width of 100.
// Its height is then recalculated if it depends on the width.
QSize CentredFlow::placedSize(const QWidget* child, int width) {
  QSize s = child->sizeHint();
  if (s.width() <= width) return s;
  const int least = std::max(child->minimumSize().width(), child->minimumSizeHint().width());
  s.setWidth(std::min(s.width(), std::max(width, least)));
  if (child->hasHeightForWidth()) s.setHeight(child->heightForWidth(s.width()));
  return s;
}

int CentredFlow::heightForWidth(int width) const { return arrange(width, false); }

void CentredFlow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width(), true);
}

// A child's changed size hint arrives as a layout request. The parent is told about the new hints,
// and the children are placed again at once, since a resize event follows only if this widget's
// own size changes.
bool CentredFlow::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    arrange(width(), true);
  }
  return QWidget::event(event);
}

// Fills rows from left to right and returns the total height; children move only when apply is
// set, so measuring and placing break rows alike. With width 300, spacing 10 and children of 140,
// 140 and 100, the first row takes 290 and starts at x = 5, and the third child moves to the next
// row. No children give height 0.
int CentredFlow::arrange(int width, bool apply) const {
  int y = 0;
  std::size_t i = 0;
  while (i < children_.size()) {
    // One row: as many as fit, at least one.
    std::size_t end = i;
    int rowWidth = 0;
    int rowHeight = 0;
    while (end < children_.size()) {
      const QSize s = placedSize(children_[end], width);
      const int next = rowWidth + (end > i ? spacing_ : 0) + s.width();
      // The first child of a row is accepted even if it is too wide; otherwise the outer loop
      // would never advance.
      if (end > i && next > width) break;
      rowWidth = next;
      rowHeight = std::max(rowHeight, s.height());
      ++end;
    }
    if (apply) {
      int x = std::max(0, (width - rowWidth) / 2);
      for (std::size_t k = i; k < end; ++k) {
        const QSize s = placedSize(children_[k], width);
        children_[k]->setGeometry(x, y, s.width(), s.height());
        x += s.width() + spacing_;
      }
    }
    // Spacing goes between rows only, not after the last one.
    y += rowHeight + (end < children_.size() ? spacing_ : 0);
    i = end;
  }
  return y;
}

// Signs and houses are taken by value and moved into the config. The chart is bound to the
// container's chart style only when a container is given.
QWidget* chartView(const QString& title, std::vector<std::int64_t> signs, models::HouseLists houses,
                   std::optional<int> highlightHouse, providers::ProviderContainer* container, QWidget* parent) {
  charts::KundaliChartWidget::Config config;
  config.title = title;
  config.data = std::move(signs);
  config.planets = std::move(houses);
  config.highlightHouse = highlightHouse;
  config.allowAscendantOverride = false;
  auto* chart = new charts::KundaliChartWidget(std::move(config), parent);
  if (container) charts::bindChartStyle(chart, *container);
  return chart;
}

}  // namespace tarvano::kundali_details::analysis
