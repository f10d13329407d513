#include "already_running.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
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

std::unique_ptr<QMessageBox> noticeBox(const QString& sentence) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Tarvano Astrology"), sentence,
                                           QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  // A session that ends closes it as it would the window; nobody clicking
  // it closes it too, so nothing is left behind.
  closeOnTerminationSignals(box.get());
  return box;
}

void showForAWhile(QMessageBox& box) {
  QTimer::singleShot(kNoticeBoxMs, &box, [&box] { box.done(QMessageBox::Ok); });
  box.exec();
}

}  // namespace

void tellAlreadyRunning() {
  // The screen language App keeps in the settings.
  const QVariant saved = QSettings().value(QString::fromLatin1(localization::kLocalePrefsKey.data(),
                                                               qsizetype(localization::kLocalePrefsKey.size())));
  const std::optional<std::string> language =
      saved.isValid() ? std::optional<std::string>(saved.toString().toStdString()) : std::nullopt;
  const QString sentence = alreadyRunningSentence(hostAssetsFolder(), language, QLocale::system().name());
  // From here on (the notification's call included) a termination signal
  // ends the launch as it would close the window.
  const std::unique_ptr<QMessageBox> box = noticeBox(sentence);
  std::fprintf(stderr, "%s\n", kAlreadyRunningText);
  std::fflush(stderr);
  if (notifyDesktop(sentence)) return;
  // The box stays for seconds, longer than a launch should take: another
  // process shows it. Its output goes nowhere, so whoever reads this
  // launch's output is not kept waiting for it either.
  QProcess notice;
  notice.setProgram(QCoreApplication::applicationFilePath());
  notice.setArguments({QString::fromLatin1(kNoticeArgument), sentence});
  notice.setStandardInputFile(QProcess::nullDevice());
  notice.setStandardOutputFile(QProcess::nullDevice());
  notice.setStandardErrorFile(QProcess::nullDevice());
  if (notice.startDetached()) return;
  showForAWhile(*box);
}

int showAlreadyRunningNotice(const QString& sentence) {
  const std::unique_ptr<QMessageBox> box = noticeBox(sentence);
  showForAWhile(*box);
  return 0;
}

}  // namespace veltrana
