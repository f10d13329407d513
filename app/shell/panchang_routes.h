#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::panchang {

// Registers the builders of "PanchangPage" (600 wide and more) and
// "PanchangPageMobile"; the phone bar goes back to "/services" through the
// router. Start-up calls it on RoutePages::shared() before the router is
// first read.
APP_EXPORT void registerPanchangPages(routing::RoutePages& pages);

}  // namespace tarvano::panchang
