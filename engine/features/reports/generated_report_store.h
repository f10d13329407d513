#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "features/reports/report_records.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::reports {

inline constexpr const char* kGeneratedReportsBoxName = "generated_reports";

using DevLog = std::function<void(const std::string&)>;

// The stored reports: one JSON text per chart and report kind.
class GeneratedReportStore {
 public:
  explicit GeneratedReportStore(std::shared_ptr<storage::Box> box, DevLog log = {});

  // kundaliId + "|" + the type's id.
  static std::string keyFor(const std::string& kundaliId, ReportType type);

  // Writes the report under its key, replacing what was there. Never throws:
  // a failure is logged as "GeneratedReportStore.save failed" with the error,
  // and the row stored before stays.
  void save(const GeneratedReport& report) const;
  // The stored report; none when absent, not a text, or unreadable (logged
  // as "GeneratedReportStore: dropping unreadable row — " and the error; the
  // row stays until the next save replaces it).
  std::optional<GeneratedReport> find(const std::string& kundaliId, ReportType type) const;

  // Deletes the rows whose chart id (the key before its last "|") is not in
  // the set, in one write; keys of another form stay. Never throws: a failed
  // write is logged as "GeneratedReportStore.prune failed" and deletes
  // nothing. The number of rows deleted.
  std::size_t pruneExcept(const std::set<std::string>& liveChartIds) const;

  std::optional<GeneratedReport> _decode(const std::string& text) const;

 private:
  std::shared_ptr<storage::Box> box_;
  DevLog log_;
};

}  // namespace tarvano::reports
