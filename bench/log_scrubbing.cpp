// What a log record costs in scrubbing: the data maps of a chart's records
// judged key by key, against the 19 case-insensitive regular expressions
// the matcher replaces (same verdicts, one pass per key), and a record
// nobody listens to.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_log_scrubbing
//   build/bin/bench_log_scrubbing

#include <benchmark/benchmark.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "observability/app_logger.h"
#include "observability/crash_report_config.h"

namespace {

using tarvano::observability::AppLogger;
using tarvano::observability::CrashReportConfig;
using nlohmann::ordered_json;

// Four records of the kind a chart computation writes.
const std::vector<ordered_json>& chartRecords() {
  static const std::vector<ordered_json> records = {
      ordered_json::parse(R"({"is_current":true,"name":"Asha","place":"Pune","latitude":18.52,"longitude":73.86})"),
      ordered_json::parse(R"({"duration_ms":42,"ayanamsa":"lahiri","house_system":"P","planets":9})"),
      ordered_json::parse(R"({"timezone":"Asia/Kolkata","offset_minutes":330,"dst":false,"source":"zone table"})"),
      ordered_json::parse(R"({"screen":"kundali","section":"planets","chart_style":"north","cached":false})"),
  };
  return records;
}

void BM_ScrubFourChartRecords(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& data : chartRecords()) benchmark::DoNotOptimize(CrashReportConfig::scrubSensitiveData(data));
  }
}
BENCHMARK(BM_ScrubFourChartRecords)->Unit(benchmark::kMicrosecond);

// The former way: every key through every pattern as a regular expression.
void BM_RegexJudgementOfTheSameKeys(benchmark::State& state) {
  static const std::vector<std::regex> regexes = [] {
    std::vector<std::regex> out;
    for (const auto& p : CrashReportConfig::sensitiveFieldPatterns()) {
      out.emplace_back(p, std::regex::ECMAScript | std::regex::icase | std::regex::optimize);
    }
    return out;
  }();
  for (auto _ : state) {
    for (const auto& data : chartRecords()) {
      for (const auto& [key, value] : data.items()) {
        bool sensitive = false;
        for (const auto& re : regexes) {
          if (std::regex_search(key, re)) {
            sensitive = true;
            break;
          }
        }
        benchmark::DoNotOptimize(sensitive);
      }
    }
  }
}
BENCHMARK(BM_RegexJudgementOfTheSameKeys)->Unit(benchmark::kMicrosecond);

void BM_KeyJudgementOfTheSameKeys(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& data : chartRecords()) {
      for (const auto& [key, value] : data.items()) benchmark::DoNotOptimize(CrashReportConfig::isSensitiveField(key));
    }
  }
}
BENCHMARK(BM_KeyJudgementOfTheSameKeys)->Unit(benchmark::kMicrosecond);

// Four records with no sink and no reporter: nothing is scrubbed or
// formatted.
void BM_FourRecordsNobodyListensTo(benchmark::State& state) {
  AppLogger::setSinks({});
  for (auto _ : state) {
    for (const auto& data : chartRecords()) AppLogger::i("Chart computed", "kundali", data);
  }
  AppLogger::reset();
}
BENCHMARK(BM_FourRecordsNobodyListensTo)->Unit(benchmark::kMicrosecond);

}  // namespace
