/*
 * Builds the sign-in and account pages for the router's page table. Each builder asks navigationOf
 * for a fresh set of callbacks, so the desktop and phone pages move about in the same way. Moves
 * between routes go to the router, while the choice of a home screen goes to the container.
 */
#include "shell/auth_routes.h"

#include <QPointer>

#include "core/state/provider_container.h"
#include "routing/app_router.h"
#include "routing/home_screen.h"
#include "routing/route_pages.h"
#include "ui/auth/account_page.h"
#include "ui/auth/auth_wrapper.h"

namespace tarvano::accounts {

namespace {

routing::HomeScreen homeScreenOf(AuthDestination destination) {
  switch (destination) {
    case AuthDestination::home: return routing::HomeScreen::home;
    case AuthDestination::kundali: return routing::HomeScreen::kundali;
    case AuthDestination::account: return routing::HomeScreen::account;
  }
  // Gives home for a value that no case names, so that the function has a result on every path.
  return routing::HomeScreen::home;
}

AuthNavigation navigationOf(const routing::PageBuildContext& c) {
  // The callbacks stay with the page, so they hold the router weakly: once it is gone, canPop
  // answers false and pop and go do nothing.
  QPointer<routing::AppRouter> router(&c.router);
  providers::ProviderContainer* container = &c.container;
  AuthNavigation nav;
  nav.canPop = [router] { return router && router->canPop(); };
  nav.pop = [router] {
    if (router) router->pop();
  };
  nav.go = [router](const QString& location) {
    if (router) router->go(location);
  };
  nav.select = [container](AuthDestination destination) {
    routing::HomeScreenExtensions::select(homeScreenOf(destination), *container);
  };
  return nav;
}

}  // namespace

void registerAuthPages(routing::RoutePages& pages) {
  pages.setBuilder("AuthWrapper", [](const routing::PageBuildContext& c) -> QWidget* {
    return new AuthWrapper(c.container, navigationOf(c), false, c.parent);
  });
  pages.setBuilder("AuthWrapperMobile", [](const routing::PageBuildContext& c) -> QWidget* {
    return new AuthWrapperMobile(c.container, navigationOf(c), c.parent);
  });
  pages.setBuilder("AccountPage", [](const routing::PageBuildContext& c) -> QWidget* {
    // Only the navigation is supplied here; the other two hooks stay empty.
    return new AccountPage(c.container, AccountPageHooks{navigationOf(c), {}, {}}, c.parent);
  });
  pages.setBuilder("AccountPageMobile", [](const routing::PageBuildContext& c) -> QWidget* {
    return new AccountPageMobile(c.container, AccountPageHooks{navigationOf(c), {}, {}}, c.parent);
  });
}

}  // namespace tarvano::accounts
