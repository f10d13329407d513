/*
 * Drives the phone checkout from cart to placed order against a fake backend, with real button
 * clicks and a real window. A pay press first asks the backend for a gateway order, then opens the
 * payment kit; the kit's success is verified, posted as an order and ends in the order-placed
 * dialog, while a confirmation that is not refused stays stored and is tried again. Some tests use
 * the kit's own test window, others a scripted kit whose answer they send themselves. The fixture
 * shares one backend, one provider container and one page stack, so saved addresses, recorded
 * requests and waiting payments carry over between the cases of a looping test. Those loops
 * therefore reset or count from the state they start with.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <cmath>

#include "../../store/store_test_support.h"
#include "checkout_test_support.h"
#include "common_widgets/payment_widgets.h"
#include "providers/route_inputs.h"
#include "providers/store/pending_payment.h"
#include "routing/app_router.h"
#include "routing/page_transition.h"
#include "routing/route_pages.h"
#include "routing/router_view.h"
#include "shell/saravo_routes.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/checkout_page_mobile.h"
#include "ui/saravo/fake_checkout_kit.h"

namespace tarvano::store::test {
namespace {

// A kit the test answers itself; it keeps the options it was opened with.
class ScriptedKit : public CheckoutKit {
 public:
  // Opening answers nothing, so the payment stays undecided until a test calls succeed(). A test
  // can thus look at the page between the two, or press pay again with no answer given.
  void open(const Json& options) override { opened.push_back(options); }
  void succeed(const CheckoutKitSuccess& event) { reportSuccess(event); }
  std::vector<Json> opened;
};

// Looks among the top-level widgets because the kit opens its own window outside the page. The
// visibility check skips a window that was closed but not yet deleted, which matters where one
// test opens the kit several times.
QDialog* kitWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == "testPaymentKit" && w->isVisible()) return qobject_cast<QDialog*>(w);
  }
  return nullptr;
}

// A picture for a person to look at, once pending layouts and deletions ran.
void shoot(QWidget* widget, const char* fileName) {
  // Deferred deletions are sent explicitly because processEvents() does not run them by itself;
  // without this, replaced widgets could still be in the picture.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  saveShot(widget->grab().toImage(), QString::fromLatin1(fileName));
}

// Finds the phone's dialog by its type, so the desktop's success dialog would not satisfy these
// tests. Null means that no such dialog is on screen, which some tests assert on purpose.
widgets::OrderSuccessDialogMobile* placedDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* d = qobject_cast<widgets::OrderSuccessDialogMobile*>(w); d && d->isVisible()) return d;
  }
  return nullptr;
}

// Signs in a buyer whose cart holds two products. The first is listed at 500 and sold at 450, the
// second costs 550 with no sale price, so the goods come to 1000 in every total below.
class PhoneCheckoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslationsOnce();
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas"),
                       productRow("p2", "Sri Yantra", 550, 0, "Yantras")};
    server.cart = {{"p1", 1}, {"p2", 1}};
    server.hasCart = true;
    // A gateway order per request, for the amount asked (in paise).
    server.backend.on("POST /functions/v1/orders/payments/initiate", [this](const FakeRequest& r) {
      const Json body = r.json();
      ++gatewayOrders;
      // The id carries a running number, so a test can tell a reused gateway order from a new one.
      // Rounding before the conversion keeps a floating-point product just under a whole number
      // from losing a paisa: 1180.0 becomes 118000.
      const Json answer = {{"data",
                            {{"id", "order_gw_" + std::to_string(gatewayOrders)},
                             {"amount", std::llround(body.value("amount", 0.0) * 100)}}}};
      return FakeReply{200, QByteArray::fromStdString(answer.dump())};
    });
    server.backend.reply("POST /functions/v1/orders/payments/verify", 200, R"({"status":1})");
    run = std::make_unique<StoreRun>(server);
    run->sessionToken = "access-1";
    run->userToken = "access-1";
    // The signed-in state is settled before the cart is loaded, so the load runs as that user.
    settleAuth(run->container, accounts::AuthState::authenticated);
    run->loadedCart();
    stack = new QStackedWidget;
    window.setCentralWidget(stack);
    window.resize(390, 844);
    window.show();
  }
  void TearDown() override {
    // Dialogs and the snack bar are top-level or shared widgets that outlive a page. Left open,
    // they would be found by placedDialog() or snackText() in the next test.
    closePaymentWindows();
    widgets::CommonSnackBar::dismiss();
  }

  // The phone cart, as the phone layout's route builds it, and its
  // checkout button pressed.
  CheckoutPageMobile* openFromCart() {
    // Navigation pushes pages on the stack and writes the routes it is asked to go to into gone,
    // so a test can check a destination without a router. The final true passed to checkoutOpener
    // selects the phone page. The new page is read straight after the click, so opening has to be
    // synchronous; if something else is current the cast gives null, which callers assert against.
    const StoreNavigation nav = stackNavigation(stack, &gone);
    auto* cart = new CartPage(run->container, nav, checkoutOpener(run->container, nav, true));
    stack->addWidget(cart);
    stack->setCurrentWidget(cart);
    QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
    auto* page = qobject_cast<CheckoutPageMobile*>(stack->currentWidget());
    return page;
  }

  // A page with a kit the test answers.
  CheckoutPageMobile* openScripted(ScriptedKit** kit) {
    // The factory hands the kit over as a unique_ptr and leaves the test a borrowed pointer. That
    // pointer is valid only as long as the kit's new owner keeps it, and the caller's variable
    // must still exist when the factory runs.
    CheckoutKitFactory make = [kit](QWidget*) {
      auto k = std::make_unique<ScriptedKit>();
      *kit = k.get();
      return k;
    };
    auto* page = new CheckoutPageMobile(run->container, stackNavigation(stack, &gone),
                                        cartTotal(run->cart().state()), "cart-1", make);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    return page;
  }

  // No payment waits, and retries wait longer than any case.
  PendingPaymentNotifier& nothingKept() {
    // The stored record goes before the provider is rebuilt, so a rebuild that reads the box finds
    // nothing to resume. With delays of 60000 ms, a change seen in a case comes from the test's
    // own action and not from a timer. The reference returned belongs to the rebuilt provider, so
    // it must be fetched again after another invalidation.
    run->localCart->deleteKey(storage::BoxKey(kPendingPaymentKey));
    run->container.invalidate(pendingPaymentProvider);
    auto& kept = run->container.notifier(pendingPaymentProvider);
    kept.setRetryDelaysMs(60000, 60000);
    return kept;
  }

  // A scripted page with an address, paid for up to the kit.
  void payIntoKit(CheckoutPageMobile*& page, ScriptedKit*& kit) {
    // Results come back through reference parameters because ASSERT macros need a function
    // returning void. Such a failure leaves this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    page = openScripted(&kit);
    // Only the first page of a test starts on the form. Later pages find the address saved by an
    // earlier case and open on the billing step, where typing would have no form to fill.
    if (page->shownStep() == CheckoutStep::addressForm) typeAddress(*page, "Pune");
    toCheckout(*page);
    QTest::mouseClick(page->payButton(), Qt::LeftButton);
    // The gateway order is fetched asynchronously, so the kit opens some time after the click; the
    // snack bar's text is printed because a refusal would be explained there.
    ASSERT_TRUE(waitUntil([&] { return !kit->opened.empty(); })) << snackText().toStdString();
  }

  void toCheckout(CheckoutPageBase& page) {
    QTest::mouseClick(page.continueButton(), Qt::LeftButton);
    ASSERT_EQ(page.shownStep(), CheckoutStep::checkout);
  }

  // The method is checked because a path can be read as well as posted to, as with the list of
  // orders. Paths match exactly: a post to the verify path does not count as one to
  // "/functions/v1/orders".
  std::vector<FakeRequest> posted(const char* path) {
    std::vector<FakeRequest> out;
    for (const FakeRequest& r : server.backend.to(QString::fromLatin1(path))) {
      if (r.method == "POST") out.push_back(r);
    }
    return out;
  }

  // Members are destroyed in reverse order: the window goes first with the stack and pages it
  // owns, then the run with the container those pages use, and the backend last. Keep this order
  // when adding members.
  StoreBackend server;
  std::unique_ptr<StoreRun> run;
  QMainWindow window;
  QStackedWidget* stack = nullptr;
  std::vector<QString> gone;
  int gatewayOrders = 0;
};

TEST_F(PhoneCheckoutTest, FromTheCartANewAddressAndAPaymentPlaceTheOrder) {
  CheckoutPageMobile* page = openFromCart();
  ASSERT_NE(page, nullptr) << "the phone cart opened no phone checkout";
  EXPECT_EQ(page->shownStep(), CheckoutStep::addressForm);
  shoot(page, "store_checkout_mobile_form.png");
  typeAddress(*page, "Pune");
  ASSERT_EQ(page->shownStep(), CheckoutStep::billingDetails);
  ASSERT_EQ(page->list()->cards().size(), 1u);
  EXPECT_TRUE(page->list()->cards()[0]->isSelected());
  shoot(page, "store_checkout_mobile_billing.png");
  toCheckout(*page);
  // 1000 to Pune: no shipping, 9 % and 9 %.
  EXPECT_EQ(page->payButton()->text(), QStringLiteral("Pay Now ₹1180.00"));
  shoot(page, "store_checkout_mobile_checkout.png");

  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([] { return kitWindow() != nullptr; })) << snackText().toStdString();
  EXPECT_TRUE(kitWindow()->findChild<QLabel*>("testPaymentAmount")->text().contains("1180.00"));
  // The button is busy only while the gateway order is being made; once the kit is open the page
  // counts as idle again.
  EXPECT_FALSE(page->payButton()->isBusy());
  shoot(&window, "store_checkout_mobile_kit.png");
  shoot(kitWindow(), "store_checkout_mobile_kit_window.png");
  QTest::mouseClick(kitWindow()->findChild<QPushButton*>("testPaymentPay"), Qt::LeftButton);

  // Waits for the text as well as the dialog, since a dialog that is merely visible does not yet
  // prove that the order was placed.
  ASSERT_TRUE(waitUntil([] {
    auto* d = placedDialog();
    return d && d->texts().contains(QStringLiteral("✔ Order Placed Successfully!"));
  })) << snackText().toStdString();
  shoot(placedDialog(), "store_order_placed_mobile.png");
  EXPECT_FALSE(widgets::PaymentProcessingOverlay::isShowing());
  EXPECT_TRUE(run->cart().state().empty());
  ASSERT_EQ(run->container.read(myOrdersProvider).size(), 1u);

  const auto initiations = posted("/functions/v1/orders/payments/initiate");
  ASSERT_EQ(initiations.size(), 1u);
  // The gateway order is asked for under the cart's id, as no shop order exists before the
  // payment.
  EXPECT_EQ(initiations[0].json()["orderId"], "cart-1");
  const auto verifications = posted("/functions/v1/orders/payments/verify");
  ASSERT_EQ(verifications.size(), 1u);
  EXPECT_EQ(verifications[0].json()["razorpay_order_id"], "order_gw_1");
  const auto orders = posted("/functions/v1/orders");
  ASSERT_EQ(orders.size(), 1u);
  const Json body = orders[0].json();
  // The order must name the very payment that was verified. Both sides are compared with each
  // other because the test kit makes up the payment id itself.
  EXPECT_EQ(body["paymentId"], verifications[0].json()["razorpay_payment_id"]);
  ASSERT_EQ(body["items"].size(), 2u);
  // The line carries the sale price of 450, not the list price of 500.
  EXPECT_EQ(body["items"][0]["price"], 450);
  EXPECT_EQ(body["address"]["townOrCity"], "Pune");
  EXPECT_FALSE(body["address"].contains("email"));
  // The phone's order carries no amounts: the backend prices it.
  for (const char* key : {"subtotal", "shipping", "gst", "sgst", "totalAmount"}) EXPECT_FALSE(body.contains(key)) << key;

  QTest::mouseClick(placedDialog()->continueShoppingButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !gone.empty(); }));
  EXPECT_EQ(gone.back(), "/saravo");
}

// The app's own router in a phone-sized window: "/cart" is the phone cart,
// and its checkout button opens the phone checkout.
TEST_F(PhoneCheckoutTest, TheRoutedPhoneCartOpensThePhoneCheckout) {
  using routing::RouteUser;
  registerSaravoPages(routing::RoutePages::shared());
  routing::PageTransition::setEnabled(false);
  // The three overrides are in place before the router is first read, so its first decision
  // already sees a known, signed-in user and no link session. Otherwise a redirect could lead away
  // from "/cart".
  run->container.overrideWith(routing::routeUserProvider,
                              providers::Provider<providers::AsyncValue<RouteUser>>("u", [](providers::Ref&) {
                                return providers::AsyncValue<RouteUser>::data(RouteUser{true});
                              }));
  run->container.overrideWith(routing::linkSessionActiveProvider,
                              providers::Provider<bool>("l", [](providers::Ref&) { return false; }));
  run->container.overrideWith(routing::signedInProvider, providers::Provider<bool>("s", [](providers::Ref&) { return true; }));
  // The local window owns the router view, so the view is gone at the end of the test, before the
  // fixture releases the container it uses.
  QWidget phone;
  phone.resize(390, 844);
  auto* view = new routing::RouterView(run->container, run->container.read(routing::appRouterProvider), &phone);
  view->setGeometry(0, 0, 390, 844);
  phone.show();
  run->container.read(routing::appRouterProvider)->go("/cart");
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<CartPage*>(view->currentPage()) != nullptr; }));
  auto* cart = qobject_cast<CartPage*>(view->currentPage());
  // The page can be current before its cart has loaded, and the checkout button cannot take a
  // click until it is shown.
  ASSERT_TRUE(waitUntil([&] { return cart->checkoutButton()->isVisible(); }));
  shoot(&phone, "store_cart_mobile_routed.png");
  QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<CheckoutPageMobile*>(view->currentPage()) != nullptr; }));
  shoot(&phone, "store_checkout_mobile_routed.png");
  // The switch is shared by the whole process, so it is turned on again for the tests that follow.
  routing::PageTransition::setEnabled(true);
}

TEST_F(PhoneCheckoutTest, DeclineCancelAndClosingTheKitSayWhyAndKeepTheCart) {
  CheckoutPageMobile* page = openFromCart();
  ASSERT_NE(page, nullptr);
  typeAddress(*page, "Mumbai");
  toCheckout(*page);
  // 1357.00 is 1000 of goods and 150 of shipping, with 9 % and 9 % added: 1150 + 207.
  EXPECT_EQ(page->payButton()->text(), QStringLiteral("Pay Now ₹1357.00"));

  struct Case {
    const char* answer;  // a button of the kit's window; empty: its frame closed
    const char* message;
  };
  for (const Case& c : {Case{"testPaymentDecline", "Payment Failed: The test payment was declined."},
                        Case{"testPaymentCancel", "Payment Failed: The payment was cancelled."},
                        Case{"", "Payment Failed: The payment was cancelled."}}) {
    SCOPED_TRACE(c.answer);
    // The last two cases expect the same sentence. Without clearing the snack bar, the text left
    // by the cancel button would satisfy the wait for the closed frame at once.
    widgets::CommonSnackBar::dismiss();
    QTest::mouseClick(page->payButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return kitWindow() != nullptr; })) << snackText().toStdString();
    if (*c.answer) {
      QTest::mouseClick(kitWindow()->findChild<QPushButton*>(c.answer), Qt::LeftButton);
    } else {
      kitWindow()->close();
    }
    ASSERT_TRUE(waitUntil([&] { return snackText() == c.message; })) << snackText().toStdString();
    EXPECT_EQ(run->cart().state().size(), 2u);
    EXPECT_FALSE(widgets::PaymentProcessingOverlay::isShowing());
  }
  // A payment that did not succeed must reach neither verification nor order creation, whichever
  // way the kit was left.
  EXPECT_TRUE(posted("/functions/v1/orders/payments/verify").empty());
  EXPECT_TRUE(posted("/functions/v1/orders").empty());
  // The same total each time: one gateway order serves every attempt.
  EXPECT_EQ(posted("/functions/v1/orders/payments/initiate").size(), 1u);
}

TEST_F(PhoneCheckoutTest, ANewTotalGetsANewGatewayOrder) {
  ScriptedKit* kit = nullptr;
  CheckoutPageMobile* page = openScripted(&kit);
  typeAddress(*page, "Pune");
  QTest::mouseClick(page->addNewButton(), Qt::LeftButton);
  typeAddress(*page, "Delhi", "Delhi", "Office");
  ASSERT_EQ(page->list()->cards().size(), 2u);
  // Changes the choice through the provider rather than the cards, because the page stays on the
  // checkout step, where the total has to follow the new address.
  const auto choose = [&](const char* city) {
    for (const KeyedAddress& a : savedAddresses(*run->addresses)) {
      if (a.second->townOrCity == city) run->container.notifier(selectedAddressProvider).setSelectedAddress(a.first, a.second);
    }
  };
  struct Step {
    const char* city;
    std::int64_t amount;  // paise the kit is opened with
    const char* order;    // the gateway order it is opened on
  };
  choose("Pune");
  toCheckout(*page);
  // A gateway order is reused while the amount stays the same, and just the latest one is
  // remembered. Pune twice shares order_gw_1; Delhi costs (1000 + 300) × 1.18 = 1534.00, so it
  // gets order_gw_2; back in Pune the amount equals the first one, yet order_gw_3 is made because
  // Delhi's order took its place.
  for (const Step& s : {Step{"Pune", 118000, "order_gw_1"}, Step{"Pune", 118000, "order_gw_1"},
                        Step{"Delhi", 153400, "order_gw_2"}, Step{"Pune", 118000, "order_gw_3"}}) {
    SCOPED_TRACE(s.city);
    choose(s.city);
    // The scripted kit gives no answer, so earlier openings stay in the list. Counting from the
    // present size shows that this press opened the kit exactly once.
    const std::size_t before = kit->opened.size();
    QTest::mouseClick(page->payButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return kit->opened.size() == before + 1; })) << snackText().toStdString();
    EXPECT_EQ(kit->opened.back()["amount"], s.amount);
    EXPECT_EQ(kit->opened.back()["order_id"], s.order);
  }
  EXPECT_EQ(gatewayOrders, 3);
}

TEST_F(PhoneCheckoutTest, AFailedGatewayOrderSaysWhyAndOpensNoKit) {
  struct Case {
    int status;
    const char* body;
    const char* message;
  };
  // A reply of 202 is refused even though it carries an id, and a 200 without an id is no use
  // either. The message shows the status alone; the body of the 500 holds an error text that is
  // checked to stay out of the log.
  for (const Case& c : {Case{202, R"({"data":{"id":"order_gw_x"}})",
                             "Could not create payment order: Server rejected the order (202)."},
                        Case{500, R"({"error":"db down","phone":"+91 98765 43210"})",
                             "Could not create payment order: Server rejected the order (500)."},
                        Case{200, R"({"data":{}})", "Could not create payment order. Please try again."}}) {
    SCOPED_TRACE(c.status);
    // This fixed reply takes the place of the fixture's counting handler, so gatewayOrders says
    // nothing in this test.
    server.backend.reply("POST /functions/v1/orders/payments/initiate", c.status, c.body);
    ScriptedKit* kit = nullptr;
    CheckoutPageMobile* page = openScripted(&kit);
    if (page->shownStep() == CheckoutStep::addressForm) typeAddress(*page, "Pune");
    toCheckout(*page);
    widgets::CommonSnackBar::dismiss();
    QTest::mouseClick(page->payButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return snackText() == c.message; })) << snackText().toStdString();
    EXPECT_TRUE(kit->opened.empty());
    EXPECT_FALSE(page->payButton()->isBusy());
    // With no id kept, a failed attempt leaves nothing behind that a later press could mistake for
    // a usable gateway order.
    EXPECT_FALSE(page->gatewayOrderId());
    EXPECT_FALSE(run->logHas("db down"));
  }
}

// The kit's payment is money that moved: a refusal of the backend is said,
// anything else keeps it waiting for its order, shown in place of the pay
// button, and the cart stays.
TEST_F(PhoneCheckoutTest, AConfirmationThatFailsKeepsThePaymentOrSaysItWasRefused) {
  struct Case {
    int verifyStatus;
    int orderStatus;
    const char* message;  // empty: none, the payment waits for its order
    // The log's longer form of a failure, its type named (not for the screen).
    const char* logged = "";
  };
  // Verification replies of 201 and 403 count as a refusal, so the payment is dropped and the
  // buyer is told. A 401 does not settle the payment, so it waits. Once verification passes, an
  // order reply of 200 or 500 also leaves it waiting: a plain 200 is not taken as proof that the
  // order was created.
  for (const Case& c : {Case{201, 201, "Payment verification failed. Please try again."},
                        Case{403, 201, "Payment verification failed. Please try again."},
                        Case{401, 201, "", "PaymentVerificationException: Failed to verify payment, original error: "},
                        Case{200, 200, ""},
                        Case{200, 500, "", "OrderCreationException: Failed to create order, original error: "}}) {
    SCOPED_TRACE(std::to_string(c.verifyStatus) + " " + std::to_string(c.orderStatus));
    // Each case starts with no payment waiting.
    PendingPaymentNotifier& kept = nothingKept();
    server.backend.reply("POST /functions/v1/orders/payments/verify", c.verifyStatus, R"({"status":1})");
    server.backend.reply("POST /functions/v1/orders", c.orderStatus, R"({"status":1})");
    ScriptedKit* kit = nullptr;
    CheckoutPageMobile* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(payIntoKit(page, kit));
    widgets::CommonSnackBar::dismiss();
    kit->succeed({std::string("pay_1"), std::string("order_gw_1"), std::string("sig_1")});
    // Both conditions are needed: the notifier may have finished while the overlay still covers
    // the page whose buttons are checked next.
    ASSERT_TRUE(waitUntil([&] { return !kept.state().confirming && !widgets::PaymentProcessingOverlay::isShowing(); }));
    EXPECT_EQ(snackText(), c.message);
    // An empty message is the table's mark for a waiting payment. The notifier, the stored record,
    // the notice and the pay button must then all agree with this one value.
    const bool waits = *c.message == '\0';
    EXPECT_EQ(kept.waitsFor("u1"), waits);
    EXPECT_EQ(run->localCart->containsKey(storage::BoxKey(kPendingPaymentKey)), waits);
    EXPECT_EQ(page->confirmingNotice()->isVisible(), waits);
    EXPECT_EQ(page->payButton()->isVisible(), !waits);
    EXPECT_EQ(run->cart().state().size(), 2u);
    EXPECT_EQ(placedDialog(), nullptr);
    if (*c.logged) EXPECT_TRUE(run->logHas(c.logged));
    // The kit's verification, never the payment page's.
    EXPECT_TRUE(posted("/functions/v1/orders/verify-payment-app").empty());
  }
}

// A kit payment whose verification fails is kept on the device at once,
// confirmed again by the kit's route with the same ids and signature, and
// becomes exactly one order; no second payment is offered meanwhile.
TEST_F(PhoneCheckoutTest, AKitPaymentIsKeptAndConfirmedUntilItsOrderExists) {
  int verifications = 0;
  // The first attempt meets a server error, the second a dropped connection and the third
  // succeeds, so both kinds of failure have to keep the payment.
  server.backend.on("POST /functions/v1/orders/payments/verify", [&](const FakeRequest&) {
    ++verifications;
    if (verifications == 1) return FakeReply{500, R"({"msg":"down"})"};
    if (verifications == 2) {
      FakeReply dropped;
      dropped.drop = true;
      return dropped;
    }
    return FakeReply{200, R"({"status":1})"};
  });
  auto& kept = run->container.notifier(pendingPaymentProvider);
  // Long delays hold the second attempt back while the stored record and the page are examined.
  kept.setRetryDelaysMs(60000, 60000);
  ScriptedKit* kit = nullptr;
  CheckoutPageMobile* page = openScripted(&kit);
  typeAddress(*page, "Pune");
  toCheckout(*page);
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !kit->opened.empty(); })) << snackText().toStdString();
  kit->succeed({std::string("pay_1"), std::string("order_gw_1"), std::string("sig_1")});
  ASSERT_TRUE(waitUntil([&] { return verifications == 1 && !kept.state().confirming; }));
  ASSERT_TRUE(kept.waitsFor("u1"));
  // Reads the record from the box itself, not from the notifier, because the box is what a
  // restarted app would have. It holds the whole order with its address, so the order can be
  // posted without the page that started it.
  const storage::Value stored = run->localCart->get(storage::BoxKey(kPendingPaymentKey));
  ASSERT_TRUE(stored.is<std::string>());
  const auto record = readPendingPayment(stored.as<std::string>());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->route, PaymentRoute::checkoutKit);
  EXPECT_EQ(record->gatewayOrderId, "order_gw_1");
  EXPECT_EQ(record->order["address"]["townOrCity"], "Pune");
  EXPECT_TRUE(page->confirmingNotice()->isVisible());
  shoot(page, "store_checkout_mobile_confirming.png");

  // The pay action offers no second payment while this one waits.
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  EXPECT_EQ(kit->opened.size(), 1u);

  // Short delays let the third attempt come from the retry timer: confirm(false) makes the second
  // one, which is dropped, and nothing in the test asks for another.
  kept.setRetryDelaysMs(100, 400);
  (void)kept.confirm(false);
  ASSERT_TRUE(waitUntil([&] { return !kept.state().pending; })) << verifications;
  EXPECT_EQ(verifications, 3);
  EXPECT_FALSE(run->localCart->containsKey(storage::BoxKey(kPendingPaymentKey)));
  EXPECT_TRUE(run->cart().state().empty());
  ASSERT_EQ(posted("/functions/v1/orders").size(), 1u);
  EXPECT_EQ(posted("/functions/v1/orders")[0].json()["paymentId"], "pay_1");
  // Each of the three attempts must send the same three values, since the signature belongs to
  // that pair of ids.
  for (const FakeRequest& r : posted("/functions/v1/orders/payments/verify")) {
    EXPECT_EQ(r.json(), Json({{"razorpay_payment_id", "pay_1"},
                              {"razorpay_order_id", "order_gw_1"},
                              {"razorpay_signature", "sig_1"}}));
  }
  EXPECT_TRUE(posted("/functions/v1/orders/verify-payment-app").empty());
  EXPECT_EQ(gatewayOrders, 1);
}

// However the kept payment's order comes to be placed (the page's retry, a
// try nobody waits for), its buyer sees the phone's order-placed dialog; an
// order placed after its buyer signed out is shown to no other account.
TEST_F(PhoneCheckoutTest, TheOrderPlacedIsShownToItsBuyerOnly) {
  enum class Try { retryButton, unattended, unattendedAfterAccountChange };
  for (const Try t : {Try::retryButton, Try::unattended, Try::unattendedAfterAccountChange}) {
    SCOPED_TRACE(static_cast<int>(t));
    // The last case leaves another user signed in, and a placed order empties the cart. Both are
    // put back here, so that each case begins with the buyer and something to pay for.
    run->userId = "u1";
    ASSERT_TRUE(finish(run->cart().fetchCartItems()));
    PendingPaymentNotifier& kept = nothingKept();
    server.backend.reply("POST /functions/v1/orders/payments/verify", 500, R"({"msg":"down"})");
    ScriptedKit* kit = nullptr;
    CheckoutPageMobile* page = nullptr;
    ASSERT_NO_FATAL_FAILURE(payIntoKit(page, kit));
    kit->succeed({std::string("pay_1"), std::string("order_gw_1"), std::string("sig_1")});
    ASSERT_TRUE(waitUntil([&] { return kept.waitsFor("u1") && !kept.state().confirming; }));
    ASSERT_EQ(placedDialog(), nullptr);
    // Orders posted by earlier cases stay recorded, so this case looks for one more than before.
    const std::size_t ordersBefore = posted("/functions/v1/orders").size();

    server.backend.reply("POST /functions/v1/orders/payments/verify", 200, R"({"status":1})");
    QFuture<ConfirmOutcome> tried;
    switch (t) {
      case Try::retryButton:
        ASSERT_TRUE(page->confirmRetryButton()->isVisible());
        QTest::mouseClick(page->confirmRetryButton(), Qt::LeftButton);
        break;
      case Try::unattended:
        tried = kept.confirm(false);
        break;
      case Try::unattendedAfterAccountChange:
        tried = kept.confirm(false);
        // The account changes after the attempt has started and before its replies are handled.
        // The order must still be placed, because the money was paid, but the outcome becomes
        // placedAway and no dialog opens.
        run->userId = "u2";
        break;
    }
    ASSERT_TRUE(waitUntil([&] { return posted("/functions/v1/orders").size() == ordersBefore + 1 && !kept.state().confirming; }));
    const bool buyerHere = t != Try::unattendedAfterAccountChange;
    if (t != Try::retryButton) {
      ASSERT_TRUE(finish(tried));
      EXPECT_EQ(tried.result(), buyerHere ? ConfirmOutcome::placed : ConfirmOutcome::placedAway);
    }
    if (buyerHere) {
      ASSERT_TRUE(waitUntil([] { return placedDialog() != nullptr; }));
      if (t == Try::retryButton) {
        // "Go Home" goes home, as on the desktop.
        gone.clear();
        QTest::mouseClick(placedDialog()->goHomeButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !gone.empty(); }));
        EXPECT_EQ(gone.back(), "/home");
      }
    } else {
      // That no dialog appears cannot be waited for, so a late one gets 100 ms to show up before
      // the check.
      QTest::qWait(100);
      EXPECT_EQ(placedDialog(), nullptr);
    }
    EXPECT_FALSE(widgets::PaymentProcessingOverlay::isShowing());
    // A dialog left open would fail the next case, which asserts that none is showing before its
    // retry.
    closePaymentWindows();
  }
}

TEST_F(PhoneCheckoutTest, TheLogNamesStatusesAndIdsButNotTheBuyer) {
  ScriptedKit* kit = nullptr;
  CheckoutPageMobile* page = openScripted(&kit);
  typeAddress(*page, "Pune");
  toCheckout(*page);
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !kit->opened.empty(); }));
  // The kit is prefilled from the chosen address.
  EXPECT_EQ(kit->opened[0]["prefill"]["contact"], "+91 98765 43210");
  EXPECT_EQ(kit->opened[0]["prefill"]["email"], "asha@example.in");
  EXPECT_EQ(kit->opened[0]["currency"], "INR");
  kit->succeed({std::string("pay_1"), std::string("order_gw_1"), std::string("sig_secret_1")});
  ASSERT_TRUE(waitUntil([] { return placedDialog() != nullptr; })) << snackText().toStdString();

  // The ids must be in the log so that a payment can be traced. The contact details, the address
  // and the signature must not be, and the phone number is searched by a run of its digits so that
  // a differently spaced form is caught too.
  for (const char* id : {"order_gw_1", "pay_1", "cart-1"}) EXPECT_TRUE(run->logHas(id)) << id;
  for (const char* secret : {"98765", "asha@example.in", "Asha Rao", "12 MG Road", "sig_secret_1", "411001"}) {
    EXPECT_FALSE(run->logHas(secret)) << secret;
  }
}

TEST_F(PhoneCheckoutTest, AnEmptyCartIsRefusedBeforeAnyGatewayOrder) {
  ScriptedKit* kit = nullptr;
  CheckoutPageMobile* page = openScripted(&kit);
  typeAddress(*page, "Pune");
  toCheckout(*page);
  // The cart is emptied after the checkout step was reached, so the pay press has to look at the
  // cart as it is now and not at the total the page was opened with. The message is read without
  // waiting: the refusal comes before any request.
  run->cart().clearCart();
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  EXPECT_EQ(snackText(), "Your cart is empty. Add a product before paying.");
  EXPECT_TRUE(kit->opened.empty());
  EXPECT_EQ(gatewayOrders, 0);
}

TEST_F(PhoneCheckoutTest, TheAddressBookRulesOfThePhone) {
  // Two saved addresses and none chosen: the first in key order is taken.
  for (const char* city : {"Pune", "Delhi"}) {
    auto a = std::make_shared<models::Address>();
    a->name = "Asha Rao";
    a->townOrCity = city;
    a->state = city == std::string("Pune") ? "Maharashtra" : "Delhi";
    a->addressTitle = "Home";
    // The box hands out rising keys, so Pune, added first, comes first in key order. Both
    // addresses are stored before the page is built, because the page makes its first choice when
    // it opens.
    run->addresses->add(storage::Value(models::AddressPtr(a)));
  }
  ScriptedKit* kit = nullptr;
  CheckoutPageMobile* page = openScripted(&kit);
  const SelectedAddress first = run->container.read(selectedAddressProvider);
  ASSERT_TRUE(first.address);
  EXPECT_EQ(first.address->townOrCity, "Pune");
  EXPECT_EQ(page->shownStep(), CheckoutStep::billingDetails);

  // Editing another address leaves the choice; editing the chosen one
  // keeps it chosen with what was saved.
  AddressCard* delhi = nullptr;
  for (AddressCard* card : page->list()->cards()) {
    if (!card->isSelected()) delhi = card;
  }
  ASSERT_NE(delhi, nullptr);
  QTest::mouseClick(delhi->editButton(), Qt::LeftButton);
  typeAddress(*page, "New Delhi", "Delhi");
  EXPECT_EQ(run->container.read(selectedAddressProvider).key, first.key);
  EXPECT_EQ(run->container.read(selectedAddressProvider).address->townOrCity, "Pune");
  // The first card is Pune's, the chosen one. The key must stay the same while the address behind
  // it changes to the new city, so the selection may not hold on to the old copy.
  QTest::mouseClick(page->list()->cards()[0]->editButton(), Qt::LeftButton);
  typeAddress(*page, "Nashik");
  EXPECT_EQ(run->container.read(selectedAddressProvider).key, first.key);
  EXPECT_EQ(run->container.read(selectedAddressProvider).address->townOrCity, "Nashik");

  // No choice: both buttons say so in the phone's words.
  run->container.notifier(selectedAddressProvider).setSelectedAddress(std::nullopt, nullptr);
  QTest::mouseClick(page->continueButton(), Qt::LeftButton);
  EXPECT_EQ(snackText(), "Please select an address to continue.");
  EXPECT_EQ(page->shownStep(), CheckoutStep::billingDetails);
}

}  // namespace
}  // namespace tarvano::store::test
