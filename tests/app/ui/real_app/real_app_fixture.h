#pragma once

// The application as main.cpp starts it: the real start-up (its providers,
// route registration and hand-offs) and the real first screen (the splash,
// then the responsive shell) in a main window, not a test's own builders.
// One profile folder for the whole process: the start-up points the
// ephemeris library at it, and the library takes its data path once.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "../../startup/sandboxed_startup.h"
#include "../../startup/startup_test_support.h"
#include "computed_chart.h"
#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "core/observability/startup_trace.h"
#include "core/startup/guarded_zone.h"
#include "core/state/provider_container.h"
#include "core/updates/desktop_updater.h"
#include "core/localization/localization_layer.h"
#include "models/kundali_detail_model.h"
#include "prefs/prefs_store.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "providers/onboarding/onboarding_providers.h"
#include "root_application.h"
#include "routing/app_router.h"
#include "routing/page_transition.h"
#include "routing/router_view.h"
#include "sandbox.h"
#include "shell/app_startup.h"
#include "styles/styles.h"
#include "styles/theme_mode.h"
#include "time/clock.h"
#include "time/date_time.h"

namespace tarvano::real_app {

using startup::test::waitUntil;

// Lets every posted event, deferred delete and zero-time timer run.
inline void settle(int rounds = 6) {
  for (int i = 0; i < rounds; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class RealAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::StartupTrace::resetForTesting(std::make_shared<SystemClock>());
    startup::test::resetStartedServices();
    profile = QString::fromStdString(tarvano::test::sandboxDir()) + "/real_app_profile";
    QDir(profile).removeRecursively();
    prefs = std::make_shared<prefs::MemoryPrefsStore>();
    // Pages appear at once; what they show does not depend on the slide.
    routing::PageTransition::setEnabled(false);
  }
  void TearDown() override {
    stop();
    routing::PageTransition::setEnabled(true);
    startup::test::tearDownStartedServices();
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }

  startup::StartupEnvironment environment() {
    startup::StartupEnvironment env = startup::test::sandboxedEnvironment(window.get(), profile, prefs);
    // What main.cpp hands the start-up.
    env.home = [](startup::AstrologyApp& app) {
      showRootApplication(app.window(), app.container(), &app.localization());
    };
    if (adjustEnvironment) adjustEnvironment(env);
    return env;
  }

  // Starts the app in a window of the size and waits until the splash has
  // handed over to the shell.
  void start(int width = 1440, int height = 900) {
    window = std::make_unique<QMainWindow>();
    window->resize(width, height);
    app = std::make_unique<startup::AppStartup>(environment());
    app->main();
    ASSERT_EQ(app->state(), startup::AppStartup::State::runningApp);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return view() != nullptr && view()->isVisible(); }, 15000));
    settle();
  }

  // The window goes before the start-up: its screens refer to the container.
  void stop() {
    window.reset();
    settle();
    app.reset();
    startup::test::resetStartedServices();
  }

  providers::ProviderContainer& container() { return *app->container(); }
  routing::RouterView* view() const { return window ? window->findChild<routing::RouterView*>() : nullptr; }
  routing::AppRouter& router() { return *container().read(routing::appRouterProvider); }
  QWidget* page() const { return view() ? view()->currentPage() : nullptr; }

  // The desktop first run ends as its last page ends it.
  void finishFirstRun() {
    ASSERT_TRUE(container().notifier(onboarding::onboardingProvider).finishDesktopOnboarding());
    ASSERT_TRUE(waitUntil([&] { return !router().location().startsWith(QStringLiteral("/onboarding")); }))
        << router().location().toStdString();
    settle();
  }

  // The user's own chart and the chart the details page shows: Asha, New
  // Delhi, 5 January 1990.
  void giveChart() {
    auto birth = tarvano::test::delhiBirth();
    birth.city = "New Delhi";
    birth.country = "IN";
    birth.dob = "05/01/1990";
    birth.hour = 4;  // 10:00 in India, 04:30 UTC
    birth.minute = 30;
    const models::KundaliModelPtr chart = tarvano::test::computeChartWithDataSet(birth);
    container().notifier(user_kundali::userKundaliProvider).save(models::KundaliDetailModel::create(birth), chart);
    container().notifier(kundali::personalKundaliProvider).setState(chart);
    container().notifier(kundali::kundaliTypeProvider).setState(kundali::KundaliType::personal);
    settle();
  }

  // Goes to the location and waits until its page stands.
  void go(const QString& location) {
    router().go(location);
    settle();
    waitUntil([&] { return page() != nullptr; }, 3000);
    settle();
  }

  void setDark() {
    container().notifier(styles::themeModeProvider).setMode(styles::ThemeMode::dark);
    settle();
  }
  void setLanguage(const std::string& code) {
    app->localization()->setLanguage(code);
    settle(10);
  }

  // The first visible button of the window with the object name.
  QAbstractButton* button(const QString& name) const {
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>(name)) {
      if (b->isVisible()) return b;
    }
    return nullptr;
  }

  // The visible widget of the window with the object name, waited for a
  // while (null when none shows up in time).
  template <class W = QWidget>
  W* named(const QString& name, int limitMs = 5000) {
    W* found = nullptr;
    waitUntil(
        [&] {
          for (W* w : window->findChildren<W*>(name)) {
            if (w->isVisible()) found = w;
          }
          return found != nullptr;
        },
        limitMs);
    return found;
  }
  void clickIt(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    settle();
  }

  // The widget of the type in front: in the window, on an overlay over it,
  // or in a window of its own.
  // (dynamic_cast: not every screen class declares its own meta-object).
  template <class W>
  W* shown() const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible()) continue;
      if (auto* w = dynamic_cast<W*>(top)) return w;
      for (QWidget* child : top->findChildren<QWidget*>()) {
        if (auto* w = dynamic_cast<W*>(child); w && child->isVisible()) return w;
      }
    }
    return nullptr;
  }

  QString profile;
  std::shared_ptr<prefs::MemoryPrefsStore> prefs;
  // What a test changes in the environment of each start (a backend).
  std::function<void(startup::StartupEnvironment&)> adjustEnvironment;
  std::unique_ptr<QMainWindow> window;
  std::unique_ptr<startup::AppStartup> app;
};

}  // namespace tarvano::real_app
