#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTest>
#include <QUrlQuery>

#include <cmath>
#include <limits>

#include "core/async/future_steps.h"
#include "providers/store/checkout_controller.h"
#include "providers/store/pending_payment.h"
#include "storage/store.h"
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

// A payment whose order is not confirmed yet (the server in trouble, the
// order answered without being created) is kept, and the checkout says so
// instead of offering to pay again.
TEST_F(CheckoutControllerTest, APaymentWithoutItsOrderIsKeptAndNotPaidTwice) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const std::vector<Case> cases = {
      {"order answered 200", [this] { server.backend.reply("POST /functions/v1/orders", 200, R"({"status":1})"); }},
      {"order refused", [this] { server.backend.reply("POST /functions/v1/orders", 500, "{}"); }},
      {"verification answered 503",
       [this] { server.backend.reply("POST /functions/v1/orders/verify-payment-app", 503, "{}"); }},
  };
  select("Mumbai", "Maharashtra");
  for (const Case& c : cases) {
    StoreRun fresh(server);
    fresh.sessionToken = "access-1";
    fresh.userToken = "access-1";
    fresh.container.overrideWith(storeSiteUrlProvider, providers::Provider<QString>("s", [](providers::Ref&) {
                                   return QString("https://site.example");
                                 }));
    auto a = std::make_shared<models::Address>();
    a->townOrCity = "Mumbai";
    fresh.container.notifier(selectedAddressProvider).setSelectedAddress(fresh.addresses->add(storage::Value(a)), a);
    fresh.loadedCart();
    server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
    c.arrange();
    FakeUi fake;
    fake.result = "https://s/r?paymentStatus=success&paymentId=pay_" + QString::fromLatin1(c.name).left(5);
    ASSERT_TRUE(finish(fresh.container.notifier(checkoutControllerProvider).payNow(fake.ui(), 1000))) << c.name;
    EXPECT_TRUE(fake.snacks.empty()) << c.name;
    auto& kept = fresh.container.notifier(pendingPaymentProvider);
    ASSERT_TRUE(kept.state().pending) << c.name;
    EXPECT_TRUE(kept.waitsFor("u1")) << c.name;
    EXPECT_TRUE(fresh.localCart->containsKey(storage::BoxKey(kPendingPaymentKey))) << c.name;
    EXPECT_EQ(fresh.cart().state().size(), 2u) << c.name;
    // Paying again confirms the same payment; no second payment page.
    FakeUi again;
    again.result = "https://s/r?paymentStatus=success&paymentId=pay_other";
    ASSERT_TRUE(finish(fresh.container.notifier(checkoutControllerProvider).payNow(again.ui(), 1000))) << c.name;
    EXPECT_TRUE(again.urls.empty()) << c.name;
    EXPECT_EQ(kept.state().pending->paymentId, "pay_" + QString::fromLatin1(c.name).left(5).toStdString()) << c.name;
    EXPECT_FALSE(fresh.container.notifier(checkoutControllerProvider).isLoading()) << c.name;
    server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
    server.backend.on("POST /functions/v1/orders", [](const FakeRequest&) { return FakeReply{201, R"({"status":1})"}; });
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

// Paid once; the verification is refused with 401 (the session is renewed
// and it is asked again), then fails with 500, then the connection drops;
// the app quits and starts again over the same boxes on disk, and the kept
// payment becomes exactly one order of exactly one payment.
TEST(PaymentAcrossARestartTest, OnePaymentBecomesOneOrderAfterFailuresAndARestart) {
  StoreBackend server;
  server.products = {productRow("p1", "Mala", 500, 450)};
  server.cart = {{"p1", 2}};
  server.hasCart = true;
  int verifications = 0;
  bool serverBack = false;
  const auto troubled = troubledVerification(&verifications, &serverBack);
  server.backend.on("POST /functions/v1/orders/verify-payment-app", [troubled](const FakeRequest& r) {
    EXPECT_EQ(r.body, "paymentId=pay_1&userId=u1");
    return troubled(r);
  });
  const std::string folder = QDir::home().filePath("restart-boxes").toStdString();
  const auto arrange = [](StoreRun& run) {
    run.sessionToken = "access-1";
    run.userToken = "access-1";
    run.container.overrideWith(storeSiteUrlProvider, providers::Provider<QString>("s", [](providers::Ref&) {
                                 return QString("https://site.example");
                               }));
    run.container.notifier(pendingPaymentProvider).setRetryDelaysMs(100, 400);
  };
  int paymentsOpened = 0;
  // The pages outlive both runs, as the app's overlay does: a try still on
  // its way when its run ends hides the overlay when it is let go, which
  // can be during the next run.
  FakeUi fake;
  FakeUi again;
  {
    storage::Store disk;
    disk.registerAdapter(models::storeRecordAdapter(0));
    disk.init(folder);
    StoreRun run(server, disk.openBox(kLocalCartBox), disk.openBox(kAddressesBox, storage::BoxKind::record(0)));
    arrange(run);
    auto a = std::make_shared<models::Address>();
    a->townOrCity = "Pune";
    run.container.notifier(selectedAddressProvider).setSelectedAddress(run.addresses->add(storage::Value(a)), a);
    run.loadedCart();
    fake.result = "https://site.example/done?paymentStatus=success&paymentId=pay_1";
    ASSERT_TRUE(finish(run.container.notifier(checkoutControllerProvider).payNow(fake.ui(), 900)));
    paymentsOpened += static_cast<int>(fake.urls.size());
    EXPECT_EQ(verifications, 2);
    EXPECT_EQ(run.sessionRefreshes, 1);
    auto& kept = run.container.notifier(pendingPaymentProvider);
    ASSERT_TRUE(kept.waitsFor("u1"));
    // The pause, then the connection dropped (the transport's own retries
    // too): still kept, another try due, still no order.
    ASSERT_TRUE(waitUntil([&] { return verifications >= 3 && !kept.state().confirming && kept.retryDueInMs() >= 0; }))
        << verifications << " " << kept.state().confirming << " " << kept.retryDueInMs() << "\n"
        << [&] {
             std::string all;
             for (const auto& line : run.log) all += line + "\n";
             return all;
           }();
    EXPECT_TRUE(kept.waitsFor("u1"));
    again.result = "https://site.example/done?paymentStatus=success&paymentId=pay_2";
    run.container.notifier(checkoutControllerProvider).payNow(again.ui(), 900);
    paymentsOpened += static_cast<int>(again.urls.size());
    EXPECT_TRUE(server.orders.empty());
  }
  serverBack = true;
  {
    storage::Store disk;
    disk.registerAdapter(models::storeRecordAdapter(0));
    disk.init(folder);
    StoreRun run(server, disk.openBox(kLocalCartBox), disk.openBox(kAddressesBox, storage::BoxKind::record(0)));
    arrange(run);
    auto& kept = run.container.notifier(pendingPaymentProvider);
    ASSERT_TRUE(kept.waitsFor("u1"));
    ASSERT_TRUE(waitUntil([&] { return !kept.state().pending; }));
    EXPECT_FALSE(run.localCart->containsKey(storage::BoxKey(kPendingPaymentKey)));
    EXPECT_EQ(kept.state().placedUnattended, 1);
  }
  EXPECT_EQ(paymentsOpened, 1);
  ASSERT_EQ(server.orders.size(), 1u);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_1");
  EXPECT_EQ(server.orders[0]["totalAmount"], 1062.0);
  for (const FakeRequest& r : server.backend.to("/functions/v1/orders/verify-payment-app")) {
    EXPECT_EQ(r.body, "paymentId=pay_1&userId=u1");
  }
}

// A store whose orders fail until `ordersWork` is set; its verification
// passes.
struct OrdersDownServer : StoreBackend {
  OrdersDownServer() {
    products = {productRow("p1", "Mala", 500, 450)};
    cart = {{"p1", 1}};
    hasCart = true;
    backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":1})");
    backend.on("POST /functions/v1/orders", [this](const FakeRequest& r) {
      if (!ordersWork) return FakeReply{500, R"({"msg":"down"})"};
      orders.push_back(r.json());
      return FakeReply{201, R"({"status":1})"};
    });
  }
  bool ordersWork = false;
};

// One start with `user` signed in; retries far off, so only the start's
// own try and the test's run.
void startAs(StoreRun& run, const char* user) {
  run.userId = user;
  run.sessionToken = "access-1";
  run.userToken = "access-1";
  run.container.overrideWith(storeSiteUrlProvider, providers::Provider<QString>("s", [](providers::Ref&) {
                               return QString("https://site.example");
                             }));
  run.container.notifier(pendingPaymentProvider).setRetryDelaysMs(60000, 60000);
  QTest::qWait(0);
}

// A start in which `user` pays for the cart, to `address`, once; the order
// is not placed yet.
void payAs(StoreBackend& server, const std::shared_ptr<storage::Box>& cartBox,
           const std::shared_ptr<storage::Box>& addressBox, const char* user, const char* paymentId,
           const models::AddressPtr& address) {
  StoreRun run(server, cartBox, addressBox);
  startAs(run, user);
  run.container.notifier(selectedAddressProvider).setSelectedAddress(run.addresses->add(storage::Value(address)), address);
  run.loadedCart();
  FakeUi fake;
  fake.result = QStringLiteral("https://site.example/done?paymentStatus=success&paymentId=") + paymentId;
  ASSERT_TRUE(finish(run.container.notifier(checkoutControllerProvider).payNow(fake.ui(), 500)));
  EXPECT_EQ(fake.urls.size(), 1u) << user;
  EXPECT_TRUE(run.container.notifier(pendingPaymentProvider).waitsFor(user)) << user;
}

models::AddressPtr addressOf(const char* name, const char* street, const char* phone) {
  auto a = std::make_shared<models::Address>();
  a->name = name;
  a->addressLine1 = street;
  a->phone = phone;
  a->townOrCity = "Pune";
  a->state = "Maharashtra";
  return a;
}

// Once its order exists, nothing of a payment's buyer stays in the local
// cart's file: not the record, not an earlier copy of it (before its
// verification, before it moved aside for another account's payment). A
// payment still waiting for its order keeps its own.
TEST(PaymentRecordOnDiskTest, APlacedOrderLeavesNoAddressInTheFile) {
  struct Case {
    const char* what;
    bool anotherAccountPaid;
  };
  int round = 0;
  for (const Case c : {Case{"the buyer's own payment", false}, Case{"another account paid meanwhile", true}}) {
    SCOPED_TRACE(c.what);
    OrdersDownServer server;
    const QString folder = QDir::home().filePath(QStringLiteral("record-boxes-%1").arg(++round));
    storage::Store disk;
    disk.registerAdapter(models::storeRecordAdapter(0));
    disk.init(folder.toStdString());
    const auto cartBox = disk.openBox(kLocalCartBox);
    const auto addressBox = disk.openBox(kAddressesBox, storage::BoxKind::record(0));
    const auto fileBytes = [&] {
      QFile file(QDir(folder).filePath(QString::fromStdString(storage::Store::normalizeBoxName(kLocalCartBox)) +
                                       QStringLiteral(".hive")));
      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    payAs(server, cartBox, addressBox, "u1", "pay_A", addressOf("Asha Rao", "12 Temple Street", "9000000001"));
    if (c.anotherAccountPaid) {
      payAs(server, cartBox, addressBox, "u2", "pay_B", addressOf("Bala Iyer", "7 Lake Road", "9000000002"));
    }
    // Waiting, the record keeps the address: only it can place the order.
    ASSERT_TRUE(fileBytes().contains("12 Temple Street"));

    server.ordersWork = true;
    {
      StoreRun run(server, cartBox, addressBox);
      startAs(run, "u1");
      auto& kept = run.container.notifier(pendingPaymentProvider);
      ASSERT_TRUE(waitUntil([&] { return server.orders.size() == 1 && !kept.waitsFor("u1"); }));
      EXPECT_EQ(server.orders[0]["paymentId"], "pay_A");
    }
    const QByteArray bytes = fileBytes();
    for (const char* trace : {"Asha Rao", "12 Temple Street", "9000000001", "pay_A"}) {
      EXPECT_FALSE(bytes.contains(trace)) << trace;
    }
    // The other account's payment still waits, with its address.
    EXPECT_EQ(bytes.contains("7 Lake Road"), c.anotherAccountPaid);
  }
}

// Two accounts on one device, each with a payment whose order could not be
// placed yet: neither payment writes over the other, and each becomes its
// order when its own buyer is signed in again. A kept record that cannot be
// read is set aside as it was, not written over.
TEST(PaymentAcrossAccountsTest, EachAccountsWaitingPaymentBecomesItsOwnOrder) {
  OrdersDownServer server;
  auto box = storage::makeMemoryBox(kLocalCartBox, storage::BoxKind::any(), addressRegistry());
  box->put(storage::BoxKey(kPendingPaymentKey), storage::Value(std::string("{not a payment")));
  const auto payAs = [&](const char* user, const char* paymentId) {
    store::test::payAs(server, box, nullptr, user, paymentId, addressOf("", "", ""));
  };
  payAs("u1", "pay_A");
  payAs("u2", "pay_B");
  // The unreadable record is still there, under a key of its own.
  int unreadable = 0;
  for (const storage::BoxKey& key : box->keys()) {
    const storage::Value v = box->get(key);
    if (v.is<std::string>() && v.as<std::string>() == "{not a payment") ++unreadable;
  }
  EXPECT_EQ(unreadable, 1);
  EXPECT_TRUE(server.orders.empty());

  server.ordersWork = true;
  for (const char* user : {"u1", "u2"}) {
    StoreRun run(server, box);
    startAs(run, user);
    auto& kept = run.container.notifier(pendingPaymentProvider);
    ASSERT_TRUE(waitUntil([&] { return kept.waitsFor(user); })) << user;
    ASSERT_TRUE(finish(kept.confirm()));
    EXPECT_FALSE(kept.waitsFor(user)) << user;
  }
  ASSERT_EQ(server.orders.size(), 2u);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_A");
  EXPECT_EQ(server.orders[1]["paymentId"], "pay_B");
}

// A try the timer started and someone then joins and waits for is theirs
// to tell: the order placed is told once, not also as one nobody waited for.
TEST_F(CheckoutControllerTest, AJoinedTryIsToldOnlyByTheOneWhoWaits) {
  auto& kept = run.container.notifier(pendingPaymentProvider);
  PendingPayment payment;
  payment.paymentId = "pay_J";
  payment.userId = "u1";
  payment.order = Json::object({{"paymentId", "pay_J"}});
  kept.keep(payment);
  const QFuture<ConfirmOutcome> unattended = kept.confirm(false);
  const QFuture<ConfirmOutcome> joined = kept.confirm(true);
  ASSERT_TRUE(finish(joined));
  EXPECT_TRUE(unattended.isFinished());
  EXPECT_EQ(joined.result(), ConfirmOutcome::placed);
  EXPECT_EQ(kept.state().placedUnattended, 0);
}

// A try that outlives a change of account: while u1's payment was being
// confirmed, u2 signed in and paid. The end of u1's try touches only u1's
// record: u2's payment stays in the slot, on disk, and u2's cart stays.
TEST_F(CheckoutControllerTest, ATryThatOutlivesAnAccountChangeTouchesOnlyItsOwnPayment) {
  auto& kept = run.container.notifier(pendingPaymentProvider);
  kept.setRetryDelaysMs(60000, 60000);
  const auto payment = [](const char* id, const char* user) {
    PendingPayment p;
    p.paymentId = id;
    p.userId = user;
    p.order = Json::object({{"paymentId", id}});
    return p;
  };
  const auto slotText = [this] {
    const storage::Value v = run.localCart->get(storage::BoxKey(kPendingPaymentKey));
    return v.is<std::string>() ? v.as<std::string>() : std::string();
  };
  const auto setAsideKeyOf = [](const char* user) {
    return storage::BoxKey(std::string(kPendingPaymentKey) + ":" + user);
  };
  const std::size_t u2Lines = run.cart().state().size();

  kept.keep(payment("pay_A", "u1"));
  const QFuture<ConfirmOutcome> first = kept.confirm(true);
  run.userId = "u2";
  kept.keep(payment("pay_B", "u2"));
  ASSERT_TRUE(finish(first));
  // Placed, but not for the account at hand: nothing to tell it.
  EXPECT_EQ(first.result(), ConfirmOutcome::placedAway);
  EXPECT_TRUE(kept.waitsFor("u2"));
  EXPECT_NE(slotText().find("pay_B"), std::string::npos);
  EXPECT_FALSE(run.localCart->containsKey(setAsideKeyOf("u1")));
  EXPECT_EQ(run.cart().state().size(), u2Lines);
  ASSERT_EQ(server.orders.size(), 1u);
  EXPECT_EQ(server.orders[0]["paymentId"], "pay_A");

  // Still waiting when its try ends: set aside as it was, the slot u2's.
  server.backend.reply("POST /functions/v1/orders/verify-payment-app", 503, "{}");
  run.userId = "u1";
  kept.keep(payment("pay_C", "u1"));
  const QFuture<ConfirmOutcome> third = kept.confirm(true);
  run.userId = "u2";
  kept.keep(payment("pay_D", "u2"));
  ASSERT_TRUE(finish(third));
  EXPECT_EQ(third.result(), ConfirmOutcome::waiting);
  EXPECT_TRUE(kept.waitsFor("u2"));
  EXPECT_NE(slotText().find("pay_D"), std::string::npos);
  const storage::Value aside = run.localCart->get(setAsideKeyOf("u1"));
  ASSERT_TRUE(aside.is<std::string>());
  EXPECT_NE(aside.as<std::string>().find("pay_C"), std::string::npos);
}

// The backend's refusal ends the tries, but the record of money that may
// have moved stays on the device, apart from the slot.
TEST_F(CheckoutControllerTest, ARefusedPaymentIsSetAsideNotDeleted) {
  server.backend.reply("POST /functions/v1/orders/verify-payment-app", 200, R"({"status":0})");
  auto& kept = run.container.notifier(pendingPaymentProvider);
  PendingPayment payment;
  payment.paymentId = "pay_R";
  payment.userId = "u1";
  payment.order = Json::object({{"paymentId", "pay_R"}});
  kept.keep(payment);
  const QFuture<ConfirmOutcome> done = kept.confirm(true);
  ASSERT_TRUE(finish(done));
  EXPECT_EQ(done.result(), ConfirmOutcome::refused);
  EXPECT_FALSE(kept.waitsFor("u1"));
  EXPECT_FALSE(run.localCart->containsKey(storage::BoxKey(kPendingPaymentKey)));
  const storage::Value aside = run.localCart->get(storage::BoxKey(std::string(kPendingPaymentKey) + ":refused:pay_R"));
  ASSERT_TRUE(aside.is<std::string>());
  EXPECT_NE(aside.as<std::string>().find("pay_R"), std::string::npos);
  EXPECT_TRUE(server.orders.empty());
}

// What "Something went wrong: " is followed by: the error's whole text form,
// but neither a stack below it nor a server's answer inside it.
TEST(FailureReasonTest, TheTextFormWithoutStackOrServerBody) {
  const auto of = [](auto error) { return failureReason(std::make_exception_ptr(error)); };
  const auto httpError = std::make_exception_ptr(
      StoreHttpError(StoreHttpError::Kind::badResponse, 500, "HTTP 500", R"({"trace":"at db.js:12"})"));
  EXPECT_EQ(of(models::OrderCreationException(httpError)),
            "OrderCreationException: Failed to create order, original error: HTTP 500");
  EXPECT_EQ(of(models::PaymentVerificationException(std::make_exception_ptr(std::runtime_error(
                "Server said: {\"error\":\"card 4111 declined\"}")))),
            "PaymentVerificationException: Failed to verify payment, original error: Server said");
  EXPECT_EQ(of(std::runtime_error("Bad gateway <html><body>nginx</body></html>")), "Bad gateway");
  EXPECT_EQ(of(std::runtime_error("Order failed\n    at createOrder (orders.ts:40)\n    at main")), "Order failed");
  EXPECT_LE(of(std::runtime_error(std::string(1000, 'x'))).size(), static_cast<int>(kMaxReasonLength));
  EXPECT_EQ(failureReason(nullptr), "unknown error");
}

TEST(PaymentResultTest, TheFirstStatusDecides) {
  EXPECT_EQ(paymentResultOf(QString("https://s/x?paymentStatus=success&paymentId=a")).paymentId, "a");
  EXPECT_FALSE(paymentResultOf(QString("https://s/x?paymentStatus=failure&paymentId=a")).isSuccess);
  EXPECT_EQ(paymentResultOf(std::nullopt).message, "No result URL received.");
}

}  // namespace
}  // namespace tarvano::store::test
