#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::kundali {

// Registers the builders of "KundaliPage" (600 wide and more) and
// "KundaliPageMobile" with the route pages: the page pushes the report
// selection or the chart details on the router and goes back to
// "/services" from its phone bar. Start-up calls it on RoutePages::shared()
// before the router is first read.
APP_EXPORT void registerKundaliPages(routing::RoutePages& pages);

}  // namespace tarvano::kundali
