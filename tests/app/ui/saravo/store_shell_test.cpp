// The store in the app's own router and shell: the phone pages reached from
// the phone bar and left by their back controls, and every back arrow of
// the desktop's store pages clickable beside the drawer button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

#include "../../store/store_test_support.h"
#include "checkout_test_support.h"
#include "common_widgets/card_list_view.h"
#include "common_widgets/payment_widgets.h"
#include "common_widgets/progress_ring.h"
#include "core/network/json_http.h"
#include "providers/route_inputs.h"
#include "routing/app_router.h"
#include "routing/navigation_rail.h"
#include "routing/navigation_rail_mobile.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "shell/saravo_routes.h"
#include "shell/settings_routes.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/checkout_page_mobile.h"
#include "ui/saravo/orders_page.h"
#include "ui/saravo/saravo_page.h"
#include "ui/settings/settings_page.h"
#include "ui/settings/settings_widgets.h"

namespace tarvano::store::test {
namespace {

using routing::RouteUser;

// An order as the server lists it, for the first product, with a titled address.
Json placedOrder(const Json& product) {
  return {{"_id", "o-100"},
          {"status", "Placed"},
          {"createdAt", "2024-03-10T12:00:00Z"},
          {"totalAmount", 531},
          {"subtotal", 450},
          {"gst", 40.5},
          {"sgst", 40.5},
          {"address", {{"name", "Asha Rao"}, {"phone", "98"}, {"addressTitle", "Home"}, {"addressLine1", "MG Road"},
                       {"city", "Pune"}, {"state", "Maharashtra"}}},
          {"items", {{{"productId", productObject(product)}, {"quantity", 1}, {"price", 450}}}}};
}

QDialog* kitWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "testPaymentKit" && w->isVisible()) return qobject_cast<QDialog*>(w);
  }
  return nullptr;
}

widgets::OrderSuccessDialogMobile* placedDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<widgets::OrderSuccessDialogMobile*>(w); d && d->isVisible()) return d;
  }
  return nullptr;
}

void settleEvents() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class StoreShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslationsOnce();
    routing::PageTransition::setEnabled(false);
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas", "2024-03-01"),
                       productRow("p2", "Sri Yantra", 550, 0, "Yantras", "2024-05-01"),
                       productRow("p3", "Tulsi Mala", 200, 0, "Malas", "2024-04-01")};
    for (const char* id : {"p1", "p2", "p3"}) server.serveLine(id);
    server.hasCart = true;
    server.orders = Json::array({placedOrder(server.products[0])});
    server.backend.on("POST /functions/v1/orders/payments/initiate", [](const FakeRequest& r) {
      const Json answer = {{"data", {{"id", "order_gw_1"}, {"amount", std::llround(r.json().value("amount", 0.0) * 100)}}}};
      return FakeReply{200, QByteArray::fromStdString(answer.dump())};
    });
    server.backend.reply("POST /functions/v1/orders/payments/verify", 200, R"({"status":1})");
    run = std::make_unique<StoreRun>(server);
    run->sessionToken = "access-1";
    run->userToken = "access-1";
    settleAuth(run->container, accounts::AuthState::authenticated);
    run->container.overrideWith(routing::routeUserProvider,
                                providers::Provider<providers::AsyncValue<RouteUser>>("u", [](providers::Ref&) {
                                  return providers::AsyncValue<RouteUser>::data(RouteUser{true});
                                }));
    run->container.overrideWith(routing::linkSessionActiveProvider,
                                providers::Provider<bool>("l", [](providers::Ref&) { return false; }));
    run->container.overrideWith(routing::signedInProvider,
                                providers::Provider<bool>("s", [](providers::Ref&) { return true; }));
    registerSaravoPages(routing::RoutePages::shared());
    settings::registerSettingsPages(routing::RoutePages::shared());
  }
  void TearDown() override {
    closePaymentWindows();
    widgets::CommonSnackBar::dismiss();
    window.reset();
    settleEvents();
    routing::PageTransition::setEnabled(true);
  }

  routing::AppRouter& router() { return *run->container.read(routing::appRouterProvider); }

  routing::RouterView* show(int width, int height) {
    window.reset();
    settleEvents();
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    view = new routing::RouterView(run->container, run->container.read(routing::appRouterProvider), window.get());
    view->setGeometry(0, 0, width, height);
    window->show();
    settleEvents();
    return view;
  }

  // The page in front once it is one of these; null when none comes.
  template <class Page>
  Page* front() {
    waitUntil([&] { return dynamic_cast<Page*>(view->currentPage()) != nullptr; });
    settleEvents();
    return dynamic_cast<Page*>(view->currentPage());
  }

  // Clicks the control where a person would: the widget on top at its
  // middle must be the control itself.
  void clickOnScreen(QWidget* control) {
    ASSERT_NE(control, nullptr);
    settleEvents();
    const QPoint at = control->mapTo(window.get(), control->rect().center());
    QWidget* hit = window->childAt(at);
    ASSERT_TRUE(hit == control || control->isAncestorOf(hit))
        << "covered by " << (hit ? hit->metaObject()->className() : "nothing") << " "
        << (hit ? hit->objectName().toStdString() : "");
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), at));
  }

  // The card of the row, where it is drawn, as a person would click it.
  void clickCardOnScreen(widgets::CardListView* list, int row) {
    ASSERT_NE(list, nullptr);
    settleEvents();
    const QPoint at = list->viewport()->mapTo(window.get(), list->cardRect(list->model()->index(row, 0)).center());
    ASSERT_EQ(window->childAt(at), list->viewport());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->mapFrom(window.get(), at));
  }

  bool drawerOpen() const {
    auto* frame = view->findChild<routing::ResponsiveNavigationRail*>();
    return frame && frame->isDrawerOpen();
  }

  void shot(const QString& name) {
    settleEvents();
    saveShot(window->grab().toImage(), name);
  }

  StoreBackend server;
  std::unique_ptr<StoreRun> run;
  std::unique_ptr<QWidget> window;
  routing::RouterView* view = nullptr;
};

// Below 1300 the shell draws its drawer button over the top left corner;
// every pushed store page starts beside it, so each back arrow is the
// control under the pointer and leads back.
TEST_F(StoreShellTest, EveryBackArrowOfTheStoreIsClickableBesideTheDrawerButton) {
  for (int width : {1000, 1280, 1440}) {
    SCOPED_TRACE(width);
    show(width, 800);
    router().go("/saravo");
    SaravoPage* store = front<SaravoPage>();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(waitUntil([&] { return store->visibleCards().size() == 3; }));
    if (width != 1440) shot(QStringLiteral("store_shell_catalogue_%1.png").arg(width));

    // A product's page and back.
    QTest::mouseClick(store->visibleCards()[0], Qt::LeftButton, {}, QPoint(20, 20));
    auto* detail = front<SaravoProductDetail>();
    ASSERT_NE(detail, nullptr);
    shot(QStringLiteral("store_shell_detail_%1.png").arg(width));
    clickOnScreen(detail->backButton());
    ASSERT_EQ(front<SaravoPage>(), store);
    EXPECT_FALSE(drawerOpen());

    // The orders, an order, the product ordered again; then back to the store.
    clickOnScreen(store->ordersButton());
    auto* orders = front<OrdersPageMac>();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(waitUntil([&] { return orders->shownOrders().size() == 1; }));
    shot(QStringLiteral("store_shell_orders_%1.png").arg(width));
    clickCardOnScreen(orders->ordersView(), 0);
    auto* details = front<OrderDetailsPageMac>();
    ASSERT_NE(details, nullptr);
    shot(QStringLiteral("store_shell_order_details_%1.png").arg(width));
    clickOnScreen(details->orderAgainButtons().at(0));
    auto* again = front<SaravoProductDetailMobile>();
    ASSERT_NE(again, nullptr);
    shot(QStringLiteral("store_shell_order_again_%1.png").arg(width));
    clickOnScreen(again->backButton());
    ASSERT_EQ(front<OrderDetailsPageMac>(), details);
    clickOnScreen(details->backButton());
    ASSERT_EQ(front<OrdersPageMac>(), orders);
    clickOnScreen(orders->backButton());
    ASSERT_EQ(front<SaravoPage>(), store);
    EXPECT_EQ(router().location(), "/saravo");
    EXPECT_FALSE(drawerOpen());

    // The catalogue starts beside the drawer button, which still opens.
    if (width < 1300) {
      auto* frame = view->findChild<routing::ResponsiveNavigationRail*>();
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->pageMargins().left(), routing::ResponsiveNavigationRail::kLeadingSide);
      QTest::mouseClick(frame->leadingButton(), Qt::LeftButton);
      EXPECT_TRUE(drawerOpen());
      frame->closeDrawer();
    }
  }
}

// The whole store in a phone's window, each page reached from the phone
// bar and left by its back control.
TEST_F(StoreShellTest, APhoneBrowsesBuysAndReadsItsOrders) {
  show(390, 844);
  router().go("/home");
  auto* bar = view->findChild<routing::PhoneBottomBar*>();
  ASSERT_NE(bar, nullptr);
  const auto tap = [&](routing::HomeScreen item) {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->itemRect(routing::PhoneBottomBar::indexOf(item)).center());
  };
  tap(routing::HomeScreen::saravo);
  auto* store = front<SaravoPageMobile>();
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(waitUntil([&] { return store->visibleCards().size() == 3; }));
  for (ProductCard* card : store->visibleCards()) {
    EXPECT_TRUE(qobject_cast<ProductCardMobile*>(card));
    EXPECT_EQ(card->addButton()->text(), "Add");
    // Each cell is 0.55 times as wide as it is high.
    EXPECT_NEAR(card->width() / 0.55, card->height(), 3.0);
  }
  EXPECT_EQ(store->visibleCards()[0]->findChild<QLabel*>("price")->text(), QStringLiteral("500 ₹"));
  EXPECT_EQ(store->visibleCards()[0]->findChild<QLabel*>("offerPrice")->text(), QStringLiteral("450 ₹"));

  // The search button, and no "No products found" on the phone.
  QTest::keyClicks(store->searchField(), "yantra");
  QTest::mouseClick(store->searchButton(), Qt::LeftButton);
  ASSERT_EQ(store->visibleCards().size(), 1u);
  store->searchField()->setText("nothing like it");
  QTest::mouseClick(store->searchButton(), Qt::LeftButton);
  EXPECT_TRUE(store->visibleCards().empty());
  EXPECT_FALSE(store->pageBar()->isHidden());
  EXPECT_TRUE(store->messageLabel()->isHidden() || !store->messageLabel()->isVisible());
  store->searchField()->clear();
  ASSERT_TRUE(waitUntil([&] { return store->visibleCards().size() == 3; }));

  // Two of one product and one of another: the phone's badge counts products.
  for (int i : {0, 0, 1}) {
    widgets::CommonSnackBar::dismiss();
    QTest::mouseClick(store->visibleCards()[std::size_t(i)]->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snackText() == "Product added to cart"; }));
  }
  ASSERT_TRUE(waitUntil([&] { return store->cartButton()->count() == 2; }));
  widgets::CommonSnackBar::dismiss();
  shot("store_phone_catalogue_390.png");

  QTest::mouseClick(store->visibleCards()[1], Qt::LeftButton, {}, QPoint(20, 20));
  auto* detail = front<SaravoProductDetailMobile>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->cartButton()->count(), 2);
  shot("store_phone_detail_390.png");
  clickOnScreen(detail->backButton());
  ASSERT_EQ(front<SaravoPageMobile>(), store);

  // The cart, left by its back arrow, then again to the checkout.
  QTest::mouseClick(store->cartButton(), Qt::LeftButton);
  auto* cart = front<CartPage>();
  ASSERT_NE(cart, nullptr);
  ASSERT_TRUE(waitUntil([&] { return cart->rows().size() == 2; }));
  shot("store_phone_cart_390.png");
  clickOnScreen(cart->backButton());
  ASSERT_EQ(front<SaravoPageMobile>(), store);
  QTest::mouseClick(store->cartButton(), Qt::LeftButton);
  cart = front<CartPage>();
  ASSERT_NE(cart, nullptr);
  ASSERT_TRUE(waitUntil([&] { return cart->checkoutButton()->isVisible(); }));
  QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
  auto* checkout = front<CheckoutPageMobile>();
  ASSERT_NE(checkout, nullptr);
  typeAddress(*checkout, "Pune");
  QTest::mouseClick(checkout->continueButton(), Qt::LeftButton);
  ASSERT_EQ(checkout->shownStep(), CheckoutStep::checkout);
  // 450 × 2 + 550 to Pune: 1450, no shipping, 9 % and 9 %.
  EXPECT_EQ(checkout->payButton()->text(), QStringLiteral("Pay Now ₹1711.00"));
  shot("store_phone_checkout_390.png");
  QTest::mouseClick(checkout->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([] { return kitWindow() != nullptr; })) << snackText().toStdString();
  QTest::mouseClick(kitWindow()->findChild<QPushButton*>("testPaymentPay"), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([] {
    auto* d = placedDialog();
    return d && d->texts().contains(QStringLiteral("✔ Order Placed Successfully!"));
  })) << snackText().toStdString();
  EXPECT_TRUE(run->cart().state().empty());
  QTest::mouseClick(placedDialog()->continueShoppingButton(), Qt::LeftButton);
  ASSERT_NE(front<SaravoPageMobile>(), nullptr);

  // The orders from the settings of the phone bar, an order, and back.
  tap(routing::HomeScreen::settings);
  auto* settingsPage = front<settings::SettingsPage>();
  ASSERT_NE(settingsPage, nullptr);
  ASSERT_NE(settingsPage->row("my_orders"), nullptr);
  settingsPage->row("my_orders")->click();
  auto* orders = front<OrdersPage>();
  ASSERT_NE(orders, nullptr);
  ASSERT_TRUE(waitUntil([&] { return orders->shownOrders().size() == 2; }));
  shot("store_phone_orders_390.png");
  clickCardOnScreen(orders->ordersView(), 0);
  auto* details = front<OrderDetailsPage>();
  ASSERT_NE(details, nullptr);
  shot("store_phone_order_details_390.png");
  clickOnScreen(details->backButton());
  ASSERT_EQ(front<OrdersPage>(), orders);
  clickOnScreen(orders->backButton());
  ASSERT_EQ(front<settings::SettingsPage>(), settingsPage);
}

// No server, a server that does not answer, a failed answer: each has its
// sentence.
TEST_F(StoreShellTest, TheCatalogueSaysWhyItHasNoProducts) {
  struct Case {
    const char* name;
    QString url;  // of the store's client
    QString text;
  };
  const std::vector<Case> cases = {
      {"no server", QString(), QString::fromLatin1(network::kServerNotSetUpText)},
      {"no answer", QStringLiteral("http://127.0.0.1:1"),
       QStringLiteral("The server is not answering right now. This loads again by itself as soon as it answers.")},
      {"a failed answer", server.backend.url(),
       QStringLiteral("The server ran into an error. This loads again by itself once the server is working again.")},
  };
  server.backend.reply("GET /rest/v1/products", 500, "{}");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreRun other(server);
    QNetworkAccessManager* http = &server.http;
    const QString url = c.url;
    other.container.overrideWith(httpClientProvider,
                                 providers::Provider<std::shared_ptr<StoreHttpClient>>("h", [http, url](providers::Ref&) {
                                   return std::make_shared<StoreHttpClient>(http, url, "anon",
                                                                            [] { return std::nullopt; });
                                 }));
    QWidget host;
    host.resize(390, 844);
    auto* page = new SaravoPageMobile(other.container, {}, &host);
    page->resize(390, 844);
    host.show();
    ASSERT_TRUE(waitUntil([&] { return page->messageLabel()->text() == c.text; }))
        << page->messageLabel()->text().toStdString();
  }
}

// A long catalogue puts a screen of cards into the grid and the rest as the
// page scrolls down, every product in the end.
TEST_F(StoreShellTest, ALongCatalogueFillsTheGridAsItScrolls) {
  server.products.clear();
  for (int i = 0; i < 60; ++i) server.products.push_back(productRow("p" + std::to_string(i), "Mala " + std::to_string(i), 100 + i));
  StoreRun other(server);
  QWidget host;
  host.resize(1440, 900);
  auto* page = new SaravoPage(other.container, {}, &host);
  page->resize(1440, 900);
  host.show();
  ASSERT_TRUE(waitUntil([&] { return !page->visibleCards().empty(); }));
  settleEvents();
  const std::size_t first = page->visibleCards().size();
  EXPECT_LT(first, 60u);
  EXPECT_EQ(first % 4, 0u);  // whole rows
  auto* scroll = page->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  ASSERT_TRUE(waitUntil([&] {
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    return page->visibleCards().size() == 60;
  }));
  EXPECT_EQ(page->visibleCards().back()->product()->name, "Mala 59");
  // A keystroke starts again from the top of the new list.
  QTest::keyClicks(page->searchField(), "mala 5");
  EXPECT_EQ(page->visibleCards().size(), 11u);  // Mala 5 and Mala 50 to 59
}

// The overlay while a payment is confirmed: an amber ring on the card over
// a barrier of black at 75 %; neither Escape nor a tap closes it.
TEST_F(StoreShellTest, ThePaymentOverlayBlocksTheWindowUntilHidden) {
  QWidget host;
  host.resize(390, 844);
  QPalette white = host.palette();
  white.setColor(QPalette::Window, Qt::white);
  host.setPalette(white);
  host.setAutoFillBackground(true);
  host.show();
  widgets::PaymentProcessingOverlay::show(&host);
  widgets::PaymentProcessingOverlay::show(&host);
  ASSERT_TRUE(widgets::PaymentProcessingOverlay::isShowing());
  EXPECT_EQ(host.findChildren<QWidget*>("paymentBarrier").size(), 1u);
  QWidget* barrier = widgets::PaymentProcessingOverlay::current();
  EXPECT_EQ(barrier->geometry(), host.rect());
  auto* ring = barrier->findChild<QWidget*>("overlaySpinner");
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->size(), QSize(44, 44));
  const QImage shotImage = host.grab().toImage();
  saveShot(shotImage, "store_payment_overlay_390.png");
  // White under black at 75 %.
  EXPECT_NEAR(qRed(shotImage.pixel(4, 4)), 64, 3);
  // The ring is amber.
  bool amber = false;
  const QImage ringImage = ring->grab().toImage();
  for (int y = 0; y < ringImage.height() && !amber; ++y) {
    for (int x = 0; x < ringImage.width() && !amber; ++x) {
      const QColor c = ringImage.pixelColor(x, y);
      amber = c.red() > 240 && c.green() > 170 && c.green() < 210 && c.blue() < 40;
    }
  }
  EXPECT_TRUE(amber);
  QTest::keyClick(barrier, Qt::Key_Escape);
  QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(4, 4));
  settleEvents();
  EXPECT_TRUE(widgets::PaymentProcessingOverlay::isShowing());
  widgets::PaymentProcessingOverlay::hide();
  EXPECT_FALSE(widgets::PaymentProcessingOverlay::isShowing());
  widgets::PaymentProcessingOverlay::hide();
  settleEvents();
  EXPECT_TRUE(host.findChildren<QWidget*>("paymentBarrier").empty());

  // The order dialog turns while the orders reload.
  widgets::OrderSuccessDialog dialog(run->container, {}, &host);
  EXPECT_NE(dialog.findChild<widgets::ProgressRing*>(), nullptr);
  EXPECT_FALSE(dialog.texts().contains(QStringLiteral("…")));
}

// The delivery line: the address's title in italics, every part shown as
// text; a several-item order's phone card has no unit-price row.
TEST_F(StoreShellTest, OrderDetailsShowTheAddressTitleInItalics) {
  Json order = placedOrder(server.products[0]);
  order["address"]["addressTitle"] = "<b>Home</b>";
  order["items"].push_back({{"productId", productObject(server.products[1])}, {"quantity", 1}, {"price", 150}});
  order["totalAmount"] = 472;
  const models::OrderModel model = models::OrderModel::fromJson(order);
  QWidget host;
  host.resize(390, 844);
  for (bool phone : {true, false}) {
    SCOPED_TRACE(phone);
    std::unique_ptr<OrderDetailsPageMac> page(phone ? new OrderDetailsPage(run->container, {}, model, &host)
                                                    : new OrderDetailsPageMac(run->container, {}, model, &host));
    ASSERT_NE(page->deliveryLabel(), nullptr);
    EXPECT_TRUE(page->deliveryLabel()->text().endsWith("<i>(&lt;b&gt;Home&lt;/b&gt;)</i>"))
        << page->deliveryLabel()->text().toStdString();
    const QStringList texts = page->texts();
    EXPECT_TRUE(texts.contains("Deliver to: Asha Rao, 98, MG Road, Pune, Maharashtra (<b>Home</b>)"))
        << texts.join(" | ").toStdString();
    // Lines of 450 and 150 share a total of 472.
    EXPECT_TRUE(texts.contains(QStringLiteral("₹354.00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("₹118.00")));
    // The unit prices with their paise, as every amount; the phone's card
    // has no unit-price row (its line subtotals may read the same amount).
    EXPECT_EQ(texts.contains(QStringLiteral("Price")), !phone);
    if (!phone) {
      EXPECT_TRUE(texts.contains(QStringLiteral("₹450.00")));
      EXPECT_TRUE(texts.contains(QStringLiteral("₹150.00")));
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("₹450")));
    if (phone) {
      page->resize(390, 844);
      page->show();
      settleEvents();
      saveShot(page->grab().toImage(), "store_phone_order_details_italics_390.png");
    }
  }
}

}  // namespace
}  // namespace tarvano::store::test
