#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::accounts {

// Registers the pages of "/auth" (AuthWrapper, AuthWrapperMobile) and of
// "/account" (AccountPage, AccountPageMobile) on the router's page table.
APP_EXPORT void registerAuthPages(routing::RoutePages& pages);

}  // namespace tarvano::accounts
