#include "already_running.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "localization/asset_reader.h"
#include "localization/languages.h"
#include "localization/translations_manager.h"
#include "termination_signals.h"

namespace veltrana {

namespace localization = tarvano::localization;

QString hostAssetsFolder() {
  const QString fromEnv = qEnvironmentVariable("TARVANO_ASSETS_DIR");
  if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../assets"));
}

QString alreadyRunningSentence(const QString& assetsFolder, const std::optional<std::string>& savedLanguage,
                               const QString& deviceLocale) {
  const std::string language = localization::startLanguage(savedLanguage, deviceLocale.toStdString());
  try {
    localization::TranslationsManager translations;
    translations.loadTranslations(
        std::make_shared<localization::FolderAssetReader>(QFile::encodeName(assetsFolder).toStdString()), language);
    return QString::fromStdString(translations.getTranslation(kAlreadyRunningText, language));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The translations cannot be read: %s\n", error.what());
    return QString::fromUtf8(kAlreadyRunningText);
  }
}

namespace {

// org.freedesktop.Notifications.Notify; true once the service took it.
bool notifyDesktop(const QString& sentence) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage notify = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  notify << QStringLiteral("Tarvano Astrology") << uint(0) << QStringLiteral("com.orvelle.tarvanoastrology")
         << QStringLiteral("Tarvano Astrology") << sentence << QStringList() << QVariantMap() << int(-1);
  const QDBusMessage reply = bus.call(notify, QDBus::Block, kNotifyTimeoutMs);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void tellAlreadyRunning() {
  // The screen language App keeps in the settings.
  const QVariant saved = QSettings().value(QString::fromLatin1(localization::kLocalePrefsKey.data(),
                                                               qsizetype(localization::kLocalePrefsKey.size())));
  const std::optional<std::string> language =
      saved.isValid() ? std::optional<std::string>(saved.toString().toStdString()) : std::nullopt;
  const QString sentence = alreadyRunningSentence(hostAssetsFolder(), language, QLocale::system().name());
  QMessageBox box(QMessageBox::Information, QStringLiteral("Tarvano Astrology"), sentence, QMessageBox::Ok);
  // A session that ends closes it as it would the window (from here on,
  // the notification's call included); nobody clicking it closes it too,
  // so no launch is left behind.
  closeOnTerminationSignals(&box);
  std::fprintf(stderr, "%s\n", kAlreadyRunningText);
  std::fflush(stderr);
  if (notifyDesktop(sentence)) return;
  QTimer::singleShot(kNoticeBoxMs, &box, [&box] { box.done(QMessageBox::Ok); });
  box.exec();
}

}  // namespace veltrana
