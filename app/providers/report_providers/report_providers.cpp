/*
 * Wires the report service to its box, ephemeris and clock, and runs report generation for the
 * screens. Both ways to a new report, a holder's first build and an explicit regeneration, go
 * through startGeneration: it reads its inputs from the container, builds on a worker and stores
 * the result before telling the caller. That order lets a regeneration simply invalidate the
 * holder, whose next build finds the stored report. Pruning uses the same service and removes rows
 * only when the live charts are fully known.
 */
#include "providers/report_providers/report_providers.h"

#include <QDebug>
#include <QPointer>
#include <QPromise>

#include <map>
#include <set>
#include <utility>

#include "ephemeris/ephemeris.h"
#include "models/personal_kundali_hive_model.h"
#include "models/user_kundali.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/engagement/engagement_hooks.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "repos/background_work.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::reports {

namespace {

using providers::Ref;

void devLog(const std::string& line) { qDebug().noquote() << QString::fromStdString(line); }

// The family is keyed by the chart object without owning it, so a chart no
// screen holds any more is not kept alive by its key.
struct ReportKeyId {
  std::weak_ptr<const models::KundaliModel> chart;
  ReportType type = ReportType::general;
  // owner_before compares the ownership of the pointers and not their targets, so a key keeps its
  // place in the map after its chart has expired. Two copies of a pointer to one chart are equal
  // here; two charts with the same content but separate owners are not.
  bool operator<(const ReportKeyId& o) const {
    if (chart.owner_before(o.chart)) return true;
    if (o.chart.owner_before(chart)) return false;
    return type < o.type;
  }
};

const providers::ProviderFamily<providers::NotifierProvider<ReportNotifier>, ReportKeyId> reportFamily(
    "reportProvider",
    [](const ReportKeyId& id) {
      return providers::NotifierProvider<ReportNotifier>("reportProvider", [id] {
        // The key holds the chart weakly but the notifier gets a strong pointer, so the chart
        // lives at least as long as its holder.
        return std::make_unique<ReportNotifier>(ReportKey{id.chart.lock(), id.type});
      });
    },
    providers::Lifetime::autoDispose);

using Done = std::function<void(std::exception_ptr, std::optional<ReportResult>)>;

// One generation for the report screens: the stored report's variants and
// the selected ayanamsa are read here, the transits and the engine run on a
// worker, and the new report is stored and the outcome noted back on the UI
// thread, whether or not the caller is still there.
void startGeneration(providers::ProviderContainer& container, const models::KundaliModelPtr& kundali,
                     ReportType type, Done done) {
  // What the worker needs is read from the container here and captured by value, so the background
  // code never touches the container.
  const std::shared_ptr<const ReportService> service = container.read(reportServiceProvider);
  const int mode = container.read(kundali::ayanmassModeProvider).siderealMode();
  // Stays empty without a chart or a stored report; otherwise build receives the variants of the
  // report about to be replaced.
  std::optional<std::map<std::string, int>> previous;
  if (kundali) {
    if (std::optional<GeneratedReport> stored = service->saved(*kundali, type)) previous = std::move(stored->variants);
  }
  QPointer<providers::ProviderContainer> owner(&container);
  repos::whenSettled<ReportResult>(
      repos::runInBackground<ReportResult>([service, kundali, type, mode, previous] {
        // Without a chart there are no transits to compute; build still runs and gets a null
        // timeline.
        auto timeline = kundali ? service->transitsFor(*kundali, mode) : nullptr;
        return service->build(kundali, type, std::move(timeline), previous);
      }),
      &container,
      [service, owner, done = std::move(done)](std::exception_ptr error, std::optional<ReportResult> result) {
        if (error) devLog("Report generation failed: " + repos::describeError(error));
        // Must come before done: regenerateReport invalidates the holder there, and a rebuild that
        // found nothing stored would start another generation.
        if (result) service->store(*result);
        if (owner) {
          const std::shared_ptr<engagement::LifecycleTriggers> triggers =
              owner->read(engagement::lifecycleTriggersProvider);
          // A generation that threw has no result, so the generic error result stands in for it
          // when the outcome is noted.
          if (triggers) _noteReportOutcome(*triggers, result ? *result : ReportService::generationErrorResult());
        }
        done(error, std::move(result));
      });
}

}  // namespace

const providers::Provider<std::shared_ptr<storage::Box>> generatedReportsBoxProvider(
    "generatedReportsBoxProvider", [](Ref&) { return storage::makeMemoryBox(kGeneratedReportsBoxName); });

const providers::Provider<std::shared_ptr<transits::TransitTimelineCache>> transitTimelineCacheProvider(
    "transitTimelineCacheProvider", [](Ref& ref) {
      // The cache refers to the ephemeris and the clock: they live as long
      // as it does.
      struct Owned {
        Owned(std::shared_ptr<ephemeris::Ephemeris> e, std::shared_ptr<const Clock> c)
            : ephemeris(std::move(e)), clock(std::move(c)), cache(*ephemeris, *clock, [](const std::string& message,
                                                                                         const std::string& error) {
                devLog(message + ": " + error);
              }) {}
        std::shared_ptr<ephemeris::Ephemeris> ephemeris;
        std::shared_ptr<const Clock> clock;
        // Declared last on purpose: members are constructed in this order and destroyed in
        // reverse, so the ephemeris and the clock exist before the cache refers to them and
        // outlast it.
        transits::TransitTimelineCache cache;
      };
      auto owned = std::make_shared<Owned>(ref.read(kundali::ephemerisProvider), ref.read(kundali::clockProvider));
      // The aliasing constructor: the pointer leads to the cache but owns the whole Owned object,
      // so whoever holds the cache also keeps the ephemeris and the clock alive.
      return std::shared_ptr<transits::TransitTimelineCache>(owned, &owned->cache);
    });

const providers::Provider<std::shared_ptr<const ReportService>> reportServiceProvider(
    "reportServiceProvider", [](Ref& ref) {
      auto store = std::make_shared<const GeneratedReportStore>(ref.read(generatedReportsBoxProvider), devLog);
      std::shared_ptr<transits::TransitTimelineCache> cache = ref.read(transitTimelineCacheProvider);
      // The timeline callback captures the shared cache by value, so the service keeps it alive by
      // itself.
      return std::make_shared<const ReportService>(
          std::move(store), ref.read(kundali::clockProvider),
          [cache](const transits::TransitTimelineKey& key) { return cache->timeline(key); }, devLog);
    });

const providers::NotifierProvider<ReportNotifier>& reportProvider(const ReportKey& key) {
  return reportFamily(ReportKeyId{key.kundali, key.type});
}

ReportValue ReportNotifier::build() {
  // Numbers the builds of this holder. If build 1 is still generating when an invalidation starts
  // build 2, the callback of build 1 carries 1, finds generation_ at 2 and leaves the state alone.
  const int generation = ++generation_;
  const std::shared_ptr<const ReportService>& service = ref().watch(reportServiceProvider);
  if (key_.kundali) {
    // A stored report answers at once, and no worker is started.
    if (std::optional<GeneratedReport> stored = service->saved(*key_.kundali, key_.type)) {
      return ReportValue::data(ReportResult(std::move(*stored)));
    }
  }
  // The generation is bound to the container and can outlive this auto-disposed holder, hence the
  // guarded pointer that the callback tests first.
  QPointer<ReportNotifier> self(this);
  startGeneration(ref().container(), key_.kundali, key_.type,
                  [self, generation](std::exception_ptr error, std::optional<ReportResult> result) {
                    if (!self || generation != self->generation_) return;
                    self->setState(error ? ReportValue::error(error) : ReportValue::data(std::move(*result)));
                  });
  const ReportValue loading = ReportValue::loading();
  // A first build has no earlier state to carry over; a rebuild keeps the old value visible while
  // it loads.
  return hasState() ? loading.copyWithPrevious(state()) : loading;
}

QFuture<ReportResult> regenerateReport(providers::ProviderContainer& container, const models::KundaliModelPtr& kundali,
                                       ReportType type) {
  auto promise = std::make_shared<QPromise<ReportResult>>();
  promise->start();
  QFuture<ReportResult> future = promise->future();
  QPointer<providers::ProviderContainer> owner(&container);
  startGeneration(container, kundali, type,
                  [promise, owner, kundali, type](std::exception_ptr, std::optional<ReportResult> result) {
                    // Runs after the store step of startGeneration, so the reloading holder picks
                    // up the new report. On a failure nothing new was stored, and the holder
                    // reloads from what was there before.
                    if (owner) owner->invalidate(reportProvider(ReportKey{kundali, type}));
                    // The exception itself is dropped here, since startGeneration has logged it;
                    // the future completes with an error result and does not throw.
                    promise->addResult(result ? std::move(*result) : ReportService::generationErrorResult());
                    promise->finish();
                  });
  return future;
}

void _noteReportOutcome(engagement::LifecycleTriggers& triggers, const ReportResult& result) {
  if (result.ok()) {
    triggers.disarm(engagement::LifecycleTrigger::reportUnfinished);
  } else {
    triggers.arm(engagement::LifecycleTrigger::reportUnfinished);
  }
}

std::size_t pruneGeneratedReports(providers::ProviderContainer& container) {
  // A chart counts as gone only when every list that could hold it was read
  // in full: a list with an unreadable entry, or a chart record that could
  // not be read, would make reports of charts that still exist look
  // orphaned.
  const auto& own = container.read(user_kundali::userKundaliProvider);
  // Two levels of null: a null user means the record could not be had, which stops the pruning,
  // while a non-null user pointing to a null record means there is no own chart.
  const models::UserKundaliPtr* user = own.isError() ? nullptr : own.valueOrNull();
  // The value is not used; the read makes the holder build, so that its store is there for
  // isComplete() and kundalis().
  container.read(saved_kundalis::savedPersonalKundaliProvider);
  auto& saved = container.notifier(saved_kundalis::savedPersonalKundaliProvider);
  if (!user || !saved.isComplete()) {
    devLog("generated_reports: not pruned, the saved charts could not all be read");
    return 0;
  }
  std::set<std::string> live;
  const auto keep = [&live](const models::KundaliModelPtr& chart) {
    if (chart && chart->id && !chart->id->empty()) live.insert(*chart->id);
  };
  if (*user) keep((*user)->kundaliModel);
  // Taken from kundalis() and not from the holder's state, which a search may have narrowed;
  // otherwise reports of charts outside the search result would be deleted.
  for (const models::PersonalKundaliHiveModelPtr& entry : saved.kundalis()) {
    if (entry && !entry->id.empty()) live.insert(entry->id);
  }
  // Charts held in these three count as live even when they were not saved, so a report on screen
  // keeps its row.
  for (const auto* holder :
       {&kundali::personalKundaliProvider, &kundali::feMaleKundaliProvider, &kundali::currentKundaliProvider}) {
    keep(container.read(*holder));
  }
  const std::size_t pruned = container.read(reportServiceProvider)->pruneExcept(live);
  if (pruned > 0) devLog("generated_reports: pruned " + std::to_string(pruned) + " rows of charts that are gone");
  return pruned;
}

}  // namespace tarvano::reports
