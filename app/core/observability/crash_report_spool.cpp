#include "core/observability/crash_report_spool.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace tarvano::observability {
namespace {

Q_LOGGING_CATEGORY(lcSpool, "crash_reports")

int index(SpoolKind kind) { return kind == SpoolKind::event ? 0 : 1; }

}  // namespace

CrashReportSpool::CrashReportSpool(QString directory, int maxItems, bool keepLogs)
    : directory_(std::move(directory)), maxItems_(static_cast<std::size_t>(std::max(1, maxItems))), keepLogs_(keepLogs) {}

QString CrashReportSpool::defaultDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/crash_reports");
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
  // The spool holds user ids and names: keep the folder to this user.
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
    list.push_back(json);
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
