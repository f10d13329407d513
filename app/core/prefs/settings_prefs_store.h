#pragma once

#include <QString>

#include <memory>

#include "app_export.h"
#include "prefs/prefs_store.h"

class QSettings;
class QThread;

namespace tarvano::prefs {

// The preferences store of the App, kept in QSettings. Every change is
// written through at once, so a crash right after a choice keeps it. The
// file is private to the user (0600) and stays so after every rewrite.
class APP_EXPORT SettingsPrefsStore : public PrefsStore {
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

  // A second store over the same file for another thread (QSettings objects
  // of one file share what they hold, and each may be used on its own
  // thread while the other is used on another).
  std::shared_ptr<SettingsPrefsStore> anotherOnTheSameFile() const;
  // Hands the store to `thread`, where QSettings then also runs its
  // deferred saves; called on the thread that has it now.
  void moveToThread(QThread* thread);

 private:
  struct SameFile {};
  SettingsPrefsStore(SameFile, const SettingsPrefsStore& other);
  void takeOverNamelessFile();
  // Writes the changes through and keeps the file and its folder private.
  void write();

  std::unique_ptr<QSettings> settings_;
  // The app's own settings folder; empty for a file of the caller's.
  QString folder_;
};

}  // namespace tarvano::prefs
