// A payment whose confirmation failed (a refused session, a server error, a
// dropped connection) outlives the app: through the app's own start-up, its
// cart, checkout and payment page (the real web view, on a site of its own)
// against the fake backend, the next start places its order, and the buyer
// has paid once and has one order. A server that comes back while the app
// runs gets the order within seconds, and the buyer is told in a notice
// that stays until closed.

#include <unistd.h>

#include <cstdlib>

#include <QElapsedTimer>
#include <QMessageBox>

#include "../../store/store_test_support.h"
#include "../saravo/checkout_test_support.h"
#include "core/secrets/secret_store.h"
#include "keychain_like_store.h"
#include "providers/store/checkout_controller.h"
#include "providers/store/pending_payment.h"
#include "real_app_fixture.h"
#include "ui/saravo/cart_page.h"
#include "ui/saravo/checkout_page.h"

namespace tarvano::real_app {
namespace {

using store::test::FakeBackend;
using store::test::FakeReply;
using store::test::FakeRequest;

class PaymentRestartTest : public RealAppTest {
 protected:
  void SetUp() override {
    // The web engine's sandbox cannot run as root; the test needs no GPU.
    if (geteuid() == 0) setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
    RealAppTest::SetUp();
    adjustEnvironment = [this](startup::StartupEnvironment& env) {
      env.backend = {server.backend.url(), QStringLiteral("anon")};
      // The keyring outlives a run, as the desktop's does.
      env.secrets = keychain;
    };
    // The payment page pays at once and ends on its own result address.
    site.on("GET /order-pay/u1", [](const FakeRequest&) {
      return FakeReply{200,
                       "<html><body><p>Paying</p><script>window.location.href = "
                       "'/result?paymentStatus=success&paymentId=pay_1';</script></body></html>",
                       false, "text/html"};
    });
    site.on("GET /result", [](const FakeRequest&) { return FakeReply{200, "<html>done</html>", false, "text/html"}; });
  }

  // Each start's payment site is the test's.
  void startOnSite() {
    start();
    const QString url = site.url();
    container().overrideWith(store::storeSiteUrlProvider,
                             providers::Provider<QString>("site", [url](providers::Ref&) { return url; }));
  }

  // From the cart through the checkout, to Pune, to the payment page.
  void payFromTheCart() {
  go("/cart");
  auto* cart = dynamic_cast<store::CartPage*>(page());
  ASSERT_NE(cart, nullptr) << router().location().toStdString();
  ASSERT_TRUE(waitUntil([&] { return cart->checkoutButton()->isVisible(); }));
  QTest::mouseClick(cart->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(waitUntil([&] { return shown<store::CheckoutPageMac>() != nullptr; }));
  store::CheckoutPageMac* checkout = shown<store::CheckoutPageMac>();
  store::test::typeAddress(*checkout, "Pune");
  QTest::mouseClick(checkout->continueButton(), Qt::LeftButton);
  QTest::mouseClick(checkout->payButton(), Qt::LeftButton);
  }

  bool signedIn() {
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    return !s.isLoading() && s.valueOrNull() && *s.valueOrNull() == accounts::AuthState::authenticated;
  }

  // The buyer's cart on the server holds this many malas.
  void malasInTheCart(int count) {
    server.products = {store::test::productRow("p1", "Rudraksha Mala", 500, 450)};
    server.cart = {{"p1", count}};
    server.hasCart = true;
  }
  // A start past the first run, signed in.
  void startSignedIn() {
    startOnSite();
    finishFirstRun();
    container().notifier(accounts::authProvider).login("a@b.com", "secret1");
    ASSERT_TRUE(waitUntil([&] { return signedIn(); }));
  }

  // The notice about a kept payment's order, while it is open.
  QMessageBox* keptPaymentNotice() const {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QMessageBox*>(top);
          box && box->isVisible() && box->objectName() == QLatin1String("keptPaymentNotice")) {
        return box;
      }
    }
    return nullptr;
  }
  QString noticeText() const { return keptPaymentNotice() ? keptPaymentNotice()->text() : QString(); }

  store::test::StoreBackend server;
  FakeBackend site;
  std::shared_ptr<tarvano::test::KeychainLikeSecretStore> keychain = std::make_shared<tarvano::test::KeychainLikeSecretStore>();
};

TEST_F(PaymentRestartTest, APaymentWhoseConfirmationFailedBecomesOneOrderAfterARestart) {
  malasInTheCart(2);
  int verifications = 0;
  bool serverBack = false;
  server.backend.on("POST /functions/v1/orders/verify-payment-app",
                    store::test::troubledVerification(&verifications, &serverBack));

  ASSERT_NO_FATAL_FAILURE(startSignedIn());
  auto& kept = container().notifier(store::pendingPaymentProvider);
  kept.setRetryDelaysMs(100, 400);
  ASSERT_NO_FATAL_FAILURE(payFromTheCart());

  // Refused, failed, dropped: still kept, no order.
  ASSERT_TRUE(waitUntil([&] { return verifications >= 3 && !kept.state().confirming; }, 60000))
      << verifications << " " << store::test::snackText().toStdString();
  ASSERT_TRUE(kept.waitsFor("u1"));
  EXPECT_TRUE(server.orders.empty());
  stop();

  serverBack = true;
  startOnSite();
  auto& again = container().notifier(store::pendingPaymentProvider);
  ASSERT_TRUE(waitUntil([&] { return server.orders.size() == 1 && !again.state().pending; }, 15000))
      << verifications << " " << server.orders.size();
  settle();

  EXPECT_EQ(site.to("/order-pay/u1").size(), 1u);
  ASSERT_EQ(server.orders.size(), 1u);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_1");
  EXPECT_EQ(server.orders[0]["address"]["townOrCity"], "Pune");
  for (const FakeRequest& r : server.backend.to("/functions/v1/orders/verify-payment-app")) {
    EXPECT_EQ(r.body, "paymentId=pay_1&userId=u1");
  }
}

// The buyer's session is kept, and near its end at the next start: the
// start refreshes it once, places the kept payment's order with the new
// token without a sign-in, and says that the order was placed.
TEST_F(PaymentRestartTest, AKeptSessionsPaymentBecomesItsOrderAtTheNextStartAndIsSaid) {
  malasInTheCart(1);
  server.backend.expiresIn = 30;
  bool serverBack = false;
  server.backend.on("POST /functions/v1/orders/verify-payment-app", [&](const FakeRequest&) {
    return serverBack ? FakeReply{200, R"({"status":1})"} : FakeReply{503, R"({"msg":"down"})"};
  });
  server.backend.on("POST /functions/v1/orders", [&](const FakeRequest& r) {
    if (r.header("authorization") != "Bearer " + server.backend.validToken) {
      return FakeReply{401, R"({"msg":"JWT expired"})"};
    }
    server.orders.push_back(r.json());
    return FakeReply{201, R"({"status":1})"};
  });
  const auto grants = [&](const char* grant) {
    std::size_t n = 0;
    for (const FakeRequest& r : server.backend.to("/auth/v1/token")) {
      if (r.query.queryItemValue("grant_type") == QLatin1String(grant)) ++n;
    }
    return n;
  };

  ASSERT_NO_FATAL_FAILURE(startSignedIn());
  auto& kept = container().notifier(store::pendingPaymentProvider);
  kept.setRetryDelaysMs(60000, 60000);
  ASSERT_NO_FATAL_FAILURE(payFromTheCart());
  ASSERT_TRUE(waitUntil([&] { return kept.waitsFor("u1") && !kept.state().confirming && kept.retryDueInMs() >= 0; },
                        60000));
  EXPECT_TRUE(server.orders.empty());
  stop();

  // The session's token has run out meanwhile; only a refreshed one passes,
  // and the refresh takes its time.
  serverBack = true;
  server.backend.validToken = "access-2";
  server.backend.on("POST /auth/v1/token", [](const FakeRequest&) {
    FakeReply slow;
    slow.chunks = {" ", R"({"access_token":"access-2","token_type":"bearer","expires_in":3600,)"
                        R"("refresh_token":"refresh-2","user":{"id":"u1"}})"};
    slow.chunkIntervalMs = 600;
    return slow;
  });
  const std::size_t signIns = grants("password");
  const std::size_t refreshes = grants("refresh_token");
  startOnSite();
  const QString said = QStringLiteral("Your order from an earlier payment has been placed.");
  ASSERT_TRUE(waitUntil([&] { return noticeText() == said; }, 15000))
      << server.orders.size() << " " << noticeText().toStdString();
  EXPECT_TRUE(signedIn());
  ASSERT_EQ(server.orders.size(), 1u);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_1");
  EXPECT_FALSE(container().read(store::pendingPaymentProvider).pending);
  EXPECT_EQ(grants("password"), signIns);
  EXPECT_EQ(grants("refresh_token"), refreshes + 1);
  // One order request, with the refreshed token: none was refused first.
  std::vector<FakeRequest> asked;
  for (const FakeRequest& r : server.backend.to("/functions/v1/orders")) {
    if (r.method == "POST") asked.push_back(r);
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].header("authorization"), "Bearer access-2");
}

// The server goes away after the payment: the order follows within seconds
// of its return through the app's recovery, not after the growing pause,
// and the buyer is told, in a notice that stays until closed, that the
// payment is kept, then that its order is placed.
TEST_F(PaymentRestartTest, AKeptPaymentsOrderFollowsTheServersReturnAndIsSaidUntilClosed) {
  malasInTheCart(1);
  server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
  ASSERT_NO_FATAL_FAILURE(startSignedIn());
  auto& kept = container().notifier(store::pendingPaymentProvider);
  // The growing pause is far off: only the server's return can place it.
  kept.setRetryDelaysMs(600000, 600000);

  server.backend.stop();
  store::PendingPayment payment;
  payment.paymentId = "pay_9";
  payment.userId = "u1";
  payment.order = {{"paymentId", "pay_9"}, {"userId", "u1"}};
  ASSERT_TRUE(kept.keep(payment));
  (void)kept.confirm(false);
  const QString waiting = QStringLiteral(
      "Your payment is kept on this device. Its order will be placed as soon as the server answers again.");
  ASSERT_TRUE(waitUntil([&] { return noticeText() == waiting; }, 15000)) << noticeText().toStdString();
  EXPECT_TRUE(kept.waitsFor("u1"));
  EXPECT_GT(kept.retryDueInMs(), 60000);
  // A while away, as an outage lasts.
  QTest::qWait(4000);
  EXPECT_TRUE(server.orders.empty());

  ASSERT_TRUE(server.backend.start());
  QElapsedTimer back;
  back.start();
  ASSERT_TRUE(waitUntil([&] { return server.orders.size() == 1 && !kept.state().pending; }, 15000));
  EXPECT_LT(back.elapsed(), 10000);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_9");
  const QString placed = QStringLiteral("Your order from an earlier payment has been placed.");
  ASSERT_TRUE(waitUntil([&] { return noticeText() == placed; }));
  // Still there long after a snack bar would have gone, until it is closed.
  QTest::qWait(3000);
  ASSERT_NE(keptPaymentNotice(), nullptr);
  EXPECT_EQ(noticeText(), placed);
  keptPaymentNotice()->button(QMessageBox::Ok)->click();
  settle();
  EXPECT_EQ(keptPaymentNotice(), nullptr);
}

}  // namespace
}  // namespace tarvano::real_app
