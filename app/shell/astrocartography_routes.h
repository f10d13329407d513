#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::astrocartography {

// Registers the builder of "AstrocartographyPage" (route "/astrocartography");
// its back arrow pops the router, the attribution opens the desktop's
// browser. Start-up calls it on RoutePages::shared() before the router is
// first read.
APP_EXPORT void registerAstrocartographyPages(routing::RoutePages& pages);

}  // namespace tarvano::astrocartography
