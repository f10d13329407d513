#include "ui/kundali_details/personal/lal_kitab_widget.h"

#include <QVBoxLayout>

#include "features/kundali_details/analyses/lal_kitab_rows.h"
#include "features/lal_kitab/lal_kitab_chart.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;

QWidget* planetTable(const lal_kitab::LalKitabChart& chart, const utils::TranslateFn& t, QWidget* parent) {
  auto* table = new DetailTable;
  table->setObjectName("lalKitabTable");
  table->addHeader({qstr(t("planet")), qstr(t("lal_kitab_house")), qstr(t("lal_kitab_sign")),
                    qstr(t("lal_kitab_rasi_sign")), qstr(t("lal_kitab_pucca_ghar"))});
  const styles::TextStyle plain = styles::AppText::custom(table, 13);
  const styles::TextStyle marked = plain.withColor(styles::accentColor()).withWeight(600);
  for (const LalKitabRow& row : lalKitabRows(chart, t)) {
    table->addRow({qstr(row.planet), qstr(row.house), qstr(row.lalKitabSign), qstr(row.actualSign),
                   qstr(row.fixedHouse)},
                  QMargins(0, 0, 0, 6), row.inFixedHouse ? marked : plain);
  }
  // Flexible 2, 70, flexible 2, flexible 2, 96 of 760.
  const int stretches[] = {20, 7, 20, 20, 10};
  for (int c = 0; c < 5; ++c) table->setColumnStretch(c, stretches[c]);
  return analysis::panel(760, table, parent);
}

}  // namespace

LalKitabWidget::LalKitabWidget(models::KundaliModelPtr chart, providers::ProviderContainer* container,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName("lalKitabWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  const std::optional<lal_kitab::LalKitabChart> lk = chart ? lal_kitab::LalKitabChart::forKundali(*chart) : std::nullopt;
  if (!lk) {
    layout->addWidget(analysis::unavailable(qstr(t("lal_kitab_unavailable")), this));
    return;
  }
  layout->addWidget(analysis::title(qstr(t("lal_kitab")), this));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("lal_kitab_intro")), 820, this));
  analysis::gap(layout, 28);
  layout->addWidget(
      analysis::chartView(qstr(t("lal_kitab_chart")), lalKitabSigns(), lalKitabHouses(*lk), std::nullopt, container, this),
      0, Qt::AlignHCenter);
  analysis::gap(layout, 32);
  layout->addWidget(planetTable(*lk, t, this));
  analysis::gap(layout, 20);
  layout->addWidget(analysis::note(qstr(t("lal_kitab_pucca_note")), 820, this));
  analysis::gap(layout, 16);
  const std::string empty = lalKitabEmptyHousesLine(*lk, t);
  if (!empty.empty()) layout->addWidget(analysis::note(qstr(empty), 820, this, "lalKitabEmptyHouses"));
  analysis::gap(layout, 24);
  layout->addStretch(1);
}

namespace {

const SectionRegistration lalKitabSection{kundali::KundaliType::personal, kundali::KundaliDetailsType::lalKitab,
                                          [](const SectionInputs& in, QWidget* parent) -> QWidget* {
                                            return new LalKitabWidget(in.chart, &in.container, parent);
                                          }};

}  // namespace

}  // namespace tarvano::kundali_details
