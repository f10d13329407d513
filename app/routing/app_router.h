#pragma once

// The one router of the application. It keeps the navigation state: the
// root navigator's stack (top-level pages cover the whole window; the shell
// stands for the framed branches) and, for the shell, one page stack per
// branch. Branches keep their stacks while another branch is in front. Every
// navigation first asks the redirect where to go instead, at most
// kRedirectLimit times; a location that matches no route shows the fallback
// page. Views (router_view.h) build the widgets of this state.

#include <QObject>
#include <QString>
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app_export.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "routing/route_entry.h"
#include "routing/route_observers.h"
#include "routing/route_pages.h"
#include "routing/route_table.h"

class QWidget;

namespace tarvano::routing {

class APP_EXPORT AppRouter : public QObject {
  Q_OBJECT

 public:
  static constexpr int kRedirectLimit = 5;
  static constexpr int kBranchCount = 19;

  // A location to go to instead of the given one, or nothing.
  using Redirect = std::function<std::optional<QString>(const RouteLocation&)>;

  struct RootEntry {
    bool shell = false;  // the shell route: the frame and the current branch
    RouteEntry page;     // for the shell only its key is used
  };

  explicit AppRouter(Redirect redirect, RoutePages pages = RoutePages::shared(), QObject* parent = nullptr);
  ~AppRouter() override;

  // Told in the order added; not owned.
  void addObserver(NavigatorObserver* observer);

  // The first navigation.
  void start(const QString& initialLocation) { go(initialLocation); }
  // Replaces the current location.
  void go(const QString& location, std::any extra = {});
  // Puts the location's page on top of the navigator it belongs to: the root
  // navigator for top-level routes, the branch's for shell routes.
  void push(const QString& location, std::any extra = {});
  // Puts a page that is not a route of the table on top of the navigator
  // of the page in front (inside the shell: that branch's, so the frame
  // stays around it). The location stays that of the page beneath.
  void pushPage(PlainPageBuilder build);
  // Removes the page in front; nothing happens when nothing can be popped.
  void pop();
  bool canPop() const;
  // With the shell in front: removes every page above the current branch's
  // first one, which stays as it was. False when there was none.
  bool popToBranchRoot();
  // Shows branch `index` with the page stack it had, or goes to its first
  // route when it has none.
  void goBranch(int index);
  // Runs the redirect again for the current location.
  void refresh();

  // The location of the page in front ("/kundali/kundali-details").
  QString location() const;
  const RouteEntry* currentEntry() const;
  // The last navigation matched no route or ran into the redirect limit.
  bool hasError() const { return !error_.isEmpty(); }
  const QString& errorText() const { return error_; }

  const std::vector<RootEntry>& rootStack() const { return root_; }
  bool shellInRoot() const;
  int currentBranch() const { return currentBranch_; }
  // Empty for a branch that has not been shown.
  const std::vector<RouteEntry>& branchStack(int index) const;
  const RoutePages& pages() const { return pages_; }
  RoutePages& pages() { return pages_; }

 Q_SIGNALS:
  void changed();

 private:
  struct Resolved {
    RouteLocation location;
    std::optional<RouteMatch> match;
    std::any extra;
    QString error;
  };

  Resolved resolve(const QString& location, std::any extra) const;
  void apply(const Resolved& target);
  void applyPush(const Resolved& target);
  RouteEntry fallbackEntry(const Resolved& target);
  std::vector<RouteEntry> declaredBranchStack(const RouteMatch& match, const RouteLocation& location,
                                              const std::any& extra) const;
  RouteEntry pushedEntry(const Resolved& target);
  void clearBranches();

  std::vector<QString> frontChain() const;
  std::optional<RouteInfo> frontInfo() const;
  void commit(const std::optional<RouteInfo>& before, const std::vector<QString>& chainBefore);

  Redirect redirect_;
  RoutePages pages_;
  std::vector<NavigatorObserver*> observers_;
  std::vector<RootEntry> root_;
  std::array<std::vector<RouteEntry>, kBranchCount> branches_;
  int currentBranch_ = 0;
  QString error_;
  std::uint64_t nextKey_ = 1;
};

// Refresh signal of the router: notifies on every change of the profile
// holder (routeUserProvider), whatever the new value.
class APP_EXPORT RouterRefreshListenable : public QObject {
  Q_OBJECT

 public:
  explicit RouterRefreshListenable(providers::ProviderContainer& container, QObject* parent = nullptr);

 Q_SIGNALS:
  void notified();

 private:
  providers::ProviderSubscription subscription_;
};

// The platform's default route name to the first location: an empty name
// counts as "/", and "/" means "/home".
APP_EXPORT QString startLocation(const QString& platformRouteName);

// The phone layout applies: the window is below 600 logical pixels wide.
APP_EXPORT bool isMobile(const QWidget* context);

// The application's router with the redirect of app_redirect.h, refreshed by
// the profile holder, observed by the crash reporter, the telemetry route
// observer and appRouteObserver, started at the start location. Created on
// first read; both shells share it.
extern APP_EXPORT const providers::Provider<std::shared_ptr<AppRouter>> appRouterProvider;

}  // namespace tarvano::routing
