#pragma once

#include <QString>

#include <string>

#include "app_export.h"
#include "features/funnel/funnel_link.h"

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
// "/kundali/quick" with its query and the checked values; an invalid one
// (a bad field, a key given twice) opens nothing and the dispatcher reports
// why. A link's session ends once the user leaves its pages.
APP_EXPORT void registerQuickKundaliLinks(providers::ProviderContainer& container);
// The session of a link ends when the router shows a page other than the
// link's own (its quick page and the chart it opens).
APP_EXPORT void endLinkSessionOnLeaving(providers::ProviderContainer& container);

// The sentence for a link whose query key `invalidKey` failed its check.
APP_EXPORT QString invalidLinkMessage(const std::string& invalidKey);
// The sentence for a failed check, a repeated key included.
APP_EXPORT QString invalidLinkMessage(const FunnelLinkCheck& check);

}  // namespace tarvano::funnel
