#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/crash_reporter.h"
#include "observability/telemetry.h"
#include "time/clock.h"

namespace tarvano::observability::test {

class CapturingSink : public LogSink {
 public:
  void write(const LogRecord& record) override {
    std::lock_guard lock(mutex);
    records.push_back(record);
  }
  std::mutex mutex;
  std::vector<LogRecord> records;
};

class MemorySpool : public SpoolWriter {
 public:
  void write(SpoolKind kind, const std::string& json) override {
    std::lock_guard lock(mutex);
    (kind == SpoolKind::event ? events : logs).push_back(json);
  }
  std::vector<nlohmann::ordered_json> eventJson() const {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& e : events) out.push_back(nlohmann::ordered_json::parse(e));
    return out;
  }
  std::string everything() const {
    std::string all;
    for (const auto& e : events) all += e + "\n";
    for (const auto& l : logs) all += l + "\n";
    return all;
  }
  mutable std::mutex mutex;
  std::vector<std::string> events;
  std::vector<std::string> logs;
};

// A logger wired to a capturing sink and a reporter spooling to memory, on
// a fixed clock; settings are the standard build's unless a test changes
// `settings` before calling rewire().
class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CrashReportConfig::overrideSettingsForTesting(&settings);
    rewire();
  }
  void TearDown() override {
    AppLogger::reset();
    Telemetry::setClock(nullptr);
    CrashReportConfig::overrideSettingsForTesting(nullptr);
  }
  void rewire() {
    AppLogger::reset();
    sink = std::make_shared<CapturingSink>();
    spool = std::make_shared<MemorySpool>();
    reporter = std::make_shared<CrashReporter>(CrashReportConfig::reporterOptions("1.2.3", "45"), clock, spool);
    AppLogger::setSinks({sink});
    AppLogger::setReporter(reporter);
    Telemetry::setClock(clock);
  }
  std::vector<std::string> consoleLines() const {
    std::vector<std::string> out;
    for (const auto& r : sink->records) out.push_back(r.consoleText);
    return out;
  }

  CrashReportBuildSettings settings;
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
  std::shared_ptr<CapturingSink> sink;
  std::shared_ptr<MemorySpool> spool;
  std::shared_ptr<CrashReporter> reporter;
};

}  // namespace tarvano::observability::test
