#include "features/kundali_details/personal/planet_details_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

#include "features/kundali_details/charts/planet_details_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "features/kundali_details/personal/section_support.h"
#include "features/kundali_details/detail_blocks.h"
#include "utils/string_extension.h"
#include "styles/styles.h"
#include "common_widgets/accessibility.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

const QString kUnavailableKey = QStringLiteral("planet_details_unavailable");

QStringList toQt(const std::vector<std::string>& texts) {
  QStringList out;
  for (const std::string& t : texts) out << QString::fromStdString(t);
  return out;
}

models::PlanetsListPtr planetsOf(const models::KundaliModelPtr& chart) {
  return chart ? chart->ascendantPlanets : nullptr;
}

constexpr int kCellPadding = 4;  // on each side of a cell's text

styles::TextStyle headerStyle(const QWidget* context) {
  return styles::AppText::label(context, styles::accentColor()).withWeight(600);
}
styles::TextStyle bodyStyle(const QWidget* context) { return styles::AppText::body(context); }

int widestWord(const QString& text, const QFontMetrics& metrics) {
  int widest = 0;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    widest = std::max(widest, metrics.horizontalAdvance(word));
  }
  return widest;
}

// The row of painted columns, which a screen reader reads as one table.
class ReaderTable : public QWidget, public widgets::AccessibleTableSource {
 public:
  ReaderTable(const std::vector<QStringList>& rows, QWidget* parent) : QWidget(parent), rows_(rows) {}
  int accessibleRowCount() const override { return static_cast<int>(rows_.size()); }
  int accessibleColumnCount() const override { return rows_.empty() ? 0 : static_cast<int>(rows_.front().size()); }
  bool accessibleHeaderRow(int row) const override { return row == 0; }
  QString accessibleCellText(int row, int column) const override {
    return row >= 0 && row < accessibleRowCount() ? rows_[static_cast<std::size_t>(row)].value(column) : QString();
  }

 private:
  const std::vector<QStringList>& rows_;
};

}  // namespace

// Cells painted in a grid of the given column widths, separated by thin
// lines under each row. Titles wrap between words; body texts stay on one
// line.
class PlanetDetailsWidgetMobile::CellGrid : public QWidget {
 public:
  CellGrid(const std::vector<QStringList>& rows, int firstColumn, int columns, QWidget* parent)
      : QWidget(parent), rows_(rows), first_(firstColumn), columns_(columns) {}

  void setGeometryOf(const std::vector<int>& widths, int headerHeight) {
    widths_.assign(widths.begin() + first_, widths.begin() + first_ + columns_);
    headerHeight_ = headerHeight;
    int width = 0;
    for (int w : widths_) width += w;
    setFixedSize(width, headerHeight_ + (static_cast<int>(rows_.size()) - 1) * PlanetDetailsWidgetMobile::kCellHeight);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const styles::TextStyle header = headerStyle(this);
    const styles::TextStyle body = bodyStyle(this);
    int top = 0;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
      const styles::TextStyle& style = r == 0 ? header : body;
      const int h = r == 0 ? headerHeight_ : PlanetDetailsWidgetMobile::kCellHeight;
      p.setFont(style.font());
      p.setPen(style.color);
      const QFontMetrics metrics(p.font());
      int left = 0;
      for (int c = 0; c < columns_; ++c) {
        const int index = first_ + c;
        const int w = widths_[static_cast<std::size_t>(c)];
        if (index < rows_[static_cast<std::size_t>(r)].size()) {
          const QRect cell(left + kCellPadding, top, w - 2 * kCellPadding, h);
          const QString& text = rows_[static_cast<std::size_t>(r)][index];
          if (r == 0) {
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
          } else {
            p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, cell.width()));
          }
        }
        left += w;
      }
      top += h;
      if (r + 1 < static_cast<int>(rows_.size())) {
        p.setPen(QPen(styles::AppColors::divider(), 0.5));
        p.drawLine(QPointF(0, top - 0.5), QPointF(width(), top - 0.5));
      }
    }
  }

 private:
  const std::vector<QStringList>& rows_;
  std::vector<int> widths_;
  int headerHeight_ = PlanetDetailsWidgetMobile::kCellHeight;
  int first_;
  int columns_;
};

PlanetDetailsWidget::PlanetDetailsWidget(models::KundaliModelPtr chart, QWidget* parent)
    : PlanetDetailsWidget(planetsOf(chart), parent) {}

PlanetDetailsWidget::PlanetDetailsWidget(models::PlanetsListPtr planets, QWidget* parent) : QWidget(parent) {
  setObjectName("planetDetailsWidget");
  auto* layout = new BoundedWidthColumn(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(sectionHeading(trText(QStringLiteral("planetDetails"), this), this));
  const PlanetDetailsTable data = planetDetailsTable(planets, true, widgets::translatorFor(this));
  if (data.rows.empty()) {
    layout->addWidget(unavailableMessage(kUnavailableKey, this));
    return;
  }
  table_ = new DetailTable(this);
  table_->setObjectName("planetDetailsTable");
  // A reader names the table as the heading above it does.
  table_->setAccessibleName(trText(QStringLiteral("planetDetails"), this));
  // The name and the nakshatra names are the longest texts.
  const int stretches[] = {13, 11, 10, 9, 14, 5, 12, 13, 10};
  for (int c = 0; c < 9; ++c) table_->setColumnStretch(c, stretches[c]);
  table_->addHeader(toQt(data.titles));
  texts_.push_back(toQt(data.titles));
  for (const auto& row : data.rows) {
    table_->addRow(toQt(row));
    QStringList shown;
    for (int c = 0; c < static_cast<int>(row.size()); ++c) shown << table_->cellText(table_->rowCount() - 1, c);
    texts_.push_back(shown);
  }
  layout->addWidget(table_);
}

PlanetDetailsWidgetMobile::PlanetDetailsWidgetMobile(models::KundaliModelPtr chart, bool full, QWidget* parent)
    : PlanetDetailsWidgetMobile(planetsOf(chart), full, parent) {}

PlanetDetailsWidgetMobile::PlanetDetailsWidgetMobile(models::PlanetsListPtr planets, bool full, QWidget* parent)
    : QWidget(parent) {
  setObjectName("planetDetailsWidgetMobile");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  QLabel* title = sectionHeading(trText(QStringLiteral("planetDetails"), this), this);
  QFont bold = title->font();
  bold.setWeight(QFont::Bold);
  title->setFont(bold);
  layout->addWidget(title);

  const PlanetDetailsTable data = planetDetailsTable(planets, full, widgets::translatorFor(this));
  if (data.rows.empty()) {
    layout->addWidget(unavailableMessage(kUnavailableKey, this));
    return;
  }
  texts_.push_back(toQt(data.titles));
  for (const auto& row : data.rows) {
    QStringList shown;
    for (const std::string& text : row) {
      shown << QString::fromStdString(utils::StringExtension::capitaliseFirstLetter(text));
    }
    texts_.push_back(shown);
  }
  const int columns = static_cast<int>(data.titles.size());

  auto* tableRow = tableRow_ = new ReaderTable(texts_, this);
  tableRow->setObjectName("planetDetailsMobileTable");
  auto* row = new QHBoxLayout(tableRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  names_ = new CellGrid(texts_, 0, 1, tableRow);
  names_->setObjectName("planetDetailsNameColumn");
  row->addWidget(names_, 0, Qt::AlignTop);

  scroll_ = new QScrollArea(tableRow);
  scroll_->setObjectName("planetDetailsScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->setAutoFillBackground(false);
  rest_ = new CellGrid(texts_, 1, columns - 1, scroll_);
  rest_->setObjectName("planetDetailsScrollingColumns");
  scroll_->setWidget(rest_);
  scroll_->setMinimumWidth(0);
  row->addWidget(scroll_, 1, Qt::AlignTop);
  row->addStretch(0);
  layout->addWidget(tableRow);
  fitColumns(kCellWidth * columns);
}

void PlanetDetailsWidgetMobile::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (scroll_) fitColumns(width());
}

// Where the width allows, the columns share it by their texts' widths,
// titles wrapping between words when needed, and nothing scrolls. Narrower,
// every column keeps the fixed cell width (or its longest text) and all but
// the name column scroll sideways.
void PlanetDetailsWidgetMobile::fitColumns(int width) {
  const QFontMetrics header(headerStyle(this).font());
  const QFontMetrics body(bodyStyle(this).font());
  const int columns = static_cast<int>(texts_.front().size());
  std::vector<int> least(static_cast<std::size_t>(columns)), preferred(least);
  for (int c = 0; c < columns; ++c) {
    int bodyWidth = 0;
    for (std::size_t r = 1; r < texts_.size(); ++r) {
      if (c < texts_[r].size()) bodyWidth = std::max(bodyWidth, body.horizontalAdvance(texts_[r][c]));
    }
    const QString& title = texts_.front()[c];
    least[static_cast<std::size_t>(c)] = std::max(bodyWidth, widestWord(title, header)) + 2 * kCellPadding + 1;
    preferred[static_cast<std::size_t>(c)] =
        std::max(bodyWidth, header.horizontalAdvance(title)) + 2 * kCellPadding + 1;
  }
  const auto total = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); };
  const int leastTotal = total(least), preferredTotal = total(preferred);
  fits_ = leastTotal <= width;
  if (!fits_) {
    for (int& w : least) w = std::max(w, kCellWidth);
    widths_ = least;
  } else {
    // The room above the least widths goes first to the titles that would
    // wrap, then to every column alike by its preferred width.
    const bool roomy = preferredTotal <= width;
    const std::vector<int>& base = roomy ? preferred : least;
    const int spare = width - total(base);
    const int weight = roomy ? preferredTotal : preferredTotal - leastTotal;
    widths_ = base;
    int given = 0;
    for (std::size_t c = 0; c < widths_.size() && weight > 0; ++c) {
      const int share = roomy ? preferred[c] : preferred[c] - least[c];
      const int add = static_cast<int>(static_cast<long long>(spare) * share / weight);
      widths_[c] += add;
      given += add;
    }
    widths_.back() += spare - given;
  }
  int headerHeight = kCellHeight;
  for (int c = 0; c < columns; ++c) {
    const QRect needed = header.boundingRect(QRect(0, 0, widths_[static_cast<std::size_t>(c)] - 2 * kCellPadding, 10000),
                                             Qt::AlignLeft | Qt::TextWordWrap, texts_.front()[c]);
    headerHeight = std::max(headerHeight, needed.height() + 8);
  }
  names_->setGeometryOf(widths_, headerHeight);
  rest_->setGeometryOf(widths_, headerHeight);
  scroll_->setHorizontalScrollBarPolicy(fits_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  // Room for the sideways scroll bar below the rows when it can show.
  const int tableHeight = rest_->height();
  scroll_->setFixedHeight(tableHeight + (fits_ ? 0 : scroll_->horizontalScrollBar()->sizeHint().height()));
  scroll_->setMaximumWidth(rest_->width() + (fits_ ? 0 : 2));
  tableRow_->setFixedHeight(scroll_->height());
}

}  // namespace tarvano::kundali_details
