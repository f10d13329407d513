#pragma once

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::muhurta {

// The builders of "MuhurtaHomePage", "MuhurtaListPage" and
// "MuhurtaDetailPage" (whose extra object must be a MuhurtaDay).
APP_EXPORT void registerMuhurtaPages(routing::RoutePages& pages);

// The muhurta hand-offs of the running app: "Begin chanting" pushes
// "JaapCounterScreen" through the container's router.
APP_EXPORT void wireMuhurtaHandOffs(providers::ProviderContainer& container);

}  // namespace tarvano::muhurta
