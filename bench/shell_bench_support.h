#pragma once

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app_bench_support.h"
#include "core/localization/localization_layer.h"
#include "core/network/backend_client.h"
#include "prefs/prefs_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "responsive_home_screen.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/page_transition.h"
#include "shell/app_startup.h"

// The real application in a window of this process: the app's own start-up
// (its composition root, route registration and shell) over a fresh profile
// folder past the first run, with no backend. What the benchmarks of the
// shell share, with a watch of the longest block of the window's thread.
namespace tarvano::bench {

class ShellRun {
 public:
  // `beforeStart` may lay the user's data into the profile's store folder
  // before the app reads it.
  explicit ShellRun(const std::string& language = "en",
                    const std::function<void(const QString& storeFolder)>& beforeStart = {}) {
    // The start-up loads the assets, fonts, translations and ephemeris files
    // itself.
    // The benchmarks time what a screen does, not the slide between two.
    routing::PageTransition::setEnabled(false);
    prefs->setString("locale", language);
    network::BackendClient::resetForTesting();
    startup::StartupEnvironment env;
    env.window = &window;
    // One profile folder for the whole process, emptied for each run: the
    // start-up points the ephemeris library at a folder inside it, and the
    // library takes its data path once.
    const QString folder = profileFolder();
    QDir(folder + QStringLiteral("/support")).removeRecursively();
    QDir(folder + QStringLiteral("/documents")).removeRecursively();
    env.applicationSupportDir = folder + QStringLiteral("/support");
    env.documentsDir = folder + QStringLiteral("/documents");
    env.assetsRoot = QString::fromStdString(std::filesystem::path(ephemerisDir()).parent_path().string());
    env.deviceLocaleName = QStringLiteral("en_US");
    env.prefs = prefs;
    env.sleeper = [](Duration) {};
    env.localZoneName = [] { return std::string("Asia/Kolkata"); };
    env.backend = {QString(), QString()};
    env.devLog = [](const std::string&, const std::string&) {};
    env.installErrorHooks = false;
    // The shell at once: the splash's pause is not what is timed.
    env.home = [](startup::AstrologyApp& app) {
      app.container().notifier(onboarding::onboardingProvider).finishDesktopOnboarding();
      app.window()->setCentralWidget(new ResponsiveHomeScreen(app.container(), &app.localization()));
    };
    if (beforeStart) beforeStart(env.applicationSupportDir);
    startup = std::make_unique<startup::AppStartup>(std::move(env));
    startup->main();
    if (startup->state() != startup::AppStartup::State::runningApp) {
      throw std::runtime_error("the app's start-up stopped: see its log");
    }
    window.resize(1440, 900);
    window.show();
    settle(500);
  }

  providers::ProviderContainer& container() const { return *startup->container(); }
  routing::AppRouter& router() const { return *container().read(routing::appRouterProvider); }

  // A rail entry's tile; null when the rail has none.
  routing::NavigationTile* tile(routing::HomeScreen screen) const {
    for (auto* frame : window.findChildren<routing::ResponsiveNavigationRail*>()) {
      if (frame->inlineRail()) return frame->inlineRail()->tileFor(screen);
    }
    return nullptr;
  }

  // A click on a rail entry's tile.
  void click(routing::HomeScreen screen) const {
    if (routing::NavigationTile* t = tile(screen)) t->click();
  }

  // Opens a rail entry with a click on its tile, and lets it settle.
  void open(routing::HomeScreen screen) const {
    click(screen);
    settle(300);
  }

  // Runs the event loop for `ms` milliseconds.
  static void settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  static QString profileFolder() {
    static QTemporaryDir folder;
    return folder.path();
  }

  std::shared_ptr<prefs::MemoryPrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();
  QMainWindow window;
  std::unique_ptr<startup::AppStartup> startup;
};

// What the kundali form does on Create in the shell: the birth chart of the
// benchmarks' birth data, then the present moment at the same place,
// through the app's own repository, shown from the basic section; the
// router stands at the details page's parent. Push
// "/kundali/kundali-details" to open the page.
inline void makeChartToShow(ShellRun& run) {
  run.open(routing::HomeScreen::kundali);
  providers::ProviderContainer& c = run.container();
  c.read(kundali::createKundaliProvider)->updateKundaliDetailModel(birthData(4.5));
  const auto repo = c.read(kundali::createKundliRepoProvider);
  const models::KundaliModelPtr birth = repo->getPersonalKundali();
  const models::KundaliModelPtr now = repo->getPersonalKundali(true);
  c.notifier(kundali::kundaliDetailsTypeProvider).setState(kundali::KundaliDetailsType::basic);
  c.notifier(kundali::personalKundaliProvider).setState(birth);
  c.notifier(kundali::currentKundaliProvider).setState(now);
  run.router().push(QStringLiteral("/kundali/reports"));
  ShellRun::settle(500);
}

// What the window's thread did after an act: the longest time it went
// without turning, and the time from the act until it was done.
struct Blocks {
  double longestMs = 0;
  double doneMs = 0;
};

// Runs `act` inside the event loop, then the loop until `done` answers true
// (or `limitMs` passed) and `quietMs` more. A precise timer of one
// millisecond notes the gaps between its ticks, the act's own turn included,
// with the paints the act caused.
inline Blocks watchBlocks(const std::function<void()>& act, const std::function<bool()>& done, int limitMs = 10000,
                          int quietMs = 300) {
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  tick.setInterval(1);
  QElapsedTimer since;
  qint64 longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, since.nsecsElapsed());
    since.restart();
  });
  QElapsedTimer total;
  bool acted = false;
  qint64 doneAt = -1;
  QTimer check;
  check.setInterval(2);
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (!acted) return;
    if (doneAt < 0 && (done() || total.elapsed() > limitMs)) doneAt = total.nsecsElapsed();
    if (doneAt >= 0 && total.nsecsElapsed() - doneAt >= qint64(quietMs) * 1000000) loop.quit();
  });
  QTimer::singleShot(0, &loop, [&] {
    acted = true;
    total.start();
    act();
  });
  since.start();
  tick.start();
  check.start();
  loop.exec();
  return {static_cast<double>(longest) / 1e6, static_cast<double>(doneAt) / 1e6};
}

inline double longestBlock(const std::function<void()>& act, const std::function<bool()>& done, int limitMs = 10000,
                           int quietMs = 300) {
  return watchBlocks(act, done, limitMs, quietMs).longestMs;
}

}  // namespace tarvano::bench
