/*
 * Shows the planet table in two forms, both fed by planetDetailsTable: a DetailTable of nine
 * columns, and for the phone two painted grids side by side, the names fixed and the rest
 * scrolling sideways. The constructors taking a chart pass its planets on to those that do the
 * work. Each form records its texts in texts_, titles first; the phone form also paints from that
 * list, so it must be complete before the grids are made. Without rows a message is shown and the
 * constructor returns before making a table.
 */
#include "ui/kundali_details/personal/planet_details_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

#include "features/kundali_details/charts/planet_details_rows.h"
#include "styles/app_colors.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/section_support.h"
#include "ui/kundali_details/widgets/detail_blocks.h"
#include "utils/string_extension.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

const QString kUnavailableKey = QStringLiteral("planet_details_unavailable");

QStringList toQt(const std::vector<std::string>& texts) {
  QStringList out;
  for (const std::string& t : texts) out << QString::fromStdString(t);
  return out;
}

// A null chart gives a null list, which is passed on as it is; the constructors look only at
// whether the resulting table has rows.
models::PlanetsListPtr planetsOf(const models::KundaliModelPtr& chart) {
  return chart ? chart->ascendantPlanets : nullptr;
}

// Fixed cells painted in a grid, separated by thin lines under each row.
class CellGrid : public QWidget {
 public:
  // Shows a window of columns from the full rows, starting at firstColumn. With firstColumn 1 and
  // columns 8 it paints entries 1 to 8 of each row. The size is fixed here, so callers can read
  // width() straight away.
  CellGrid(std::vector<QStringList> rows, int firstColumn, int columns, QWidget* parent)
      : QWidget(parent), rows_(std::move(rows)), first_(firstColumn), columns_(columns) {
    setFixedSize(columns_ * PlanetDetailsWidgetMobile::kCellWidth,
                 static_cast<int>(rows_.size()) * PlanetDetailsWidgetMobile::kCellHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const styles::TextStyle header = styles::AppText::label(this, styles::accentColor()).withWeight(600);
    const styles::TextStyle body = styles::AppText::body(this);
    const int w = PlanetDetailsWidgetMobile::kCellWidth;
    const int h = PlanetDetailsWidgetMobile::kCellHeight;
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
      const styles::TextStyle& style = r == 0 ? header : body;
      p.setFont(style.font());
      // Has to be set again for each row, because drawing the divider at the end of the previous
      // one replaced the pen.
      p.setPen(style.color);
      const QFontMetrics metrics(p.font());
      for (int c = 0; c < columns_; ++c) {
        const int index = first_ + c;
        // A row shorter than the window leaves its last cells blank instead of reading past its
        // end.
        if (index >= rows_[static_cast<std::size_t>(r)].size()) continue;
        // Leaves 4 pixels free on each side, so neighbouring texts stay 8 apart. Longer texts are
        // cut with an ellipsis to this narrower width.
        const QRect cell(c * w + 4, r * h, w - 8, h);
        const QString text = metrics.elidedText(rows_[static_cast<std::size_t>(r)][index], Qt::ElideRight, cell.width());
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
      }
      // Lines separate rows, so the last row has none: ten rows get nine lines.
      if (r + 1 < static_cast<int>(rows_.size())) {
        p.setPen(QPen(styles::AppColors::divider(), 0.5));
        p.drawLine(QPointF(0, (r + 1) * h - 0.5), QPointF(width(), (r + 1) * h - 0.5));
      }
    }
  }

 private:
  std::vector<QStringList> rows_;
  int first_;
  int columns_;
};

}  // namespace

PlanetDetailsWidget::PlanetDetailsWidget(models::KundaliModelPtr chart, QWidget* parent)
    : PlanetDetailsWidget(planetsOf(chart), parent) {}

PlanetDetailsWidget::PlanetDetailsWidget(models::PlanetsListPtr planets, QWidget* parent) : QWidget(parent) {
  setObjectName("planetDetailsWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addWidget(sectionHeading(trText(QStringLiteral("planetDetails"), this), this));
  // The true asks for the full set of columns, the choice the phone form leaves to its caller
  // through its own parameter.
  const PlanetDetailsTable data = planetDetailsTable(planets, true, widgets::translatorFor(this));
  if (data.rows.empty()) {
    layout->addWidget(unavailableMessage(kUnavailableKey, this));
    return;
  }
  table_ = new DetailTable(this);
  table_->setObjectName("planetDetailsTable");
  // The name and the nakshatra names are the longest texts.
  const int stretches[] = {13, 11, 10, 9, 14, 5, 12, 13, 10};
  // Relative shares that add up to 97, so the first column's 13 is a little over an eighth. The
  // array, the loop bound and the number of columns in the full table must be changed together.
  for (int c = 0; c < 9; ++c) table_->setColumnStretch(c, stretches[c]);
  table_->addHeader(toQt(data.titles));
  texts_.push_back(toQt(data.titles));
  for (const auto& row : data.rows) {
    table_->addRow(toQt(row));
    QStringList shown;
    // Reads the texts back from the row just added, so texts_ holds what the table reports, not
    // the raw input.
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
      // Only the data rows are capitalised; the titles were stored unchanged above.
      shown << QString::fromStdString(utils::StringExtension::capitaliseFirstLetter(text));
    }
    texts_.push_back(shown);
  }
  const int columns = static_cast<int>(data.titles.size());

  auto* tableRow = new QWidget(this);
  tableRow->setObjectName("planetDetailsMobileTable");
  auto* row = new QHBoxLayout(tableRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // Both grids get the same rows and use the same cell height, and both are aligned to the top.
  // This keeps each name level with its values while the other grid scrolls.
  auto* names = new CellGrid(texts_, 0, 1, tableRow);
  names->setObjectName("planetDetailsNameColumn");
  row->addWidget(names, 0, Qt::AlignTop);

  scroll_ = new QScrollArea(tableRow);
  scroll_->setObjectName("planetDetailsScroll");
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_->setWidgetResizable(false);
  scroll_->viewport()->setAutoFillBackground(false);
  auto* rest = new CellGrid(texts_, 1, columns - 1, scroll_);
  rest->setObjectName("planetDetailsScrollingColumns");
  scroll_->setWidget(rest);
  scroll_->setMinimumWidth(0);
  // Room for the sideways scroll bar below the rows.
  const int tableHeight = static_cast<int>(texts_.size()) * kCellHeight;
  scroll_->setFixedHeight(tableHeight + scroll_->horizontalScrollBar()->sizeHint().height());
  // Stops the area from growing past its content in a wide window; the width is already final
  // because CellGrid fixes it on construction.
  scroll_->setMaximumWidth(rest->width() + 2);
  row->addWidget(scroll_, 1, Qt::AlignTop);
  tableRow->setFixedHeight(scroll_->height());
  layout->addWidget(tableRow);
}

}  // namespace tarvano::kundali_details
