#include "ui/kundali_details/personal/varshaphal_widget.h"

#include <QVBoxLayout>

#include "features/kundali_details/analyses/varshaphal_rows.h"
#include "features/varshaphal/varshaphal.h"
#include "observability/app_logger.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;

QWidget* labelValueTable(const std::vector<LabelValue>& rows, int labelStretch, int valueStretch, int width,
                         const char* name, QWidget* parent) {
  auto* table = new DetailTable;
  table->setObjectName(name);
  for (const LabelValue& row : rows) table->addRow({qstr(row.label), qstr(row.value)});
  table->setColumnStretch(0, labelStretch);
  table->setColumnStretch(1, valueStretch);
  return analysis::panel(width, table, parent);
}

QWidget* column(QWidget* parent, QVBoxLayout** layout) {
  auto* box = new QWidget(parent);
  *layout = new QVBoxLayout(box);
  (*layout)->setContentsMargins(0, 0, 0, 0);
  (*layout)->setSpacing(0);
  return box;
}

QWidget* yearLords(const varshaphal::VarshaphalChart& chart, const utils::TranslateFn& t, QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QWidget* box = column(parent, &layout);
  layout->addWidget(analysis::subtitle(qstr(t("varshaphal_year_lords")), box, "varshaphalLordsTitle"));
  analysis::gap(layout, 12);
  layout->addWidget(labelValueTable(varshaphalYearLordRows(chart, t), 5, 2, 620, "varshaphalLordsTable", box));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("varshaphal_year_lords_note")), 760, box));
  return box;
}

QWidget* upcoming(const std::vector<varshaphal::VarshaphalChart>& charts, const utils::TranslateFn& t,
                  QWidget* parent) {
  QVBoxLayout* layout = nullptr;
  QWidget* box = column(parent, &layout);
  layout->addWidget(analysis::subtitle(qstr(t("varshaphal_upcoming")), box, "varshaphalUpcomingTitle"));
  analysis::gap(layout, 12);
  auto* table = new DetailTable;
  table->setObjectName("varshaphalUpcomingTable");
  table->addHeader({qstr(t("varshaphal_year")), qstr(t("varshaphal_age")), qstr(t("varshaphal_return")),
                    qstr(t("varshaphal_muntha"))});
  for (const VarshaphalUpcomingRow& row : varshaphalUpcomingRows(charts, t)) {
    table->addRow({qstr(row.year), qstr(row.age), qstr(row.solarReturn), qstr(row.muntha)});
  }
  // 70, 60, flexible 3, flexible 2 of 620.
  const int stretches[] = {7, 6, 27, 18};
  for (int c = 0; c < 4; ++c) table->setColumnStretch(c, stretches[c]);
  layout->addWidget(analysis::panel(620, table, box));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("varshaphal_muntha_note")), 760, box));
  return box;
}

}  // namespace

VarshaphalWidget::VarshaphalWidget(models::KundaliModelPtr chart, std::shared_ptr<ephemeris::Ephemeris> ephemeris,
                                   DateTime now, QWidget* parent)
    : QWidget(parent) {
  setObjectName("varshaphalWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  std::vector<varshaphal::VarshaphalChart> charts;
  if (chart && ephemeris) {
    const int age = varshaphal::VarshaphalService::ageAt(*chart, now);
    try {
      charts = varshaphal::VarshaphalService(*ephemeris).yearsFor(*chart, age, age + 4);
    } catch (const std::exception& error) {
      // An ephemeris failure leaves the section without annual charts.
      observability::AppLogger::e(error.what(), "varshaphal");
      charts.clear();
    }
  }
  if (charts.empty()) {
    layout->addWidget(analysis::unavailable(qstr(t("varshaphal_unavailable")), this));
    return;
  }
  layout->addWidget(analysis::title(qstr(t("varshaphal")), this));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("varshaphal_intro")), 820, this));
  analysis::gap(layout, 28);
  layout->addWidget(
      labelValueTable(varshaphalCurrentYearRows(charts.front(), t), 3, 4, 560, "varshaphalCurrentYear", this));
  analysis::gap(layout, 32);
  layout->addWidget(yearLords(charts.front(), t, this));
  analysis::gap(layout, 32);
  if (charts.size() > 1) layout->addWidget(upcoming(charts, t, this));
  analysis::gap(layout, 24);
  layout->addStretch(1);
}

namespace {

const SectionRegistration varshaphalSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::varshaphal,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      const auto& clock = in.container.read(kundali::clockProvider);
      return new VarshaphalWidget(in.chart, in.container.read(kundali::ephemerisProvider), clock->now(), parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
