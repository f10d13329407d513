#include "ui/settings/check_for_updates_tile.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/translate.h"
#include "core/updates/desktop_updater.h"

namespace tarvano::settings {

namespace {

// An answer that cannot be read counts as no.
bool yesIn(QFuture<bool> future) {
  try {
    return !future.isCanceled() && future.resultCount() > 0 && future.result();
  } catch (...) {
    return false;
  }
}

// Calls then(answer) once the host has answered, at once when it already
// has; nothing when context has gone first.
void whenAnswered(const QFuture<bool>& future, QObject* context, std::function<void(bool)> then) {
  if (future.isFinished()) {
    then(yesIn(future));
    return;
  }
  auto* watcher = new QFutureWatcher<bool>(context);
  QObject::connect(watcher, &QFutureWatcher<bool>::finished, context, [watcher, then = std::move(then)] {
    const bool yes = yesIn(watcher->future());
    watcher->deleteLater();
    then(yes);
  });
  watcher->setFuture(future);
}

}  // namespace

CheckForUpdatesTile::CheckForUpdatesTile(RowBuilder builder, QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)) {
  setObjectName(QStringLiteral("checkForUpdatesTile"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  hide();
  whenAnswered(updates::DesktopUpdater::isSupported(), this, [this](bool supported) { answer(supported); });
}

void CheckForUpdatesTile::answer(bool supported) {
  if (!supported || !builder_ || row_) return;
  row_ = builder_([this] { check(); }, this);
  if (!row_) return;
  layout()->addWidget(row_);
  show();
}

void CheckForUpdatesTile::check() {
  // The host checks; the sentence of what it found is the app's, in the
  // app's language: on this desktop the package manager brings updates.
  QPointer<CheckForUpdatesTile> self(this);
  const auto tell = [self](bool checked) {
    if (!self) return;
    widgets::CommonSnackBar::show(self->window(),
                                  widgets::translated(checked ? QStringLiteral("settings_updates_package_manager")
                                                              : QStringLiteral("settings_updates_check_failed"),
                                                      self),
                                  !checked);
  };
  whenAnswered(updates::DesktopUpdater::checkForUpdates(), this, tell);
}

}  // namespace tarvano::settings
