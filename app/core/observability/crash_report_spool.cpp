#include "core/observability/crash_report_spool.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "extensions/app_folders.h"

namespace tarvano::observability {
namespace {

Q_LOGGING_CATEGORY(lcSpool, "crash_reports")

int index(SpoolKind kind) { return kind == SpoolKind::event ? 0 : 1; }

using Json = nlohmann::ordered_json;

void eachString(Json& value, const std::function<void(std::string&)>& change) {
  if (value.is_string()) {
    change(value.get_ref<std::string&>());
  } else if (value.is_structured()) {
    for (auto& child : value) eachString(child, change);
  }
}

// In any letter case: an address typed in capitals is the same address.
void replaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty() || text.size() < what.size()) return;
  QString changed = QString::fromStdString(text);
  const QString needle = QString::fromStdString(what);
  if (!changed.contains(needle, Qt::CaseInsensitive)) return;
  text = changed.replace(needle, QString::fromStdString(with), Qt::CaseInsensitive).toStdString();
}

}  // namespace

// The spool is a file on disk: it keeps who an item is about by id (and the
// id's hash) only. Names and e-mails are taken out of the fields that hold
// them, and out of every text that quotes them (a user's label is
// "name<id>"); the ones seen are remembered, in memory only, for items that
// quote them later without naming the user.
std::string CrashReportSpool::withoutNameOrEmail(SpoolKind kind, const std::string& json) {
  Json item = Json::parse(json, nullptr, false);
  if (!item.is_object()) return json;
  const auto take = [](Json& parent, const char* key, std::vector<std::string>& into) {
    if (!parent.is_object()) return;
    const auto it = parent.find(key);
    if (it == parent.end()) return;
    // A log attribute is {"value": ..., "type": ...}.
    const Json& value = it->is_object() && it->contains("value") ? (*it)["value"] : *it;
    if (value.is_string()) into.push_back(value.get<std::string>());
    parent.erase(it);
  };
  std::vector<std::string> names;
  std::vector<std::string> emails;
  if (kind == SpoolKind::event) {
    if (item.contains("user")) {
      take(item["user"], "username", names);
      take(item["user"], "name", names);
      take(item["user"], "email", emails);
      take(item["user"], "ip_address", emails);
    }
    if (item.contains("tags")) take(item["tags"], "user_name", names);
    if (item.contains("contexts") && item["contexts"].is_object()) {
      for (auto& [key, context] : item["contexts"].items()) take(context, "user_name", names);
    }
  } else if (item.contains("attributes")) {
    take(item["attributes"], "user.name", names);
    take(item["attributes"], "user.email", emails);
  }
  bool learned = false;
  for (const std::string& name : names) {
    const std::string trimmed = QString::fromStdString(name).trimmed().toStdString();
    for (const std::string& form : {name, trimmed}) {
      if (!form.empty() && form != "unknown" && form != "anonymous") learned |= knownNames_.insert(form).second;
    }
  }
  for (const std::string& email : emails) {
    if (!email.empty()) learned |= knownEmails_.insert(email).second;
  }
  scrubKnown(item);
  // What was spooled before (before the sign-in, or by an earlier run) may
  // quote the name or address just learned.
  if (learned) rescrubStored();
  return item.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void CrashReportSpool::scrubKnown(Json& item) const {
  eachString(item, [this](std::string& text) {
    for (const std::string& name : knownNames_) replaceAll(text, name + "<", "<");
    for (const std::string& email : knownEmails_) replaceAll(text, email, "[REDACTED]");
  });
}

void CrashReportSpool::rescrubStored() {
  for (const SpoolKind kind : {SpoolKind::event, SpoolKind::log}) {
    if (kind == SpoolKind::log && !keepLogs_) continue;
    bool changed = false;
    for (std::string& stored : items(kind)) {
      Json item = Json::parse(stored, nullptr, false);
      if (item.is_discarded()) continue;
      scrubKnown(item);
      std::string scrubbed = item.dump(-1, ' ', false, Json::error_handler_t::replace);
      if (scrubbed != stored) {
        stored = std::move(scrubbed);
        changed = true;
      }
    }
    if (changed) save(kind);
  }
}

namespace {
}  // namespace

CrashReportSpool::CrashReportSpool(QString directory, int maxItems, bool keepLogs)
    : directory_(std::move(directory)), maxItems_(static_cast<std::size_t>(std::max(1, maxItems))), keepLogs_(keepLogs) {}

QString CrashReportSpool::defaultDirectory() {
  return AppFolders::data() + QStringLiteral("/crash_reports");
}

QString CrashReportSpool::filePath(SpoolKind kind) const {
  return directory_ + (kind == SpoolKind::event ? QStringLiteral("/events.jsonl") : QStringLiteral("/logs.jsonl"));
}

std::deque<std::string>& CrashReportSpool::items(SpoolKind kind) const {
  const int i = index(kind);
  if (!loaded_[i]) {
    loaded_[i] = true;
    QFile file(filePath(kind));
    if (file.open(QIODevice::ReadOnly)) {
      while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty()) items_[i].push_back(line.toStdString());
      }
    }
    while (items_[i].size() > maxItems_) items_[i].pop_front();
  }
  return items_[i];
}

void CrashReportSpool::save(SpoolKind kind) const {
  // The spool holds user ids: keep the folder to this user.
  if (!QDir().mkpath(directory_)) {
    qCWarning(lcSpool) << "cannot create" << directory_;
    return;
  }
  QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QByteArray content;
  for (const auto& line : items_[index(kind)]) {
    content.append(line.data(), static_cast<qsizetype>(line.size()));
    content.append('\n');
  }
  QSaveFile file(filePath(kind));
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
      file.write(content) != content.size() || !file.commit()) {
    qCWarning(lcSpool) << "cannot write" << filePath(kind) << file.errorString();
  }
}

void CrashReportSpool::write(SpoolKind kind, const std::string& json) {
  if (kind == SpoolKind::log && !keepLogs_) return;
  std::function<void(SpoolKind)> callback;
  try {
    std::lock_guard lock(mutex_);
    auto& list = items(kind);
    list.push_back(withoutNameOrEmail(kind, json));
    while (list.size() > maxItems_) list.pop_front();
    save(kind);
    callback = onWritten_;
  } catch (...) {
    return;  // losing a report must not take the caller down
  }
  if (callback) callback(kind);
}

std::vector<std::string> CrashReportSpool::pending(SpoolKind kind) const {
  std::lock_guard lock(mutex_);
  const auto& list = items(kind);
  return {list.begin(), list.end()};
}

void CrashReportSpool::remove(SpoolKind kind, const std::vector<std::string>& sent) {
  std::lock_guard lock(mutex_);
  auto& list = items(kind);
  bool changed = false;
  for (const auto& item : sent) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) {
      list.erase(found);
      changed = true;
    }
  }
  if (changed) save(kind);
}

void CrashReportSpool::setOnWritten(std::function<void(SpoolKind)> callback) {
  std::lock_guard lock(mutex_);
  onWritten_ = std::move(callback);
}

}  // namespace tarvano::observability
