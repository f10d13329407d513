#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "features/reports/generated_report_store.h"
#include "features/reports/report_records.h"
#include "features/transits/transit_timeline_cache.h"
#include "models/kundali_model.h"

namespace tarvano {
class Clock;
}

// The domain report of a chart and kind: the stored one as it was made, else
// a new one built, stored and returned. Only an explicit regeneration
// replaces a stored report.
namespace tarvano::reports {

// Where the timeline of a transit key comes from (the process-wide cache).
using TransitSource = std::function<transits::TransitTimelinePtr(const transits::TransitTimelineKey&)>;

// The key of the cached transit timeline of a chart for the clock's local
// day: the lagna sign is the first birth-chart row's sign, the Moon sign the
// sign of the last row named "Moon"; none when either is missing.
std::optional<transits::TransitTimelineKey> transitKeyFor(const models::KundaliModel& kundali, int siderealMode,
                                                          const Clock& clock);

class ReportService {
 public:
  // The failures, shared.
  static const ReportResult& noEngineResult();
  static const ReportResult& chartUnreadableResult();
  static const ReportResult& generationErrorResult();

  ReportService(std::shared_ptr<const GeneratedReportStore> store, std::shared_ptr<const Clock> clock,
                TransitSource transits = {}, DevLog log = {});

  // The stored report of the chart's id; none for a chart without an id or
  // an unreadable row. The store is read on the thread that owns it.
  std::optional<GeneratedReport> saved(const models::KundaliModel& kundali, ReportType type) const;

  // The cached timeline of the chart's transit key; the empty timeline when
  // the chart has no key or no source is set. Thread-safe as the source is.
  transits::TransitTimelinePtr transitsFor(const models::KundaliModel& kundali, int siderealMode) const;

  // Engine lookup, analysis context and engine run, touching no store, so
  // it may run on a worker. Only the engine run is guarded: an exception
  // while the context is built reaches the caller.
  ReportResult build(const models::KundaliModelPtr& kundali, ReportType type, transits::TransitTimelinePtr transits,
                     const std::optional<std::map<std::string, int>>& previousVariants) const;
  // Stores the report of a result that holds one; the store swallows its
  // own write failures.
  void store(const ReportResult& result) const;

  // Always a new report, reusing the stored report's text variants.
  ReportResult generate(const models::KundaliModelPtr& kundali, ReportType type,
                        transits::TransitTimelinePtr transits) const;
  // The stored report, else generate with the empty timeline.
  ReportResult getOrGenerate(const models::KundaliModelPtr& kundali, ReportType type) const;

  // Drops the stored reports of every chart id not in the set.
  std::size_t pruneExcept(const std::set<std::string>& liveChartIds) const;

  const Clock& clock() const { return *clock_; }

 private:
  std::shared_ptr<const GeneratedReportStore> store_;
  std::shared_ptr<const Clock> clock_;
  TransitSource transits_;
  DevLog log_;
};

}  // namespace tarvano::reports
