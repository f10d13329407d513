/*
 * Checks which shell the home screen picks by width, how a resize swaps it, that both shells
 * follow the theme mode, and what each shell starts when it is built. Most widget tests go through
 * showHome(), which puts a fresh home in a fresh window and settles it. The start-up tests
 * construct a shell directly and read the StartupTrace marks, which SetUp empties and puts on a
 * fixed clock. The order and timing of those marks are the evidence, so it matters whether a check
 * stands before or after settle().
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <string>
#include <vector>

#include "core/observability/startup_trace.h"
#include "desktop_home.h"
#include "mobile_home.h"
#include "responsive_home_screen.h"
#include "routing/navigation_rail.h"
#include "routing/navigation_rail_mobile.h"
#include "shell_test_support.h"
#include "styles/app_colors.h"
#include "styles/theme_mode.h"
#include "time/clock.h"

using namespace tarvano;
using namespace tarvano::routing;
using tarvano::observability::StartupTrace;
using tarvano::routing::test::pageName;
using tarvano::routing::test::settle;
using tarvano::routing::test::ShellFixture;

namespace {

class ShellsTest : public ShellFixture {
 protected:
  // The trace is reset after the base set-up, so marks made there don't count. The fixed clock
  // makes each measured duration 0ms, which lets the tests compare whole strings.
  void SetUp() override {
    ShellFixture::SetUp();
    StartupTrace::resetForTesting(std::make_shared<FixedClock>());
  }
  // The style is process-wide and one test leaves it dark, so it is put back once the shells that
  // react to it are gone.
  void TearDown() override {
    ShellFixture::TearDown();
    styles::Styles::apply(styles::Styles().setWhiteTheme("en"));
  }

  // The returned home belongs to the window and dies at the next call, which replaces that window.
  ResponsiveHomeScreen* showHome(int width, int height) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    auto* home = new ResponsiveHomeScreen(*container, nullptr, window.get());
    home->setGeometry(0, 0, width, height);
    window->show();
    settle();
    return home;
  }

  // The marks without their time column.
  static std::vector<std::string> marks() {
    std::vector<std::string> out;
    // Cuts after the first "ms  ", so "0ms  auth provider read" would become "auth provider read".
    // Taking the first match leaves a later "took 0ms" in the text intact.
    for (const std::string& line : StartupTrace::recorder().marks()) out.push_back(line.substr(line.find("ms  ") + 4));
    return out;
  }
};

}  // namespace

TEST_F(ShellsTest, SixHundredPixelsAndWiderGetTheDesktopShell) {
  // 599 and 600 sit on either side of the boundary, which pins the comparison as inclusive; 400
  // and 1280 stand for ordinary sizes.
  const std::pair<int, bool> cases[] = {{599, false}, {600, true}, {400, false}, {1280, true}};
  for (const auto& [width, desktop] : cases) {
    ResponsiveHomeScreen* home = showHome(width, 800);
    EXPECT_EQ(home->showsDesktopShell(), desktop) << width;
    EXPECT_EQ(dynamic_cast<TarvanoAstrologyDesktop*>(home->shell()) != nullptr, desktop) << width;
    EXPECT_EQ(dynamic_cast<TarvanoAstrologyMobile*>(home->shell()) != nullptr, !desktop) << width;
  }
}

TEST_F(ShellsTest, CrossingSixHundredReplacesTheShellAndKeepsTheRouter) {
  ResponsiveHomeScreen* home = showHome(800, 800);
  router().go("/kundali/kundali-details");
  // A QPointer turns null when the shell is deleted, which is how the test sees that the old shell
  // is really gone and not just hidden.
  QPointer<QWidget> desktop = home->shell();
  auto* desktopShell = dynamic_cast<TarvanoAstrologyDesktop*>(desktop.data());
  ASSERT_TRUE(desktopShell);
  EXPECT_EQ(pageName(desktopShell->routerView()->currentPage()), "KundaliDetailsPage");

  window->resize(599, 800);
  // The home is placed by setGeometry(), not by a layout, so resizing the window alone would leave
  // it at 800.
  home->resize(599, 800);
  settle();
  EXPECT_FALSE(desktop);  // its state has ended
  auto* phone = dynamic_cast<TarvanoAstrologyMobile*>(home->shell());
  ASSERT_TRUE(phone);
  EXPECT_EQ(router().location(), "/kundali/kundali-details");
  // The same location now resolves to the phone's page, so the route survived while the page was
  // built anew.
  EXPECT_EQ(pageName(phone->routerView()->currentPage()), "KundaliDetailsPageMobile");
  EXPECT_NE(dynamic_cast<ResponsiveNavigationRailMobile*>(phone->routerView()->shellFrame()->frame()), nullptr);
}

TEST_F(ShellsTest, BothShellsFollowTheStoredMode) {
  // Set before any shell exists, so the shell has to pick up the stored value itself rather than
  // wait for a change.
  container->notifier(styles::themeModeProvider).setMode(styles::ThemeMode::dark);
  showHome(1280, 800);
  EXPECT_EQ(styles::Styles::current().brightness, styles::Brightness::dark);
  EXPECT_TRUE(styles::AppColors::isDark());

  showHome(400, 800);
  EXPECT_EQ(styles::Styles::current().brightness, styles::Brightness::dark);
  EXPECT_TRUE(styles::AppColors::isDark());
  // Changed while the phone shell is alive and checked without settle(), so the switch has to take
  // effect within the call.
  container->notifier(styles::themeModeProvider).setMode(styles::ThemeMode::light);
  EXPECT_FALSE(styles::AppColors::isDark());
}

TEST_F(ShellsTest, DesktopShellMarksItsStartsInOrderWithoutWaiting) {
  std::function<void(std::string_view)> authListener;
  container->overrideWith(
      desktopShellStartsProvider,
      providers::Provider<DesktopShellStarts>("desktopShellStartsProvider", [&](providers::Ref&) {
        DesktopShellStarts s;
        s.loadCountries = [](providers::ProviderContainer&) { StartupTrace::mark("(countries started)"); };
        s.readConnectivity = [](providers::ProviderContainer&) { StartupTrace::mark("(connectivity started)"); };
        s.listenAuth = [&](providers::ProviderContainer&, std::function<void(std::string_view)> on) {
          StartupTrace::mark("(auth started)");
          // Keeps the shell's callback so that the test can play the auth events itself, while the
          // shell is still alive.
          authListener = std::move(on);
          return providers::ProviderSubscription();
        };
        return s;
      }));
  TarvanoAstrologyDesktop shell(*container);
  // Compared before any event has run, so all eight marks come from the constructor itself.
  EXPECT_EQ(marks(),
            (std::vector<std::string>{"desktop shell initState", "countries kicked off", "(countries started)",
                                      "connectivity provider read", "(connectivity started)", "auth provider read",
                                      "(auth started)", "desktop shell providers kicked off"}));
  settle();
  // Indexes 0 to 7 are the marks above; this ninth one appears only after settle(), so the
  // translations step is posted and doesn't hold up construction.
  EXPECT_EQ(marks().at(8), "translations (12 locales) took 0ms");
  ASSERT_TRUE(authListener);
  authListener("loading");
  authListener("data");
  EXPECT_EQ(marks().at(9), "auth settled: loading");
  EXPECT_EQ(marks().at(10), "auth settled: data");
  EXPECT_EQ(TarvanoAstrologyDesktop::title(), "Veltrana");
  EXPECT_EQ(TarvanoAstrologyDesktop::supportedLocales(),
            (QStringList{"en", "hi", "mr", "gu", "ta", "te", "kn", "bn", "de", "nl", "es", "fr"}));
}

// The start-up sequence has read the twelve files (as the fixture has):
// the desktop shell times its translations step but reads nothing again.
TEST_F(ShellsTest, DesktopShellDoesNotReadTheTranslationsAgain) {
  container->overrideWith(desktopShellStartsProvider,
                          providers::Provider<DesktopShellStarts>(
                              "desktopShellStartsProvider", [](providers::Ref&) { return DesktopShellStarts{}; }));
  localization::TranslationsManager& translations = localization::TranslationsManager::shared();
  // A precondition: if nothing were loaded yet, a read by the shell would be legitimate.
  ASSERT_TRUE(translations.isLoaded());
  std::vector<std::string> reads;
  translations.setDevLog([&](const std::string& line) { reads.push_back(line); });
  {
    // The inner block ends the shell before the log hook is removed, so its whole life is
    // observed.
    TarvanoAstrologyDesktop shell(*container);
    settle();
  }
  // The manager is shared by all tests and the hook refers to the local vector, so it must be
  // cleared before the test returns.
  translations.setDevLog({});
  EXPECT_TRUE(reads.empty());
  EXPECT_EQ(marks().back(), "translations (12 locales) took 0ms");
}

TEST_F(ShellsTest, PhoneShellStartsNothing) {
  TarvanoAstrologyMobile shell(*container);
  // SetUp emptied the trace, so a mark found here could only come from this constructor.
  EXPECT_TRUE(marks().empty());
  EXPECT_EQ(TarvanoAstrologyMobile::title(), "Tarvano Astrology - Mobile");
}
