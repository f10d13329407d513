#pragma once
// One run of the whole application in a window of its own, through the real
// start-up and the desktop shell, for the tests that walk its screens.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMainWindow>
#include <QTest>

#include <memory>
#include <string>

#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "core/startup/guarded_zone.h"
#include "core/updates/desktop_updater.h"
#include "desktop_home.h"
#include "prefs/prefs_store.h"
#include "providers/onboarding/onboarding_providers.h"
#include "responsive_home_screen.h"
#include "routing/app_router.h"
#include "routing/navigation_rail.h"
#include "routing/router_view.h"
#include "sandbox.h"
#include "sandboxed_startup.h"
#include "shell/app_startup.h"
#include "time/date_time.h"

namespace tarvano::test {

// Runs posted events (zero timers, deferred deletes) a few times.
inline void settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// One run of the application in its own window, over the profile folder and
// preferences the test keeps between runs.
class AppRun {
 public:
  AppRun(const QString& profile, std::shared_ptr<prefs::PrefsStore> prefs) {
    startup::test::resetStartedServices();
    startup::StartupEnvironment env = startup::test::sandboxedEnvironment(&window, profile, std::move(prefs));
    // The shell at once: the splash's pause is not what is tested here.
    env.home = [](startup::AstrologyApp& app) {
      // A profile past the first run: these runs are about the screens
      // after it.
      app.container().notifier(onboarding::onboardingProvider).finishDesktopOnboarding();
      app.window()->setCentralWidget(new ResponsiveHomeScreen(app.container(), &app.localization()));
    };
    startup = std::make_unique<startup::AppStartup>(std::move(env));
    startup->main();
    window.resize(1440, 900);
    window.show();
    settle();
  }
  ~AppRun() {
    startup.reset();
    settle();
    startup::test::tearDownStartedServices();
  }

  routing::RouterView* routerView() const {
    auto* shell = window.findChild<TarvanoAstrologyDesktop*>();
    return shell ? shell->routerView() : nullptr;
  }
  routing::CustomNavigationRail* rail() const {
    for (auto* frame : window.findChildren<routing::ResponsiveNavigationRail*>()) {
      if (frame->inlineRail()) return frame->inlineRail();
    }
    return nullptr;
  }
  routing::NavigationTile* tile(routing::HomeScreen value) const { return rail() ? rail()->tileFor(value) : nullptr; }
  void tap(routing::HomeScreen value) {
    routing::NavigationTile* t = tile(value);
    ASSERT_TRUE(t);
    QTest::mouseClick(t, Qt::LeftButton);
    settle();
  }
  // The page of a branch, in front or not.
  template <class Page>
  Page* branchPage(const char* branchPath) const {
    routing::ShellFrame* shell = routerView() ? routerView()->shellFrame() : nullptr;
    if (!shell) return nullptr;
    for (int b = 0; b < routing::AppRouter::kBranchCount; ++b) {
      routing::NavigatorView* nav = shell->branches()->navigator(b);
      if (nav && nav->objectName() == QLatin1String(branchPath)) return dynamic_cast<Page*>(nav->topPage());
    }
    return nullptr;
  }

  QMainWindow window;
  std::unique_ptr<startup::AppStartup> startup;
};

}  // namespace tarvano::test
