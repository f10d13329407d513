#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::store {

// Registers the store's pages: the catalogue ("/saravo"), the cart
// ("/cart") and the orders ("/my-orders"), in both layouts' names.
APP_EXPORT void registerSaravoPages(routing::RoutePages& pages);

}  // namespace tarvano::store
