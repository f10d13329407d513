#pragma once

// The start-up's environment for a test that runs the app's own start-up:
// the profile's folders, the build's assets, the given preferences, no waits
// between box-open attempts, India's zone, no backend and Qt's own message
// handler kept. The caller adds the first screen (`home`).

#include <QMainWindow>
#include <QString>

#include <memory>
#include <string>

#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "core/startup/guarded_zone.h"
#include "core/updates/desktop_updater.h"
#include "prefs/prefs_store.h"
#include "keychain_like_store.h"
#include "sandbox.h"
#include "shell/app_startup.h"
#include "time/date_time.h"

namespace tarvano::startup::test {

inline StartupEnvironment sandboxedEnvironment(QMainWindow* window, const QString& profile,
                                               std::shared_ptr<prefs::PrefsStore> prefs) {
  StartupEnvironment env;
  env.window = window;
  env.applicationSupportDir = profile + "/support";
  env.documentsDir = profile + "/documents";
  env.assetsRoot = QString::fromStdString(tarvano::test::assetsDir());
  env.deviceLocaleName = QStringLiteral("en_US");
  env.prefs = std::move(prefs);
  env.sleeper = [](Duration) {};
  env.localZoneName = [] { return std::string("Asia/Kolkata"); };
  env.backend = {QString(), QString()};
  env.devLog = [](const std::string&, const std::string&) {};
  env.installErrorHooks = false;
  // As the desktop's keychain answers: later, from a thread of its own.
  env.secrets = std::make_shared<tarvano::test::KeychainLikeSecretStore>();
  return env;
}

// The process-wide services a start-up brings up, put back between runs.
inline void resetStartedServices() {
  network::BackendClient::resetForTesting();
  updates::DesktopUpdater::resetForTesting();
}

// What a test that ran the start-up leaves behind, undone.
inline void tearDownStartedServices() {
  GuardedZone::uninstallErrorHooks();
  observability::CrashReporting::stop();
  resetStartedServices();
  DateTime::setDeviceZone("UTC");
}

}  // namespace tarvano::startup::test
