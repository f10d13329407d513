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
  feedUrl_ = QSettings().value(QLatin1String(kFeedUrlKey)).toString().trimmed();
  if (feedUrl_.isEmpty()) {
    qCInfo(lcUpdater) << "updater started without an update feed";
  } else {
    // Only the address without query or credentials reaches the log.
    qCInfo(lcUpdater).noquote() << "updater started with the feed"
                                << QUrl(feedUrl_).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
  }
}

void UpdaterController::checkForUpdates() {
  startUpdater();
  ++checks_;
  if (feedUrl_.isEmpty()) {
    qCInfo(lcUpdater) << "update check skipped: no update feed is configured";
    return;
  }
  qCInfo(lcUpdater) << "update check requested; this build does not download updates";
}

}  // namespace veltrana
