// The checkout's screens in the dark theme, on the desktop and the phone
// layout, the theme in force from the start or switched while the page is
// open: every text and every button, the address card's "Change" among
// them, reads at 4.5:1 (3:1 when large) off the rendered pixels: the saved
// addresses, the address form, the confirmation of address and price, the
// phone's payment window, and the notice while a paid payment waits for
// its order.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <sstream>

#include "../../store/store_test_support.h"
#include "../real_app/text_contrast.h"
#include "checkout_test_support.h"
#include "providers/store/pending_payment.h"
#include "styles/styles.h"
#include "ui/saravo/checkout_page_mobile.h"
#include "ui/saravo/fake_checkout_kit.h"

namespace tarvano::store::test {
namespace {

using real_app::TextContrast;

class CheckoutDarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loadTranslationsOnce();
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas")};
    server.cart = {{"p1", 1}};
    server.hasCart = true;
    // A confirmation never answers: the page stays on its waiting notice.
    server.backend.hang("POST /functions/v1/orders/verify-payment-app");
    server.backend.hang("POST /functions/v1/orders/payments/verify");
    server.backend.reply("POST /functions/v1/orders/payments/initiate", 200,
                         R"({"data":{"id":"order_gw_1","amount":53100}})");
    run = std::make_unique<StoreRun>(server);
    run->sessionToken = "access-1";
    run->userToken = "access-1";
    settleAuth(run->container, accounts::AuthState::authenticated);
    run->loadedCart();
    stack = new QStackedWidget;
    window.setCentralWidget(stack);
  }
  void TearDown() override { styles::Styles::apply(styles::Styles().setWhiteTheme("en")); }

  void theme(bool dark) {
    styles::Styles::apply(dark ? styles::Styles().setDarkTheme("en") : styles::Styles().setWhiteTheme("en"));
    QTest::qWait(50);
  }

  CheckoutPageBase* open(bool phone) {
    const StoreNavigation nav = stackNavigation(stack, &gone);
    const double total = cartTotal(run->cart().state());
    CheckoutPageBase* page = nullptr;
    if (phone) {
      page = new CheckoutPageMobile(run->container, nav, total, "cart-1",
                                    [](QWidget* host) { return std::make_unique<FakeCheckoutKit>(host); });
    } else {
      page = new CheckoutPageMac(run->container, nav, total, "cart-1");
    }
    window.resize(phone ? 390 : 1440, phone ? 844 : 900);
    window.show();
    stack->addWidget(page);
    stack->setCurrentWidget(page);
    return page;
  }

  // A paid payment of the signed-in buyer, kept until its order exists.
  void paymentWaits() {
    auto& kept = run->container.notifier(pendingPaymentProvider);
    kept.setRetryDelaysMs(600000, 600000);
    PendingPayment payment;
    payment.paymentId = "pay_1";
    payment.userId = "u1";
    payment.order = Json::object({{"paymentId", "pay_1"}});
    kept.keep(payment);
  }

  // What reads below its floor in the window of `root`, and whether the
  // button of that name was among what was read.
  void read(QWidget* root, const std::string& screen, const char* mustRead = nullptr) {
    QTest::qWait(100);
    QWidget* top = root->window();
    const QImage shot = top->grab().toImage();
    saveShot(shot, QString::fromStdString("checkout_dark_" + screen + ".png"));
    QWidget* wanted = mustRead ? root->findChild<QWidget*>(QString::fromLatin1(mustRead)) : nullptr;
    if (mustRead && !wanted) out << "\n  " << screen << ": no " << mustRead;
    bool wantedRead = false;
    for (const TextContrast& t : real_app::measureTextContrast(root, shot)) {
      QWidget* w = real_app::widgetAt(top, t.where);
      if (wanted && w == wanted) wantedRead = true;
      const double floor = w && real_app::largeText(w) ? 3.0 : 4.5;
      if (t.ratio >= floor) continue;
      out << "\n  " << screen << ": \"" << t.text.toStdString() << "\" " << t.ink.name().toStdString() << " on "
          << t.ground.name().toStdString() << " = " << t.ratio << " < " << floor << " (" << t.where.toStdString()
          << ")";
    }
    if (wanted && !wantedRead) out << "\n  " << screen << ": " << mustRead << " was not read";
  }

  StoreBackend server;
  std::unique_ptr<StoreRun> run;
  QMainWindow window;
  QStackedWidget* stack = nullptr;
  std::vector<QString> gone;
  std::ostringstream out;
};

TEST_F(CheckoutDarkTest, EveryTextAndButtonReadsInDarkOnBothLayoutsStartedOrSwitched) {
  for (const bool phone : {false, true}) {
    for (const bool switched : {false, true}) {
      const std::string screen = std::string(phone ? "phone" : "desktop") + (switched ? "_switched" : "_started");
      theme(!switched);
      CheckoutPageBase* page = open(phone);
      if (switched) theme(true);
      if (page->shownStep() == CheckoutStep::addressForm) {
        read(page, screen + "_address_form");
        typeAddress(*page, "Pune");
      }
      ASSERT_EQ(page->shownStep(), CheckoutStep::billingDetails) << screen;
      read(page, screen + "_addresses");
      QTest::mouseClick(page->continueButton(), Qt::LeftButton);
      ASSERT_EQ(page->shownStep(), CheckoutStep::checkout) << screen;
      read(page, screen + "_confirm", "changeAddress");
      if (phone) {
        QTest::mouseClick(page->payButton(), Qt::LeftButton);
        QWidget* kit = nullptr;
        ASSERT_TRUE(waitUntil([&] {
          for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "testPaymentKit" && w->isVisible()) kit = w;
          }
          return kit != nullptr;
        })) << screen << " " << snackText().toStdString();
        read(kit, screen + "_payment_window", "testPaymentCancel");
        QPointer<QWidget> closing(kit);
        kit->close();
        ASSERT_TRUE(waitUntil([&] { return closing.isNull() || !closing->isVisible(); })) << screen;
        // The notice of the cancelled payment goes before the page is read.
        ASSERT_TRUE(waitUntil([] { return !snackText().isEmpty(); })) << screen;
        widgets::CommonSnackBar::dismiss();
      }
      paymentWaits();
      ASSERT_TRUE(waitUntil([&] { return page->confirmingNotice()->isVisible(); })) << screen;
      read(page, screen + "_confirming", "changeAddress");
      run->localCart->deleteKey(storage::BoxKey(kPendingPaymentKey));
      run->container.invalidate(pendingPaymentProvider);
      stack->removeWidget(page);
      delete page;
    }
  }
  EXPECT_TRUE(out.str().empty()) << "checkout texts that do not read in dark:" << out.str();
}

}  // namespace
}  // namespace tarvano::store::test
