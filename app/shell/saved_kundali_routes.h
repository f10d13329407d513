#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::saved_kundalis {

// Registers the builders of "SavedKundalisPage" (600 wide and more) and
// "SavedKundalisPageMobile" with the route pages: an opened entry goes to
// "/kundali/kundali-details", the phone bar's back arrow to "/services".
// Start-up calls it on RoutePages::shared() before the router is first read.
APP_EXPORT void registerSavedKundaliPages(routing::RoutePages& pages);

}  // namespace tarvano::saved_kundalis
