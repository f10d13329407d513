#include "features/kundali_details/personal/section_support.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "common_widgets/measured_label.h"
#include "common_widgets/translate.h"
#include "common_widgets/window_size_watcher.h"
#include "extensions/build_context_ex.h"
#include "common_widgets/svg_icon.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "common_widgets/charts/chart_paint_support.h"
#include "common_widgets/charts/kundali_chart_widget.h"
#include "styles/styles.h"

namespace tarvano::kundali_details {

QString trText(const QString& keyOrText, const QWidget* context) { return widgets::translated(keyOrText, context); }

QString trText(const std::string& keyOrText, const QWidget* context) {
  return widgets::translated(QString::fromStdString(keyOrText), context);
}

QLabel* sectionLabel(const QString& text, const styles::TextStyle& style, const char* objectName, QWidget* parent) {
  auto* label = new widgets::MeasuredLabel(text, parent);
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
  styles::TextStyle style = styles::AppText::value(parent, styles::accentColor());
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

BoundedWidthColumn::BoundedWidthColumn(QWidget* holder) : QVBoxLayout(holder) {}

int BoundedWidthColumn::heightForWidth(int width) const {
  if (const QWidget* holder = parentWidget()) {
    // What the layout is asked for is the holder's width less its margins.
    const QMargins m = holder->contentsMargins();
    const int side = m.left() + m.right();
    if (holder->maximumWidth() < QWIDGETSIZE_MAX) width = std::min(width, holder->maximumWidth() - side);
    width = std::max(width, holder->minimumWidth() - side);
  }
  return QVBoxLayout::heightForWidth(width);
}

WindowWidthBox::WindowWidthBox(QWidget* child, Fraction fraction, QWidget* parent)
    : QWidget(parent), child_(child), fraction_(std::move(fraction)) {
  auto* layout = new BoundedWidthColumn(this);
  layout->setContentsMargins(0, 0, 0, 0);
  child_->setParent(this);
  layout->addWidget(child_);
  new widgets::WindowSizeWatcher(this, [this] { follow(); });
  follow();
}

void WindowWidthBox::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  follow();
}

QSize WindowWidthBox::sizeHint() const { return {maximumWidth(), QWidget::sizeHint().height()}; }

void WindowWidthBox::follow() {
  const int window = BuildContextEx::width(this);
  if (window <= 0) return;
  // The most it takes: a narrower column narrows it (its height follows its
  // real width).
  setMaximumWidth(std::max(1, static_cast<int>(window * fraction_(window))));
  updateGeometry();
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

namespace {
constexpr int kPictureSide = 20;
}

PaintedTable::PaintedTable(std::vector<std::vector<PaintedCell>> rows, Options options, QWidget* parent)
    : QWidget(parent), rows_(std::move(rows)), options_(std::move(options)) {
  natural_.assign(static_cast<std::size_t>(columnCount()), 2 * options_.padding);
  const QFontMetrics header(options_.header.font());
  const QFontMetrics body(options_.body.font());
  const QFontMetrics first(options_.firstColumn.value_or(options_.body).font());
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      const PaintedCell& cell = rows_[r][c];
      const QFontMetrics& m = r == 0 ? header : (c == 0 ? first : body);
      const int w = cell.text.isEmpty() ? kPictureSide : m.horizontalAdvance(cell.text) + (cell.emphasised ? 2 : 0);
      // A little slack: advances are rounded, the painted text is not.
      natural_[c] = std::max(natural_[c], w + 2 * options_.padding + 4);
    }
  }
  setSizePolicy(options_.stretch ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  setFixedHeight(rowCount() * options_.rowHeight + 1);
  if (!options_.stretch) setFixedWidth(sizeHint().width());
}

int PaintedTable::columnCount() const {
  std::size_t columns = 0;
  for (const auto& row : rows_) columns = std::max(columns, row.size());
  return static_cast<int>(columns);
}

const PaintedCell* PaintedTable::cell(int row, int column) const {
  if (row < 0 || row >= rowCount() || column < 0) return nullptr;
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  return column < static_cast<int>(cells.size()) ? &cells[static_cast<std::size_t>(column)] : nullptr;
}

QString PaintedTable::cellText(int row, int column) const {
  const PaintedCell* c = cell(row, column);
  if (!c) return {};
  if (!c->text.isEmpty()) return c->text;
  return c->image.isEmpty() ? c->svg : c->image;
}

QSize PaintedTable::sizeHint() const {
  int width = 1;
  for (const int w : natural_) width += w;
  return {width, rowCount() * options_.rowHeight + 1};
}

std::vector<int> PaintedTable::columnWidths(int width) const {
  std::vector<int> widths = natural_;
  const int natural = sizeHint().width() - 1;
  if (options_.stretch && natural > 0 && width - 1 > natural) {
    // The spare width goes to every column alike.
    const int extra = (width - 1 - natural) / std::max(1, columnCount());
    for (int& w : widths) w += extra;
  }
  return widths;
}

void PaintedTable::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const std::vector<int> widths = columnWidths(width());
  int tableWidth = 0;
  for (const int w : widths) tableWidth += w;
  const QColor line = styles::AppColors::divider();
  const QColor accent = styles::accentColor();
  const int h = options_.rowHeight;
  for (int r = 0; r < rowCount(); ++r) {
    int x = 0;
    const auto& cells = rows_[static_cast<std::size_t>(r)];
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const QRect box(x, r * h, widths[c], h);
      if (c < cells.size()) {
        const PaintedCell& cell = cells[c];
        if (!cell.image.isEmpty() || !cell.svg.isEmpty()) {
          const QRectF picture(options_.centred ? box.center().x() - kPictureSide / 2.0 : box.x() + options_.padding,
                               box.center().y() - kPictureSide / 2.0, kPictureSide, kPictureSide);
          if (!cell.image.isEmpty()) {
            charts::drawAssetImage(p, picture, cell.image, true);
          } else {
            const QImage icon = widgets::renderSvg(cell.svg, QSize(kPictureSide, kPictureSide), accent,
                                                   std::max<qreal>(1.0, devicePixelRatioF()));
            if (!icon.isNull()) p.drawImage(picture, icon);
          }
        } else {
          styles::TextStyle style = r == 0 ? options_.header : (c == 0 ? options_.firstColumn.value_or(options_.body)
                                                                        : options_.body);
          if (cell.emphasised) style = style.withColor(QColor(0xFFF44336)).withWeight(600);
          p.setFont(style.font());
          p.setPen(style.color);
          const QRect text = box.adjusted(options_.padding, 0, -options_.padding, 0);
          p.drawText(text, (options_.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter,
                     QFontMetrics(p.font()).elidedText(cell.text, Qt::ElideRight, text.width()));
        }
      }
      if (options_.cellBorders) {
        p.setPen(QPen(line, options_.dividerWidth));
        p.drawRect(QRectF(box).adjusted(0.5, 0.5, 0.5, 0.5));
      }
      x += widths[c];
    }
    if (!options_.cellBorders && r + 1 < rowCount()) {
      p.setPen(QPen(line, options_.dividerWidth));
      p.drawLine(QPointF(0, (r + 1) * h + 0.5), QPointF(tableWidth, (r + 1) * h + 0.5));
    }
  }
}

QWidget* houseChart(const QString& title, const models::HouseSigns& signs, const models::HouseLists& houses,
                   QWidget* parent) {
  charts::KundaliChartWidget::Config config;
  config.title = title;
  config.data = signs;
  config.planets = houses;
  auto* chart = new charts::KundaliChartWidget(std::move(config), parent);
  chart->setObjectName("sectionChart");
  return chart;
}

QWidget* houseChart(const QString& title, const models::HouseSignsPtr& signs, const models::HouseListsPtr& houses,
                    bool allowAscendantOverride, QWidget* parent) {
  charts::KundaliChartWidget::Config config;
  config.title = title;
  if (signs) config.data = *signs;
  if (houses) config.planets = *houses;
  config.allowAscendantOverride = allowAscendantOverride;
  auto* chart = new charts::KundaliChartWidget(std::move(config), parent);
  chart->setObjectName("sectionChart");
  return chart;
}

QWidget* sidewaysScroll(QWidget* content, QWidget* parent, bool fillsWhereItFits) {
  auto* scroll = new QScrollArea(parent);
  scroll->setObjectName("sidewaysScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->setWidgetResizable(fillsWhereItFits);
  scroll->viewport()->setAutoFillBackground(false);
  scroll->setWidget(content);
  scroll->setFixedHeight(content->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height());
  if (!fillsWhereItFits) scroll->setMaximumWidth(content->sizeHint().width() + 2);
  return scroll;
}

}  // namespace tarvano::kundali_details
