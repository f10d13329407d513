/*
 * Gives router tests a fresh provider container whose two redirect inputs they can change at will.
 * The overrides watch the fixture's own state providers, so a value set through the setters
 * reaches the router by the same path as a real change. Each test starts with a loading profile
 * and no link session, a state that redirects nothing.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "providers/route_inputs.h"

namespace tarvano::routing::test {

// A container whose profile and link-session inputs the test sets.
class RouterFixture : public ::testing::Test {
 protected:
  using UserState = providers::AsyncValue<RouteUser>;

  void SetUp() override {
    container = std::make_unique<providers::ProviderContainer>();
    container->overrideWith(
        routeUserProvider,
        providers::Provider<UserState>("routeUserProvider", [this](providers::Ref& r) { return r.watch(user); }));
    container->overrideWith(
        linkSessionActiveProvider,
        providers::Provider<bool>("linkSessionActiveProvider", [this](providers::Ref& r) { return r.watch(link); }));
  }
  void TearDown() override { container.reset(); }

  AppRouter& router() { return *container->read(appRouterProvider); }
  void setUser(std::optional<bool> onboardingCompleted) {
    container->notifier(user).setState(UserState::data(RouteUser{onboardingCompleted}));
  }
  void setUserFailed() {
    container->notifier(user).setState(UserState::errorOf(std::runtime_error("profile box unreadable")));
  }
  void setLinkSession(bool active) { container->notifier(link).setState(active); }

  // The override lambdas reach these two through the fixture, so both are declared before the
  // container and outlive it; TearDown also drops the container first.
  providers::StateProvider<UserState> user{"testUser", [](providers::Ref&) { return UserState::loading(); }};
  providers::StateProvider<bool> link{"testLink", [](providers::Ref&) { return false; }};
  std::unique_ptr<providers::ProviderContainer> container;
};

}  // namespace tarvano::routing::test
