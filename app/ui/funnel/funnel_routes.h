#pragma once

#include <QString>

#include <string>

#include "app_export.h"

namespace tarvano::providers {
class ProviderContainer;
}
namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::funnel {

// The route's link parser (FunnelLinkParams::tryParse of the route's query)
// and the builder of "QuickKundaliPage". Start-up calls it on
// RoutePages::shared() before the router is first read.
APP_EXPORT void registerFunnelPages(routing::RoutePages& pages);

// Quick-kundali links opened from outside: a valid one opens
// "/kundali/quick" with its query; an invalid one opens nothing and the
// dispatcher reports which field is wrong.
APP_EXPORT void registerQuickKundaliLinks(providers::ProviderContainer& container);

// The sentence for a link whose query key `invalidKey` failed its check.
APP_EXPORT QString invalidLinkMessage(const std::string& invalidKey);

}  // namespace tarvano::funnel
