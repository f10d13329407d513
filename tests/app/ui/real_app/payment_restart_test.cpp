// A payment whose confirmation failed (a refused session, a server error, a
// dropped connection) outlives the app: through the app's own start-up, its
// cart, checkout and payment page (the real web view, on a site of its own)
// against the fake backend, the next start places its order, and the buyer
// has paid once and has one order.

#include <unistd.h>

#include <cstdlib>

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

  bool signedIn() {
    const accounts::AuthValue& s = container().read(accounts::authProvider);
    return !s.isLoading() && s.valueOrNull() && *s.valueOrNull() == accounts::AuthState::authenticated;
  }

  store::test::StoreBackend server;
  FakeBackend site;
  std::shared_ptr<tarvano::test::KeychainLikeSecretStore> keychain = std::make_shared<tarvano::test::KeychainLikeSecretStore>();
};

TEST_F(PaymentRestartTest, APaymentWhoseConfirmationFailedBecomesOneOrderAfterARestart) {
  server.products = {store::test::productRow("p1", "Rudraksha Mala", 500, 450)};
  server.cart = {{"p1", 2}};
  server.hasCart = true;
  int verifications = 0;
  bool serverBack = false;
  server.backend.on("POST /functions/v1/orders/verify-payment-app",
                    store::test::troubledVerification(&verifications, &serverBack));

  startOnSite();
  finishFirstRun();
  container().notifier(accounts::authProvider).login("a@b.com", "secret1");
  ASSERT_TRUE(waitUntil([&] { return signedIn(); }));
  auto& kept = container().notifier(store::pendingPaymentProvider);
  kept.setRetryDelaysMs(100, 400);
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

}  // namespace
}  // namespace tarvano::real_app
