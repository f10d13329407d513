#include <gtest/gtest.h>

#include <QPromise>
#include <QUrlQuery>

#include <cmath>
#include <limits>

#include "core/async/future_steps.h"
#include "providers/store/checkout_controller.h"
#include "store_test_support.h"

namespace tarvano::store::test {
namespace {

// The page's side of a payment, recorded; the payment page answers with
// the given result address at once.
struct FakeUi {
  std::vector<std::pair<QString, bool>> snacks;
  std::vector<QString> steps;
  std::vector<QString> urls;
  std::optional<QString> result;
  // The payment page goes without answering (its promise is dropped).
  bool tornDown = false;

  CheckoutUi ui() {
    CheckoutUi u;
    u.snack = [this](const QString& t, bool e) { snacks.emplace_back(t, e); };
    u.showOverlay = [this] { steps.push_back("overlay"); };
    u.hideOverlay = [this] { steps.push_back("hide"); };
    u.showOrderPlaced = [this] { steps.push_back("dialog"); };
    u.mounted = [] { return true; };
    u.openPaymentPage = [this](const QString& url) {
      urls.push_back(url);
      if (tornDown) {
        QPromise<std::optional<QString>> dropped;
        dropped.start();
        return dropped.future();
      }
      return async::ready(result);
    };
    return u;
  }
};

class CheckoutControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.products = {productRow("p1", "Mala", 500, 450), productRow("p2", "Yantra", 550, 0)};
    server.cart = {{"p1", 1}, {"p2", 1}};
    server.hasCart = true;
    server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
    run.sessionToken = "access-1";
    run.userToken = "access-1";
    run.container.overrideWith(storeSiteUrlProvider,
                               providers::Provider<QString>("s", [](providers::Ref&) { return QString("https://site.example"); }));
    run.loadedCart();
  }

  void select(const char* city, const char* state) {
    auto a = std::make_shared<models::Address>();
    a->name = "Asha";
    a->townOrCity = city;
    a->state = state;
    const auto key = run.addresses->add(storage::Value(a));
    run.container.notifier(selectedAddressProvider).setSelectedAddress(key, a);
  }

  bool pay(FakeUi& fake, double subtotal = 1000) {
    return finish(run.container.notifier(checkoutControllerProvider).payNow(fake.ui(), subtotal));
  }

  StoreBackend server;
  StoreRun run{server};
};

TEST_F(CheckoutControllerTest, APaidOrderInPuneCarriesTheSummary) {
  select("Pune", "Maharashtra");
  FakeUi fake;
  fake.result = "https://site.example/done?paymentStatus=success&paymentId=pay_9";
  ASSERT_TRUE(pay(fake));
  ASSERT_EQ(fake.urls.size(), 1u);
  EXPECT_EQ(fake.urls[0], "https://site.example/order-pay/u1?amount=1180.00");
  EXPECT_EQ(fake.steps, (std::vector<QString>{"overlay", "hide", "dialog"}));
  EXPECT_TRUE(fake.snacks.empty());
  const auto orders = server.backend.to("/functions/v1/orders");
  const auto posted = std::find_if(orders.begin(), orders.end(), [](const FakeRequest& r) { return r.method == "POST"; });
  ASSERT_NE(posted, orders.end());
  const Json body = posted->json();
  EXPECT_EQ(body["subtotal"], 1000.0);
  EXPECT_EQ(body["gst"], 90.0);
  EXPECT_EQ(body["paymentId"], "pay_9");
  EXPECT_EQ(body["paymentMethod"], "Online");
  EXPECT_EQ(posted->header("authorization"), "Bearer access-1");
  EXPECT_TRUE(run.cart().state().empty());
  EXPECT_FALSE(run.container.notifier(checkoutControllerProvider).isLoading());
}

TEST_F(CheckoutControllerTest, EachFailureHasItsSentenceAndKeepsTheCart) {
  struct Case {
    const char* name;
    std::optional<QString> result;
    std::function<void()> arrange;
    QString message;
    bool orderSent;
  };
  const std::vector<Case> cases = {
      {"page left", std::nullopt, [] {}, "No result URL received.", false},
      {"failure first", "https://s/r?paymentStatus=failure", [] {}, "Payment failed or cancelled.", false},
      {"success without id", "https://s/r?paymentStatus=success", [] {}, "Payment failed or cancelled.", false},
      {"verification status 0",
       "https://s/r?paymentStatus=success&paymentId=p",
       [this] { server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":0})"); },
       "Payment verification failed.", false},
      {"verification status as text",
       "https://s/r?paymentStatus=success&paymentId=p",
       [this] { server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":"1"})"); },
       "Payment verification failed.", false},
      {"order answered 200",
       "https://s/r?paymentStatus=success&paymentId=p",
       [this] {
         server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
         server.backend.reply("POST /functions/v1/orders", 200, R"({"status":1})");
       },
       "Order creation failed. Please try again.", true},
      {"order refused",
       "https://s/r?paymentStatus=success&paymentId=p",
       [this] { server.backend.reply("POST /functions/v1/orders", 500, "{}"); },
       "Something went wrong: Failed to create order", true},
  };
  select("Mumbai", "Maharashtra");
  for (const Case& c : cases) {
    c.arrange();
    server.backend.requests.clear();
    FakeUi fake;
    fake.result = c.result;
    ASSERT_TRUE(pay(fake)) << c.name;
    ASSERT_EQ(fake.snacks.size(), 1u) << c.name;
    EXPECT_EQ(fake.snacks[0].first, c.message) << c.name;
    EXPECT_TRUE(fake.snacks[0].second) << c.name;
    EXPECT_EQ(run.cart().state().size(), 2u) << c.name;
    EXPECT_EQ(std::count(fake.steps.begin(), fake.steps.end(), "dialog"), 0) << c.name;
    const auto orders = server.backend.to("/functions/v1/orders");
    EXPECT_EQ(std::any_of(orders.begin(), orders.end(), [](const FakeRequest& r) { return r.method == "POST"; }),
              c.orderSent)
        << c.name;
    EXPECT_FALSE(run.container.notifier(checkoutControllerProvider).isLoading()) << c.name;
  }
}

TEST_F(CheckoutControllerTest, TheLogNamesIdsButNotTheBuyerOrTheVerification) {
  server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200,
                       R"({"status":1,"signature":"sig_secret_9","email":"asha@example.in"})");
  auto a = std::make_shared<models::Address>();
  a->name = "Asha Rao";
  a->phone = "+91 98765 43210";
  a->email = "asha@example.in";
  a->addressLine1 = "12 MG Road";
  a->townOrCity = "Pune";
  a->state = "Maharashtra";
  run.container.notifier(selectedAddressProvider).setSelectedAddress(run.addresses->add(storage::Value(a)), a);
  FakeUi fake;
  fake.result = "https://site.example/done?paymentStatus=success&paymentId=pay_9&email=asha%40example.in";
  ASSERT_TRUE(pay(fake));
  ASSERT_TRUE(run.cart().state().empty());
  EXPECT_TRUE(run.logHas("pay_9"));
  for (const char* secret : {"sig_secret_9", "asha", "98765", "Asha Rao", "12 MG Road"}) {
    EXPECT_FALSE(run.logHas(secret)) << secret;
  }
}

TEST_F(CheckoutControllerTest, NoAddressOrNoLinesNeverOpensThePayment) {
  FakeUi none;
  ASSERT_TRUE(pay(none));
  ASSERT_EQ(none.snacks.size(), 1u);
  EXPECT_EQ(none.snacks[0].first, "Please select a billing/shipping address.");
  EXPECT_TRUE(none.urls.empty());

  select("Pune", "Maharashtra");
  run.cart().clearCart();
  FakeUi empty;
  ASSERT_TRUE(pay(empty, 0));
  ASSERT_EQ(empty.snacks.size(), 1u);
  EXPECT_EQ(empty.snacks[0].first, "Your cart is empty. Add a product before paying.");
  EXPECT_TRUE(empty.urls.empty());
}

TEST_F(CheckoutControllerTest, ATotalThatIsNotPayableNeverOpensThePayment) {
  select("Pune", "Maharashtra");
  for (const double subtotal : {-2997.0, std::nan(""), std::numeric_limits<double>::infinity(), -300.0}) {
    FakeUi fake;
    fake.result = "https://site.example/done?paymentStatus=success&paymentId=pay_9";
    ASSERT_TRUE(pay(fake, subtotal));
    EXPECT_TRUE(fake.urls.empty()) << subtotal;
    ASSERT_EQ(fake.snacks.size(), 1u) << subtotal;
    EXPECT_EQ(fake.snacks[0].first, kUnpayableTotalText) << subtotal;
    EXPECT_FALSE(run.container.notifier(checkoutControllerProvider).isLoading()) << subtotal;
  }
  EXPECT_TRUE(server.backend.to("/functions/v1/orders/verify-payment-app").empty());
}

TEST_F(CheckoutControllerTest, APaymentPageGoneWithoutAnAnswerLeavesTheCheckoutIdle) {
  select("Pune", "Maharashtra");
  FakeUi fake;
  fake.tornDown = true;
  ASSERT_TRUE(pay(fake));
  ASSERT_EQ(fake.urls.size(), 1u);
  EXPECT_FALSE(run.container.notifier(checkoutControllerProvider).isLoading());
  EXPECT_EQ(run.cart().state().size(), 2u);
  // And the next payment runs.
  FakeUi next;
  next.result = "https://site.example/done?paymentStatus=success&paymentId=pay_9";
  ASSERT_TRUE(pay(next));
  EXPECT_EQ(next.steps, (std::vector<QString>{"overlay", "hide", "dialog"}));
}

TEST(PaymentResultTest, TheFirstStatusDecides) {
  EXPECT_EQ(paymentResultOf(QString("https://s/x?paymentStatus=success&paymentId=a")).paymentId, "a");
  EXPECT_FALSE(paymentResultOf(QString("https://s/x?paymentStatus=failure&paymentId=a")).isSuccess);
  EXPECT_EQ(paymentResultOf(std::nullopt).message, "No result URL received.");
}

}  // namespace
}  // namespace tarvano::store::test
