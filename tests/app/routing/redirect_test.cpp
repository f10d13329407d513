/*
 * Runs a table of profile states, link-session flags and paths through appRedirect and compares
 * each answer with the expected target, where nullopt means the navigation stands. The function is
 * called directly with its inputs, so no router or container takes part and the rows do not affect
 * one another. The table follows the order in which the rules win: a row for a later rule has to
 * use inputs that no earlier rule catches.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "routing/app_redirect.h"

using namespace tarvano::routing;
using tarvano::providers::AsyncValue;

namespace {

struct Case {
  const char* name;
  AsyncValue<RouteUser> user;
  bool link;
  const char* path;
  std::optional<QString> expected;
};

AsyncValue<RouteUser> finished() { return AsyncValue<RouteUser>::data(RouteUser{true}); }
AsyncValue<RouteUser> unfinished() { return AsyncValue<RouteUser>::data(RouteUser{false}); }
// A profile that has loaded but has no onboarding answer, which is not the same as loading: at
// "/settings" this one is sent to desktop onboarding, while the loading state gives no redirect
// there.
AsyncValue<RouteUser> absent() { return AsyncValue<RouteUser>::data(RouteUser{std::nullopt}); }

}  // namespace

TEST(AppRedirect, StepsInOrder) {
  const QString home = QStringLiteral("/home");
  const QString desktop = QStringLiteral("/onboarding/desktop");
  // Some rows differ in one input to pin a rule. An absent profile at "/home" goes to desktop
  // onboarding, yet an unfinished one there with the link flag set stays. "/onboardingx" is
  // redirected although it begins with "/onboarding", so a bare prefix test without the slash
  // would fail that row.
  const Case cases[] = {
      // 1. No loaded profile: nothing, whatever the path.
      {"loading", AsyncValue<RouteUser>::loading(), false, "/settings", std::nullopt},
      {"failed", AsyncValue<RouteUser>::errorOf(std::runtime_error("x")), false, "/home", std::nullopt},
      // A reload keeps the old profile but is still loading.
      {"reloading", AsyncValue<RouteUser>::loading().copyWithPrevious(unfinished()), false, "/home", std::nullopt},
      // 2. The quick-kundali link, before the session and the profile.
      {"quick unfinished", unfinished(), false, "/kundali/quick", std::nullopt},
      {"quick finished", finished(), false, "/kundali/quick", std::nullopt},
      // 3. A link session.
      {"link unfinished", unfinished(), true, "/home", std::nullopt},
      {"link finished home", finished(), true, "/home", std::nullopt},
      // 4. Finished.
      {"finished home", finished(), false, "/home", std::nullopt},
      {"finished welcome", finished(), false, "/onboarding/welcome", home},
      {"finished desktop onboarding", finished(), false, "/onboarding/desktop", home},
      {"finished settings", finished(), false, "/settings", std::nullopt},
      {"finished kundali", finished(), false, "/kundali", std::nullopt},
      {"finished home child", finished(), false, "/home/x", std::nullopt},
      // 5. Unfinished or absent.
      {"unfinished auth", unfinished(), false, "/auth", desktop},
      {"absent settings", absent(), false, "/settings", desktop},
      {"absent home", absent(), false, "/home", desktop},
      // The phone flow's pages lead from one to the next.
      {"absent welcome", absent(), false, "/onboarding/welcome", std::nullopt},
      {"unfinished login", unfinished(), false, "/onboarding/login", std::nullopt},
      // Not a first-run page.
      {"unfinished onboarding prefix", unfinished(), false, "/onboardingx", desktop},
      {"unfinished desktop onboarding", unfinished(), false, "/onboarding/desktop", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(appRedirect(c.user, c.link, QString::fromUtf8(c.path)), c.expected) << c.name;
  }
}
