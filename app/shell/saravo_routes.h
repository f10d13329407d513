#pragma once

#include "app_export.h"
#include "ui/saravo/cart_page.h"

namespace tarvano::routing {
class RoutePages;
}

namespace tarvano::store {

// Registers the store's pages: the catalogue ("/saravo"), the cart
// ("/cart") and the orders ("/my-orders"), in both layouts' names.
APP_EXPORT void registerSaravoPages(routing::RoutePages& pages);

// What the cart's checkout button opens: the desktop checkout, or on the
// phone layout the phone checkout with this build's checkout kit.
APP_EXPORT CartPage::OpenCheckout checkoutOpener(providers::ProviderContainer& container, StoreNavigation nav,
                                                 bool phone);

// Says over `window`, in a notice that stays until it is closed, each order
// placed from a kept payment by a try nobody waited for (the start's, the
// timer's, the server's return), and once that such a try found no order
// yet: the payment is kept and will be placed. A checkout in front says it
// with its own dialogs instead.
APP_EXPORT void tellOrdersFromKeptPayments(providers::ProviderContainer& container, QWidget* window);

}  // namespace tarvano::store
