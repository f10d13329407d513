#include "features/kundali_details/personal/navamsa_section.h"

#include <QLabel>
#include <QVBoxLayout>

#include "extensions/build_context_ex.h"
#include "features/kundali_details/charts/chart_section_rows.h"
#include "styles/app_text.h"
#include "common_widgets/charts/natal_chart_widget.h"
#include "features/kundali_details/personal/planet_details_widget.h"
#include "features/kundali_details/personal/section_support.h"
#include "features/kundali_details/section_views.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

NavmashaDetailsScreen::NavmashaDetailsScreen(models::KundaliModelPtr chart, QWidget* parent)
    : NavmashaDetailsScreen(std::move(chart), false, parent) {}

NavmashaDetailsScreen::NavmashaDetailsScreen(models::KundaliModelPtr chart, bool phone, QWidget* parent)
    : QWidget(parent) {
  setObjectName("navamsaSection");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (!chart || !hasPlanetEntries(*chart)) {
    layout->addWidget(unavailableMessage(QStringLiteral("navamsa_unavailable"), this));
    return;
  }
  // The birth chart's positions, not the navamsa's: only the second chart
  // is the navamsa.
  if (phone) {
    layout->addWidget(new PlanetDetailsWidgetMobile(chart, true, this));
  } else {
    layout->addWidget(new WindowWidthBox(
                          new PlanetDetailsWidget(chart, this),
                          [](int window) { return Responsive::isDesktopWidth(window) ? 0.7 : 0.85; }, this),
                      0, Qt::AlignLeft);
  }
  layout->addSpacing(20);
  QWidget* ascendant = houseChart(trText(QStringLiteral("ascendantChart"), this), chart->ascendantHouseNumbers,
                                  chart->ascedantHouses, false, this);
  QWidget* navamsa = houseChart(trText(QStringLiteral("navamasahaChart"), this), chart->navamsaHouseNumbers,
                                chart->navamsaHouses, false, this);
  if (phone) {
    layout->addWidget(ascendant, 0, Qt::AlignHCenter);
    layout->addSpacing(20);
    layout->addWidget(navamsa, 0, Qt::AlignHCenter);
  } else {
    auto* row = new QWidget(this);
    row->setObjectName("navamsaCharts");
    auto* wrap = new WrapRowLayout(40, 20, row);
    ascendant->setParent(row);
    navamsa->setParent(row);
    wrap->addWidget(ascendant);
    wrap->addWidget(navamsa);
    layout->addWidget(row);
  }
  layout->addStretch(1);
}

NavmashaDetailsScreenMobile::NavmashaDetailsScreenMobile(models::KundaliModelPtr chart, QWidget* parent)
    : NavmashaDetailsScreen(std::move(chart), true, parent) {}

// ---------------------------------------------------------------------------

NatalChartDataTableWidget::NatalChartDataTableWidget(models::KundaliModelPtr chart, QWidget* parent)
    : QWidget(parent) {
  setObjectName("natalChartDataTable");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const std::vector<NatalTableRow> rows =
      chart ? natalTableRows(*chart, widgets::translatorFor(this)) : std::vector<NatalTableRow>{};
  if (rows.empty()) {
    layout->addWidget(unavailableMessage(QStringLiteral("natal_chart_unavailable"), this));
    return;
  }
  std::vector<std::vector<PaintedCell>> cells;
  std::vector<PaintedCell> header;
  for (const QString& title : getTitles()) header.push_back({title, {}, {}, false});
  cells.push_back(std::move(header));
  const auto q = [](const std::string& s) { return QString::fromStdString(s); };
  for (const NatalTableRow& row : rows) {
    PaintedCell signPicture;
    signPicture.image = q(row.signImage);
    PaintedCell icon;
    icon.svg = q(row.planetIcon);
    cells.push_back({signPicture,
                     {q(row.signName), {}, {}, false},
                     icon,
                     {q(row.planetName), {}, {}, false},
                     {q(row.position), {}, {}, false},
                     {q(row.sign), {}, {}, false},
                     {q(row.house), {}, {}, false},
                     {q(row.nakshatra), {}, {}, false},
                     {q(row.retrogradeText), {}, {}, row.retrograde}});
  }
  PaintedTable::Options options;
  options.rowHeight = 40;
  options.dividerWidth = 0.4;
  options.header = styles::AppText::label(this).withWeight(600);
  options.body = styles::AppText::body(this);
  table_ = new PaintedTable(std::move(cells), options);
  table_->setObjectName("natalChartDataCells");
  layout->addWidget(sidewaysScroll(table_, this));
}

QStringList NatalChartDataTableWidget::getTitles() const {
  QStringList titles;
  for (const std::string& key : natalTableTitleKeys()) titles << trText(key, this);
  return titles;
}

// ---------------------------------------------------------------------------

namespace {

const SectionRegistration navamsaSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::navamansh,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (in.phone) return new NavmashaDetailsScreenMobile(in.chart, parent);
      return new NavmashaDetailsScreen(in.chart, parent);
    }};

const SectionPreloadRegistration natalIconsPreload{
    [](providers::ProviderContainer&, const models::KundaliModelPtr& chart) { charts::preloadNatalIcons(chart); }};

// The natal wheel of the chart drawing views; its phone form shows the
// planet table above under the wheel's own layout.
const SectionRegistration natalChartSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::natalChart,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      if (!in.chart || !hasPlanetEntries(*in.chart)) {
        return unavailableMessage(QStringLiteral("natal_chart_unavailable"), parent);
      }
      if (!in.phone) return new charts::NatalChartWidget(in.chart, parent);
      auto* wheel = new charts::NatalChartWidgetMobile(in.chart, parent);
      wheel->setPlanetTable(new NatalChartDataTableWidget(in.chart));
      return wheel;
    }};

}  // namespace

}  // namespace tarvano::kundali_details
