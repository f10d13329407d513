#pragma once

#include <string_view>

namespace tarvano::observability {

// Severity of a log record; the order is the severity.
enum class LogLevel { trace, debug, info, warn, error, fatal };

// Level of a breadcrumb or a captured event at the crash-reporting service.
enum class ServiceLevel { debug, info, warning, error, fatal };

// "TRACE" ... "FATAL", as printed on the console.
std::string_view consoleLabel(LogLevel level);

// The breadcrumb and event level a record is reported at (trace -> debug,
// warn -> warning, the others by name).
ServiceLevel serviceLevelOf(LogLevel level);

// Lower-case names: "trace" ... "fatal" (also the structured-log level) and
// "debug", "info", "warning", "error", "fatal".
std::string_view levelName(LogLevel level);
std::string_view levelName(ServiceLevel level);

}  // namespace tarvano::observability
