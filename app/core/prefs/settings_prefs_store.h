#pragma once

#include <QString>

#include <memory>

#include "app_export.h"
#include "prefs/prefs_store.h"

class QSettings;

namespace tarvano::prefs {

// The preferences store of the App, kept in QSettings. Every change is
// written through at once, so a crash right after a choice keeps it.
class APP_EXPORT SettingsPrefsStore final : public PrefsStore {
 public:
  // The application's settings (organisation and application name of the
  // QCoreApplication).
  SettingsPrefsStore();
  // An INI file of its own (tests, a second profile).
  explicit SettingsPrefsStore(const QString& iniFilePath);
  ~SettingsPrefsStore() override;

  std::optional<std::string> getString(const std::string& key) const override;
  void setString(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;
  std::vector<std::string> keys() const override;

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tarvano::prefs
