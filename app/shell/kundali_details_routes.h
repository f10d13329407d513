#pragma once

#include "app_export.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::kundali_details {

// Registers the builders of "KundaliDetailsPage" (600 wide and more) and
// "KundaliDetailsPageMobile", the pages of "/kundali/kundali-details".
APP_EXPORT void registerKundaliDetailsPages(routing::RoutePages& pages);

}  // namespace tarvano::kundali_details
