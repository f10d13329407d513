#include "features/kundali_details/detail_blocks.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "common_widgets/measured_label.h"
#include "common_widgets/styled_label.h"
#include "styles/app_text.h"
#include "styles/styles.h"
#include "utils/string_extension.h"

namespace tarvano::kundali_details {

namespace {

using styles::AppText;
using styles::TextStyle;

// The value names of KundaliDetailsType, in its order.
constexpr std::array<const char*, 27> kSectionNames = {
    "basic",         "general",      "generalPrediction", "navamansh",   "natalChart",    "numerology",
    "luckyRemedies", "yoga",         "kp",                "kalsarpa",    "dChart",        "sadeSathi",
    "mangalik",      "sudarshanchakra", "shodashavarga",  "vimshottarri", "yoginiDasha",  "charDasha",
    "jaimini",       "aspects",      "lalKitab",          "varshaphal",  "avakadaChakra", "maitri",
    "detailedReport", "remedies",    "gunMelan",
};

// A plain-text label in the style; a line height other than the font's own
// needs the rich-text path, with the text escaped so it shows as written.
QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent) {
  auto* label = new widgets::MeasuredLabel(parent);
  label->setFont(style.font());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, style.color);
  palette.setColor(QPalette::Text, style.color);
  label->setPalette(palette);
  label->setWordWrap(true);
  if (style.height > 0 && !text.isEmpty()) {
    label->setTextFormat(Qt::RichText);
    QString body = text.toHtmlEscaped();
    body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    label->setText(QStringLiteral("<p style=\"line-height:%1%;margin:0\">%2</p>")
                       .arg(qRound(style.height * 100))
                       .arg(body));
  } else {
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
  }
  // Keeps the shown text readable to tests and the cell lookup whatever
  // the format.
  label->setProperty("plainText", text);
  return label;
}

int heightAt(QWidget* child, int width) {
  if (child->hasHeightForWidth()) return child->heightForWidth(width);
  return child->sizeHint().height();
}

}  // namespace

QString sectionValueName(kundali::KundaliDetailsType section) {
  const auto index = static_cast<std::size_t>(section);
  return index < kSectionNames.size() ? QString::fromLatin1(kSectionNames[index]) : QString();
}

QString storageKeyFor(bool isPersonal, kundali::KundaliDetailsType section) {
  return QStringLiteral("kundali-section-") + (isPersonal ? QStringLiteral("personal") : QStringLiteral("match")) +
         QLatin1Char('-') + sectionValueName(section);
}

// ---------------------------------------------------------------------------

ResponsiveBlock::ResponsiveBlock(int width, QWidget* child, bool scroll, QWidget* parent)
    : QWidget(parent), width_(width), child_(child), scroll_(scroll) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  if (scroll_) {
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setFrameShape(QFrame::NoFrame);
    scrollArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setWidget(child_);
    scrollArea_->viewport()->setAutoFillBackground(false);
  } else {
    child_->setParent(this);
  }
  child_->installEventFilter(this);
  // Placed on the first resize: measuring the child now would lay it out
  // once more before the section is shown.
}

QSize ResponsiveBlock::sizeHint() const { return QSize(width_, heightForWidth(width_)); }

QSize ResponsiveBlock::minimumSizeHint() const { return QSize(0, 0); }

bool ResponsiveBlock::hasHeightForWidth() const { return true; }

int ResponsiveBlock::heightForWidth(int available) const {
  if (available >= width_ || !scroll_) return heightAt(child_, std::min(available, width_));
  return heightAt(child_, width_) + scrollArea_->horizontalScrollBar()->sizeHint().height();
}

bool ResponsiveBlock::eventFilter(QObject* watched, QEvent* event) {
  // The child's content changed its wanted height: follow it.
  if (watched == child_ && event->type() == QEvent::LayoutRequest) {
    updateGeometry();
    place();
  }
  return QWidget::eventFilter(watched, event);
}

void ResponsiveBlock::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  place();
}

void ResponsiveBlock::place() {
  const int available = width();
  const int childWidth = (available >= width_ || scroll_) ? width_ : available;
  const int childHeight = heightAt(child_, childWidth);
  if (scroll_) {
    const bool overflow = available < width_;
    const int bar = overflow ? scrollArea_->horizontalScrollBar()->sizeHint().height() : 0;
    scrollArea_->setGeometry(0, 0, std::min(available, width_), childHeight + bar);
    child_->resize(childWidth, childHeight);
  } else {
    child_->setGeometry(0, 0, childWidth, childHeight);
  }
}

// ---------------------------------------------------------------------------

LabelledBlock::LabelledBlock(const QString& label, const QString& body, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  QLabel* title = styledLabel(label, AppText::footnoteStrong(this, styles::accentColor()), this);
  title->setObjectName("labelledBlockLabel");
  title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(title);
  QLabel* text = styledLabel(body, AppText::bodySmall(this).withHeight(1.45), this);
  text->setObjectName("labelledBlockBody");
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(text);
}

// ---------------------------------------------------------------------------

DetailTable::DetailTable(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

DetailTable::~DetailTable() = default;

void DetailTable::setColumnStretch(int column, int stretch) {
  if (column < 0) return;
  if (static_cast<int>(stretches_.size()) <= column) stretches_.resize(static_cast<std::size_t>(column) + 1, 0);
  stretches_[static_cast<std::size_t>(column)] = stretch;
  stretched_ = true;
  forget();
}

void DetailTable::evenColumns(int count) {
  if (stretched_) return;
  if (static_cast<int>(stretches_.size()) < count) stretches_.resize(static_cast<std::size_t>(count), 0);
  for (int c = 0; c < count; ++c) {
    if (stretches_[static_cast<std::size_t>(c)] == 0) stretches_[static_cast<std::size_t>(c)] = 1;
  }
}

void DetailTable::addCells(const QStringList& texts, const TextStyle& style, QMargins padding, bool header) {
  std::vector<Cell> row;
  row.reserve(static_cast<std::size_t>(texts.size()));
  for (const QString& text : texts) row.push_back(Cell{text, style, padding, std::nullopt});
  rows_.push_back(std::move(row));
  headerRows_.push_back(header);
  evenColumns(static_cast<int>(texts.size()));
  forget();
  widgets::accessibleTableChanged(this);
}

bool DetailTable::accessibleHeaderRow(int row) const {
  return row >= 0 && row < rowCount() && headerRows_[static_cast<std::size_t>(row)];
}

void DetailTable::addHeader(const QStringList& titles) {
  addCells(titles, AppText::label(this, styles::accentColor()), QMargins(0, 8, 0, 8), true);
}

void DetailTable::addRow(const QStringList& cells, QMargins padding, const std::optional<styles::TextStyle>& style) {
  QStringList shown;
  for (const QString& cell : cells) {
    shown << QString::fromStdString(utils::StringExtension::capitaliseFirstLetter(cell.toStdString()));
  }
  addCells(shown, style.value_or(AppText::body(this)), padding, false);
}

QString DetailTable::cellText(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0) return {};
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  return column < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(column)].text : QString();
}

int DetailTable::columnCount() const {
  std::size_t columns = 0;
  for (const auto& row : rows_) columns = std::max(columns, row.size());
  return static_cast<int>(columns);
}

const QFont& DetailTable::cellFont(const Cell& cell) const {
  if (!cell.font) cell.font = cell.style.font().resolve(font());
  return *cell.font;
}

namespace {

// How a wrapping, top-left aligned label measures and draws its text.
constexpr int kCellFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

}  // namespace

int DetailTable::cellHeight(const Cell& cell, int columnWidth) const {
  const QFontMetrics metrics(cellFont(cell));
  const int textWidth = columnWidth - cell.padding.left() - cell.padding.right();
  const QRect box = metrics.boundingRect(0, 0, textWidth, 2000, kCellFlags, cell.text);
  return box.height() + cell.padding.top() + cell.padding.bottom();
}

void DetailTable::forget() {
  layouts_.clear();
  sizeHint_.reset();
  minimumSizeHint_.reset();
  for (const auto& row : rows_) {
    for (const Cell& cell : row) cell.font.reset();
  }
  updateGeometry();
  update();
}

void DetailTable::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) forget();
  QWidget::changeEvent(event);
}

const DetailTable::Layout& DetailTable::layoutAt(int width) const {
  for (const Layout& layout : layouts_) {
    if (layout.width == width) return layout;
  }
  if (layouts_.size() >= 4) layouts_.erase(layouts_.begin());
  Layout layout;
  layout.width = width;
  const int columns = columnCount();
  // The columns share the width by their stretches exactly as a grid of
  // cells that ignore their own widths would share it.
  QGridLayout grid;
  grid.setContentsMargins(0, 0, 0, 0);
  grid.setSpacing(0);
  for (int c = 0; c < columns; ++c) {
    grid.addItem(new LayoutSlot(0, 0, QSizePolicy::Ignored, QSizePolicy::Minimum), 0, c);
    if (c < static_cast<int>(stretches_.size())) grid.setColumnStretch(c, stretches_[static_cast<std::size_t>(c)]);
  }
  grid.setGeometry(QRect(0, 0, std::max(width, 0), 0));
  for (int c = 0; c < columns; ++c) {
    const QRect r = grid.cellRect(0, c);
    layout.columnX.push_back(r.x());
    layout.columnWidth.push_back(r.width());
  }
  // Each row is as high as its tallest cell at its column's width.
  for (const auto& row : rows_) {
    int height = 0;
    for (std::size_t c = 0; c < row.size(); ++c) height = std::max(height, cellHeight(row[c], layout.columnWidth[c]));
    layout.rowHeight.push_back(height);
  }
  layouts_.push_back(std::move(layout));
  return layouts_.back();
}

int DetailTable::heightForWidth(int width) const {
  int height = 0;
  for (const int h : layoutAt(width).rowHeight) height += h;
  return height;
}

LabelHeights wrappingLabelHeights(const QFontMetrics& metrics, const QString& text, int margins) {
  const int w = metrics.averageCharWidth() * 80 - margins;
  QRect box = metrics.boundingRect(0, 0, w, 2000, kCellFlags, text);
  if (box.height() < 4 * metrics.lineSpacing() && box.width() > w / 2)
    box = metrics.boundingRect(0, 0, w / 2, 2000, kCellFlags, text);
  if (box.height() < 2 * metrics.lineSpacing() && box.width() > w / 4)
    box = metrics.boundingRect(0, 0, w / 4, 2000, kCellFlags, text);
  const int oneLine = metrics.boundingRect(0, 0, QWIDGETSIZE_MAX - margins, 2000, kCellFlags, text).height();
  return {box.height(), std::min(oneLine, box.height())};
}

QSize DetailTable::sizeHint() const {
  if (sizeHint_) return *sizeHint_;
  // Cells ignore their widths; a row is as high as its tallest cell's
  // preferred shape.
  int height = 0;
  for (const auto& row : rows_) {
    int rowHeight = 0;
    for (const Cell& cell : row) {
      const LabelHeights heights =
          wrappingLabelHeights(QFontMetrics(cellFont(cell)), cell.text, cell.padding.left() + cell.padding.right());
      rowHeight = std::max(rowHeight,
                           std::max(heights.preferred, heights.minimum) + cell.padding.top() + cell.padding.bottom());
    }
    height += rowHeight;
  }
  sizeHint_ = QSize(0, height);
  return *sizeHint_;
}

QSize DetailTable::minimumSizeHint() const {
  if (minimumSizeHint_) return *minimumSizeHint_;
  // Every cell on one line.
  int height = 0;
  for (const auto& row : rows_) {
    int rowHeight = 0;
    for (const Cell& cell : row) {
      const int oneLine =
          wrappingLabelHeights(QFontMetrics(cellFont(cell)), cell.text, cell.padding.left() + cell.padding.right())
              .minimum;
      rowHeight = std::max(rowHeight, oneLine + cell.padding.top() + cell.padding.bottom());
    }
    height += rowHeight;
  }
  minimumSizeHint_ = QSize(0, height);
  return *minimumSizeHint_;
}

QRect DetailTable::cellRect(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
  const Layout& layout = layoutAt(width());
  int y = 0;
  for (int r = 0; r < row; ++r) y += layout.rowHeight[static_cast<std::size_t>(r)];
  return {layout.columnX[static_cast<std::size_t>(column)], y, layout.columnWidth[static_cast<std::size_t>(column)],
          layout.rowHeight[static_cast<std::size_t>(row)]};
}

void DetailTable::paintEvent(QPaintEvent* event) {
  const Layout& layout = layoutAt(width());
  QPainter painter(this);
  const QRect dirty = event->rect();
  int y = 0;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const int h = layout.rowHeight[r];
    if (y + h > dirty.top() && y <= dirty.bottom()) {
      for (std::size_t c = 0; c < rows_[r].size(); ++c) {
        const Cell& cell = rows_[r][c];
        if (cell.text.isEmpty()) continue;
        const QRect bounds(layout.columnX[c], y, layout.columnWidth[c], h);
        const QRect box = bounds.marginsRemoved(cell.padding);
        // A glyph that overhangs its cell is cut at the cell's edge.
        painter.setClipRect(bounds);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, cell.style.color);
        painter.setFont(cellFont(cell));
        style()->drawItemText(&painter, box, kCellFlags, palette, isEnabled(), cell.text, QPalette::WindowText);
      }
    }
    y += h;
  }
}

// ---------------------------------------------------------------------------

namespace {

int heightAt(const QWidget* w, int width) {
  const int h = w->hasHeightForWidth() ? w->heightForWidth(width) : -1;
  return h >= 0 ? h : w->sizeHint().height();
}

// The label in its column with the value beside it; where the value's
// longest word would not fit beside the label (a narrow card in a language
// of long words), the label takes the row and the value goes under it.
class LabelValueLayout : public QLayout {
 public:
  LabelValueLayout(QWidget* parent, int labelWidth, int spacing)
      : QLayout(parent), labelWidth_(labelWidth), spacing_(spacing) {}
  ~LabelValueLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  QSize sizeHint() const override {
    if (items_.size() < 2) return {};
    const QMargins m = contentsMargins();
    const int width = m.left() + labelWidth_ + spacing_ + value()->sizeHint().width() + m.right();
    return {width, heightForWidth(width)};
  }
  QSize minimumSize() const override {
    if (items_.size() < 2) return {};
    const QMargins m = contentsMargins();
    const int width =
        m.left() + std::max(label()->minimumSizeHint().width(), value()->minimumSizeHint().width()) + m.right();
    const int line = std::max(label()->minimumSizeHint().height(), value()->minimumSizeHint().height());
    return {width, m.top() + line + m.bottom()};
  }
  void setGeometry(const QRect& rect) override {
    QLayout::setGeometry(rect);
    arrange(rect, true);
  }

 private:
  QWidget* label() const { return items_[0]->widget(); }
  QWidget* value() const { return items_[1]->widget(); }

  // The height the row takes at the rectangle's width; places the two when
  // asked to.
  int arrange(const QRect& rect, bool apply) const {
    if (items_.size() < 2) return 0;
    const QMargins m = contentsMargins();
    const QRect inner = rect.marginsRemoved(m);
    const int width = std::max(0, inner.width());
    const int beside = width - labelWidth_ - spacing_;
    int height = 0;
    if (beside >= value()->minimumSizeHint().width()) {
      const int labelHeight = heightAt(label(), labelWidth_);
      const int valueHeight = heightAt(value(), beside);
      if (apply) {
        label()->setGeometry(inner.x(), inner.y(), labelWidth_, labelHeight);
        value()->setGeometry(inner.x() + labelWidth_ + spacing_, inner.y(), beside, valueHeight);
      }
      height = std::max(labelHeight, valueHeight);
    } else {
      const int labelHeight = heightAt(label(), width);
      const int valueHeight = heightAt(value(), width);
      if (apply) {
        label()->setGeometry(inner.x(), inner.y(), width, labelHeight);
        value()->setGeometry(inner.x(), inner.y() + labelHeight + kStackedGap, width, valueHeight);
      }
      height = labelHeight + kStackedGap + valueHeight;
    }
    return m.top() + height + m.bottom();
  }

  static constexpr int kStackedGap = 2;
  QList<QLayoutItem*> items_;
  int labelWidth_;
  int spacing_;
};

}  // namespace

UserDetailWidget::UserDetailWidget(const QString& label, const QString& value, int labelWidth, QWidget* parent)
    : QWidget(parent) {
  setObjectName("userDetailWidget");
  auto* row = new LabelValueLayout(this, labelWidth, 8);
  row->setContentsMargins(8, 8, 8, 8);
  QLabel* labelText = styledLabel(label, AppText::subheading(this).withSize(16), this);
  labelText->setObjectName("userDetailLabel");
  labelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QLabel* valueText = styledLabel(value, AppText::subheading(this).withSize(14).withWeight(500), this);
  valueText->setObjectName("userDetailValue");
  valueText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  valueText->setSizePolicy(policy);
  row->addWidget(labelText);
  row->addWidget(valueText);
}

UserDetailWidgetMobile::UserDetailWidgetMobile(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent) {
  setObjectName("userDetailWidgetMobile");
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(6, 4, 6, 4);
  row->setSpacing(8);
  QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  QLabel* labelText = styledLabel(label, AppText::subheading(this).withSize(14), this);
  labelText->setObjectName("userDetailLabel");
  labelText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labelText->setSizePolicy(policy);
  QLabel* valueText = styledLabel(value, AppText::subheading(this).withSize(13).withWeight(500), this);
  valueText->setObjectName("userDetailValue");
  valueText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  valueText->setSizePolicy(policy);
  row->addWidget(labelText, 3, Qt::AlignTop);
  row->addWidget(valueText, 4, Qt::AlignTop);
}

namespace {

QVBoxLayout* infoColumn(const QString& title, QWidget* owner) {
  auto* column = new QVBoxLayout(owner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* heading = styledLabel(title, AppText::value(owner, styles::accentColor()), owner);
  heading->setObjectName("kundaliInfoTitle");
  heading->setContentsMargins(8, 8, 8, 8);
  heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(heading);
  return column;
}

}  // namespace

int labelColumnWidth(const QStringList& labels, const QFont& font, int least) {
  // A label reads on one line ("Western Day", not "Western" over "Day"):
  // the column widens to the longest label, up to twice its width; only a
  // label longer than that wraps between words, and a single word longer
  // than the column is never cut ("மேற்கத்திய" in Tamil).
  const QFontMetrics metrics(font);
  int widest = widgets::longestWordWidth(labels, font);
  for (const QString& label : labels) {
    widest = std::max(widest, std::min(metrics.horizontalAdvance(label.simplified()) + 2, 2 * least));
  }
  return std::max(widest, least);
}

KundaliInfoWidget::KundaliInfoWidget(const QString& title, const std::vector<Info>& infos, int labelWidth,
                                     QWidget* parent)
    : QWidget(parent) {
  setObjectName("kundaliInfoWidget");
  QVBoxLayout* column = infoColumn(title, this);
  QStringList labels;
  for (const Info& info : infos) labels << info.label;
  const int width = labelColumnWidth(labels, AppText::subheading(this).withSize(16).font(), labelWidth);
  for (const Info& info : infos) column->addWidget(new UserDetailWidget(info.label, info.value, width, this));
  // Rows at the top (not a layout alignment: that would size the rows at
  // their one-line heights, cutting a value that wraps).
  column->addStretch(1);
}

KundaliInfoWidgetMobile::KundaliInfoWidgetMobile(const QString& title, const std::vector<Info>& infos,
                                                 QWidget* parent)
    : QWidget(parent) {
  setObjectName("kundaliInfoWidgetMobile");
  QVBoxLayout* column = infoColumn(title, this);
  for (const Info& info : infos) column->addWidget(new UserDetailWidgetMobile(info.label, info.value, this));
  column->addStretch(1);
}

}  // namespace tarvano::kundali_details
