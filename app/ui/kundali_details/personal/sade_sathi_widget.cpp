#include "ui/kundali_details/personal/sade_sathi_widget.h"

#include <QThreadPool>
#include <QVBoxLayout>

#include <memory>
#include <mutex>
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
// again. Kept only while the chart lives; a failure is not kept. The page
// starts the scan on a worker when it opens; a view that comes first, or
// while the worker scans, shares that one scan.
struct KeptReport {
  std::weak_ptr<const models::KundaliModel> chart;
  std::weak_ptr<ephemeris::Ephemeris> ephemeris;
  // Held while scanning; a view that comes meanwhile waits for that scan.
  std::mutex scanning;
  bool done = false;
  sade_sati::SadeSatiReport report;
};

std::mutex& keptMutex() {
  static std::mutex mutex;
  return mutex;
}

// Guarded by keptMutex().
std::vector<std::shared_ptr<KeptReport>>& keptReports() {
  static std::vector<std::shared_ptr<KeptReport>> kept;
  return kept;
}

std::shared_ptr<KeptReport> keptFor(const models::KundaliModelPtr& chart,
                                    const std::shared_ptr<ephemeris::Ephemeris>& ephemeris, bool* made = nullptr) {
  const std::lock_guard<std::mutex> lock(keptMutex());
  auto& kept = keptReports();
  std::erase_if(kept, [](const auto& k) { return k->chart.expired() || k->ephemeris.expired(); });
  for (const auto& k : kept)
    if (k->chart.lock() == chart && k->ephemeris.lock() == ephemeris) return k;
  constexpr std::size_t kCharts = 8;  // the charts of a session's few open pages
  if (kept.size() >= kCharts) kept.erase(kept.begin());
  auto entry = std::make_shared<KeptReport>();
  entry->chart = chart;
  entry->ephemeris = ephemeris;
  kept.push_back(entry);
  if (made) *made = true;
  return entry;
}

// Throws what the scan throws; the next call scans again.
void scanOnce(KeptReport& entry, const models::KundaliModelPtr& chart,
              const std::shared_ptr<ephemeris::Ephemeris>& ephemeris) {
  const std::lock_guard<std::mutex> lock(entry.scanning);
  if (entry.done) return;
  entry.report = sade_sati::SadeSatiService(*ephemeris).reportFor(*chart);
  entry.done = true;
}

sade_sati::SadeSatiReport reportOf(const models::KundaliModelPtr& chart,
                                   const std::shared_ptr<ephemeris::Ephemeris>& ephemeris) {
  const std::shared_ptr<KeptReport> entry = keptFor(chart, ephemeris);
  scanOnce(*entry, chart, ephemeris);
  return entry->report;
}

const SectionPreloadRegistration sadeSatiPreload{
    [](providers::ProviderContainer& container, const models::KundaliModelPtr& chart) {
      std::shared_ptr<ephemeris::Ephemeris> ephemeris = container.read(kundali::ephemerisProvider);
      if (!chart || !ephemeris) return;
      bool made = false;
      const std::shared_ptr<KeptReport> entry = keptFor(chart, ephemeris, &made);
      if (!made) return;
      // The worker holds the chart and the ephemeris until it is done.
      QThreadPool::globalInstance()->start([entry, chart, ephemeris] {
        try {
          scanOnce(*entry, chart, ephemeris);
        } catch (const std::exception&) {
          // Not kept: the section scans again when shown and says why.
        }
      });
    }};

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
