#include "ui/kundali_details/personal/jaimini_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "features/jaimini/jaimini_chart.h"
#include "features/kundali_details/analyses/jaimini_rows.h"
#include "styles/app_text.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;

QWidget* karakaTable(const jaimini::JaiminiChart& chart, const utils::TranslateFn& t, QWidget* parent) {
  auto* table = new DetailTable;
  table->setObjectName("jaiminiKarakaTable");
  table->addHeader({qstr(t("karaka")), qstr(t("karaka_sthira")), qstr(t("karaka_chara")),
                    qstr(t("jaimini_degree_column"))});
  for (const KarakaRow& row : karakaRows(chart, t)) {
    table->addRow({qstr(row.karaka), qstr(row.sthira), qstr(row.chara), qstr(row.degree)});
  }
  // Three equal columns and a narrow degree column (about 96 of 560).
  for (int c = 0; c < 3; ++c) table->setColumnStretch(c, 3);
  table->setColumnStretch(3, 2);
  return analysis::panel(560, table, parent);
}

QWidget* labelledChart(const JaiminiChartPanel& chart, providers::ProviderContainer* container, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("jaiminiLabelledChart");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(analysis::chartView(qstr(chart.title), chart.signs, chart.houses, std::nullopt, container, box), 0,
                    Qt::AlignHCenter);
  QLabel* caption = analysis::label(qstr(chart.caption),
                                    styles::AppText::bodySmall(box, styles::AppTextTone::secondary, analysis::muted()),
                                    "jaiminiChartCaption", box, Qt::AlignHCenter);
  caption->setMaximumWidth(320);
  // Centred between stretches, not by an item alignment: an aligned label
  // is given its height for the box's width, not for its own narrower one,
  // and loses the lines it wraps into.
  auto* captionRow = new QHBoxLayout();
  captionRow->addStretch(1);
  captionRow->addWidget(caption, 100);
  captionRow->addStretch(1);
  layout->addLayout(captionRow);
  return box;
}

QWidget* avasthaTable(const jaimini::JaiminiChart& chart, const utils::TranslateFn& t, QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(analysis::title(qstr(t("avastha")), box, "jaiminiAvasthaTitle"));
  analysis::gap(layout, 16);
  auto* table = new DetailTable;
  table->setObjectName("jaiminiAvasthaTable");
  table->addHeader({qstr(t("planet")), qstr(t("avastha_jagradadi")), qstr(t("avastha_baladi")),
                    qstr(t("avastha_deeptadi"))});
  for (const AvasthaRow& row : avasthaRows(chart, t)) {
    table->addRow({qstr(row.planet), qstr(row.jagradadi), qstr(row.baladi), qstr(row.deeptadi)});
  }
  layout->addWidget(analysis::panel(620, table, box));
  return box;
}

}  // namespace

JaiminiWidget::JaiminiWidget(models::KundaliModelPtr chart, providers::ProviderContainer* container, QWidget* parent)
    : QWidget(parent) {
  setObjectName("jaiminiWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  const std::optional<jaimini::JaiminiChart> jaimini =
      chart ? jaimini::JaiminiChart::forKundali(*chart) : std::nullopt;
  if (!jaimini) {
    layout->addWidget(analysis::unavailable(qstr(t("jaimini_unavailable")), this));
    return;
  }
  layout->addWidget(analysis::title(qstr(t("jaimini")), this));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("jaimini_intro")), 760, this));
  analysis::gap(layout, 28);
  layout->addWidget(karakaTable(*jaimini, t, this));
  analysis::gap(layout, 40);
  layout->addWidget(analysis::note(qstr(t("karakamsa_swamsa_note")), 760, this));
  analysis::gap(layout, 20);
  std::vector<QWidget*> charts;
  if (const auto panel = karakamsaPanel(*jaimini, *chart, t)) charts.push_back(labelledChart(*panel, container, this));
  if (const auto panel = swamsaPanel(*jaimini, *chart, t)) charts.push_back(labelledChart(*panel, container, this));
  if (!charts.empty()) layout->addWidget(new analysis::CentredFlow(std::move(charts), 40, this));
  analysis::gap(layout, 40);
  layout->addWidget(avasthaTable(*jaimini, t, this));
  analysis::gap(layout, 24);
  layout->addStretch(1);
}

namespace {

const SectionRegistration jaiminiSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::jaimini,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      return new JaiminiWidget(in.chart, &in.container, parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
