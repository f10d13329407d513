#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "observability/crash_report_config.h"
#include "observability/log_level.h"
#include "observability/logged_error.h"
#include "observability/logged_user.h"
#include "time/date_time.h"

namespace tarvano {
class Clock;
}

namespace tarvano::observability {

struct Breadcrumb {
  std::string message;
  std::string category;
  nlohmann::ordered_json data;  // null when there is none
  ServiceLevel level = ServiceLevel::info;
  DateTime timestamp;  // UTC
};

// One structured log record: a body and typed attributes (each attribute
// value is text, a boolean, an integer or a real), in insertion order.
struct StructuredLogRecord {
  LogLevel level = LogLevel::info;
  std::string body;
  nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
};

struct ScopeUser {
  std::optional<std::string> id;
  std::optional<std::string> username;
  std::optional<std::string> email;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
};

// What is attached to events: the process-wide scope, or the per-event scope
// a capture configures on top of it.
struct Scope {
  std::optional<ScopeUser> user;
  nlohmann::ordered_json tags = nlohmann::ordered_json::object();      // text values
  nlohmann::ordered_json contexts = nlohmann::ordered_json::object();  // any values
  std::optional<ServiceLevel> level;

  void setTag(std::string_view key, std::string_view value);
  void removeTag(std::string_view key);
  void setContext(std::string_view key, const nlohmann::ordered_json& value);
};

using ScopeCallback = std::function<void(Scope&)>;

enum class SpoolKind { event, log };

// Where captured events and structured logs go: one JSON text per item. The
// app writes them to local files and sends them on only when a project key
// is configured; tests keep them in memory.
class SpoolWriter {
 public:
  virtual ~SpoolWriter() = default;
  virtual void write(SpoolKind kind, const std::string& json) = 0;
  // The user signed out: nothing stored may name them any more.
  virtual void forgetUser(const LoggedUser& user) { (void)user; }
};

// Our own crash-reporting client: keeps the scope (user, tags, contexts) and
// the last breadcrumbs, and turns captures and structured logs into JSON
// items for the spool. It opens no connection. Thread-safe.
class CrashReporter {
 public:
  CrashReporter(CrashReporterOptions options, std::shared_ptr<const Clock> clock, std::shared_ptr<SpoolWriter> spool);

  const CrashReporterOptions& options() const { return options_; }
  // The reporter's clock: breadcrumb and event times.
  DateTime now() const;

  void addBreadcrumb(const Breadcrumb& breadcrumb);
  // Spooled only when structured logs are enabled.
  void log(const StructuredLogRecord& record);

  // Both return the event id (32 hex digits). `configure` edits a copy of
  // the scope for this event only. A failing spool write propagates.
  std::string captureMessage(std::string_view message, ServiceLevel level, const ScopeCallback& configure = {});
  std::string captureException(const LoggedError& error, std::string_view stackTrace,
                               const ScopeCallback& configure = {});

  void configureScope(const ScopeCallback& update);
  Scope scope() const;
  // Hands the signed-out user to the spool (see SpoolWriter::forgetUser).
  void forgetUser(const LoggedUser& user);
  std::deque<Breadcrumb> breadcrumbs() const;

 private:
  std::string capture(nlohmann::ordered_json event, std::optional<ServiceLevel> level, const ScopeCallback& configure);

  CrashReporterOptions options_;
  std::shared_ptr<const Clock> clock_;
  std::shared_ptr<SpoolWriter> spool_;
  mutable std::mutex mutex_;
  Scope scope_;
  std::deque<Breadcrumb> breadcrumbs_;
};

// JSON forms written to the spool.
nlohmann::ordered_json breadcrumbJson(const Breadcrumb& breadcrumb);
nlohmann::ordered_json structuredLogJson(const StructuredLogRecord& record, const DateTime& timestamp);

}  // namespace tarvano::observability
