#include "routing/app_router.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <any>
#include <string>
#include <vector>

#include "observability/app_logger.h"
#include "routing/route_observers.h"
#include "routing_test_support.h"

using namespace tarvano::routing;
using tarvano::observability::AppLogger;
using tarvano::routing::test::RouterFixture;

namespace {

class AppRouterTest : public RouterFixture {};

QStringList pageKeys(const std::vector<RouteEntry>& stack) {
  QStringList keys;
  for (const RouteEntry& e : stack) keys << e.pageKey;
  return keys;
}

}  // namespace

TEST(StartLocation, PlatformRouteName) {
  EXPECT_EQ(startLocation(QString()), "/home");
  EXPECT_EQ(startLocation("/"), "/home");
  EXPECT_EQ(startLocation("/settings"), "/settings");
}

TEST(RouteTable, MatchesPathsExactly) {
  EXPECT_EQ(topLevelRoutes().size(), 17u);
  EXPECT_EQ(shellBranches().size(), 19u);
  ASSERT_TRUE(matchPath("/kundali/kundali-details"));
  EXPECT_EQ(*matchPath("/kundali/kundali-details"), (RouteMatch{RouteMatch::Kind::branch, -1, 1, 0}));
  EXPECT_EQ(*matchPath("/settings"), (RouteMatch{RouteMatch::Kind::branch, -1, 18, -1}));
  EXPECT_EQ(*matchPath("/muhurta/list"), (RouteMatch{RouteMatch::Kind::topLevel, 15, -1, -1}));
  EXPECT_FALSE(matchPath("/Settings"));
  EXPECT_FALSE(matchPath("/"));
  EXPECT_FALSE(matchPath("/horoscope/reports"));
  // Trailing slashes go; the query stays in the text only.
  const RouteLocation loc = RouteLocation::parse("/kundali/quick/?name=Asha&dob=1990-01-01");
  EXPECT_EQ(loc.path, "/kundali/quick");
  EXPECT_EQ(loc.text, "/kundali/quick?name=Asha&dob=1990-01-01");
  EXPECT_EQ(loc.query.value("name"), "Asha");
  EXPECT_EQ(RouteLocation::parse("").path, "/");
}

TEST_F(AppRouterTest, StartsAtHomeAndAFinishedUserStaysThereWhenTheProfileArrives) {
  EXPECT_EQ(router().location(), "/home");
  EXPECT_TRUE(router().shellInRoot());
  EXPECT_EQ(router().currentBranch(), 0);
  setUser(true);
  EXPECT_EQ(router().location(), "/home");
  EXPECT_EQ(router().currentBranch(), 0);
}

TEST_F(AppRouterTest, ProfileStatesDecideWhereANavigationEnds) {
  struct Case {
    std::optional<bool> completed;
    const char* location;
    const char* expected;
  };
  const Case cases[] = {
      {std::nullopt, "/auth", "/onboarding/desktop"},
      {std::nullopt, "/settings", "/onboarding/desktop"},
      // The first-run pages lead from one to the next.
      {false, "/onboarding/welcome", "/onboarding/welcome"},
      {false, "/onboarding/birth", "/onboarding/birth"},
      {false, "/onboarding/desktop", "/onboarding/desktop"},
      {true, "/onboarding/welcome", "/home"},
      {true, "/home", "/home"},
      {true, "/settings", "/settings"},
      {true, "/cart", "/cart"},
      // The sign-in callback goes on to "/home", where the rule applies.
      {true, "/login-callback", "/home"},
      {false, "/login-callback", "/onboarding/desktop"},
  };
  for (const Case& c : cases) {
    setUser(c.completed);
    router().go(c.location);
    EXPECT_EQ(router().location(), c.expected) << c.location;
    EXPECT_FALSE(router().hasError()) << c.location;
  }
}

TEST_F(AppRouterTest, NoProfileMeansNoRedirect) {
  router().go("/login-callback");
  EXPECT_EQ(router().location(), "/home");
  router().go("/settings");
  EXPECT_EQ(router().location(), "/settings");
  setUserFailed();
  router().go("/onboarding/welcome");
  EXPECT_EQ(router().location(), "/onboarding/welcome");
}

TEST_F(AppRouterTest, QuickLinkAndLinkSessionsAreNeverRedirected) {
  setUser(false);
  router().go("/kundali/quick?name=Asha");
  EXPECT_EQ(router().location(), "/kundali/quick?name=Asha");
  EXPECT_EQ(pageKeys(router().branchStack(kKundaliBranch)), (QStringList{"/kundali", "/kundali/quick"}));

  router().go("/home");
  EXPECT_EQ(router().location(), "/onboarding/desktop");
  setLinkSession(true);
  router().go("/home");
  EXPECT_EQ(router().location(), "/home");
  setUser(true);  // the refresh leaves a link session alone
  EXPECT_EQ(router().location(), "/home");
}

TEST_F(AppRouterTest, RefreshKeepsPushedPagesWhenNothingRedirects) {
  router().push("/cart");
  ASSERT_EQ(router().location(), "/cart");
  setUser(true);
  EXPECT_EQ(router().location(), "/cart");
  EXPECT_TRUE(router().canPop());
  router().pop();
  // Popping back to "/home" is not a navigation: the redirect is not asked.
  EXPECT_EQ(router().location(), "/home");
}

TEST_F(AppRouterTest, UnknownLocationsShowTheFallbackEntry) {
  router().go("/nowhere?x=1");
  EXPECT_TRUE(router().hasError());
  ASSERT_EQ(router().rootStack().size(), 1u);
  EXPECT_TRUE(router().rootStack()[0].page.isFallback());
  EXPECT_FALSE(router().shellInRoot());
  EXPECT_EQ(router().location(), "/nowhere?x=1");
  router().go("/home");
  EXPECT_FALSE(router().hasError());
  EXPECT_EQ(router().location(), "/home");
}

TEST(AppRouterRedirectLimit, FiveRedirectsStandTheSixthFails) {
  // "/rN" leads to "/r(N+1)" until "/r5", which goes home.
  AppRouter router([](const RouteLocation& loc) -> std::optional<QString> {
    if (!loc.path.startsWith("/r")) return std::nullopt;
    const int n = loc.path.mid(2).toInt();
    return n >= 5 ? QStringLiteral("/home") : QStringLiteral("/r%1").arg(n + 1);
  });
  router.go("/r1");  // r2 r3 r4 r5 home: five redirects
  EXPECT_FALSE(router.hasError());
  EXPECT_EQ(router.location(), "/home");
  router.go("/r0");  // six
  EXPECT_TRUE(router.hasError());
  EXPECT_TRUE(router.currentEntry()->isFallback());

  // A redirect back to the same location lets it stand.
  AppRouter same([](const RouteLocation& loc) { return std::optional<QString>(loc.text); });
  same.go("/settings");
  EXPECT_FALSE(same.hasError());
  EXPECT_EQ(same.location(), "/settings");
}

TEST_F(AppRouterTest, BranchesKeepTheirStacksWhileAnotherIsInFront) {
  router().go("/kundali/kundali-details");
  EXPECT_EQ(pageKeys(router().branchStack(kKundaliBranch)), (QStringList{"/kundali", "/kundali/kundali-details"}));
  EXPECT_TRUE(router().canPop());

  router().go("/horoscope");
  EXPECT_EQ(router().currentBranch(), 2);
  EXPECT_FALSE(router().canPop());
  EXPECT_EQ(pageKeys(router().branchStack(kKundaliBranch)), (QStringList{"/kundali", "/kundali/kundali-details"}));
  EXPECT_EQ(pageKeys(router().branchStack(0)), QStringList{"/home"});
  EXPECT_TRUE(router().branchStack(3).empty());  // never shown

  router().goBranch(kKundaliBranch);
  EXPECT_EQ(router().location(), "/kundali/kundali-details");
  router().goBranch(5);  // not shown yet: its first route
  EXPECT_EQ(router().location(), "/muhurta");

  // Going to the branch's own path drops its child page.
  router().go("/kundali");
  EXPECT_EQ(pageKeys(router().branchStack(kKundaliBranch)), QStringList{"/kundali"});

  // A top-level route takes the whole window: the shell and its stacks go.
  router().go("/muhurta/list");
  EXPECT_FALSE(router().shellInRoot());
  EXPECT_TRUE(router().branchStack(kKundaliBranch).empty());
  EXPECT_FALSE(router().canPop());
}

TEST_F(AppRouterTest, PushGoesToTheNavigatorOfTheRoute) {
  router().go("/kundali");
  router().push("/kundali/kundali-details");
  const auto& stack = router().branchStack(kKundaliBranch);
  ASSERT_EQ(stack.size(), 2u);
  EXPECT_TRUE(stack.back().pageKey.startsWith("push:"));
  EXPECT_EQ(router().location(), "/kundali/kundali-details");

  router().push("/cart");
  EXPECT_EQ(router().rootStack().size(), 2u);
  EXPECT_EQ(router().location(), "/cart");
  router().pop();
  EXPECT_EQ(router().location(), "/kundali/kundali-details");
  router().pop();
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_FALSE(router().canPop());
  router().pop();  // nothing to pop
  EXPECT_EQ(router().location(), "/kundali");

  // A branch page pushed while a top-level page covers the shell: the cover
  // gives way and the page joins its branch.
  router().push("/auth");
  router().push("/settings");
  EXPECT_EQ(router().rootStack().size(), 1u);
  EXPECT_EQ(router().currentBranch(), 18);
  router().pop();
  EXPECT_EQ(router().location(), "/settings");  // the branch's own first page stays under it
  EXPECT_FALSE(router().canPop());
}

// A page of another branch pushed from inside the shell: back shows the
// branch it came from as it was, not a first page of its own branch.
TEST_F(AppRouterTest, BackFromAPageOfAnotherBranchReturnsWhereItWasPushed) {
  setUser(true);
  for (const char* from : {"/saravo", "/settings"}) {
    SCOPED_TRACE(from);
    router().go(from);
    const int origin = router().currentBranch();
    router().pushPage([](const PageBuildContext&) -> QWidget* { return nullptr; });
    router().push("/my-orders");
    EXPECT_EQ(router().location(), "/my-orders");
    EXPECT_EQ(router().branchStack(router().currentBranch()).size(), 1u);
    ASSERT_TRUE(router().canPop());
    router().pop();
    EXPECT_EQ(router().currentBranch(), origin);
    EXPECT_EQ(router().location(), from);
    EXPECT_EQ(router().branchStack(origin).size(), 2u);  // the plain page above it stays
    EXPECT_TRUE(router().currentEntry()->plainPage);
  }
}

// A plain page joins the navigator of the page in front and keeps its
// location; a branch switch and a refresh keep it.
TEST_F(AppRouterTest, APlainPageStacksOnTheNavigatorInFront) {
  router().go("/kundali/reports");
  int built = 0;
  router().pushPage([&built](const PageBuildContext&) -> QWidget* {
    ++built;
    return nullptr;
  });
  const auto& stack = router().branchStack(kKundaliBranch);
  ASSERT_EQ(stack.size(), 3u);
  EXPECT_TRUE(stack.back().plainPage);
  EXPECT_EQ(router().location(), "/kundali/reports");
  router().refresh();
  router().goBranch(2);
  router().goBranch(kKundaliBranch);
  EXPECT_EQ(router().branchStack(kKundaliBranch).size(), 3u);
  EXPECT_TRUE(router().currentEntry()->plainPage);
  router().pop();
  EXPECT_FALSE(router().currentEntry()->plainPage);
  EXPECT_EQ(router().location(), "/kundali/reports");

  // Over a top-level page it goes on the root navigator.
  router().push("/cart");
  router().pushPage([](const PageBuildContext&) -> QWidget* { return nullptr; });
  EXPECT_EQ(router().rootStack().size(), 3u);
  EXPECT_EQ(router().location(), "/cart");
  router().pop();
  EXPECT_EQ(router().rootStack().size(), 2u);
  EXPECT_EQ(built, 0);  // the router only keeps the builder; views build
}

TEST_F(AppRouterTest, MuhurtaDetailWithoutItsDayGoesToTheList) {
  router().go("/muhurta/detail");
  EXPECT_EQ(router().location(), "/muhurta/list");
  EXPECT_FALSE(router().hasError());

  router().push("/muhurta/detail", std::any(std::string("2026-03-02")));
  EXPECT_EQ(router().location(), "/muhurta/detail");
  EXPECT_EQ(std::any_cast<std::string>(router().currentEntry()->extra), "2026-03-02");
  router().pop();
  EXPECT_EQ(router().location(), "/muhurta/list");

  // With the page's own check, an object of another type will not do either.
  router().pages().setExtraCheck("MuhurtaDetailPage",
                                 [](const std::any& extra) { return extra.type() == typeid(std::string); });
  router().push("/muhurta/detail", std::any(42));
  EXPECT_EQ(router().location(), "/muhurta/list");
  EXPECT_EQ(router().rootStack().size(), 2u);
}

TEST_F(AppRouterTest, TheRouteInFrontIsReportedAsTheCurrentScreen) {
  router().go("/kundali/kundali-details");
  AppLogger::setCurrentScreen("before");
  router().pop();
  EXPECT_EQ(router().location(), "/kundali");
  EXPECT_EQ(AppLogger::currentScreen(), "Unknown");

  AppLogger::setCurrentScreen("before");
  router().go("/kundali");  // already in front: nothing changes
  EXPECT_EQ(AppLogger::currentScreen(), "before");
  router().push("/cart");
  EXPECT_EQ(AppLogger::currentScreen(), "Unknown");
}

TEST_F(AppRouterTest, RouteAwarePagesAreToldWhenCoveredAndUncovered) {
  struct Spy : RouteAware {
    std::vector<std::string> calls;
    void didPush() override { calls.push_back("push"); }
    void didPop() override { calls.push_back("pop"); }
    void didPushNext() override { calls.push_back("pushNext"); }
    void didPopNext() override { calls.push_back("popNext"); }
  };
  Spy home;
  Spy cart;
  router();
  appRouteObserver.subscribe(&home, "/home");
  router().push("/cart");
  appRouteObserver.subscribe(&cart, router().currentEntry()->pageKey);
  router().pop();
  appRouteObserver.unsubscribe(&home);
  appRouteObserver.unsubscribe(&cart);
  EXPECT_EQ(home.calls, (std::vector<std::string>{"push", "pushNext", "popNext"}));
  EXPECT_EQ(cart.calls, (std::vector<std::string>{"push", "pop"}));
  EXPECT_FALSE(appRouteObserver.hasSubscribers());
}
