#pragma once

#include <QString>
#include <any>
#include <functional>

#include "routing/route_table.h"

class QWidget;

namespace tarvano::routing {

struct PageBuildContext;
// Builds a pushed page that is not a route of the table.
using PlainPageBuilder = std::function<QWidget*(const PageBuildContext&)>;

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
  // Set for a plain page: it is built by this, and its location is the one
  // of the page it was pushed over.
  PlainPageBuilder plainPage;

  bool isFallback() const { return !match.has_value(); }
};

}  // namespace tarvano::routing
