/*
 * Front for breadcrumbs, timings, exceptions and scope facts. Breadcrumbs and warnings become
 * AppLogger records. Captured exceptions are logged too and then go to the reporter that AppLogger
 * holds, if there is one; scope facts need that reporter as well. The only state kept here is the
 * stopwatch clock, guarded by a mutex. A timing is taken with stopwatchNow and elapsedMsSince, and
 * its result is passed to trackFinished or trackFailed.
 */
#include "observability/telemetry.h"

#include <mutex>

#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/json_text.h"
#include "time/clock.h"

namespace tarvano::observability {
namespace {

std::mutex g_clockMutex;
std::shared_ptr<const Clock> g_clock;

// Returns a copy of the pointer, so the clock is read outside the lock and stays alive even if
// setClock replaces it meanwhile.
std::shared_ptr<const Clock> stopwatchClock() {
  std::lock_guard lock(g_clockMutex);
  return g_clock;
}

LogLevel recordLevel(std::optional<ServiceLevel> level) {
  // A breadcrumb without a level is logged as info.
  if (!level) return LogLevel::info;
  switch (*level) {
    case ServiceLevel::debug: return LogLevel::debug;
    case ServiceLevel::warning: return LogLevel::warn;
    case ServiceLevel::error: return LogLevel::error;
    case ServiceLevel::fatal: return LogLevel::fatal;
    case ServiceLevel::info: break;
  }
  return LogLevel::info;
}

}  // namespace

void Telemetry::setClock(std::shared_ptr<const Clock> clock) {
  std::lock_guard lock(g_clockMutex);
  g_clock = std::move(clock);
}

DateTime Telemetry::stopwatchNow() {
  const auto clock = stopwatchClock();
  return clock ? clock->now() : DateTime();
}

std::int64_t Telemetry::elapsedMsSince(const DateTime& started) {
  return stopwatchNow().difference(started).inMilliseconds();
}

// Only writes a record; it neither sets the clock nor attaches a reporter.
void Telemetry::init() {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  data["crash_reporting_enabled"] = true;
  data["logs_enabled"] = CrashReportConfig::enableLogs();
  data["environment"] = CrashReportConfig::environmentName();
  data["build_mode"] = "release";
  AppLogger::i("Telemetry initialized", "boot", data);
}

void Telemetry::addBreadcrumb(std::string_view message, std::string_view category,
                              const nlohmann::ordered_json& data, std::optional<ServiceLevel> level) {
  AppLogger::log(message, data, recordLevel(level), category);
}

void Telemetry::trackStarted(std::string_view name, const nlohmann::ordered_json& data) {
  addBreadcrumb(std::string(name) + " started", "perf", data, ServiceLevel::info);
}

void Telemetry::trackFinished(std::string_view name, const nlohmann::ordered_json& data, std::int64_t ms,
                              int warnAboveMs) {
  // Works on a copy, and data that is not a map is replaced by an empty one, since the duration
  // needs a key. A duration_ms from the caller is overwritten.
  nlohmann::ordered_json withDuration = data.is_object() ? data : nlohmann::ordered_json::object();
  withDuration["duration_ms"] = ms;
  addBreadcrumb(std::string(name) + " finished", "perf", withDuration, ServiceLevel::info);
  // The limit itself counts as slow: with a limit of 100, 100 ms adds a second record and 99 ms
  // does not.
  if (ms >= warnAboveMs) {
    logWarn("Slow main-thread op: " + std::string(name) + " took " + std::to_string(ms) + "ms", withDuration);
  }
}

void Telemetry::trackFailed(std::string_view name, std::int64_t ms) {
  addBreadcrumb(std::string(name) + " failed after " + std::to_string(ms) + "ms", "perf", nullptr,
                ServiceLevel::error);
}

void Telemetry::captureException(const LoggedError& error, std::string_view stackTrace, std::string_view hint,
                                 const nlohmann::ordered_json& extra, std::optional<ServiceLevel> level) {
  // Logged before the reporter is looked up, so the failure leaves a record without one. Any level
  // but fatal is logged as error, while the captured event keeps its own: a 404 from the HTTP
  // interceptor is an error in the log and a warning in the capture.
  AppLogger::log(std::string(hint) + ": " + error.text, extra,
                 level == ServiceLevel::fatal ? LogLevel::fatal : LogLevel::error, "exception");
  const auto reporter = AppLogger::reporter();
  if (!reporter) return;
  nlohmann::ordered_json details;
  if (!extra.is_null()) details = CrashReportConfig::scrubSensitiveData(extra);
  const std::string hintText(hint);
  // The callback refers to locals of this call, so the reporter must run it before
  // captureException returns.
  reporter->captureException(error, stackTrace, [&](Scope& scope) {
    if (details.is_object() && !details.empty()) scope.setContext("details", details);
    scope.setTag("hint", hintText);
    // Without a level the scope keeps the one it has.
    if (level) scope.level = level;
  });
}

void Telemetry::logWarn(std::string_view message, const nlohmann::ordered_json& data) {
  AppLogger::log(message, data, LogLevel::warn, "warning");
}

void Telemetry::setContext(const nlohmann::ordered_json& facts) {
  if (const auto reporter = AppLogger::reporter(); reporter && facts.is_object()) {
    // Scope facts leave the process like any data map: scrubbed.
    const nlohmann::ordered_json scrubbed = CrashReportConfig::scrubSensitiveData(facts);
    reporter->configureScope([&](Scope& scope) {
      for (const auto& [key, value] : scrubbed.items()) {
        // Tags hold text, so scalars are converted: 3 becomes "3" and true becomes "true". Maps,
        // lists and null become contexts under their key.
        if (value.is_string() || value.is_number() || value.is_boolean()) {
          scope.setTag(key, plainText(value));
        } else {
          scope.setContext(key, value);
        }
      }
    });
  }
  AppLogger::d("Context set", "telemetry");
}

void Telemetry::setCurrentScreen(std::string_view screen) {
  // The screen goes to the logger and to the reporter's scope separately, so log records have it
  // even without a reporter.
  AppLogger::setCurrentScreen(screen);
  if (const auto reporter = AppLogger::reporter()) {
    reporter->configureScope([&](Scope& scope) { scope.setTag("current_screen", screen); });
  }
  AppLogger::i("Navigated to " + std::string(screen), "navigation");
}

void Telemetry::setUser(std::string_view id, std::string_view displayName, std::string_view email) {
  // Copies the views into strings, so the caller's buffers need not outlive the call.
  AppLogger::setUser(LoggedUser{std::string(id), std::string(displayName), std::string(email)});
}

}  // namespace tarvano::observability
