#include "ui/settings/check_for_updates_tile.h"

#include <QFutureWatcher>
#include <QVBoxLayout>

#include "core/updates/desktop_updater.h"

namespace tarvano::settings {

namespace {

// An answer that cannot be read counts as no updater.
bool yesIn(QFuture<bool> future) {
  try {
    return !future.isCanceled() && future.resultCount() > 0 && future.result();
  } catch (...) {
    return false;
  }
}

}  // namespace

CheckForUpdatesTile::CheckForUpdatesTile(RowBuilder builder, QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)) {
  setObjectName(QStringLiteral("checkForUpdatesTile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  hide();
  const QFuture<bool> supported = updates::DesktopUpdater::isSupported();
  if (supported.isFinished()) {
    answer(yesIn(supported));
    return;
  }
  auto* watcher = new QFutureWatcher<bool>(this);
  connect(watcher, &QFutureWatcher<bool>::finished, this, [this, watcher] {
    const bool yes = yesIn(watcher->future());
    watcher->deleteLater();
    answer(yes);
  });
  watcher->setFuture(supported);
}

void CheckForUpdatesTile::answer(bool supported) {
  if (!supported || !builder_ || row_) return;
  row_ = builder_(
      [] {
        // The host's own window tells the outcome.
        (void)updates::DesktopUpdater::checkForUpdates();
      },
      this);
  if (!row_) return;
  layout()->addWidget(row_);
  show();
}

}  // namespace tarvano::settings
