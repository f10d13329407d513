/*
 * Translates the two level enums into labels, names and each other by table lookup. The enum value
 * is the index, so the tables must stay in the order of the enums in the header.
 */
#include "observability/log_level.h"

#include <array>
#include <cstddef>

namespace tarvano::observability {
namespace {

struct LevelRow {
  std::string_view console;
  std::string_view name;
  ServiceLevel service;
};

// One row for each LogLevel, in enum order. A new level needs its row at the same position, or the
// levels after it read the wrong one.
constexpr std::array<LevelRow, 6> kLevels{{
    {"TRACE", "trace", ServiceLevel::debug},
    {"DEBUG", "debug", ServiceLevel::debug},
    {"INFO", "info", ServiceLevel::info},
    {"WARN", "warn", ServiceLevel::warning},
    {"ERROR", "error", ServiceLevel::error},
    {"FATAL", "fatal", ServiceLevel::fatal},
}};

// In the order of ServiceLevel.
constexpr std::array<std::string_view, 5> kServiceNames{"debug", "info", "warning", "error", "fatal"};

const LevelRow& row(LogLevel level) { return kLevels[static_cast<std::size_t>(level)]; }

}  // namespace

std::string_view consoleLabel(LogLevel level) { return row(level).console; }
ServiceLevel serviceLevelOf(LogLevel level) { return row(level).service; }
std::string_view levelName(LogLevel level) { return row(level).name; }
std::string_view levelName(ServiceLevel level) { return kServiceNames[static_cast<std::size_t>(level)]; }

}  // namespace tarvano::observability
