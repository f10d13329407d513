/*
 * Feeds the router's user input from the local profile holder: it overrides the provider the
 * router reads, so that loading, a failure and a loaded profile each arrive as the matching async
 * state.
 */
#include "providers/onboarding/onboarding_wiring.h"

#include "providers/auth_providers/auth_providers.h"
#include "core/state/provider_container.h"
#include "providers/route_inputs.h"

namespace tarvano::onboarding {

using providers::AsyncValue;
using routing::RouteUser;

void wireOnboarding(providers::ProviderContainer& container) {
  container.overrideWith(
      routing::routeUserProvider,
      providers::Provider<AsyncValue<RouteUser>>("routeUserProvider", [](providers::Ref& ref) {
        const auto& profile = ref.watch(accounts::userProvider);
        if (profile.isLoading()) return AsyncValue<RouteUser>::loading();
        if (profile.isError()) return AsyncValue<RouteUser>::error(profile.providers::AsyncValueBase::error());
        RouteUser user;
        // A loaded but null profile leaves onboardingCompleted absent, which the redirect counts
        // as unfinished.
        if (const models::UserModelPtr* loaded = profile.valueOrNull(); loaded && *loaded)
          user.onboardingCompleted = (*loaded)->onboardingCompleted;
        return AsyncValue<RouteUser>::data(user);
      }));
}

}  // namespace tarvano::onboarding
