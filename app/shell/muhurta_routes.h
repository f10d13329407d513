#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::muhurta {

// The builders of "MuhurtaHomePage", "MuhurtaListPage" and
// "MuhurtaDetailPage" (whose extra object must be a MuhurtaDay).
APP_EXPORT void registerMuhurtaPages(routing::RoutePages& pages);

}  // namespace tarvano::muhurta
