#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "observability/crash_reporter.h"
#include "observability/log_level.h"
#include "observability/logged_error.h"
#include "observability/logged_user.h"

namespace tarvano::observability {

// One record after the level filter and scrubbing, in every form it is
// handed on in.
struct LogRecord {
  LogLevel level = LogLevel::info;
  std::string message;
  std::string tag;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();  // scrubbed
  std::optional<LoggedError> error;
  std::string stackTrace;
  // "[LEVEL] [tag] [user] [screen] message | json", then "  error: ..." and
  // "  stack: ..." lines; no final line feed.
  std::string consoleText;
  StructuredLogRecord structured;
  Breadcrumb breadcrumb;
};

// Receives every record that passes the level filter (the console, tests).
// Sinks are called outside the logger's lock; one that throws is ignored.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogRecord& record) = 0;
};

// Prints the console text as one write, followed by a line feed.
class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* out = stderr) : out_(out) {}
  void write(const LogRecord& record) override;

 private:
  std::FILE* out_;
};

// The application's one logger: static, no instances. Every record goes to
// the sinks (the console by default) and, when a crash reporter is
// installed, to it as a structured log record, a breadcrumb and, from warn
// up, a captured event. Safe to call from any thread; never throws.
class AppLogger {
 public:
  static constexpr LogLevel minimumLevel = LogLevel::info;

  // `error` is the error object of the record (see LoggedError); the stack
  // trace is printed and reported only with an error.
  static void log(std::string_view message, const nlohmann::ordered_json& data, LogLevel level,
                  std::string_view tag, const std::optional<LoggedError>& error = std::nullopt,
                  std::string_view stackTrace = {}) noexcept;

  static void i(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data = nullptr) noexcept;
  static void d(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data = nullptr) noexcept;
  static void w(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data = nullptr) noexcept;
  static void e(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data = nullptr) noexcept;

  // At error (fatal when `fatal`), with the error and stack trace, no data.
  static void exception(const LoggedError& error, std::string_view stackTrace, std::string_view message,
                        std::string_view tag, bool fatal = false) noexcept;

  // Updates the reporter's scope (user, "user_id"/"user_name" tags) before
  // returning; a failure of that update reaches the caller.
  static void setUser(const LoggedUser& user);
  static void clearUser();
  static std::optional<LoggedUser> currentUser();

  // Set by Telemetry::setCurrentScreen; stamped on every record.
  static void setCurrentScreen(std::string_view screen);
  static std::optional<std::string> currentScreen();

  // "unknown" for an empty id, else the first 16 hex digits of its SHA-256.
  static std::string hashId(std::string_view id);

  // Runs a capture that nobody waits for, swallowing any failure of it.
  static void unawaitedCapture(const std::function<void()>& capture) noexcept;

  // Wiring (start-up and tests).
  static void setSinks(std::vector<std::shared_ptr<LogSink>> sinks);
  static void addSink(std::shared_ptr<LogSink> sink);
  static void removeSink(const std::shared_ptr<LogSink>& sink);
  static void setReporter(std::shared_ptr<CrashReporter> reporter);
  static std::shared_ptr<CrashReporter> reporter();
  // Console sink only, no reporter, no user, no screen.
  static void reset();
};

}  // namespace tarvano::observability
