/*
 * Keeps generated reports as JSON text in a key-value box, with one row per chart and report type.
 * Saving and finding build the same composite key, and reading passes a type check and then a JSON
 * decode before a report is returned. Standard exceptions from the box or the decoder are logged
 * and become an ordinary result, an empty optional or a zero count.
 */
#include "features/reports/generated_report_store.h"

#include <exception>

#include "storage/box.h"

namespace tarvano::reports {

GeneratedReportStore::GeneratedReportStore(std::shared_ptr<storage::Box> box, DevLog log)
    : box_(std::move(box)), log_(std::move(log)) {}

std::string GeneratedReportStore::keyFor(const std::string& kundaliId, ReportType type) {
  // pruneExcept relies on this form to get the chart id back, so the separator and the order of
  // the parts can't change on their own.
  return kundaliId + "|" + std::string(id(type));
}

void GeneratedReportStore::save(const GeneratedReport& report) const {
  try {
    box_->put(storage::BoxKey(keyFor(report.kundaliId, report.type)), storage::Value(report.toJsonText()));
  } catch (const std::exception& error) {
    // Calling an empty std::function throws, so each use of the log is guarded.
    if (log_) log_(std::string("GeneratedReportStore.save failed: ") + error.what());
  } catch (...) {
    if (log_) log_("GeneratedReportStore.save failed: unknown error");
  }
}

std::optional<GeneratedReport> GeneratedReportStore::_decode(const std::string& text) const {
  try {
    const Json json = Json::parse(text);
    // An array or a bare number parses without an exception, so the shape is tested before
    // fromJson reads it.
    if (!json.is_object()) return std::nullopt;
    return GeneratedReport::fromJson(json);
  } catch (const std::exception& error) {
    if (log_) log_(std::string("GeneratedReportStore: dropping unreadable row — ") + error.what());
    return std::nullopt;
  }
}

std::optional<GeneratedReport> GeneratedReportStore::find(const std::string& kundaliId, ReportType type) const {
  try {
    const storage::Value value = box_->get(storage::BoxKey(keyFor(kundaliId, type)));
    if (!value.is<std::string>()) return std::nullopt;
    return _decode(value.as<std::string>());
  } catch (const std::exception& error) {
    // A closed box reads as no report; the caller generates a new one.
    if (log_) log_(std::string("GeneratedReportStore: dropping unreadable row — ") + error.what());
    return std::nullopt;
  }
}

std::size_t GeneratedReportStore::pruneExcept(const std::set<std::string>& liveChartIds) const {
  try {
    // The predicate marks rows to delete, so an empty live set marks each row it is asked about.
    return storage::deleteBarKeysWhere(
        *box_, [&](std::string_view chartId, std::string_view) { return !liveChartIds.contains(std::string(chartId)); });
  } catch (const std::exception& error) {
    if (log_) log_(std::string("GeneratedReportStore.prune failed: ") + error.what());
  } catch (...) {
    if (log_) log_("GeneratedReportStore.prune failed: unknown error");
  }
  // Reached only after a caught failure; a prune that works returns its count from inside the try.
  return 0;
}

}  // namespace tarvano::reports
