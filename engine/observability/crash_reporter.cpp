#include "observability/crash_reporter.h"

#include <algorithm>
#include <utility>

#include "text/ids.h"
#include "time/clock.h"

namespace tarvano::observability {
namespace {

std::string eventId() {
  std::string id = text::uuidV4();
  id.erase(std::remove(id.begin(), id.end(), '-'), id.end());
  return id;
}

nlohmann::ordered_json userJson(const ScopeUser& user) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (user.id) out["id"] = *user.id;
  if (user.username) out["username"] = *user.username;
  if (user.email) out["email"] = *user.email;
  if (!user.data.empty()) out["data"] = user.data;
  return out;
}

// Per-event values win over the process-wide ones.
void mergeObject(nlohmann::ordered_json& into, const nlohmann::ordered_json& from) {
  for (const auto& [key, value] : from.items()) into[key] = value;
}

// Invalid UTF-8 in a report must not lose the report: it is replaced.
std::string spoolText(const nlohmann::ordered_json& item) {
  return item.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

const char* attributeType(const nlohmann::ordered_json& value) {
  if (value.is_boolean()) return "boolean";
  if (value.is_number_integer()) return "integer";
  if (value.is_number_float()) return "double";
  return "string";
}

}  // namespace

void Scope::setTag(std::string_view key, std::string_view value) { tags[std::string(key)] = std::string(value); }

void Scope::removeTag(std::string_view key) { tags.erase(std::string(key)); }

void Scope::setContext(std::string_view key, const nlohmann::ordered_json& value) {
  contexts[std::string(key)] = value;
}

nlohmann::ordered_json breadcrumbJson(const Breadcrumb& breadcrumb) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["timestamp"] = breadcrumb.timestamp.toUtc().toIso8601String();
  out["message"] = breadcrumb.message;
  out["category"] = breadcrumb.category;
  out["level"] = std::string(levelName(breadcrumb.level));
  if (!breadcrumb.data.is_null()) out["data"] = breadcrumb.data;
  return out;
}

nlohmann::ordered_json structuredLogJson(const StructuredLogRecord& record, const DateTime& timestamp) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["timestamp"] = static_cast<double>(timestamp.microsecondsSinceEpoch()) / 1e6;
  out["level"] = std::string(levelName(record.level));
  out["body"] = record.body;
  nlohmann::ordered_json attributes = nlohmann::ordered_json::object();
  for (const auto& [key, value] : record.attributes.items()) {
    attributes[key] = {{"value", value}, {"type", attributeType(value)}};
  }
  out["attributes"] = std::move(attributes);
  return out;
}

CrashReporter::CrashReporter(CrashReporterOptions options, std::shared_ptr<const Clock> clock,
                             std::shared_ptr<SpoolWriter> spool)
    : options_(std::move(options)), clock_(std::move(clock)), spool_(std::move(spool)) {}

DateTime CrashReporter::now() const { return clock_->now(); }

void CrashReporter::addBreadcrumb(const Breadcrumb& breadcrumb) {
  std::lock_guard lock(mutex_);
  breadcrumbs_.push_back(breadcrumb);
  const auto limit = static_cast<std::size_t>(std::max(0, options_.maxBreadcrumbs));
  while (breadcrumbs_.size() > limit) breadcrumbs_.pop_front();
}

void CrashReporter::log(const StructuredLogRecord& record) {
  if (!options_.enableLogs || !spool_) return;
  const std::string json = spoolText(structuredLogJson(record, clock_->now().toUtc()));
  spool_->write(SpoolKind::log, json);
}

std::string CrashReporter::captureMessage(std::string_view message, ServiceLevel level,
                                          const ScopeCallback& configure) {
  nlohmann::ordered_json event = nlohmann::ordered_json::object();
  event["message"] = {{"formatted", std::string(message)}};
  return capture(std::move(event), level, configure);
}

std::string CrashReporter::captureException(const LoggedError& error, std::string_view stackTrace,
                                            const ScopeCallback& configure) {
  nlohmann::ordered_json value = {{"type", error.type.empty() ? std::string("Unknown") : error.type},
                                  {"value", error.text}};
  if (!stackTrace.empty()) value["stacktrace_text"] = std::string(stackTrace);
  nlohmann::ordered_json event = nlohmann::ordered_json::object();
  event["exception"] = {{"values", nlohmann::ordered_json::array({value})}};
  return capture(std::move(event), ServiceLevel::error, configure);
}

std::string CrashReporter::capture(nlohmann::ordered_json body, std::optional<ServiceLevel> level,
                                   const ScopeCallback& configure) {
  Scope scope;
  std::deque<Breadcrumb> crumbs;
  {
    std::lock_guard lock(mutex_);
    scope = scope_;
    crumbs = breadcrumbs_;
  }
  Scope local;
  local.level = level;
  if (configure) configure(local);

  nlohmann::ordered_json event = nlohmann::ordered_json::object();
  const std::string id = eventId();
  event["event_id"] = id;
  event["timestamp"] = clock_->now().toUtc().toIso8601String();
  event["platform"] = "native";
  event["level"] = std::string(levelName(local.level.value_or(scope.level.value_or(ServiceLevel::error))));
  event["environment"] = options_.environment;
  if (!options_.release.empty()) event["release"] = options_.release;
  if (!options_.dist.empty()) event["dist"] = options_.dist;
  for (const auto& [key, value] : body.items()) event[key] = value;

  const std::optional<ScopeUser>& user = local.user ? local.user : scope.user;
  if (user) event["user"] = userJson(*user);
  nlohmann::ordered_json tags = scope.tags;
  mergeObject(tags, local.tags);
  if (!tags.empty()) event["tags"] = std::move(tags);
  nlohmann::ordered_json contexts = scope.contexts;
  mergeObject(contexts, local.contexts);
  if (!contexts.empty()) event["contexts"] = std::move(contexts);
  if (!crumbs.empty()) {
    nlohmann::ordered_json values = nlohmann::ordered_json::array();
    for (const auto& crumb : crumbs) values.push_back(breadcrumbJson(crumb));
    event["breadcrumbs"] = {{"values", std::move(values)}};
  }
  if (spool_) spool_->write(SpoolKind::event, spoolText(event));
  return id;
}

void CrashReporter::configureScope(const ScopeCallback& update) {
  std::lock_guard lock(mutex_);
  update(scope_);
}

void CrashReporter::forgetUser(const LoggedUser& user) {
  if (spool_) spool_->forgetUser(user);
}

Scope CrashReporter::scope() const {
  std::lock_guard lock(mutex_);
  return scope_;
}

std::deque<Breadcrumb> CrashReporter::breadcrumbs() const {
  std::lock_guard lock(mutex_);
  return breadcrumbs_;
}

}  // namespace tarvano::observability
