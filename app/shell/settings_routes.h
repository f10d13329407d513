#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::settings {

// Registers the first-run page, the settings page and its sub-pages, the
// developer page, the profile editing page and the policy web pages on the
// router's page table.
APP_EXPORT void registerSettingsPages(routing::RoutePages& pages);

}  // namespace tarvano::settings
