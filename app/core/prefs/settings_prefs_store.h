#pragma once

#include <QString>

#include <memory>

#include "app_export.h"
#include "prefs/prefs_store.h"

class QSettings;

namespace tarvano::prefs {

// The preferences store of the App, kept in QSettings. Every change is
// written through at once, so a crash right after a choice keeps it. The
// file is private to the user (0600) and stays so after every rewrite.
class APP_EXPORT SettingsPrefsStore final : public PrefsStore {
 public:
  // The application's settings (organisation and application name of the
  // QCoreApplication), in a folder of their own made 0700. A file an
  // earlier version left under "Unknown Organization" (before the
  // application had an organisation) is taken over: its values are copied
  // in, unless set here since, and it is removed.
  SettingsPrefsStore();
  // An INI file of its own (tests, a second profile).
  explicit SettingsPrefsStore(const QString& iniFilePath);
  ~SettingsPrefsStore() override;

  std::optional<std::string> getString(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
  std::vector<std::string> keys() const override;

  // The file the settings live in.
  QString fileName() const;

 private:
  void takeOverNamelessFile();
  // Writes the changes through and keeps the file and its folder private.
  void write();

  std::unique_ptr<QSettings> settings_;
  // The app's own settings folder; empty for a file of the caller's.
  QString folder_;
};

}  // namespace tarvano::prefs
