#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "app_export.h"
#include "observability/startup_trace_recorder.h"

namespace tarvano {
class Clock;
}

namespace tarvano::observability {

// The process-wide start-up trace: marks, the stall watch on a UI timer
// (250 ms, marking blocks of 750 ms, in release; 10 ms, marking every block
// over 50 ms, where assertions are on), error counts, and the trace file. Static members only; UI thread.
class APP_EXPORT StartupTrace {
 public:
  static void mark(std::string_view text);

  // Runs the action and marks "<label> took <ms>ms"; errors pass unchanged.
  template <class Action>
  static auto time(std::string_view label, Action&& action) -> decltype(action()) {
    return recorder().time(label, std::forward<Action>(action));
  }

  // Starts the stall watch once (needs the application object); later calls
  // do nothing.
  static void watchForStalls();

  static void markError(std::string_view errorText);
  static void markError(const std::exception& error) { markError(std::string_view(error.what())); }

  // Writes "veltrana-startup-trace.txt" into the user's runtime folder (the
  // cache folder when there is none), replacing any earlier one atomically.
  // Returns its path, or nothing when writing failed. Never throws.
  static std::optional<QString> flush();
  static QString traceFilePath();

  static StartupTraceRecorder& recorder();
  // Tests: a fresh trace on the given clock, with the stall watch stopped.
  static void resetForTesting(std::shared_ptr<const Clock> clock);
};

}  // namespace tarvano::observability
