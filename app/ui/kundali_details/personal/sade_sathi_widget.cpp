#include "ui/kundali_details/personal/sade_sathi_widget.h"

#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "features/kundali_details/analyses/sade_sati_rows.h"
#include "features/sade_sati/sade_sati.h"
#include "observability/app_logger.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "styles/app_text.h"
#include "time/clock.h"
#include "ui/kundali_details/personal/analysis_parts.h"
#include "ui/kundali_details/personal/remedies_inline_block.h"
#include "features/kundali_details/section_views.h"
#include "features/kundali_details/detail_blocks.h"
#include "styles/styles.h"
#include "common_widgets/translate.h"

namespace tarvano::kundali_details {

namespace {

using analysis::qstr;

QWidget* status(const SadeSatiStatus& s, QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("sadeSatiStatus");
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (s.running) {
    layout->addWidget(analysis::label(qstr(s.headline), styles::AppText::label(box, styles::accentColor()),
                                      "sadeSatiHeadline", box, Qt::AlignHCenter));
    analysis::gap(layout, 8);
    layout->addWidget(analysis::note(qstr(s.detail), 820, box, "sadeSatiDetail"));
  } else {
    layout->addWidget(analysis::label(qstr(s.headline), styles::AppText::label(box), "sadeSatiHeadline", box,
                                      Qt::AlignHCenter));
    if (!s.detail.empty()) {
      analysis::gap(layout, 10);
      layout->addWidget(analysis::note(qstr(s.detail), 820, box, "sadeSatiDetail"));
    }
  }
  return box;
}

QWidget* allPassages(const sade_sati::SadeSatiReport& report, const DateTime& now, const utils::TranslateFn& t,
                     QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(analysis::subtitle(qstr(t("sade_sati_all_passages")), box, "sadeSatiPassagesTitle"));
  analysis::gap(layout, 12);
  auto* table = new DetailTable;
  table->setObjectName("sadeSatiTable");
  table->addHeader({QStringLiteral("#"), qstr(t("sade_sati_passage")), qstr(t("sade_sati_shani_rashi")),
                    qstr(t("dashaStartLabel")), qstr(t("dashaEndLabel")), qstr(t("sade_sati_phase"))});
  const styles::TextStyle plain = styles::AppText::custom(table, 13);
  const styles::TextStyle current = plain.withColor(styles::accentColor()).withWeight(700);
  for (const SadeSatiRow& row : sadeSatiRows(report, now, t)) {
    table->addRow({qstr(row.index), qstr(row.passage), qstr(row.sign), qstr(row.start), qstr(row.end), qstr(row.phase)},
                  QMargins(0, 0, 0, 6), row.current ? current : plain);
  }
  // 40, flexible 3, flexible 2, 96, 96, flexible 2 of 720.
  const int stretches[] = {4, 15, 10, 10, 10, 10};
  for (int c = 0; c < 6; ++c) table->setColumnStretch(c, stretches[c]);
  layout->addWidget(analysis::panel(720, table, box));
  return box;
}

// The report of a chart, computed once per chart and ephemeris: the scan
// covers a hundred years of Saturn and the section is visited again and
// again. Kept only while the chart lives; a failure is not kept.
sade_sati::SadeSatiReport reportOf(const models::KundaliModelPtr& chart,
                                   const std::shared_ptr<ephemeris::Ephemeris>& ephemeris) {
  struct Kept {
    std::weak_ptr<const models::KundaliModel> chart;
    std::weak_ptr<ephemeris::Ephemeris> ephemeris;
    sade_sati::SadeSatiReport report;
  };
  static std::vector<Kept> kept;
  std::erase_if(kept, [](const Kept& k) { return k.chart.expired() || k.ephemeris.expired(); });
  for (const Kept& k : kept)
    if (k.chart.lock() == chart && k.ephemeris.lock() == ephemeris) return k.report;
  sade_sati::SadeSatiReport report = sade_sati::SadeSatiService(*ephemeris).reportFor(*chart);
  constexpr std::size_t kCharts = 8;  // the charts of a session's few open pages
  if (kept.size() >= kCharts) kept.erase(kept.begin());
  kept.push_back(Kept{chart, ephemeris, report});
  return report;
}

}  // namespace

SadeSathiWidget::SadeSathiWidget(models::KundaliModelPtr chart, std::shared_ptr<ephemeris::Ephemeris> ephemeris,
                                 DateTime now, QWidget* parent)
    : QWidget(parent) {
  setObjectName("sadeSathiWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  const utils::TranslateFn t = widgets::translatorFor(this);
  sade_sati::SadeSatiReport report;
  if (chart && ephemeris) {
    try {
      report = reportOf(chart, ephemeris);
    } catch (const std::exception& error) {
      // An ephemeris failure leaves the section without spans.
      observability::AppLogger::e(error.what(), "sade_sati");
      report = {};
    }
  }
  layout->addWidget(analysis::title(qstr(t("sadeSathi")), this));
  if (report.spans().empty()) {
    analysis::gap(layout, 24);
    layout->addWidget(analysis::label(qstr(t("sade_sati_unavailable")), styles::AppText::body(this),
                                      "unavailableText", this, Qt::AlignHCenter));
    layout->addStretch(1);
    return;
  }
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("sade_sati_intro")), 820, this));
  analysis::gap(layout, 24);
  layout->addWidget(status(sadeSatiStatus(report, now, t), this));
  analysis::gap(layout, 28);
  layout->addWidget(allPassages(report, now, t, this));
  analysis::gap(layout, 12);
  layout->addWidget(analysis::note(qstr(t("sade_sati_retrograde_note")), 820, this));
  // The general remedies of sade sati, whatever the chart; the block keeps
  // its own 24 above.
  layout->addWidget(new RemediesInlineBlock(nullptr, utils::RemedyTrigger::sadeSathi, this));
  layout->addStretch(1);
}

namespace {

const SectionRegistration sadeSathiSection{
    kundali::KundaliType::personal, kundali::KundaliDetailsType::sadeSathi,
    [](const SectionInputs& in, QWidget* parent) -> QWidget* {
      const auto& clock = in.container.read(kundali::clockProvider);
      return new SadeSathiWidget(in.chart, in.container.read(kundali::ephemerisProvider), clock->now(), parent);
    }};

}  // namespace

}  // namespace tarvano::kundali_details
