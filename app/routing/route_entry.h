#pragma once

#include <QString>
#include <any>

#include "routing/route_table.h"

namespace tarvano::routing {

// One page of a navigator's stack.
struct RouteEntry {
  // Identity of the page: the matched path for pages the location declares,
  // a fresh key for each pushed page. The same key keeps the same page (and
  // its state) across navigations.
  QString pageKey;
  RouteLocation location;
  // Where the location led; unset for the fallback page of an unknown
  // location or a failed navigation.
  std::optional<RouteMatch> match;
  // The navigation's extra object.
  std::any extra;

  bool isFallback() const { return !match.has_value(); }
};

}  // namespace tarvano::routing
