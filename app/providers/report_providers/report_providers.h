#pragma once

// Domain reports for the screens: the one report service over the
// "generated_reports" box, the process-wide transit timelines, and one
// loading or loaded report per chart and kind, dropped when no screen
// watches it. Generation runs on a worker; the box is read and written on
// the UI thread only.

#include <QFuture>

#include <functional>
#include <memory>

#include "app_export.h"
#include "features/reports/report_records.h"
#include "features/reports/report_service.h"
#include "features/transits/transit_timeline_cache.h"
#include "models/kundali_model.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}
namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::engagement {
class LifecycleTriggers;
}

namespace tarvano::reports {

// An in-memory box until start-up hands over the opened one.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> generatedReportsBoxProvider;
// The five-year transit timelines of the process, one per day, chart signs
// and sidereal mode, kept for the process's life.
extern APP_EXPORT const providers::Provider<std::shared_ptr<transits::TransitTimelineCache>>
    transitTimelineCacheProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<const ReportService>> reportServiceProvider;

// One chart object and one kind; keys of the same object and kind are equal.
struct ReportKey {
  models::KundaliModelPtr kundali;
  ReportType type = ReportType::general;
};

using ReportValue = providers::AsyncValue<ReportResult>;

// The report of a key: the stored one, unchanged and at once; else
// loading while a new report is generated on a worker, then the result (or
// the error of a generation that failed outside the engine run). A
// generation still running when the holder is dropped still stores its
// report. While it reloads after an invalidation it keeps the value it had.
class APP_EXPORT ReportNotifier : public providers::Notifier<ReportValue> {
 public:
  explicit ReportNotifier(ReportKey key) : key_(std::move(key)) {}
  ReportValue build() override;
  const ReportKey& key() const { return key_; }

 private:
  ReportKey key_;
  int generation_ = 0;
};

// The holder of a key (auto-dispose).
APP_EXPORT const providers::NotifierProvider<ReportNotifier>& reportProvider(const ReportKey& key);

// Builds and stores a new report for the key with today's transits, notes
// the outcome, and makes the key's holder reload (which finds the report
// just stored). Completes on the UI thread; a failure outside the engine run
// completes as generationError.
APP_EXPORT QFuture<ReportResult> regenerateReport(providers::ProviderContainer& container,
                                                  const models::KundaliModelPtr& kundali, ReportType type);

// No report: arm the unfinished-report reminder; a report: disarm it.
APP_EXPORT void _noteReportOutcome(engagement::LifecycleTriggers& triggers, const ReportResult& result);

// Deletes the stored reports of charts that no longer exist: every chart id
// but the user's own chart, the saved charts and the charts held now.
APP_EXPORT std::size_t pruneGeneratedReports(providers::ProviderContainer& container);

}  // namespace tarvano::reports
