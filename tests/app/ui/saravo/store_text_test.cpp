// What the store's server sends (product names, descriptions, categories,
// order lines) and what the buyer typed (addresses) shows as text on every
// store screen.

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QStackedWidget>
#include <QTest>

#include <memory>

#include "../../store/store_test_support.h"
#include "checkout_test_support.h"
#include "shown_as_text.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/checkout_page.h"
#include "ui/saravo/orders_page.h"
#include "ui/saravo/saravo_page.h"

namespace tarvano::store::test {
namespace {

using tarvano::test::markup;
using tarvano::test::showsAsText;

// Fixtures and checks both use these constants, so each expectation compares a screen with exactly
// the string the server was given.
const QString kName = markup("Mala");
const QString kDescription = markup("Blessed");
const QString kCategory = markup("Malas");

// productRow is not handed a description here, so the marked one is put into the finished row
// afterwards.
Json markedProduct() {
  Json row = productRow("p1", kName.toStdString(), 500, 450, kCategory.toStdString());
  row["description"] = kDescription.toStdString();
  return row;
}

// Each callback set here has a body, so a page under test can call it and stay where it is. canPop
// answers true although pop does nothing, and pushAndWait drops its second argument uncalled, so
// work a page hands over there does not run.
StoreNavigation nowhere() {
  StoreNavigation n;
  n.push = [](const QString&) {};
  n.go = [](const QString&) {};
  n.pushPage = [](std::function<QWidget*(QWidget*)>) {};
  n.canPop = [] { return true; };
  n.pop = [] {};
  n.pushAndWait = [](const QString&, std::function<void()>) {};
  return n;
}

class StoreTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslationsOnce();
    server.products = {markedProduct()};
    server.serveLine("p1");
    // The cart holds one of p1, and this quantity is what the " (1)" after the name on the price
    // cards comes from.
    server.hasCart = true;
    server.cart["p1"] = 1;
    window.resize(1440, 900);
    // The window takes ownership of the stack here, which is why the raw pointer is never deleted
    // by hand.
    window.setCentralWidget(stack);
    window.show();
  }
  // Adding the page reparents it to the stack, which then owns it, so callers pass a plain new
  // widget. Events are processed only once, so anything that arrives later from the server still
  // needs waitUntil.
  void front(QWidget* page) {
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    QApplication::processEvents();
  }

  StoreBackend server;
  QMainWindow window;
  QStackedWidget* stack = new QStackedWidget;
};

TEST_F(StoreTextTest, AProductsNameDescriptionAndCategoryShowAsSent) {
  StoreRun run(server);
  settleAuth(run.container, accounts::AuthState::authenticated);
  auto* page = new SaravoPage(run.container, nowhere());
  front(page);
  ASSERT_TRUE(waitUntil([&] { return page->visibleCards().size() == 1; }));
  // The product is taken from the loaded card rather than built by hand, so the other screens show
  // what came through the server's answer.
  const models::ProductPtr product = page->visibleCards()[0]->product();
  // Order matters: the desktop card comes first because the loop below treats the first entry
  // specially, and the two pages come last because the category loop starts at index 2.
  const std::vector<std::pair<const char*, QWidget*>> screens = {
      {"desktop card", page->visibleCards()[0]},
      {"phone card", new ProductCardMobile(run.container, product, {})},
      {"desktop page", new SaravoProductDetail(run.container, nowhere(), product)},
      {"phone page", new SaravoProductDetailMobile(run.container, nowhere(), product)},
  };
  for (const auto& [screen, widget] : screens) {
    // The first card already sits inside the page in front; passing it to front() would reparent
    // it out of that page.
    if (widget != screens.front().second) front(widget);
    EXPECT_TRUE(showsAsText(widget, kName)) << screen;
    EXPECT_TRUE(showsAsText(widget, kDescription)) << screen;
  }
  // The category stands on the product's pages only.
  for (std::size_t i = 2; i < screens.size(); ++i) {
    EXPECT_TRUE(showsAsText(screens[i].second, kCategory)) << screens[i].first;
  }
}

TEST_F(StoreTextTest, TheCartAndThePriceCardsShowTheProductsNameAsSent) {
  StoreRun run(server);
  run.sessionToken = "access-1";
  run.userToken = "access-1";
  settleAuth(run.container, accounts::AuthState::authenticated);
  auto* cart = new CartPage(run.container, nowhere(), [](double, const std::string&) {});
  front(cart);
  ASSERT_TRUE(waitUntil([&] { return cart->rows().size() == 1; }));
  EXPECT_TRUE(showsAsText(cart->rows()[0], kName));
  // The lines are read only after the cart page has its row, so the price cards get a loaded cart.
  const CartLines lines = run.cart().state();
  // These cards never go through front(), so the stack does not own them and the unique_ptrs do.
  std::unique_ptr<QWidget> desktop(shippingDetailsMac(lines, 10, 10, 120, 0, nullptr));
  std::unique_ptr<QWidget> phone(shippingDetails(lines, 10, 10, 120, 0, nullptr));
  EXPECT_TRUE(showsAsText(desktop.get(), kName + " (1)"));
  EXPECT_TRUE(showsAsText(phone.get(), kName + " (1)"));
}

TEST_F(StoreTextTest, EveryPartOfATypedAddressShowsAsTyped) {
  struct Part {
    const char* name;
    std::string models::Address::*member;
  };
  // Each field gets its own text made from its label: "town" puts markup("town") into townOrCity.
  // A field that is left out therefore cannot be hidden by another's text, and a failure names it.
  const Part parts[] = {{"name", &models::Address::name},
                        {"title", &models::Address::addressTitle},
                        {"line1", &models::Address::addressLine1},
                        {"line2", &models::Address::addressLine2},
                        {"town", &models::Address::townOrCity},
                        {"state", &models::Address::state},
                        {"zip", &models::Address::zip},
                        {"country", &models::Address::country},
                        {"phone", &models::Address::phone}};
  auto address = std::make_shared<models::Address>();
  for (const Part& p : parts) (*address).*p.member = markup(p.name).toStdString();
  std::unique_ptr<QWidget> summary(selectedAddressSummary(*address, [] {}, nullptr));
  for (const Part& p : parts) EXPECT_TRUE(showsAsText(summary.get(), markup(p.name))) << "summary, " << p.name;
  AddressCard card(1, address, false);
  // The card is checked for four of the nine parts. These strings must match labels in the table
  // above, since the expected text is rebuilt from them.
  for (const char* shown : {"title", "town", "line1", "state"}) {
    EXPECT_TRUE(showsAsText(&card, markup(shown))) << "card, " << shown;
  }
}

TEST_F(StoreTextTest, AnOrdersLinesAndAddressShowAsSent) {
  StoreRun run(server);
  // Only the name, title and first line of the address are marked; phone and city are plain and
  // are not checked. The item embeds the fixture's product, which is how kName and kDescription
  // come to be expected on the page.
  Json order = {{"_id", "o1"},
                {"status", "Placed"},
                {"createdAt", "2024-03-05T10:00:00Z"},
                {"totalAmount", 531},
                {"address",
                 {{"name", markup("Asha").toStdString()},
                  {"phone", "98"},
                  {"addressTitle", markup("Home").toStdString()},
                  {"addressLine1", markup("Road").toStdString()},
                  {"city", "Pune"}}},
                {"items", {{{"productId", productObject(server.products[0])}, {"quantity", 1}, {"price", 450}}}}};
  const models::OrderModel model = models::OrderModel::fromJson(order);
  for (const bool phone : {false, true}) {
    SCOPED_TRACE(phone ? "phone" : "desktop");
    // The conditional compiles only because one page pointer type converts to the other. Both
    // pages are children of the stack, and the first stays there, hidden, while the second is
    // checked.
    auto* page = phone ? new OrderDetailsPage(run.container, nowhere(), model, stack)
                       : new OrderDetailsPageMac(run.container, nowhere(), model, stack);
    front(page);
    for (const QString& sent : {kName, kDescription, markup("Asha"), markup("Home"), markup("Road")}) {
      EXPECT_TRUE(showsAsText(page, sent)) << sent.toStdString();
    }
  }
}

TEST_F(StoreTextTest, ThePlacedOrdersIdAndStatusShowAsSent) {
  StoreRun run(server);
  run.sessionToken = "access-1";
  run.userToken = "access-1";
  const Json line = {{"productId", productObject(server.products[0])}, {"quantity", 1}, {"price", 450}};
  server.orders = Json::array({{{"_id", markup("o1").toStdString()},
                                {"status", markup("Placed").toStdString()},
                                {"createdAt", "2024-03-05T10:00:00Z"},
                                {"items", Json::array({line})}}});
  run.container.notifier(myOrdersProvider).fetchOrders();
  // The checks follow the dialog's construction without a wait, so the fetched order must be in
  // the provider before the dialog is built.
  ASSERT_TRUE(waitUntil([&] { return !run.container.read(myOrdersProvider).empty(); }));
  widgets::OrderSuccessDialog dialog(run.container, {}, &window);
  // The app's own label and the sent value are expected together as one text, "Order ID: "
  // followed directly by the marked id.
  EXPECT_TRUE(showsAsText(&dialog, "Order ID: " + markup("o1")));
  EXPECT_TRUE(showsAsText(&dialog, "Status: " + markup("Placed")));
}

}  // namespace
}  // namespace tarvano::store::test
