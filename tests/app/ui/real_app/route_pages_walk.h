#pragma once

// The locations of every page the route table holds, in the order a walk
// visits them: the first-run pages (only reachable before the first run
// ends), then the rest. Redirects and web pages (their body is a web view,
// not widgets) are left out.

#include <QString>
#include <QStringList>

#include <string_view>

#include "routing/route_table.h"

namespace tarvano::real_app {

struct RouteWalk {
  QStringList firstRun;
  QStringList afterFirstRun;
};

inline RouteWalk routePagesToWalk() {
  const auto text = [](std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); };
  RouteWalk walk;
  for (const routing::TopLevelRoute& r : routing::topLevelRoutes()) {
    if (!r.redirectTo.empty() || !r.webPath.empty()) continue;
    (text(r.path).startsWith(QStringLiteral("/onboarding/")) ? walk.firstRun : walk.afterFirstRun) << text(r.path);
  }
  for (const routing::ShellBranch& b : routing::shellBranches()) walk.afterFirstRun << text(b.path);
  for (const routing::ChildRoute& c : routing::kundaliChildRoutes()) {
    if (!c.quickLink) walk.afterFirstRun << text(c.path);
  }
  return walk;
}

}  // namespace tarvano::real_app
