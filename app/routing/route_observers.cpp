/*
 * Passes page changes on to three kinds of listener: telemetry, the crash reporter's breadcrumbs
 * and the pages themselves. The base class does nothing by default, so an observer overrides just
 * the changes it needs. AppRouteObserver alone keeps state, a list of subscribers per page key,
 * and it leaves didReplace alone, so a replacement tells no subscriber.
 */
#include "routing/route_observers.h"

#include <algorithm>
#include <string>

#include "observability/app_logger.h"
#include "observability/crash_reporter.h"
#include "observability/telemetry.h"

namespace tarvano::routing {

NavigatorObserver::~NavigatorObserver() = default;
void NavigatorObserver::didPush(const RouteInfo&, const RouteInfo*) {}
void NavigatorObserver::didPop(const RouteInfo&, const RouteInfo*) {}
void NavigatorObserver::didReplace(const RouteInfo*, const RouteInfo*) {}

RouteAware::~RouteAware() = default;

AppRouteObserver appRouteObserver;

namespace detail {

void RouteObserver::report(const RouteInfo& route) {
  const std::string screen = route.name ? route.name->toStdString() : std::string("Unknown");
  observability::Telemetry::setCurrentScreen(screen);
}

void RouteObserver::didPush(const RouteInfo& route, const RouteInfo*) { report(route); }

void RouteObserver::didPop(const RouteInfo&, const RouteInfo* previousRoute) {
  // The page uncovered becomes the current screen. When nothing is left beneath, the last reported
  // screen stands.
  if (previousRoute) report(*previousRoute);
}

void RouteObserver::didReplace(const RouteInfo* newRoute, const RouteInfo*) {
  if (newRoute) report(*newRoute);
}

}  // namespace detail

namespace {

void navigationBreadcrumb(std::string_view state, const RouteInfo* from, const RouteInfo* to) {
  const auto reporter = observability::AppLogger::reporter();
  if (!reporter) return;
  observability::Breadcrumb crumb;
  crumb.category = "navigation";
  crumb.data = nlohmann::ordered_json::object();
  crumb.data["state"] = std::string(state);
  // A route without a name leaves its key out of the data instead of adding an empty one.
  if (from && from->name) crumb.data["from"] = from->name->toStdString();
  if (to && to->name) crumb.data["to"] = to->name->toStdString();
  crumb.timestamp = reporter->now().toUtc();
  reporter->addBreadcrumb(crumb);
}

}  // namespace

void CrashReportNavigationObserver::didPush(const RouteInfo& route, const RouteInfo* previousRoute) {
  navigationBreadcrumb("didPush", previousRoute, &route);
}

void CrashReportNavigationObserver::didPop(const RouteInfo& route, const RouteInfo* previousRoute) {
  // A pop moves from the leaving route to the one beneath, so the arguments run the other way
  // round from didPush.
  navigationBreadcrumb("didPop", &route, previousRoute);
}

void CrashReportNavigationObserver::didReplace(const RouteInfo* newRoute, const RouteInfo* oldRoute) {
  navigationBreadcrumb("didReplace", oldRoute, newRoute);
}

void AppRouteObserver::subscribe(RouteAware* aware, const QString& pageKey) {
  if (!aware) return;
  auto& list = subscribers_[pageKey];
  // Subscribing twice to the same page is ignored, and didPush isn't told again. One subscriber
  // may still follow several pages.
  if (std::find(list.begin(), list.end(), aware) != list.end()) return;
  list.push_back(aware);
  aware->didPush();
}

// The map holds plain pointers and owns none of them, so a subscriber must be removed here before
// it is destroyed.
void AppRouteObserver::unsubscribe(RouteAware* aware) {
  for (auto it = subscribers_.begin(); it != subscribers_.end();) {
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), aware), list.end());
    // Dropping a key with its last subscriber keeps hasSubscribers true to its name, as that looks
    // only at whether the map is empty.
    it = list.empty() ? subscribers_.erase(it) : std::next(it);
  }
}

std::vector<RouteAware*> AppRouteObserver::subscribersOf(const QString& pageKey) const {
  auto it = subscribers_.find(pageKey);
  return it == subscribers_.end() ? std::vector<RouteAware*>{} : it->second;
}

void AppRouteObserver::didPush(const RouteInfo&, const RouteInfo* previousRoute) {
  // Only the covered page is told here; the new page's subscribers get their didPush from
  // subscribe.
  if (!previousRoute) return;
  // A copy: a subscriber may unsubscribe while it is told.
  for (RouteAware* aware : subscribersOf(previousRoute->pageKey)) aware->didPushNext();
}

void AppRouteObserver::didPop(const RouteInfo& route, const RouteInfo* previousRoute) {
  // The leaving page hears first, then the one uncovered. Its subscribers stay listed until they
  // unsubscribe.
  for (RouteAware* aware : subscribersOf(route.pageKey)) aware->didPop();
  if (previousRoute) {
    for (RouteAware* aware : subscribersOf(previousRoute->pageKey)) aware->didPopNext();
  }
}

}  // namespace tarvano::routing
