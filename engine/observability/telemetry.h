#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "observability/log_level.h"
#include "observability/logged_error.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}

namespace tarvano::observability {

// The facade for what the crash reporter records beyond log lines: timed
// operations, breadcrumbs, captured exceptions, scope facts, the user and
// the current screen. Every record goes through AppLogger; captures go to
// AppLogger's reporter. No state of its own besides the stopwatch clock.
class Telemetry {
 public:
  static constexpr int defaultWarnAboveMs = 1500;

  // The start-up record ("Telemetry initialized", tag "boot").
  static void init();

  // Runs `operation` on the calling thread and returns its result, with
  // "<name> started"/"<name> finished" breadcrumbs (category "perf") and a
  // warn record when it took `warnAboveMs` or more. A failure is recorded as
  // "<name> failed after <ms>ms" and rethrown unchanged.
  template <class Operation>
  static auto trackBlocking(std::string_view name, Operation&& operation, const nlohmann::ordered_json& data = nullptr,
                            int warnAboveMs = defaultWarnAboveMs) -> std::invoke_result_t<Operation&> {
    using Result = std::invoke_result_t<Operation&>;
    static_assert(!std::is_reference_v<Result>, "trackBlocking returns the operation's result by value");
    trackStarted(name, data);
    const DateTime started = stopwatchNow();
    if constexpr (std::is_void_v<Result>) {
      try {
        std::invoke(operation);
      } catch (...) {
        trackFailed(name, elapsedMsSince(started));
        throw;
      }
      trackFinished(name, data, elapsedMsSince(started), warnAboveMs);
    } else {
      std::optional<Result> result;
      try {
        result.emplace(std::invoke(operation));
      } catch (...) {
        trackFailed(name, elapsedMsSince(started));
        throw;
      }
      trackFinished(name, data, elapsedMsSince(started), warnAboveMs);
      return std::move(*result);
    }
  }

  static void addBreadcrumb(std::string_view message, std::string_view category,
                            const nlohmann::ordered_json& data = nullptr,
                            std::optional<ServiceLevel> level = std::nullopt);

  // An error (fatal) record "<hint>: <error text>" with tag "exception", then
  // an exception event with the scrubbed extra as context "details" and the
  // tag "hint". A failure of the capture reaches the caller.
  static void captureException(const LoggedError& error, std::string_view stackTrace, std::string_view hint,
                               const nlohmann::ordered_json& extra = nullptr,
                               std::optional<ServiceLevel> level = std::nullopt);

  static void logWarn(std::string_view message, const nlohmann::ordered_json& data);

  // Texts, numbers and booleans become scope tags; other values contexts.
  static void setContext(const nlohmann::ordered_json& facts);
  static void setCurrentScreen(std::string_view screen);
  static void setUser(std::string_view id, std::string_view displayName, std::string_view email);

  // The clock of trackBlocking's stopwatch (the app's wall clock; a fixed
  // clock in tests). Without one every operation measures 0 ms.
  static void setClock(std::shared_ptr<const Clock> clock);

 private:
  static DateTime stopwatchNow();
  static std::int64_t elapsedMsSince(const DateTime& started);
  static void trackStarted(std::string_view name, const nlohmann::ordered_json& data);
  static void trackFinished(std::string_view name, const nlohmann::ordered_json& data, std::int64_t ms,
                            int warnAboveMs);
  static void trackFailed(std::string_view name, std::int64_t ms);

};

}  // namespace tarvano::observability
