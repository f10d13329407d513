#include "shell/saravo_routes.h"

#include <QPointer>

#include <memory>

#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/checkout_page.h"
#include "ui/saravo/orders_page.h"
#include "ui/saravo/saravo_page.h"

namespace tarvano::store {

namespace {

StoreNavigation navigationOf(const routing::PageBuildContext& c) {
  QPointer<routing::AppRouter> router(&c.router);
  StoreNavigation nav;
  nav.go = [router](const QString& location) {
    if (router) router->go(location);
  };
  nav.push = [router](const QString& location) {
    if (router) router->push(location);
  };
  nav.pushPage = [router](std::function<QWidget*(QWidget*)> build) {
    if (!router) return;
    router->pushPage([build](const routing::PageBuildContext& page) { return build(page.parent); });
  };
  nav.canPop = [router] { return router && router->canPop(); };
  nav.pop = [router] {
    if (router) router->pop();
  };
  nav.pushAndWait = [router](const QString& location, std::function<void()> closed) {
    if (!router) return;
    router->push(location);
    // Called once, when the pushed route is no longer in front.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(router, &routing::AppRouter::changed, router, [router, location, connection, closed] {
      if (!router || router->location().startsWith(location)) return;
      QObject::disconnect(*connection);
      closed();
    });
  };
  return nav;
}

}  // namespace

void registerSaravoPages(routing::RoutePages& pages) {
  const auto catalogue = [](const routing::PageBuildContext& c) -> QWidget* {
    return new SaravoPage(c.container, navigationOf(c), c.parent);
  };
  pages.setBuilder("SaravoPage", catalogue);
  pages.setBuilder("SaravoPageMobile", catalogue);
  const auto cart = [](const routing::PageBuildContext& c) -> QWidget* {
    const StoreNavigation nav = navigationOf(c);
    providers::ProviderContainer* container = &c.container;
    return new CartPage(c.container, nav, [container, nav](double subtotal, const std::string& cartId) {
      nav.pushPage([container, nav, subtotal, cartId](QWidget* parent) -> QWidget* {
        return new CheckoutPageMac(*container, nav, subtotal, cartId, parent);
      });
    }, c.parent);
  };
  pages.setBuilder("CartPage", cart);
  pages.setBuilder("CartPageMobile", cart);
  const auto orders = [](const routing::PageBuildContext& c) -> QWidget* {
    return new OrdersPageMac(c.container, navigationOf(c), c.parent);
  };
  pages.setBuilder("OrdersPageMac", orders);
  pages.setBuilder("OrdersPage", orders);
}

}  // namespace tarvano::store
