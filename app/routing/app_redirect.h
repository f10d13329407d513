#pragma once

#include <QString>
#include <optional>

#include "app_export.h"
#include "core/state/async_value.h"
#include "routing/app_router.h"
#include "providers/route_inputs.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::routing {

// The first-run rule, asked before every navigation and on every refresh:
// 1. no loaded profile (still loading, or failed): nothing;
// 2. the quick-kundali link ("/kundali/quick"): nothing;
// 3. a link session runs: nothing;
// 4. onboarding finished: "/home" for every "/onboarding..." path, else
//    nothing (the home page is the first screen);
// 5. otherwise "/onboarding/desktop", unless the path is a first-run page
//    already ("/onboarding/..."). That route shows the desktop slides from
//    600 wide and the phone flow's welcome page below, so an unfinished
//    user is held in the first-run pages of the window's layout.
APP_EXPORT std::optional<QString> appRedirect(const providers::AsyncValue<RouteUser>& user, bool linkSession,
                                              const QString& path);

// appRedirect over the container's current profile and link-session state,
// read without subscribing.
APP_EXPORT AppRouter::Redirect appRedirectFor(providers::ProviderContainer& container);

}  // namespace tarvano::routing
