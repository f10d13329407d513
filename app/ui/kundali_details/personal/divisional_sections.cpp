#include "ui/kundali_details/personal/divisional_sections.h"

#include <QLabel>
#include <QVBoxLayout>

#include "features/kundali_details/charts/chart_section_rows.h"
#include "styles/app_text.h"
#include "features/kundali_details/personal/section_support.h"
#include "features/kundali_details/section_views.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

DCharts::DCharts(models::KundaliModelPtr chart, QWidget* parent) : DCharts(std::move(chart), false, parent) {}

DCharts::DCharts(models::KundaliModelPtr chart, bool phone, QWidget* parent) : QWidget(parent) {
  setObjectName("divisionalCharts");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(phone ? 16 : 0, phone ? 16 : 0, phone ? 16 : 0, phone ? 16 : 0);
  layout->setSpacing(0);
  if (!chart || !hasHouses(chart->ascendantHouseNumbers, chart->ascedantHouses)) {
    layout->addWidget(unavailableMessage(QStringLiteral("dchart_unavailable"), this));
    return;
  }
  QWidget* row = nullptr;
  WrapRowLayout* wrap = nullptr;
  if (!phone) {
    row = new QWidget(this);
    row->setObjectName("divisionalChartRow");
    wrap = new WrapRowLayout(40, 20, row);
    layout->addWidget(row);
  }
  for (const DivisionalChartEntry& entry : divisionalCharts(*chart)) {
    const QString title = trText(entry.titleKey, this) + QString::fromStdString(entry.suffix);
    if (phone) {
      layout->addWidget(houseChart(title, entry.data, entry.planets, this), 0, Qt::AlignHCenter);
      layout->addSpacing(20);
    } else {
      wrap->addWidget(houseChart(title, entry.data, entry.planets, row));
    }
  }
  layout->addStretch(1);
}

DChartsMobile::DChartsMobile(models::KundaliModelPtr chart, QWidget* parent) : DCharts(std::move(chart), true, parent) {}

// ---------------------------------------------------------------------------

ShodashvargaWidget::ShodashvargaWidget(models::KundaliModelPtr chart, QWidget* parent)
    : ShodashvargaWidget(std::move(chart), false, parent) {}

ShodashvargaWidget::ShodashvargaWidget(models::KundaliModelPtr chart, bool phone, QWidget* parent) : QWidget(parent) {
  setObjectName("shodashvargaSection");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!chart || !hasPlanetEntries(*chart)) {
    layout->addWidget(unavailableMessage(QStringLiteral("shodashvarga_unavailable"), this));
    return;
  }
  layout->addWidget(sectionHeading(trText(QStringLiteral("shodashvarga"), this), this));
  layout->addSpacing(20);
  QLabel* description = sectionLabel(trText(QStringLiteral("shodashvarga_description"), this),
                                     styles::AppText::body(this), "shodashvargaDescription", this);
  description->setAlignment(Qt::AlignHCenter);
  layout->addWidget(description);
  layout->addSpacing(20);

  const ShodashvargaTable data = shodashvargaTable(*chart, !phone, widgets::translatorFor(this));
  std::vector<std::vector<PaintedCell>> cells;
  std::vector<PaintedCell> header;
  for (const std::string& title : data.header) header.push_back({QString::fromStdString(title), {}, {}, false});
  cells.push_back(std::move(header));
  for (const auto& row : data.rows) {
    std::vector<PaintedCell> line;
    for (const std::string& text : row) line.push_back({QString::fromStdString(text), {}, {}, false});
    cells.push_back(std::move(line));
  }
  PaintedTable::Options options;
  if (phone) {
    options.rowHeight = 40;
    options.dividerWidth = 1;
    options.header = styles::AppText::label(this).withWeight(600);
    options.body = styles::AppText::body(this);
  } else {
    // Header and row labels bold in the accent colour; every cell centred.
    options.rowHeight = 32;
    options.padding = 4;
    options.cellBorders = true;
    options.centred = true;
    options.stretch = true;
    options.header = styles::AppText::custom(this, 12, styles::accentColor(), false, 700);
    options.body = styles::AppText::custom(this, 12);
    options.firstColumn = options.header;
  }
  table_ = new PaintedTable(std::move(cells), options);
  table_->setObjectName("shodashvargaTable");
  if (phone) {
    layout->addWidget(sidewaysScroll(table_, this));
  } else {
    // Seventeen columns need more than the page beside the rail of a
    // 1,000-wide window: the table fills the page where it fits and scrolls
    // sideways where it does not.
    QWidget* scroll = sidewaysScroll(table_, this, true);
    scroll->setObjectName("shodashvargaScroll");
    layout->addWidget(scroll);
  }
  layout->addStretch(1);
}

ShodashvargaWidgetMobile::ShodashvargaWidgetMobile(models::KundaliModelPtr chart, QWidget* parent)
    : ShodashvargaWidget(std::move(chart), true, parent) {}

namespace {

const SectionRegistration dChartSection{kundali::KundaliType::personal, kundali::KundaliDetailsType::dChart,
                                        [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                          if (in.phone) return new DChartsMobile(in.chart, parent);
                                          return new DCharts(in.chart, parent);
                                        }};

const SectionRegistration shodashvargaSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::shodashavarga,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new ShodashvargaWidgetMobile(in.chart, parent);
      return new ShodashvargaWidget(in.chart, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
