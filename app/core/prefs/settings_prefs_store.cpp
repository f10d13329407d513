#include "core/prefs/settings_prefs_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace tarvano::prefs {

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = kPrivateFile | QFileDevice::ExeOwner;
// Where QSettings kept the file while the application had no organisation.
constexpr const char* kNamelessOrganization = "Unknown Organization";

QString keyOf(const std::string& key) { return QString::fromStdString(key); }

// The file holds the diary's clients, the custom mantras and the device id:
// it is made 0600 before QSettings first writes it (a rewrite keeps the mode
// of the file it replaces), and one an earlier version made more open is
// closed.
void makePrivateFile(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
  QFile::setPermissions(path, kPrivateFile);
}

void makePrivateFolder(const QString& folder) {
  QDir().mkpath(folder);
  QFile::setPermissions(folder, kPrivateFolder);
}

// A save that was cut short (the process killed between writing the new
// copy and renaming it over the file) leaves that copy, "<file>.XXXXXX",
// beside the file: a full copy of the user's data, removed at the next
// start. A copy younger than a minute may be another instance's save still
// under way and is left alone.
void removeLeftoverCopies(const QString& path) {
  const QFileInfo file(path);
  QDir folder = file.absoluteDir();
  const QRegularExpression copy(QStringLiteral("^") + QRegularExpression::escape(file.fileName()) +
                                QStringLiteral("\\.[A-Za-z0-9]{6}$"));
  const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-60);
  for (const QFileInfo& entry : folder.entryInfoList({file.fileName() + QStringLiteral(".*")},
                                                     QDir::Files | QDir::Hidden | QDir::System)) {
    if (!copy.match(entry.fileName()).hasMatch() || entry.isSymLink()) continue;
    if (entry.lastModified().toUTC() > recent) continue;
    QFile::remove(entry.absoluteFilePath());
  }
}

}  // namespace

SettingsPrefsStore::SettingsPrefsStore() {
  const QString path = QSettings().fileName();
  folder_ = QFileInfo(path).absolutePath();
  makePrivateFolder(folder_);
  makePrivateFile(path);
  removeLeftoverCopies(path);
  settings_ = std::make_unique<QSettings>(path, QSettings::NativeFormat);
  takeOverNamelessFile();
}

SettingsPrefsStore::SettingsPrefsStore(const QString& iniFilePath) {
  makePrivateFile(iniFilePath);
  removeLeftoverCopies(iniFilePath);
  settings_ = std::make_unique<QSettings>(iniFilePath, QSettings::IniFormat);
}

SettingsPrefsStore::SettingsPrefsStore(SameFile, const SettingsPrefsStore& other)
    : settings_(std::make_unique<QSettings>(other.settings_->fileName(), other.settings_->format())),
      folder_(other.folder_) {}

SettingsPrefsStore::~SettingsPrefsStore() = default;

std::shared_ptr<SettingsPrefsStore> SettingsPrefsStore::anotherOnTheSameFile() const {
  return std::shared_ptr<SettingsPrefsStore>(new SettingsPrefsStore(SameFile{}, *this));
}

void SettingsPrefsStore::moveToThread(QThread* thread) { settings_->moveToThread(thread); }

void SettingsPrefsStore::takeOverNamelessFile() {
  const QString old = QSettings(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(kNamelessOrganization),
                                QCoreApplication::applicationName())
                          .fileName();
  if (old == settings_->fileName() || !QFileInfo(old).isFile()) return;
  {
    const QSettings earlier(old, QSettings::NativeFormat);
    if (earlier.status() != QSettings::NoError) return;
    // A value set since (by this version) is the newer one.
    for (const QString& key : earlier.allKeys())
      if (!settings_->contains(key)) settings_->setValue(key, earlier.value(key));
  }
  write();
  if (settings_->status() != QSettings::NoError) return;
  QFile::remove(old);
  QFile::remove(old + QStringLiteral(".lock"));
  // The folder is shared by every program without an organisation: it
  // goes only when nothing else is left in it.
  QDir().rmdir(QFileInfo(old).absolutePath());
}

void SettingsPrefsStore::write() {
  settings_->sync();
  if (!folder_.isEmpty()) QFile::setPermissions(folder_, kPrivateFolder);
  QFile::setPermissions(settings_->fileName(), kPrivateFile);
}

std::optional<std::string> SettingsPrefsStore::getString(const std::string& key) const {
  const QString k = keyOf(key);
  if (!settings_->contains(k)) return std::nullopt;
  return settings_->value(k).toString().toStdString();
}

void SettingsPrefsStore::setString(const std::string& key, const std::string& value) {
  settings_->setValue(keyOf(key), QString::fromStdString(value));
  write();
}

void SettingsPrefsStore::remove(const std::string& key) {
  // QSettings::remove("") would clear every setting.
  if (key.empty()) return;
  settings_->remove(keyOf(key));
  write();
}

QString SettingsPrefsStore::fileName() const { return settings_->fileName(); }

std::vector<std::string> SettingsPrefsStore::keys() const {
  std::vector<std::string> out;
  for (const QString& key : settings_->allKeys()) out.push_back(key.toStdString());
  return out;
}

}  // namespace tarvano::prefs
