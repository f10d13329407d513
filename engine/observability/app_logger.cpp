/*
 * Turns each log call into one record and hands it to the sinks and, when one is installed, to the
 * crash reporter. log filters by level, copies the shared state under its lock, then scrubs,
 * formats and delivers with the lock released. The sinks, reporter, user and screen live in one
 * process-wide state, which the setters change under the same mutex. Setting or clearing the user
 * also updates the reporter's own scope, so the two have to be kept in step.
 */
#include "observability/app_logger.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "observability/crash_report_config.h"
#include "observability/json_text.h"
#include "text/ids.h"

namespace tarvano::observability {
namespace {

// The mutex guards all four other fields and is held just to copy or replace them. It is not
// recursive, so calling a sink or reporter that logs while holding it would deadlock.
struct LoggerState {
  std::mutex mutex;
  std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<ConsoleSink>()};
  std::shared_ptr<CrashReporter> reporter;
  std::optional<LoggedUser> user;
  std::optional<std::string> screen;
};

LoggerState& state() {
  static LoggerState* s = new LoggerState();  // never destroyed: records may come during exit
  return *s;
}

// The state as one record sees it. The shared pointers keep a sink or reporter alive until
// delivery ends, so one removed meanwhile by another thread may still receive that record.
struct Snapshot {
  std::vector<std::shared_ptr<LogSink>> sinks;
  std::shared_ptr<CrashReporter> reporter;
  std::optional<LoggedUser> user;
  std::optional<std::string> screen;
};

Snapshot snapshot() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // The copy is complete before the lock is released, since the return value is built before local
  // objects are destroyed.
  return {s.sinks, s.reporter, s.user, s.screen};
}

std::string consoleText(const LogRecord& r, const Snapshot& snap) {
  std::string line = "[" + std::string(consoleLabel(r.level)) + "] [" + r.tag + "] ";
  if (snap.user) line += "[" + snap.user->pseudonym() + "] ";
  if (snap.screen) line += "[" + *snap.screen + "] ";
  line += r.message;
  // True of null as well as of an empty object, so a call without data prints no " | ".
  if (!r.data.empty()) {
    line += " | ";
    const auto json = encodeJson(r.data);
    // encodeJson may give no result; plainText then stands in, so the data still reaches the line.
    line += json ? *json : plainText(r.data);
  }
  if (r.error) {
    line += "\n  error: " + r.error->text;
    if (!r.stackTrace.empty()) line += "\n  stack: " + r.stackTrace;
  }
  return line;
}

// Keeps the attributes flat: plain values keep their JSON type, objects and arrays become text,
// and null is left out. From {"n": 3, "ids": [1, 2], "x": null} structuredRecord gets data.n as
// the number 3, data.ids as text and no data.x.
void addAttribute(nlohmann::ordered_json& attributes, const std::string& key, const nlohmann::ordered_json& value) {
  if (value.is_null()) return;
  if (value.is_string() || value.is_boolean() || value.is_number()) {
    attributes[key] = value;
  } else {
    attributes[key] = plainText(value);
  }
}

StructuredLogRecord structuredRecord(const LogRecord& r, const Snapshot& snap) {
  StructuredLogRecord s;
  s.level = r.level;
  s.body = r.message;
  auto& a = s.attributes;
  a["tag"] = r.tag;
  a["environment"] = CrashReportConfig::environmentName();
  a["build_mode"] = "release";
  if (!snap.user) {
    a["user.id"] = "anonymous";
  } else {
    // A log record is kept as a line of text: it names the user by
    // pseudonym only.
    a["user.id"] = snap.user->pseudonym();
    if (CrashReportConfig::sendUserEmail() && !snap.user->email.empty()) a["user.email"] = snap.user->email;
  }
  if (snap.screen) a["screen"] = *snap.screen;
  // The prefix keeps a caller's key such as "tag" from overwriting the record's own attribute.
  // Null data has no items, so the loop then adds nothing.
  for (const auto& [key, value] : r.data.items()) addAttribute(a, "data." + key, value);
  return s;
}

// Fills the scope of a captured event. Unlike structuredRecord, which names the user by pseudonym,
// it puts in the id and display name; the data has been scrubbed by log.
void applyScope(Scope& scope, const LogRecord& r, const Snapshot& snap) {
  scope.level = serviceLevelOf(r.level);
  scope.setTag("log_tag", r.tag);
  if (snap.screen) scope.setTag("screen", *snap.screen);
  nlohmann::ordered_json context = nlohmann::ordered_json::object();
  context["message"] = r.message;
  context["tag"] = r.tag;
  if (snap.screen) context["screen"] = *snap.screen;
  if (snap.user) {
    context["user_id"] = snap.user->id;
    context["user_name"] = snap.user->displayName;
  }
  if (!r.data.empty()) context["data"] = r.data;
  scope.setContext("log", context);
}

// Runs after the caller has released the state lock, as the reporter is foreign code. Without a
// user it must undo everything the other branch sets: the scope's user and both tags.
void updateScopeUser(const std::shared_ptr<CrashReporter>& reporter, const std::optional<LoggedUser>& user) {
  if (!reporter) return;
  reporter->configureScope([&](Scope& scope) {
    if (!user) {
      scope.user.reset();
      scope.removeTag("user_id");
      scope.removeTag("user_name");
      return;
    }
    // A fresh object replaces the old user as a whole, so no email or name of an earlier user
    // stays behind when the new one lacks it.
    ScopeUser su;
    if (!user->id.empty()) su.id = user->id;
    if (!user->displayName.empty()) su.username = user->displayName;
    if (CrashReportConfig::sendUserEmail() && !user->email.empty()) su.email = user->email;
    su.data["user_id_hashed"] = AppLogger::hashId(user->id);
    scope.user = std::move(su);
    // The tags are set even for empty values, as "unknown", whereas the scope's user leaves empty
    // values out.
    scope.setTag("user_id", user->id.empty() ? std::string_view("unknown") : std::string_view(user->id));
    scope.setTag("user_name",
                 user->displayName.empty() ? std::string_view("unknown") : std::string_view(user->displayName));
  });
}

}  // namespace

void ConsoleSink::write(const LogRecord& record) {
  std::string text = record.consoleText;
  // The line feed joins the text before the write, so another thread's output cannot land between
  // the two. The flush gets the line out even if the process dies soon after.
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void AppLogger::log(std::string_view message, const nlohmann::ordered_json& data, LogLevel level,
                    std::string_view tag, const std::optional<LoggedError>& error,
                    std::string_view stackTrace) noexcept {
  // Compares enum values, so the order of the enumerators in LogLevel decides what passes; a level
  // equal to the minimum does.
  if (static_cast<int>(level) < static_cast<int>(minimumLevel)) return;
  try {
    // One snapshot serves the whole record, so its console text, structured form and event agree
    // on user and screen even if another thread changes them meanwhile.
    const Snapshot snap = snapshot();
    // Nobody listens: scrubbing and formatting would be thrown away.
    if (snap.sinks.empty() && !snap.reporter) return;
    LogRecord r;
    r.level = level;
    r.message = std::string(message);
    r.tag = std::string(tag);
    // Must come before the lines below: the console text, structured record, breadcrumb and event
    // context all take their data from r.data.
    r.data = CrashReportConfig::scrubSensitiveData(data);
    r.error = error;
    if (error) r.stackTrace = std::string(stackTrace);
    r.consoleText = consoleText(r, snap);
    r.structured = structuredRecord(r, snap);
    r.breadcrumb.message = r.message;
    r.breadcrumb.category = r.tag;
    r.breadcrumb.data = r.data.empty() ? nlohmann::ordered_json() : r.data;
    r.breadcrumb.level = serviceLevelOf(level);

    // The timestamp comes from the reporter's clock; with sinks alone it keeps its default.
    if (snap.reporter) {
      r.breadcrumb.timestamp = snap.reporter->now().toUtc();
    }
    for (const auto& sink : snap.sinks) {
      // The try sits inside the loop so that one failing sink costs neither the later sinks nor
      // the reporter this record.
      try {
        sink->write(r);
      } catch (...) {
      }
    }
    if (!snap.reporter) return;
    const auto& reporter = snap.reporter;
    // The lambdas hold references to locals, which works because unawaitedCapture runs them before
    // it returns; queuing them for later would leave the references dangling. Separate calls let
    // the breadcrumb go out even if the structured record fails.
    unawaitedCapture([&] { reporter->log(r.structured); });
    unawaitedCapture([&] { reporter->addBreadcrumb(r.breadcrumb); });
    // The event comes on top of the other two forms: an info record makes two reporter calls, a
    // warn record three.
    if (static_cast<int>(level) >= static_cast<int>(LogLevel::warn)) {
      const auto scope = [&](Scope& s) { applyScope(s, r, snap); };
      unawaitedCapture([&] {
        if (r.error) {
          reporter->captureException(*r.error, r.stackTrace, scope);
        } else {
          reporter->captureMessage(r.message, serviceLevelOf(level), scope);
        }
      });
    }
  } catch (...) {
    // A logger must never take the caller down.
  }
}

void AppLogger::i(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data) noexcept {
  log(message, data, LogLevel::info, tag);
}
void AppLogger::d(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data) noexcept {
  log(message, data, LogLevel::debug, tag);
}
void AppLogger::w(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data) noexcept {
  log(message, data, LogLevel::warn, tag);
}
void AppLogger::e(std::string_view message, std::string_view tag, const nlohmann::ordered_json& data) noexcept {
  log(message, data, LogLevel::error, tag);
}

void AppLogger::exception(const LoggedError& error, std::string_view stackTrace, std::string_view message,
                          std::string_view tag, bool fatal) noexcept {
  log(message, nullptr, fatal ? LogLevel::fatal : LogLevel::error, tag, error, stackTrace);
}

void AppLogger::setUser(const LoggedUser& user) {
  std::shared_ptr<CrashReporter> reporter;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The state changes first, so the "User identified" record below already carries the new user.
    // The lock must end with this block, because i takes it again through snapshot.
    s.user = user;
    reporter = s.reporter;
  }
  updateScopeUser(reporter, user);
  i("User identified: " + user.pseudonym(), "auth");
}

// Works in the reverse order of setUser: the line is logged while the user is still set, so it
// carries the pseudonym. The copy in current is needed because forgetUser runs last, after the
// state and scope are cleared. With no user set it logs "none", still clears the scope and skips
// forgetUser.
void AppLogger::clearUser() {
  const auto current = currentUser();
  i("User cleared: " + (current ? current->pseudonym() : std::string("none")), "auth");
  std::shared_ptr<CrashReporter> reporter;
  {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.user.reset();
    reporter = s.reporter;
  }
  updateScopeUser(reporter, std::nullopt);
  // What the spool still holds of the user goes too.
  if (reporter && current) reporter->forgetUser(*current);
}

std::optional<LoggedUser> AppLogger::currentUser() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.user;
}

void AppLogger::setCurrentScreen(std::string_view screen) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.screen = std::string(screen);
}

std::optional<std::string> AppLogger::currentScreen() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.screen;
}

std::string AppLogger::hashId(std::string_view id) {
  // Caught here because an empty text also has a valid SHA-256, which would look like a real
  // user's hash.
  if (id.empty()) return "unknown";
  return text::sha256Hex(id).substr(0, 16);
}

void AppLogger::unawaitedCapture(const std::function<void()>& capture) noexcept {
  // Runs the capture on the calling thread. An exception leaving this noexcept function would end
  // the process, so it has to stop here; an empty function is skipped.
  try {
    if (capture) capture();
  } catch (...) {
  }
}

void AppLogger::setSinks(std::vector<std::shared_ptr<LogSink>> sinks) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks = std::move(sinks);
}

void AppLogger::addSink(std::shared_ptr<LogSink> sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

void AppLogger::removeSink(const std::shared_ptr<LogSink>& sink) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  // Compares pointers and removes each match, so a sink added twice goes completely; an unknown
  // one changes nothing.
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

// Stores the reporter without passing on a user set earlier, so install it before setUser if its
// scope is to name the user.
void AppLogger::setReporter(std::shared_ptr<CrashReporter> reporter) {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.reporter = std::move(reporter);
}

std::shared_ptr<CrashReporter> AppLogger::reporter() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  return s.reporter;
}

// Resets the logger's own state and leaves the old reporter's scope as it is, unlike clearUser.
void AppLogger::reset() {
  auto& s = state();
  std::lock_guard lock(s.mutex);
  s.sinks = {std::make_shared<ConsoleSink>()};
  s.reporter.reset();
  s.user.reset();
  s.screen.reset();
}

}  // namespace tarvano::observability
