/*
 * Gives the store pages their navigation and tells the user about payments settled while no
 * checkout was attending to them. Each page receives a bundle of callbacks around the router, and
 * the cart passes the same bundle on to the checkout it opens. The payment watcher is independent
 * of the pages: it compares each new state with what it has already told and shows a notice over
 * the window.
 */
#include "shell/saravo_routes.h"

#include <QPointer>

#include <memory>
#include <string>

#include "common_widgets/lasting_notice.h"
#include "common_widgets/translate.h"
#include "providers/store/pending_payment.h"
#include "routing/app_router.h"
#include "routing/route_pages.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/checkout_page.h"
#include "ui/saravo/checkout_page_mobile.h"
#include "ui/saravo/fake_checkout_kit.h"
#include "ui/saravo/orders_page.h"
#include "ui/saravo/saravo_page.h"

namespace tarvano::store {

namespace {

// The callbacks hold a guarded pointer, so one used after the router is gone does nothing, and
// canPop answers false.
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
  // Waiting means listening to the router's changes after the push. If the router is destroyed
  // first, closed() is never called.
  nav.pushAndWait = [router](const QString& location, std::function<void()> closed) {
    if (!router) return;
    router->push(location);
    // Called once, when the pushed route is no longer in front.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(router, &routing::AppRouter::changed, router, [router, location, connection, closed] {
      // The prefix test keeps deeper pages counted as open: after pushing "/a", a move to "/a/b"
      // still waits, and a move to "/c" ends it.
      if (!router || router->location().startsWith(location)) return;
      // Disconnected before closed() runs, since closed() may navigate and would otherwise set off
      // this handler again.
      QObject::disconnect(*connection);
      closed();
    });
  };
  return nav;
}

}  // namespace

// Subtotal and cart id are copied into the page builder, so the checkout shows the values from the
// moment it was opened.
CartPage::OpenCheckout checkoutOpener(providers::ProviderContainer& container, StoreNavigation nav, bool phone) {
  providers::ProviderContainer* c = &container;
  return [c, nav, phone](double subtotal, const std::string& cartId) {
    nav.pushPage([c, nav, phone, subtotal, cartId](QWidget* parent) -> QWidget* {
      if (!phone) return new CheckoutPageMac(*c, nav, subtotal, cartId, parent);
      // No gateway kit runs on the desktop: the stand-in that says so.
      const CheckoutKitFactory kit = [](QWidget* host) { return std::make_unique<FakeCheckoutKit>(host); };
      return new CheckoutPageMobile(*c, nav, subtotal, cartId, kit, parent);
    });
  };
}

void registerSaravoPages(routing::RoutePages& pages) {
  pages.setBuilder("SaravoPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new SaravoPage(c.container, navigationOf(c), c.parent);
  });
  pages.setBuilder("SaravoPageMobile", [](const routing::PageBuildContext& c) -> QWidget* {
    return new SaravoPageMobile(c.container, navigationOf(c), c.parent);
  });
  // Returns a builder for each layout, so the cart and the checkout it opens agree on the phone
  // flag.
  const auto cart = [](bool phone) {
    return [phone](const routing::PageBuildContext& c) -> QWidget* {
      const StoreNavigation nav = navigationOf(c);
      return new CartPage(c.container, nav, checkoutOpener(c.container, nav, phone), c.parent);
    };
  };
  pages.setBuilder("CartPage", cart(false));
  pages.setBuilder("CartPageMobile", cart(true));
  pages.setBuilder("OrdersPageMac", [](const routing::PageBuildContext& c) -> QWidget* {
    return new OrdersPageMac(c.container, navigationOf(c), c.parent);
  });
  pages.setBuilder("OrdersPage", [](const routing::PageBuildContext& c) -> QWidget* {
    return new OrdersPage(c.container, navigationOf(c), c.parent);
  });
}

void tellOrdersFromKeptPayments(providers::ProviderContainer& container, QWidget* window) {
  struct Told {
    std::int64_t placed = 0;
    std::string waiting;
  };
  auto told = std::make_shared<Told>();
  // Orders counted before this call are the baseline and are not announced.
  told->placed = container.read(pendingPaymentProvider).placedUnattended;
  QPointer<QWidget> shown(window);
  container.listen(pendingPaymentProvider, window, [told, shown](const PendingPaymentState& s) {
    // Only a count that grew is an order: a holder built afresh counts from 0.
    const bool placed = s.placedUnattended > told->placed;
    told->placed = s.placedUnattended;
    // A payment is said to wait once, not at every try.
    const bool waits = !s.waitingUnattended.empty() && s.waitingUnattended != told->waiting;
    told->waiting = s.waitingUnattended;
    // Both records are updated before this return, so news that arrives while a checkout is
    // visible is not repeated later.
    if ((!placed && !waits) || !shown) return;
    for (const CheckoutPageBase* checkout : shown->findChildren<CheckoutPageBase*>()) {
      // Only a checkout on screen holds the notice back; one that exists but is hidden does not.
      if (checkout->isVisible()) return;
    }
    // Money that moved is not told in a snack bar's two seconds: the notice
    // stays until it is closed, and the order placed replaces the wait.
    widgets::showLastingNotice(
        shown, QStringLiteral("keptPaymentNotice"), widgets::translated(QStringLiteral("keptPaymentTitle"), shown),
        widgets::translated(placed ? QStringLiteral("keptPaymentOrderPlaced") : QStringLiteral("keptPaymentWaiting"),
                            shown));
  });
}

}  // namespace tarvano::store
