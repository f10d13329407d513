#include "core/prefs/settings_prefs_store.h"

#include <QSettings>

namespace tarvano::prefs {

namespace {
QString keyOf(const std::string& key) { return QString::fromStdString(key); }
}  // namespace

SettingsPrefsStore::SettingsPrefsStore() : settings_(std::make_unique<QSettings>()) {}

SettingsPrefsStore::SettingsPrefsStore(const QString& iniFilePath)
    : settings_(std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat)) {}

SettingsPrefsStore::~SettingsPrefsStore() = default;

std::optional<std::string> SettingsPrefsStore::getString(const std::string& key) const {
  const QString k = keyOf(key);
  if (!settings_->contains(k)) return std::nullopt;
  return settings_->value(k).toString().toStdString();
}

void SettingsPrefsStore::setString(const std::string& key, const std::string& value) {
  settings_->setValue(keyOf(key), QString::fromStdString(value));
  settings_->sync();
}

void SettingsPrefsStore::remove(const std::string& key) {
  // QSettings::remove("") would clear every setting.
  if (key.empty()) return;
  settings_->remove(keyOf(key));
  settings_->sync();
}

std::vector<std::string> SettingsPrefsStore::keys() const {
  std::vector<std::string> out;
  for (const QString& key : settings_->allKeys()) out.push_back(key.toStdString());
  return out;
}

}  // namespace tarvano::prefs
