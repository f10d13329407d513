#pragma once

#include <any>

#include "app_export.h"

namespace tarvano::routing {
class AppRouter;
class RoutePages;
}

namespace tarvano::home_ui {

// The builder of "HomePage" (the same page on the desktop and the phone):
// its roads out go through the router (routes pushed, the chat and the
// mantra counter pushed as plain pages); and the horoscope pages of
// "/horoscope", whose phone layout goes back to the services hub.
APP_EXPORT void registerHomePages(routing::RoutePages& pages);

// Pushes the named page as a plain page with `argument` as its input; a
// page that cannot be built from it says that it could not be opened.
APP_EXPORT void pushNamedPage(routing::AppRouter& router, const char* pageName, std::any argument);

}  // namespace tarvano::home_ui
