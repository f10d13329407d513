#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::home_ui {

// The builder of "HomePage" (the same page on the desktop and the phone):
// its roads out go through the router (routes pushed, the chat and the
// mantra counter pushed as plain pages); and the horoscope pages of
// "/horoscope", whose phone layout goes back to the services hub.
APP_EXPORT void registerHomePages(routing::RoutePages& pages);

}  // namespace tarvano::home_ui
