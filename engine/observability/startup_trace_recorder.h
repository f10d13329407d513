#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "time/date_time.h"

namespace tarvano {
class Clock;
}

namespace tarvano::observability {

// The state behind the start-up trace: timed marks, the stall watch's
// arithmetic, the bounded error counts and the trace file's text. The app
// drives it (a 250 ms timer calls stallTick; flush writes traceText).
// Not thread-safe: everything runs on the UI thread.
class StartupTraceRecorder {
 public:
  static constexpr std::int64_t stallTickMs = 250;
  static constexpr std::int64_t stallReportMs = 750;
  // The developer's watch (trees with assertions): a tick comes at most
  // one tick late for a block that started just before it was due, so a
  // lateness of 40 ms on a 10 ms tick marks every block over 50 ms.
  static constexpr std::int64_t fineStallTickMs = 10;
  static constexpr std::int64_t fineStallReportMs = 40;
  static constexpr std::size_t maxErrorTexts = 40;
  static constexpr std::size_t maxErrorUnits = 160;
  static constexpr const char* traceFileName = "veltrana-startup-trace.txt";

  explicit StartupTraceRecorder(std::shared_ptr<const Clock> clock);

  // Every mark line is handed to this too (the developer log "startup").
  void setDeveloperLog(std::function<void(const std::string&)> log) { developerLog_ = std::move(log); }

  // The recorder's clock (the trace file's time stamp).
  DateTime now() const;

  // Milliseconds since the first use of the trace (the first call starts it).
  std::int64_t elapsedMs();

  void mark(std::string_view text);

  // Runs the action; marks "<label> took <ms>ms" when it returns or throws,
  // and passes an error on unchanged.
  template <class Action>
  auto time(std::string_view label, Action&& action) -> decltype(action()) {
    const std::int64_t started = elapsedMs();
    struct Marker {
      StartupTraceRecorder* self;
      std::string label;
      std::int64_t started;
      ~Marker() { self->markTook(label, started); }
    } marker{this, std::string(label), started};
    return action();
  }

  // Counts an error under its shortened text; its first sighting is marked.
  void markError(std::string_view errorText);

  // The stall watch: start sets the first expected tick; each tick of the
  // 250 ms timer compares the time against the expected one. Returns false
  // when the watch was already running.
  bool startStallWatch();
  // Sets the tick and the lateness that is marked (the release watch's by
  // default); before the watch starts.
  void setStallWatch(std::int64_t tickMs, std::int64_t reportMs) {
    tickMs_ = tickMs;
    reportMs_ = reportMs;
  }
  std::int64_t tickMs() const { return tickMs_; }
  std::int64_t reportMs() const { return reportMs_; }
  bool stallWatchRunning() const { return expectedTickMs_.has_value(); }
  void stallTick();

  const std::vector<std::string>& marks() const { return marks_; }
  const std::vector<std::pair<std::string, int>>& errorCounts() const { return errors_; }
  std::int64_t worstStallMs() const { return worstStallMs_; }

  // The trace file's content; `localNow` is written without a zone offset.
  std::string traceText(const DateTime& localNow, std::string_view osName, std::string_view osVersion) const;

  // "%6d ms  text".
  static std::string markLine(std::int64_t ms, std::string_view text);
  // Whitespace runs to one blank, trimmed, cut to 160 units plus "…".
  static std::string shortenError(std::string_view errorText);

 private:
  void markTook(const std::string& label, std::int64_t started) noexcept;

  std::shared_ptr<const Clock> clock_;
  std::function<void(const std::string&)> developerLog_;
  std::optional<DateTime> start_;
  std::vector<std::string> marks_;
  std::vector<std::pair<std::string, int>> errors_;  // insertion order
  std::int64_t worstStallMs_ = 0;
  std::optional<std::int64_t> expectedTickMs_;
  std::int64_t tickMs_ = stallTickMs;
  std::int64_t reportMs_ = stallReportMs;
};

}  // namespace tarvano::observability
