/*
 * Finds, builds and stores reports, one per chart and kind. getOrGenerate answers from the store
 * and otherwise calls generate, which reads the earlier variants, runs build and hands the result
 * to store. build itself uses no store, so a caller running it on a worker calls saved before it
 * and store after it on the store's own thread. Failures travel as ReportResult values, apart from
 * exceptions thrown outside the guarded engine run.
 */
#include "features/reports/report_service.h"

#include <exception>
#include <vector>

#include "features/reports/analysis_context.h"
#include "features/reports/report_engine.h"
#include "storage/box.h"
#include "text/ids.h"
#include "time/clock.h"

namespace tarvano::reports {

namespace {

using transits::TransitTimeline;
using transits::TransitTimelinePtr;

TransitTimelinePtr emptyTimeline() {
  // The one empty timeline is created on first use, which the language makes thread-safe, and
  // shared as a const object by every caller.
  static const TransitTimelinePtr empty = std::make_shared<const TransitTimeline>(TransitTimeline::empty());
  return empty;
}

// D9 first, then the kind's own divisional charts, without repeats.
std::vector<Varga> vargasToPrepare(ReportType type) {
  std::vector<Varga> out{Varga::d9};
  for (const Varga v : vargas(type)) {
    bool seen = false;
    for (const Varga have : out) seen = seen || have == v;
    if (!seen) out.push_back(v);
  }
  return out;
}

}  // namespace

std::optional<transits::TransitTimelineKey> transitKeyFor(const models::KundaliModel& kundali, int siderealMode,
                                                          const Clock& clock) {
  if (!kundali.ascendantPlanets || kundali.ascendantPlanets->empty()) return std::nullopt;
  const auto& rows = *kundali.ascendantPlanets;
  // Rows may be null pointers, so a null first row counts as a missing lagna sign.
  std::optional<std::int64_t> lagna = rows.front() ? rows.front()->zodiacNumber : std::nullopt;
  std::optional<std::int64_t> moon;
  for (const auto& row : rows) {
    // The loop does not stop at a match: the last "Moon" row wins, and if it has no sign it clears
    // one found earlier.
    if (row && row->name && *row->name == "Moon") moon = row->zodiacNumber;
  }
  if (!lagna || !moon) return std::nullopt;
  return transits::transitTimelineKeyFor(static_cast<int>(*lagna), static_cast<int>(*moon), siderealMode, clock);
}

const ReportResult& ReportService::noEngineResult() {
  static const ReportResult result(ReportFailure::noEngine);
  return result;
}
const ReportResult& ReportService::chartUnreadableResult() {
  static const ReportResult result(ReportFailure::chartUnreadable);
  return result;
}
const ReportResult& ReportService::generationErrorResult() {
  static const ReportResult result(ReportFailure::generationError);
  return result;
}

// The store, the transit source and the log may each be empty and are tested before use. The clock
// is dereferenced untested and must be set.
ReportService::ReportService(std::shared_ptr<const GeneratedReportStore> store, std::shared_ptr<const Clock> clock,
                             TransitSource transits, DevLog log)
    : store_(std::move(store)), clock_(std::move(clock)), transits_(std::move(transits)), log_(std::move(log)) {}

std::optional<GeneratedReport> ReportService::saved(const models::KundaliModel& kundali, ReportType type) const {
  // A chart that was never given an id has nothing to be looked up by, so it is treated like a
  // missing store.
  if (!kundali.id || kundali.id->empty() || !store_) return std::nullopt;
  return store_->find(*kundali.id, type);
}

TransitTimelinePtr ReportService::transitsFor(const models::KundaliModel& kundali, int siderealMode) const {
  if (!transits_) return emptyTimeline();
  const std::optional<transits::TransitTimelineKey> key = transitKeyFor(kundali, siderealMode, *clock_);
  if (!key) return emptyTimeline();
  TransitTimelinePtr timeline = transits_(*key);
  // A null from the source is replaced too, so the caller always receives a timeline.
  return timeline ? timeline : emptyTimeline();
}

ReportResult ReportService::build(const models::KundaliModelPtr& kundali, ReportType type, TransitTimelinePtr transits,
                                  const std::optional<std::map<std::string, int>>& previousVariants) const {
  // The engine is looked up first, so a kind without one costs no context.
  const ReportEngine* engine = engineFor(type);
  if (!engine) return noEngineResult();
  const AstrologyAnalysisContextPtr context =
      AstrologyAnalysisContext::build(kundali, std::move(transits), vargasToPrepare(type), *clock_);
  if (!context) return chartUnreadableResult();
  try {
    // Each run gets a new report id. TemplateSelector hashes that id with the rule id, so rules
    // absent from previousVariants may get another wording than last time.
    return ReportResult(engine->generate(*context, text::uuidV4(), previousVariants));
  } catch (const std::exception& error) {
    if (log_) log_("Report generation failed for " + std::string(id(type)) + ": " + error.what());
  } catch (...) {
    // Exceptions not derived from std::exception are caught as well; both handlers fall through to
    // the shared failure below.
    if (log_) log_("Report generation failed for " + std::string(id(type)) + ": unknown error");
  }
  return generationErrorResult();
}

void ReportService::store(const ReportResult& result) const {
  // A failed result writes nothing, so a failed regeneration leaves the earlier report in the
  // store.
  if (const GeneratedReport* report = result.report(); report && store_) store_->save(*report);
}

ReportResult ReportService::generate(const models::KundaliModelPtr& kundali, ReportType type,
                                     TransitTimelinePtr transits) const {
  std::optional<std::map<std::string, int>> previous;
  if (kundali) {
    // The earlier variants must be read before store runs, since saving the new report replaces
    // the one that holds them.
    if (std::optional<GeneratedReport> stored = saved(*kundali, type)) previous = std::move(stored->variants);
  }
  ReportResult result = build(kundali, type, std::move(transits), previous);
  store(result);
  return result;
}

ReportResult ReportService::getOrGenerate(const models::KundaliModelPtr& kundali, ReportType type) const {
  if (kundali) {
    // A stored report is returned without comparing its versions or the chart's present data.
    if (std::optional<GeneratedReport> stored = saved(*kundali, type)) return ReportResult(std::move(*stored));
  }
  return generate(kundali, type, emptyTimeline());
}

std::size_t ReportService::pruneExcept(const std::set<std::string>& liveChartIds) const {
  return store_ ? store_->pruneExcept(liveChartIds) : 0;
}

}  // namespace tarvano::reports
