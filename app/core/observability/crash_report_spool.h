#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "observability/crash_reporter.h"

namespace tarvano::observability {

// The crash reporter's local spool: one JSON item per line in
// "events.jsonl" and "logs.jsonl" inside a folder only this user can read,
// each holding at most `maxItems` (the oldest go first). Every change
// rewrites its file atomically. Thread-safe; never throws.
class APP_EXPORT CrashReportSpool final : public SpoolWriter {
 public:
  // `keepLogs` false drops structured logs (they are only kept to be sent).
  CrashReportSpool(QString directory, int maxItems, bool keepLogs);

  // The default folder: "crash_reports" in the application's local data.
  static QString defaultDirectory();

  void write(SpoolKind kind, const std::string& json) override;
  void forgetUser(const LoggedUser& user) override;
  std::vector<std::string> pending(SpoolKind kind) const;
  // Removes the first stored copy of each item.
  void remove(SpoolKind kind, const std::vector<std::string>& items);
  QString filePath(SpoolKind kind) const;

  // Called after each stored item, outside the spool's lock, on the writing
  // thread.
  void setOnWritten(std::function<void(SpoolKind)> callback);

 private:
  std::deque<std::string>& items(SpoolKind kind) const;
  void save(SpoolKind kind) const;
  // Under the lock.
  std::string withoutNameOrEmail(SpoolKind kind, const std::string& json);
  void scrubKnown(nlohmann::ordered_json& item) const;
  // Scrubs every stored item again, after `also` changed it.
  void rescrubStored(const std::function<void(nlohmann::ordered_json&)>& also = {});
  // The names and addresses learned so far, kept in "known.json" (0600).
  QString knownPath() const;
  void loadKnown();
  void saveKnown() const;

  QString directory_;
  std::size_t maxItems_;
  bool keepLogs_;
  mutable std::mutex mutex_;
  mutable bool loaded_[2] = {false, false};
  mutable std::deque<std::string> items_[2];
  std::function<void(SpoolKind)> onWritten_;
  bool knownLoaded_ = false;
  std::set<std::string> knownNames_;
  std::set<std::string> knownEmails_;
};

}  // namespace tarvano::observability
