#include "ui/kundali_details/personal/sade_sathi_widget.h"

#include <QFuture>
#include <QLayoutItem>
#include <QPromise>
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
#include "core/async/future_steps.h"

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
// again. Kept only while the chart lives; a failure is not kept. The scan
// runs on a worker, started when the page opens or when the section comes
// first; a view that comes while it runs shows that it is under way and
// fills in when it ends, so the window's thread never waits for it.
struct KeptReport {
  std::weak_ptr<const models::KundaliModel> chart;
  std::weak_ptr<ephemeris::Ephemeris> ephemeris;
  // Guarded by keptMutex(). A future takes one continuation, so each view
  // that comes while the scan runs waits on a promise of its own.
  bool done = false;
  sade_sati::SadeSatiReport report;
  std::vector<std::shared_ptr<QPromise<sade_sati::SadeSatiReport>>> waiting;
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

// The scan's end: the report kept (or, failed, the entry forgotten, so the
// next view scans again) and every waiting view answered.
void scanEnded(const std::shared_ptr<KeptReport>& entry, const sade_sati::SadeSatiReport* report,
               std::exception_ptr failure) {
  std::vector<std::shared_ptr<QPromise<sade_sati::SadeSatiReport>>> waiting;
  {
    const std::lock_guard<std::mutex> lock(keptMutex());
    waiting.swap(entry->waiting);
    if (report) {
      entry->report = *report;
      entry->done = true;
    } else {
      std::erase(keptReports(), entry);
    }
  }
  for (const auto& promise : waiting) {
    if (report) {
      promise->addResult(*report);
    } else {
      promise->setException(failure);
    }
    promise->finish();
  }
}

// The chart's report for one view: at once when kept, otherwise when the
// scan running on a worker (or one started now) ends.
QFuture<sade_sati::SadeSatiReport> scanOf(const models::KundaliModelPtr& chart,
                                          const std::shared_ptr<ephemeris::Ephemeris>& ephemeris) {
  auto promise = std::make_shared<QPromise<sade_sati::SadeSatiReport>>();
  promise->start();
  std::shared_ptr<KeptReport> started;
  {
    const std::lock_guard<std::mutex> lock(keptMutex());
    auto& kept = keptReports();
    std::erase_if(kept, [](const auto& k) { return k->chart.expired() || k->ephemeris.expired(); });
    std::shared_ptr<KeptReport> entry;
    for (const auto& k : kept)
      if (k->chart.lock() == chart && k->ephemeris.lock() == ephemeris) entry = k;
    if (entry && entry->done) return async::ready(entry->report);
    if (!entry) {
      constexpr std::size_t kCharts = 8;  // the charts of a session's few open pages
      if (kept.size() >= kCharts) kept.erase(kept.begin());
      entry = started = std::make_shared<KeptReport>();
      entry->chart = chart;
      entry->ephemeris = ephemeris;
      kept.push_back(entry);
    }
    entry->waiting.push_back(promise);
  }
  if (started) {
    // The worker holds the chart and the ephemeris until it is done.
    QThreadPool::globalInstance()->start([started, chart, ephemeris] {
      try {
        const sade_sati::SadeSatiReport report = sade_sati::SadeSatiService(*ephemeris).reportFor(*chart);
        scanEnded(started, &report, nullptr);
      } catch (...) {
        scanEnded(started, nullptr, std::current_exception());
      }
    });
  }
  return promise->future();
}

const SectionPreloadRegistration sadeSatiPreload{
    [](providers::ProviderContainer& container, const models::KundaliModelPtr& chart) {
      std::shared_ptr<ephemeris::Ephemeris> ephemeris = container.read(kundali::ephemerisProvider);
      if (chart && ephemeris) scanOf(chart, ephemeris);
    }};

}  // namespace

SadeSathiWidget::SadeSathiWidget(models::KundaliModelPtr chart, std::shared_ptr<ephemeris::Ephemeris> ephemeris,
                                 DateTime now, QWidget* parent)
    : QWidget(parent), now_(now) {
  setObjectName("sadeSathiWidget");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(analysis::title(qstr(widgets::translatorFor(this)("sadeSathi")), this));
  if (!chart || !ephemeris) {
    fill(nullptr);
    return;
  }
  QFuture<sade_sati::SadeSatiReport> scan = scanOf(chart, ephemeris);
  if (scan.isFinished()) {
    fill(&scan);
    return;
  }
  // Named as every part of a section that waits for a worker.
  auto* waiting = analysis::label(qstr(widgets::translatorFor(this)("sade_sati_scanning")),
                                  styles::AppText::body(this), "sectionPending", this, Qt::AlignHCenter);
  layout->addWidget(waiting);
  layout->addStretch(1);
  async::then<void>(scan, this, [this, waiting](QFuture<sade_sati::SadeSatiReport> finished) {
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    // The title stays; the note and the stretch after it go.
    while (layout->count() > 1) {
      QLayoutItem* item = layout->takeAt(layout->count() - 1);
      delete item;
    }
    delete waiting;
    fill(&finished);
  });
}

void SadeSathiWidget::fill(QFuture<sade_sati::SadeSatiReport>* scan) {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  const utils::TranslateFn t = widgets::translatorFor(this);
  sade_sati::SadeSatiReport report;
  if (scan) {
    try {
      report = scan->result();
    } catch (const std::exception& error) {
      // An ephemeris failure leaves the section without spans.
      observability::AppLogger::e(error.what(), "sade_sati");
      report = {};
    } catch (...) {
      observability::AppLogger::e("the Sade Sati scan failed", "sade_sati");
      report = {};
    }
  }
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
  layout->addWidget(status(sadeSatiStatus(report, now_, t), this));
  analysis::gap(layout, 28);
  layout->addWidget(allPassages(report, now_, t, this));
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
