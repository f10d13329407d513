/*
 * Drives the desktop checkout from the address form to the placed order, with a real web view that
 * loads a payment page from the fake backend. That page redirects to a result address, whose query
 * tells the app how the payment ended; a success is then verified and posted as an order, and the
 * checkout closes behind its dialog. Other tests leave the payment unconfirmed, failed, abandoned
 * or destroyed and check that the cart and the way to pay or retry survive. One more test measures
 * the cards at different widths. The container, the backend and the page stack are shared through
 * the fixture, with a plain widget at the bottom standing for the page that opened the checkout.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <cstdlib>
#include <unistd.h>

#include "../../store/store_test_support.h"
#include "checkout_test_support.h"
#include "styles/app_text.h"
#include "common_widgets/common_snack_bar.h"
#include "common_widgets/payment_web_view.h"
#include "common_widgets/payment_widgets.h"
#include "providers/store/checkout_controller.h"
#include "ui/saravo/checkout_page.h"

namespace tarvano::store::test {
namespace {

// The hosted page's stand-in: it ends on the result address it is given.
QByteArray paymentPage(const QString& result) {
  return "<html><body><p>Paying</p><script>setTimeout(function(){ window.location.href = '" + result.toUtf8() +
         "'; }, 50);</script></body></html>";
}

class CheckoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The web engine's sandbox cannot run as root; the tests need no GPU.
    if (geteuid() == 0) setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
    loadTranslationsOnce();
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas"),
                       productRow("p2", "Sri Yantra", 550, 0, "Yantras")};
    server.cart = {{"p1", 1}, {"p2", 1}};
    server.hasCart = true;
    server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
    server.backend.on("GET /result", [](const FakeRequest&) { return FakeReply{200, "<html>done</html>", false, "text/html"}; });
    // The text is appended to the query unescaped, so this one argument adds two parameters:
    // paymentStatus=success and paymentId=pay_1. A test that wants another ending calls payWith()
    // again before it presses pay.
    payWith("success&paymentId=pay_1");
    run = std::make_unique<StoreRun>(server);
    run->sessionToken = "access-1";
    run->userToken = "access-1";
    const QString site = server.backend.url();
    // The payment page's address is built on this site address, so pointing it at the fake backend
    // keeps the web view on the local server. The string is captured by value because the provider
    // may run after SetUp has returned.
    run->container.overrideWith(storeSiteUrlProvider, providers::Provider<QString>("s", [site](providers::Ref&) { return site; }));
    run->loadedCart();
    stack = new QStackedWidget;
    // The page the checkout was opened from.
    cartStandIn = new QWidget;
    stack->addWidget(cartStandIn);
    window.setCentralWidget(stack);
    window.resize(1440, 900);
    window.show();
  }
  void TearDown() override {
    closePaymentWindows();
  }

  // The payment page ends with paymentStatus= this; empty: it waits for
  // the user.
  void payWith(const std::string& outcome) {
    server.backend.on("GET /order-pay/u1", [outcome](const FakeRequest&) {
      if (outcome.empty()) return FakeReply{200, "<html><body>Waiting</body></html>", false, "text/html"};
      return FakeReply{200, paymentPage(QString::fromStdString("/result?paymentStatus=" + outcome)), false, "text/html"};
    });
  }

  StoreNavigation nav() { return stackNavigation(stack, &gone); }

  // The stack owns the page. The page takes the cart's total at this moment and the cart id under
  // which it pays.
  CheckoutPageMac* openCheckout() {
    auto* page = new CheckoutPageMac(run->container, nav(), cartTotal(run->cart().state()), "cart-1");
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    return page;
  }

  StoreBackend server;
  std::unique_ptr<StoreRun> run;
  QMainWindow window;
  QStackedWidget* stack = nullptr;
  QWidget* cartStandIn = nullptr;
  std::vector<QString> gone;
};

TEST_F(CheckoutTest, ANewAddressAndASuccessfulPaymentPlaceTheOrder) {
  CheckoutPageMac* page = openCheckout();
  EXPECT_EQ(page->shownStep(), CheckoutStep::addressForm);
  EXPECT_EQ(page->titleLabel()->text(), "Billing Details");
  typeAddress(*page, "Pune");
  ASSERT_EQ(page->shownStep(), CheckoutStep::billingDetails);
  ASSERT_EQ(page->list()->cards().size(), 1u);
  EXPECT_TRUE(page->list()->cards()[0]->isSelected());
  QTest::mouseClick(page->continueButton(), Qt::LeftButton);
  ASSERT_EQ(page->shownStep(), CheckoutStep::checkout);
  // 1000 of goods, no shipping to Pune and twice 9 %: 1000 + 90 + 90.
  EXPECT_EQ(page->payButton()->text(), QStringLiteral("Pay Now ₹1180.00"));
  saveShot(page->grab().toImage(), QStringLiteral("store_checkout_1440.png"));

  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<widgets::RazorpayWebView*>(stack->currentWidget()) != nullptr; }));
  saveShot(stack->currentWidget()->grab().toImage(), QStringLiteral("store_payment_page.png"));
  widgets::OrderSuccessDialog* dialog = nullptr;
  // The dialog is searched anew on each poll, and its text must report the placed order, not just
  // its presence. The long limit of 30000 ms leaves room for the web engine's first start.
  ASSERT_TRUE(waitUntil([&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<widgets::OrderSuccessDialog*>(w); d && d->isVisible()) dialog = d;
    }
    return dialog && dialog->texts().contains(QStringLiteral("✔ Order Placed Successfully!"));
  }, 30000)) << snackText().toStdString();
  saveShot(dialog->grab().toImage(), QStringLiteral("store_order_placed.png"));
  EXPECT_TRUE(dialog->texts().contains("Order ID: order-1"));
  EXPECT_TRUE(dialog->texts().contains("Shipping: 15 Mar - 20 Mar"));
  EXPECT_FALSE(widgets::PaymentProcessingOverlay::isShowing());

  const auto verify = server.backend.to("/functions/v1/orders/verify-payment-app");
  ASSERT_EQ(verify.size(), 1u);
  // This verification goes out without the user's token and as a form, not as JSON, so the body is
  // read with QUrlQuery.
  EXPECT_EQ(verify[0].header("authorization"), "");
  EXPECT_EQ(verify[0].header("content-type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(QUrlQuery(QString::fromUtf8(verify[0].body)).queryItemValue("paymentId"), "pay_1");
  const auto orders = server.backend.to("/functions/v1/orders");
  // The same path also serves the list of orders, so the post has to be picked out by its method.
  const auto posted = std::find_if(orders.begin(), orders.end(), [](const FakeRequest& r) { return r.method == "POST"; });
  ASSERT_NE(posted, orders.end());
  const Json body = posted->json();
  // The desktop's order carries its total, unlike the phone's.
  EXPECT_EQ(body["totalAmount"], 1180.0);
  EXPECT_EQ(body["items"][0]["price"], 450);
  EXPECT_EQ(body["address"]["townOrCity"], "Pune");
  EXPECT_FALSE(body["address"].contains("email"));
  EXPECT_TRUE(run->cart().state().empty());
  EXPECT_EQ(run->container.read(myOrdersProvider).size(), 1u);
  // The checkout is done with: it closed behind the dialog.
  ASSERT_TRUE(waitUntil([&] { return stack->currentWidget() == cartStandIn; }));
  // One widget left means that both the payment page and the checkout were taken off the stack.
  // The dialog is a window of its own and stays usable after that.
  EXPECT_EQ(stack->count(), 1);

  QTest::mouseClick(dialog->goHomeButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return !gone.empty(); }));
  EXPECT_EQ(gone.back(), "/home");
}

// The payment went through but its order could not be confirmed: the
// checkout says so and offers a retry, never a second payment; the retry
// places the order.
TEST_F(CheckoutTest, APaidPaymentWaitingForItsOrderOffersARetryNotAPayment) {
  server.backend.reply("POST /functions/v1/orders/verify-payment-app", 500, R"({"msg":"down"})");
  CheckoutPageMac* page = openCheckout();
  typeAddress(*page, "Pune");
  QTest::mouseClick(page->continueButton(), Qt::LeftButton);
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return page->confirmingNotice()->isVisible(); }, 30000)) << snackText().toStdString();
  // The notice can be visible while the payment page still covers the checkout or the first
  // attempt is running. Waiting for the enabled retry button makes sure that the later click is
  // not lost.
  ASSERT_TRUE(waitUntil([&] { return stack->currentWidget() == page && page->confirmRetryButton()->isEnabled(); }));
  EXPECT_FALSE(page->payButton()->isVisible());
  EXPECT_EQ(page->confirmingNotice()->findChild<QLabel*>("paymentConfirmingText")->text(),
            "Your payment went through; we are confirming your order");
  saveShot(page->grab().toImage(), QStringLiteral("store_payment_confirming.png"));
  // Counts the loads of the payment page so far. The same number after the retry proves that the
  // order came from the first payment.
  const auto paymentPages = server.backend.to("/order-pay/u1").size();

  // Back to the billing step and again: still no way to pay a second time.
  page->back();
  EXPECT_FALSE(page->continueButton()->isVisible());
  EXPECT_TRUE(page->confirmingNotice()->isVisible());

  server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
  QTest::mouseClick(page->confirmRetryButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return stack->currentWidget() == cartStandIn; }, 30000)) << snackText().toStdString();
  EXPECT_EQ(server.backend.to("/order-pay/u1").size(), paymentPages);
  // One order with the payment's original id: the failed confirmation and the retry together must
  // not create two.
  ASSERT_EQ(server.orders.size(), 1u);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_1");
  EXPECT_TRUE(run->cart().state().empty());
}

// From a width of 600 the address and price cards grow their text, gaps and
// corners by a fifth; below it they keep their sizes; the phone's price card
// has its own fixed sizes.
TEST_F(CheckoutTest, TheCardsGrowByAFifthFrom600) {
  CheckoutPageMac* page = openCheckout();
  typeAddress(*page, "Pune");
  QTest::mouseClick(page->continueButton(), Qt::LeftButton);
  ASSERT_EQ(page->shownStep(), CheckoutStep::checkout);
  struct Measure {
    int titlePt, margin;
  };
  // Reads the point size from the style sheet of the card's first label and the gap from its
  // layout's left margin. A card that is not found gives zeros, which fail the comparisons below
  // instead of crashing.
  const auto measure = [&](const char* card) -> Measure {
    auto* frame = page->checkoutView()->findChild<QFrame*>(QString::fromLatin1(card));
    if (!frame) return {0, 0};
    auto* title = frame->findChild<QLabel*>();
    const QRegularExpression pt(QStringLiteral("font-size: (\\d+)pt"));
    const auto match = pt.match(title->styleSheet());
    return {match.hasMatch() ? match.captured(1).toInt() : 0, frame->layout()->contentsMargins().left()};
  };
  window.resize(560, 900);
  // The cards adapt when the resize event is handled, so the events must run before the sizes are
  // read.
  QApplication::processEvents();
  const Measure narrowPrice = measure("shippingDetails");
  const Measure narrowAddress = measure("deliveringTo");
  window.resize(1000, 900);
  QApplication::processEvents();
  const Measure widePrice = measure("shippingDetails");
  const Measure wideAddress = measure("deliveringTo");
  // A fifth more, rounded to whole numbers: 14 becomes 16.8 and so 17, 18 becomes 21.6 and so 22,
  // and 13 becomes 15.6 and so 16.
  EXPECT_EQ(narrowPrice.titlePt, 14);
  EXPECT_EQ(widePrice.titlePt, 17);
  EXPECT_EQ(narrowPrice.margin, 18);
  EXPECT_EQ(widePrice.margin, 22);
  EXPECT_EQ(narrowAddress.titlePt, 13);
  EXPECT_EQ(wideAddress.titlePt, 16);

  // The phone's card: a title of 20 pixels, rows in the body style.
  CartLines lines = run->cart().state();
  // Created without a parent, so the unique_ptr is the card's owner and deletes it with its
  // labels.
  std::unique_ptr<QWidget> phone(shippingDetails(lines, 10, 10, 120, 0, nullptr));
  auto* phoneTitle = phone->findChild<QLabel*>();
  ASSERT_NE(phoneTitle, nullptr);
  EXPECT_EQ(phoneTitle->text(), "Shipping Details");
  EXPECT_EQ(phoneTitle->font().pixelSize(), 20);
  const auto rows = phone->findChildren<QLabel*>();
  ASSERT_GT(rows.size(), 2);
  EXPECT_EQ(rows[1]->font().pixelSize(), styles::AppText::body(phone.get()).font().pixelSize());

  // The shipping amount reads in its shortest form, the others with paise.
  for (const double shipping : {150.0, 0.0, 300.0}) {
    std::unique_ptr<QWidget> card(shippingDetails(lines, 10, 10, 120, shipping, nullptr));
    QStringList texts;
    for (QLabel* l : card->findChildren<QLabel*>()) texts << l->text();
    // The amount is found as the label right after the one reading "Shipping", so this check
    // depends on the order in which the card creates its labels. 150 has to read "₹150.0" and free
    // shipping "₹0.0", while the total of 120 keeps two decimals.
    const int at = int(texts.indexOf(QStringLiteral("Shipping")));
    ASSERT_GE(at, 0) << texts.join(" | ").toStdString();
    ASSERT_LT(at + 1, texts.size());
    EXPECT_EQ(texts[at + 1], QStringLiteral("₹") + QString::number(int(shipping)) + QStringLiteral(".0"));
    EXPECT_TRUE(texts.contains(QStringLiteral("₹120.00")));
  }
}

TEST_F(CheckoutTest, FailureAndCancelEachSayWhyAndKeepTheCart) {
  CheckoutPageMac* page = openCheckout();
  typeAddress(*page, "Mumbai");
  QTest::mouseClick(page->continueButton(), Qt::LeftButton);
  EXPECT_EQ(page->payButton()->text(), QStringLiteral("Pay Now ₹1357.00"));

  payWith("failure");
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return snackText() == "Payment failed or cancelled."; }, 30000)) << snackText().toStdString();
  // The message can appear before the payment page has left the stack, so the return to the
  // checkout is awaited separately.
  ASSERT_TRUE(waitUntil([&] { return stack->currentWidget() == page; }));
  EXPECT_EQ(run->cart().state().size(), 2u);
  widgets::CommonSnackBar::dismiss();

  // Leaving the payment page by its back arrow.
  payWith("");
  // The controller has to be idle again, or the second press would fall into the attempt that is
  // still ending.
  ASSERT_TRUE(waitUntil([&] { return !run->container.notifier(checkoutControllerProvider).isLoading(); }));
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<widgets::RazorpayWebView*>(stack->currentWidget()) != nullptr; }));
  QTest::mouseClick(static_cast<widgets::RazorpayWebView*>(stack->currentWidget())->backButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return snackText() == "No result URL received."; }));
  EXPECT_EQ(run->cart().state().size(), 2u);
  // Neither the reported failure nor the abandoned page may lead to a verification request.
  EXPECT_TRUE(server.backend.to("/functions/v1/orders/verify-payment-app").empty());
}

TEST_F(CheckoutTest, APaymentPageTornDownWithoutAnswerLeavesThePayButtonWorking) {
  CheckoutPageMac* page = openCheckout();
  typeAddress(*page, "Pune");
  QTest::mouseClick(page->continueButton(), Qt::LeftButton);
  payWith("");
  QTest::mouseClick(page->payButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return qobject_cast<widgets::RazorpayWebView*>(stack->currentWidget()) != nullptr; }));
  // The router replaces the payment page: it goes without an answer.
  QWidget* payment = stack->currentWidget();
  // removeWidget() takes the page off the stack without deleting it. The delete right after runs
  // its destructor at once, and the waiting checkout has to treat that as an ended payment;
  // otherwise the controller would stay in its loading state.
  stack->removeWidget(payment);
  delete payment;
  stack->setCurrentWidget(page);
  auto& controller = run->container.notifier(checkoutControllerProvider);
  ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
  ASSERT_TRUE(waitUntil([&] { return snackText() == "No result URL received."; }));
  // The answer closed nothing else: the checkout is still there, ready.
  QTest::qWait(50);
  EXPECT_EQ(stack->currentWidget(), page);
  ASSERT_TRUE(waitUntil([&] { return page->payButton() && page->payButton()->isEnabled(); }));
  EXPECT_EQ(run->cart().state().size(), 2u);
}

}  // namespace
}  // namespace tarvano::store::test
