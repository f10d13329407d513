#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "app_export.h"
#include "core/network/backend_client.h"
#include "core/startup/astrology_app.h"
#include "core/updates/package_info.h"
#include "features/daily_rotation/daily_rotation_seed.h"
#include "storage/store_boot.h"

namespace tarvano::async {
class BoxReadApart;
}

class QMainWindow;

namespace tarvano::channel {
class BinaryMessenger;
}
namespace tarvano::localization {
class LocalizationLayer;
}
namespace tarvano::observability {
class ProviderTelemetryObserver;
}
namespace tarvano::prefs {
class PrefsStore;
}
namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::storage {
class Store;
}
namespace tarvano::secrets {
class SecretStore;
}

namespace tarvano::startup {

class PushMessaging;

// Everything the start-up takes from the platform; platform() fills it
// for the real desktop, tests point it at their own folders and fakes.
struct APP_EXPORT StartupEnvironment {
  QMainWindow* window = nullptr;
  channel::BinaryMessenger* messenger = nullptr;
  QString applicationSupportDir;  // the store and "ephe_files"
  QString documentsDir;           // where earlier installations kept boxes
  QString assetsRoot;             // holds translations/ and emp/
  QString deviceLocaleName;       // "de_DE"
  std::shared_ptr<prefs::PrefsStore> prefs;
  storage::Sleeper sleeper;  // the waits between box-open attempts
  // The platform's local zone name; may be empty or unknown, or throw.
  std::function<std::string()> localZoneName;
  network::BackendSettings backend;
  // Where sign-in tokens are kept: the desktop's secret service; memory in
  // tests.
  std::shared_ptr<secrets::SecretStore> secrets;
  std::shared_ptr<PushMessaging> push;
  daily_rotation::DeviceInfoSource deviceInfo;
  // The developer log: (name, line).
  std::function<void(const std::string& name, const std::string& line)> devLog;
  // Shows the splash and then the shell in the window.
  HomeBuilder home;
  // Step 20; tests that must keep Qt's own message handler turn it off.
  bool installErrorHooks = true;
  // The steps run in a few stages, each on its own turn of the event loop,
  // so the window shows (the brand's ground) and stays responsive while
  // they run; main() returns after the first stage. Off, main() runs every
  // step before it returns. The platform's environment turns it on.
  bool stagesOnTurns = false;

  static StartupEnvironment platform(QMainWindow* window, channel::BinaryMessenger* messenger);
};

// The application's start-up: the body of steps 1 to 23 run in order
// inside the guarded zone (in one go, or in stages on turns of the event
// loop when the environment asks), then the root AstrologyApp. An error in a step
// that may not fail stops the start-up there: it is logged by the zone
// handler ("Uncaught zone error: ", fatal), no screen is shown, and nothing
// is retried. The object keeps what the body brought up (store, boxes,
// container, localisation) for its own life; the App keeps one for the
// process. UI thread.
class APP_EXPORT AppStartup : public QObject {
  Q_OBJECT

 public:
  enum class State { notStarted, runningBody, runningApp, stopped };

  static constexpr int kFlushDelaysMs[3] = {10000, 45000, 120000};
  static constexpr const char* kFirstFrameMark = "first frame painted";
  // By then the splash has paused and faded into the home (2200 + 350 ms).
  static constexpr int kSettledAfterFirstFrameMs = 3000;
  // The platform warm-up starts this long after the first frame: the
  // splash's content has painted by then, and the shell comes much later.
  static constexpr int kPlatformWarmUpAfterFirstFrameMs = 200;

  explicit AppStartup(StartupEnvironment environment, QObject* parent = nullptr);
  ~AppStartup() override;

  // The library's entry: runs _initializeAndRunApp once.
  void main();

  State state() const { return state_; }
  // The step that stopped the start-up, 0 while it has not stopped.
  int stoppedAtStep() const { return state_ == State::stopped ? step_ : 0; }
  // The step running or last finished.
  int currentStep() const { return step_; }

  // Available once their steps have run.
  storage::Store* store() const { return store_.get(); }
  storage::StoreBoot* storeBoot() const { return storeBoot_.get(); }
  localization::LocalizationLayer* localization() const { return localization_.get(); }
  providers::ProviderContainer* container() const { return container_.data(); }
  AstrologyApp* app() const { return app_.data(); }
  const QString& ephemerisFolder() const { return ephemerisFolder_; }

 Q_SIGNALS:
  void firstFramePainted();
  // kSettledAfterFirstFrameMs after the first frame.
  void settled();

 private:
  void _initializeAndRunApp();
  void runStagesFrom(std::size_t first);
  // Steps 1-9, 10-12, 13-16, 17 to the routes and links of 23, the root,
  // what follows the root.
  void bodyFirstSteps();
  void bodyTranslationsAndStore();
  void bodyZonesAndBoxes();
  void bodyServices();
  void bodyRoot();
  void bodyAfterRoot();
  void devLog(const std::string& name, const std::string& line) const;
  void watchFirstFrame();
  bool eventFilter(QObject* watched, QEvent* event) override;

  StartupEnvironment env_;
  State state_ = State::notStarted;
  // Set once the program is leaving: stages still to come are not run.
  bool quitting_ = false;
  int step_ = 0;
  std::unique_ptr<storage::Store> store_;
  std::unique_ptr<storage::StoreBoot> storeBoot_;
  // The saved charts, read on a worker thread while start-up goes on.
  std::shared_ptr<async::BoxReadApart> personalKundalisRead_;
  std::shared_ptr<async::BoxReadApart> pairKundalisRead_;
  std::unique_ptr<localization::LocalizationLayer> localization_;
  std::unique_ptr<observability::ProviderTelemetryObserver> observer_;
  QPointer<providers::ProviderContainer> container_;
  QPointer<AstrologyApp> app_;
  QString ephemerisFolder_;
  QPointer<QWidget> ground_;
  updates::PackageInfo package_;
  std::string environment_;
  bool firstFrameSeen_ = false;
};

}  // namespace tarvano::startup
