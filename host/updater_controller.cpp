/*
 * Reads the feed address from the settings once and answers every check with the same fixed
 * sentence. The address affects what is logged, not the finding, and no network request is made
 * here.
 */
#include "updater_controller.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QUrl>

namespace veltrana {
namespace {

Q_LOGGING_CATEGORY(lcUpdater, "veltrana.updater")

}  // namespace

UpdaterController::UpdaterController(QObject* parent) : QObject(parent) {}

void UpdaterController::startUpdater() {
  if (started_) return;
  started_ = true;
  // A missing key gives an empty string, and trimming makes a value of blanks count as no feed
  // too. Since started_ is already set, a later change of the setting is not picked up by this
  // controller.
  feedUrl_ = QSettings().value(QLatin1String(kFeedUrlKey)).toString().trimmed();
  if (feedUrl_.isEmpty()) {
    qCInfo(lcUpdater) << "updater started without an update feed";
  } else {
    // Only the address without query or credentials reaches the log.
    qCInfo(lcUpdater).noquote() << "updater started with the feed"
                                << QUrl(feedUrl_).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
  }
}

QString UpdaterController::packageManagerFinding() {
  return QStringLiteral(
      "Tarvano Astrology is updated through your system's package manager. Use it to check for and install a "
      "newer version.");
}

QString UpdaterController::checkForUpdates() {
  // Lets a check come before an explicit start; once started it returns immediately.
  startUpdater();
  ++checks_;
  if (feedUrl_.isEmpty()) {
    qCInfo(lcUpdater) << "update check: no update feed is configured; updates come through the package manager";
  } else {
    qCInfo(lcUpdater) << "update check: updates come through the package manager; the feed is not read";
  }
  return packageManagerFinding();
}

}  // namespace veltrana
