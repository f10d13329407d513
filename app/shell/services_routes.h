#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::services {

// The services hub, the mantra library and the numerology page.
APP_EXPORT void registerServicesPages(routing::RoutePages& pages);

}  // namespace tarvano::services
