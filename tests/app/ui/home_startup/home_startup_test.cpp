// The home page as the running app builds it: the real start-up (its
// providers and the builders it hands the page) and the route's own page
// builder, not a test's. Its own executable: the start-up points the
// ephemeris at its own folder, once per process. Every section the page lists for a user with a
// chart stands in its place.
#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>

#include <algorithm>

#include "../../startup/sandboxed_startup.h"
#include "../../startup/startup_test_support.h"
#include "common_widgets/my_number_card.h"
#include "computed_chart.h"
#include "core/network/backend_client.h"
#include "core/observability/crash_reporting.h"
#include "core/observability/startup_trace.h"
#include "core/startup/guarded_zone.h"
#include "core/state/provider_container.h"
#include "core/updates/desktop_updater.h"
#include "models/kundali_detail_model.h"
#include "prefs/prefs_store.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "sandbox.h"
#include "shell/app_startup.h"
#include "styles/styles.h"
#include "time/clock.h"
#include "ui/home/home_page.h"

namespace tarvano::home_ui {
namespace {

using startup::test::waitUntil;

class HomeStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::StartupTrace::resetForTesting(std::make_shared<SystemClock>());
    startup::test::resetStartedServices();
    profile = QString::fromStdString(tarvano::test::sandboxDir()) + "/home_profile";
    QDir(profile).removeRecursively();
  }
  void TearDown() override {
    startup::test::tearDownStartedServices();
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }

  startup::StartupEnvironment environment() {
    startup::StartupEnvironment env =
        startup::test::sandboxedEnvironment(&window, profile, std::make_shared<prefs::MemoryPrefsStore>());
    // The window's shell is left out: the test builds the home route's page.
    env.home = [](startup::AstrologyApp&) {};
    return env;
  }

  QString profile;
  QMainWindow window;
};

TEST_F(HomeStartupTest, TheRealStartUpShowsEverySectionOfTheHomePage) {
  startup::AppStartup startup(environment());
  startup.main();
  ASSERT_EQ(startup.state(), startup::AppStartup::State::runningApp);
  providers::ProviderContainer& container = *startup.container();

  auto birth = tarvano::test::delhiBirth();
  birth.city = "New Delhi";
  birth.country = "IN";
  birth.dob = "05/01/1990";
  container.notifier(user_kundali::userKundaliProvider)
      .save(models::KundaliDetailModel::create(birth), tarvano::test::computeChartWithDataSet(birth));

  routing::AppRouter router({}, routing::RoutePages::shared());
  const routing::RouteEntry entry;
  window.resize(1200, 900);
  QWidget* built = routing::RoutePages::shared().build(
      "HomePage", routing::PageBuildContext{container, router, entry, false, {}, &window});
  auto* page = qobject_cast<HomePage*>(built);
  ASSERT_NE(page, nullptr);
  window.setCentralWidget(page);
  window.show();
  ASSERT_TRUE(waitUntil([&] { return page->shown() == HomePage::Shown::dashboard; }));

  // In the page's order; the daily cards without a backend show nothing,
  // and today's banner only on a day that has a marked window.
  const QStringList expected{"homeHeader",         "cosmicShiftPill", "SunSignSummary", "WeeklyForecastCard",
                             "myNumberCard",       "knowYourMantraCard", "aiInsightCard", "muhuratPanchangSection",
                             "dailyRemedyCard"};
  ASSERT_TRUE(waitUntil([&] {
    const QStringList shown = page->sectionNames();
    return std::all_of(expected.begin(), expected.end(), [&](const QString& n) { return shown.contains(n); });
  })) << page->sectionNames().join(", ").toStdString();
  const QStringList shown = page->sectionNames();
  int last = -1;
  for (const QString& name : expected) {
    const int at = int(shown.indexOf(name));
    EXPECT_GT(at, last) << name.toStdString();
    last = at;
  }
  for (const char* built : {"TodayAuspiciousBanner", "dailyHoroscopeCard", "dailyWisdomCard"}) {
    EXPECT_NE(page->section(built), nullptr) << built;
  }
  auto* number = dynamic_cast<widgets::MyNumberCard*>(page->section("myNumberCard"));
  ASSERT_NE(number, nullptr);
  EXPECT_TRUE(number->reading().has_value());
  window.takeCentralWidget();
  delete page;
}

}  // namespace
}  // namespace tarvano::home_ui
