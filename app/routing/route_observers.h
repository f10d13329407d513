#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "app_export.h"

namespace tarvano::routing {

// A route as observers see it.
struct RouteInfo {
  // Routes of this table carry no name; all navigation is by path.
  std::optional<QString> name;
  QString pageKey;
  QString location;
};

// Told of every change of the page in front, in any navigator of the router.
class APP_EXPORT NavigatorObserver {
 public:
  virtual ~NavigatorObserver();
  // `route` came in front of `previousRoute` (none for the first page).
  virtual void didPush(const RouteInfo& route, const RouteInfo* previousRoute);
  // `route` left; `previousRoute` is in front again (none when nothing is).
  virtual void didPop(const RouteInfo& route, const RouteInfo* previousRoute);
  virtual void didReplace(const RouteInfo* newRoute, const RouteInfo* oldRoute);
};

namespace detail {

// Reports the route in front to telemetry as the current screen: its name,
// or "Unknown" without one.
class APP_EXPORT RouteObserver final : public NavigatorObserver {
 public:
  void didPush(const RouteInfo& route, const RouteInfo* previousRoute) override;
  void didPop(const RouteInfo& route, const RouteInfo* previousRoute) override;
  void didReplace(const RouteInfo* newRoute, const RouteInfo* oldRoute) override;

  static void report(const RouteInfo& route);
};

}  // namespace detail

// The crash reporter's navigation observer: a "navigation" breadcrumb for
// every change, with the state and the names of the routes involved.
class APP_EXPORT CrashReportNavigationObserver final : public NavigatorObserver {
 public:
  void didPush(const RouteInfo& route, const RouteInfo* previousRoute) override;
  void didPop(const RouteInfo& route, const RouteInfo* previousRoute) override;
  void didReplace(const RouteInfo* newRoute, const RouteInfo* oldRoute) override;
};

// A page that wants to know when it is covered and uncovered.
class APP_EXPORT RouteAware {
 public:
  virtual ~RouteAware();
  virtual void didPush() {}      // its route came in front (also on subscribing)
  virtual void didPop() {}       // its route left
  virtual void didPushNext() {}  // another route covered it
  virtual void didPopNext() {}   // the route covering it left
};

// Keeps the subscribers of each route (by page key) and tells them.
class APP_EXPORT AppRouteObserver final : public NavigatorObserver {
 public:
  void subscribe(RouteAware* aware, const QString& pageKey);
  // Removes the subscriber from every route.
  void unsubscribe(RouteAware* aware);
  bool hasSubscribers() const { return !subscribers_.empty(); }

  void didPush(const RouteInfo& route, const RouteInfo* previousRoute) override;
  void didPop(const RouteInfo& route, const RouteInfo* previousRoute) override;

 private:
  std::vector<RouteAware*> subscribersOf(const QString& pageKey) const;
  std::map<QString, std::vector<RouteAware*>> subscribers_;
};

// The application-wide route observer for modal routes; starts with no
// subscribers.
extern APP_EXPORT AppRouteObserver appRouteObserver;

}  // namespace tarvano::routing
