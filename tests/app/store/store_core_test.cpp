/*
 * Drives the store's catalogue, cart, orders, payments, HTTP client and selected address with
 * requests to a fake backend, then checks the resulting state, the requests received and the log
 * lines. A test arranges the backend, builds a StoreRun and reads a notifier from its container;
 * that first read starts the load, so replies, tokens and boxes that the load depends on must be
 * in place before it. Cart and order calls return futures that are waited for first and judged
 * afterwards. An app restart is played by a second StoreRun given the first one's boxes, while the
 * backend keeps its state.
 */
#include <gtest/gtest.h>

#include <limits>

#include "providers/load_recovery.h"
#include "core/network/connectivity.h"
#include "observability/app_logger.h"
#include "observability/crash_report_config.h"
#include "observability/crash_reporter.h"
#include "store_test_support.h"
#include "time/clock.h"

namespace tarvano::store::test {
namespace {

using models::ProductPtr;

// GoogleTest builds a new fixture object for each test, so changed routes, rows and cart lines in
// the backend do not reach the next test.
class StoreCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows differ on purpose: p1 has an offer price below its price, p2 and p3 have an offer
    // of 0, and p3 has a null creation date. Tests that count products or add up totals rely on
    // these values.
    server.products = {productRow("p1", "Rudraksha Mala", 500, 450, "Malas", "2024-03-01"),
                       productRow("p2", "Sri Yantra", 300, 0, "Yantras", "2024-05-01"),
                       productRow("p3", "Old Pendant", 100, 0, "Pendant", nullptr)};
    // Only p1 and p2 get PUT and DELETE routes. A test that changes or removes the cart line of
    // another product must register its route first.
    server.serveLine("p1");
    server.serveLine("p2");
  }

  // Parses the same row the backend serves, so the result matches what a load would produce. An
  // unknown id gives null, and several tests dereference the result to copy it, so they must pass
  // an id present in the table.
  ProductPtr product(const char* id) {
    for (const Json& row : server.products) {
      if (row["id"] == id) return models::Product::fromTable(row);
    }
    return nullptr;
  }

  StoreBackend server;
};

TEST_F(StoreCoreTest, TheCatalogueAsksForEveryRowNewestFirst) {
  StoreRun run(server);
  auto& data = run.container.notifier(productDataProvider);
  ASSERT_TRUE(waitUntil([&] { return data.state().hasValue(); }));
  EXPECT_EQ(data.state().value().products.size(), 3u);
  EXPECT_EQ(data.state().value().totalPage, 1);
  const auto sent = server.backend.to("/rest/v1/products");
  ASSERT_EQ(sent.size(), 1u);
  // The order is checked in the request because the fake table ignores it and returns rows as they
  // were inserted. The nullslast part matters for rows like p3, whose created_at is null.
  EXPECT_EQ(sent[0].query.queryItemValue("order"), "created_at.desc.nullslast");
  EXPECT_EQ(sent[0].query.queryItemValue("select"), "*");
  EXPECT_EQ(sent[0].header("apikey"), "anon");
}

TEST_F(StoreCoreTest, CatalogueFailuresAreOfflineOrOneSentence) {
  {
    // The inner scope ends this run before the next one starts, so the offline state set in its
    // container cannot affect the server failures below.
    StoreRun run(server);
    // Connectivity is switched off before the catalogue is first read, so its first load already
    // sees no connection. The empty request list below proves that the load stopped before
    // reaching the network.
    run.container.notifier(network::connectionProvider).setState(false);
    auto& data = run.container.notifier(productDataProvider);
    ASSERT_TRUE(waitUntil([&] { return data.state().isError(); }));
    const auto failure = providers::loadFailureOf(providers::errorIn(data.state()));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, providers::LoadFailureKind::noConnection);
    EXPECT_TRUE(server.backend.to("/rest/v1/products").empty());
  }
  // An error status, a row of the wrong shape and a body that is not JSON must all end as the same
  // kind of failure, even though two of them arrive with status 200. A misshapen row fails the
  // whole load here, unlike an out-of-range price, which costs only its own row in
  // HostileValuesSkipTheirRecordAndKeepTheRest.
  for (const FakeReply& reply : {FakeReply{500, R"({"message":"boom"})"}, FakeReply{200, R"([{"images":"x"}])"},
                                 FakeReply{200, "not json"}}) {
    server.backend.reply("GET /rest/v1/products", reply.status, reply.body);
    StoreRun run(server);
    auto& data = run.container.notifier(productDataProvider);
    ASSERT_TRUE(waitUntil([&] { return data.state().isError(); }));
    const auto failure = providers::loadFailureOf(providers::errorIn(data.state()));
    ASSERT_TRUE(failure) << reply.body.toStdString();
    EXPECT_EQ(failure->kind, providers::LoadFailureKind::serverError) << reply.body.toStdString();
    EXPECT_EQ(failure->server, QUrl(server.backend.url()));
  }
}

TEST_F(StoreCoreTest, AServerCartOfOneProductInTwoLinesIsOneEntry) {
  // The answer holds p1 twice, with quantities 2 and 3, and one line whose product is null. The p1
  // lines merge into one entry of 2 + 3 = 5; a null line that was counted would show up as a
  // second entry or as 6.
  server.backend.on("GET /functions/v1/cart", [this](const FakeRequest&) {
    const Json p1 = productObject(server.products[0]);
    const Json body = {{"data", {{"_id", "c9"}, {"items", {{{"productId", p1}, {"quantity", 2}},
                                                           {{"productId", nullptr}, {"quantity", 1}},
                                                           {{"productId", p1}, {"quantity", 3}}}}}}};
    return FakeReply{200, QByteArray::fromStdString(body.dump())};
  });
  StoreRun run(server);
  run.sessionToken = "access-1";
  CartNotifier& cart = run.loadedCart();
  ASSERT_EQ(cart.state().size(), 1u);
  EXPECT_EQ(cart.state()[0].second, 5);
  EXPECT_EQ(cart.cartId(), "c9");
  EXPECT_EQ(server.backend.to("/functions/v1/cart").at(0).header("authorization"), "Bearer access-1");
}

TEST_F(StoreCoreTest, HostileValuesSkipTheirRecordAndKeepTheRest) {
  // Catalogue: a negative price and a huge offer.
  Json negative = productRow("neg", "Bad", 0);
  // The row helper takes whole-number prices and is called with ordinary ones, so the bad values
  // are written into the JSON afterwards. The value 1e300 is valid JSON but far outside the range
  // of a 64-bit integer.
  negative["price"] = -2997;
  Json huge = productRow("huge", "Bad", 500);
  huge["offer_price"] = 1e300;
  server.products.push_back(negative);
  server.products.push_back(huge);
  // Cart: a line beyond 64 bits and a negative one beside a good one.
  server.backend.on("GET /functions/v1/cart", [this](const FakeRequest&) {
    // The items are appended one by one to an explicit array, so the list stays a JSON array
    // whatever number of lines it holds.
    Json body = {{"data", {{"_id", "c9"}, {"items", Json::array()}}}};
    Json& items = body["data"]["items"];
    items.push_back({{"productId", productObject(server.products[0])}, {"quantity", 2}});
    items.push_back({{"productId", productObject(server.products[1])}, {"quantity", -1}});
    // This is the largest unsigned 64-bit value, 18446744073709551615, about twice what a signed
    // 64-bit quantity can hold. A careless conversion would wrap it to -1.
    items.push_back({{"productId", productObject(server.products[2])},
                     {"quantity", std::numeric_limits<std::uint64_t>::max()}});
    return FakeReply{200, QByteArray::fromStdString(body.dump())};
  });
  // Orders: one with a line of 1e300 units.
  server.orders = Json::parse(R"([{"_id":"o1","status":"Placed","items":[{"quantity":1e300,"price":5}]},
      {"_id":"o2","status":"Placed","items":[{"quantity":1,"price":5}]}])");

  StoreRun run(server);
  // Both tokens are needed: the cart is fetched with the session token, the orders with the cached
  // user's token.
  run.sessionToken = "access-1";
  run.userToken = "access-1";
  auto& data = run.container.notifier(productDataProvider);
  ASSERT_TRUE(waitUntil([&] { return data.state().hasValue(); }));
  // The table now serves five rows, and the two bad ones are dropped without turning the load into
  // an error.
  EXPECT_EQ(data.state().value().products.size(), 3u);
  CartNotifier& cart = run.loadedCart();
  ASSERT_EQ(cart.state().size(), 1u);
  EXPECT_EQ(cart.state()[0].first->id, "p1");
  // Two units of p1 at the offer price of 450 make 900. The list price of 500 would give 1000, so
  // this also proves which price the total uses.
  EXPECT_DOUBLE_EQ(cartTotal(cart.state()), 900);
  auto& orders = run.container.notifier(myOrdersProvider);
  ASSERT_TRUE(waitUntil([&] { return !orders.isLoading(); }));
  ASSERT_EQ(orders.state().size(), 1u);
  EXPECT_EQ(orders.state()[0].id, "o2");
  // Skipping must leave a trace: each dropped product and cart line is named by its id in the log,
  // so lost data can be followed up.
  for (const char* line : {"Product skipped: Product row \"neg\"", "Product skipped: Product row \"huge\"",
                           "Cart line skipped: Cart line \"p2\"", "Cart line skipped: Cart line \"p3\"",
                           "Order skipped: Order line"}) {
    EXPECT_TRUE(run.logHas(line)) << line;
  }
}

TEST_F(StoreCoreTest, AProductIdIsOneEncodedSegmentOfTheCartAddress) {
  server.cart = {{"p1", 1}};
  server.hasCart = true;
  StoreRun run(server);
  run.sessionToken = "access-1";
  CartNotifier& cart = run.loadedCart();
  // Works on a copy of p1 with only the id changed, so the request address depends on nothing but
  // that id.
  auto odd = std::make_shared<models::Product>(*product("p1"));
  odd->id = "../orders?x=1";
  // Only completion is asserted, because no route is registered for this address; the test is
  // about what was sent, not about the answer.
  ASSERT_TRUE(finish(cart.removeFromCart(odd)));
  const FakeRequest& sent = server.backend.requests.back();
  EXPECT_EQ(sent.method, "DELETE");
  // The slash, question mark and equals sign become %2F, %3F and %3D. Left raw, the slash would
  // lead out of the cart path and the question mark would start a query, so the DELETE would hit
  // another resource.
  EXPECT_EQ(sent.target, "/functions/v1/cart/..%2Forders%3Fx%3D1");
  EXPECT_TRUE(sent.query.isEmpty());
  // A dot segment is never sent.
  const std::size_t before = server.backend.requests.size();
  // Percent-encoding cannot help here, since dots are left as they are and a lone ".." segment
  // resolves to the parent path. The call must therefore finish without sending a request.
  odd->id = "..";
  ASSERT_TRUE(finish(cart.removeFromCart(odd)));
  EXPECT_EQ(server.backend.requests.size(), before);
}

TEST_F(StoreCoreTest, ALocalCartQuantityOutOfRangeIsSkipped) {
  StoreRun run(server);
  // The local box keeps the cart as a map from product id to a 64-bit quantity. It is filled
  // before the cart is first read, and with no session token the load takes its lines from this
  // box.
  storage::ValueMap stored;
  stored.emplace_back(storage::Value(std::string("p1")), storage::Value(std::int64_t{2}));
  stored.emplace_back(storage::Value(std::string("p2")), storage::Value(std::numeric_limits<std::int64_t>::max()));
  stored.emplace_back(storage::Value(std::string("p3")), storage::Value(std::int64_t{-4}));
  run.localCart->put(storage::BoxKey(kLocalCartItemsKey), storage::Value(std::move(stored)));
  CartNotifier& cart = run.loadedCart();
  // Of the quantities 2, the 64-bit maximum and -4, only the first is kept. The size check covers
  // p3 as well, although the log is searched only for p2.
  ASSERT_EQ(cart.state().size(), 1u);
  EXPECT_EQ(cart.state()[0].first->id, "p1");
  EXPECT_EQ(cart.state()[0].second, 2);
  EXPECT_TRUE(run.logHas("Local cart line skipped: p2"));
}

TEST_F(StoreCoreTest, ANewUsersCartIsEmptyWithoutAnId) {
  StoreRun run(server);
  // The backend answers 404 until it has a cart. For a signed-in user this means an empty cart
  // without an id, not a failed load.
  run.sessionToken = "access-1";
  CartNotifier& cart = run.loadedCart();
  EXPECT_TRUE(cart.state().empty());
  EXPECT_FALSE(cart.cartId());
  EXPECT_TRUE(run.logHas("Cart not found on server (404)"));
}

TEST_F(StoreCoreTest, AGuestCartLivesInTheLocalBox) {
  StoreRun run(server);
  CartNotifier& cart = run.loadedCart();
  ASSERT_TRUE(finish(cart.addToCart(product("p1"))));
  // Adding the same product again raises the quantity of its line to 2 instead of making a second
  // line, both in the state and in the box.
  ASSERT_TRUE(finish(cart.addToCart(product("p1"))));
  ASSERT_EQ(cart.state().size(), 1u);
  EXPECT_EQ(cart.state()[0].second, 2);
  const auto stored = run.localCart->get(storage::BoxKey(kLocalCartItemsKey)).as<storage::ValueMap>();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].first.as<std::string>(), "p1");
  EXPECT_EQ(stored[0].second.as<std::int64_t>(), 2);
  EXPECT_TRUE(server.backend.to("/functions/v1/cart").empty());

  // A product gone from the table leaves the state but stays in the box.
  auto gone = std::make_shared<models::Product>(*product("p2"));
  // No table row has this id, so a later load finds no product for the stored line. Keeping the
  // line in the box means the product can return to the cart if its row comes back.
  gone->id = "gone";
  ASSERT_TRUE(finish(cart.addToCart(gone)));
  // The new run shares only the local box with the first one, so whatever it shows was read back
  // from storage.
  StoreRun again(server, run.localCart);
  CartNotifier& reloaded = again.loadedCart();
  ASSERT_EQ(reloaded.state().size(), 1u);
  EXPECT_EQ(reloaded.state()[0].first->id, "p1");
  EXPECT_EQ(again.localCart->get(storage::BoxKey(kLocalCartItemsKey)).as<storage::ValueMap>().size(), 2u);
}

TEST_F(StoreCoreTest, AQuantityChangeTheServerRefusesRollsBack) {
  server.cart = {{"p1", 1}};
  server.hasCart = true;
  // Replaces the PUT route registered in SetUp, so the server refuses the change and its own
  // quantity stays at 1.
  server.backend.reply("PUT /functions/v1/cart/p1", 500, R"({"message":"no"})");
  StoreRun run(server);
  run.sessionToken = "access-1";
  CartNotifier& cart = run.loadedCart();
  ASSERT_EQ(cart.state().size(), 1u);
  std::vector<std::int64_t> seen;
  // Records the quantity at each change signal. The new value is shown before the server answers
  // and taken back on refusal, so the expected trace is 2, then 1. The empty check protects the
  // index if a signal arrives with no lines.
  QObject::connect(&cart, &CartNotifier::changed, [&] {
    if (!cart.state().empty()) seen.push_back(cart.state()[0].second);
  });
  auto changed = cart.updateQuantity(cart.state()[0].first, "inc");
  ASSERT_TRUE(finish(changed));
  // A refusal is reported as a false result, not as an exception, so callers have to look at the
  // value.
  EXPECT_FALSE(changed.result());
  EXPECT_EQ(seen, (std::vector<std::int64_t>{2, 1}));
  // Below one nothing happens and nothing is sent.
  const auto puts = server.backend.to("/functions/v1/cart/p1").size();
  auto below = cart.updateQuantity(cart.state()[0].first, "dec");
  ASSERT_TRUE(finish(below));
  EXPECT_EQ(cart.state()[0].second, 1);
  EXPECT_EQ(server.backend.to("/functions/v1/cart/p1").size(), puts);
}

TEST_F(StoreCoreTest, ARefusedRemovalKeepsTheLine) {
  server.cart = {{"p1", 1}, {"p2", 1}};
  server.hasCart = true;
  // Only the route for p2 is made to fail. The one for p1 still erases its line, so the same test
  // shows that a removal the server accepts does drop the line.
  server.backend.reply("DELETE /functions/v1/cart/p2", 500, "{}");
  StoreRun run(server);
  run.sessionToken = "access-1";
  CartNotifier& cart = run.loadedCart();
  ASSERT_EQ(cart.state().size(), 2u);
  auto refused = cart.removeFromCart(product("p2"));
  ASSERT_TRUE(finish(refused));
  EXPECT_FALSE(refused.result());
  EXPECT_EQ(cart.state().size(), 2u);
  auto removed = cart.removeFromCart(product("p1"));
  ASSERT_TRUE(finish(removed));
  EXPECT_TRUE(removed.result());
  ASSERT_EQ(cart.state().size(), 1u);
  EXPECT_EQ(cart.state()[0].first->id, "p2");
}

TEST_F(StoreCoreTest, SignInPushesTheLocalCartOnceAndEmptiesIt) {
  server.cart = {{"p1", 1}};
  server.hasCart = true;
  StoreRun run(server);
  CartNotifier& cart = run.loadedCart();
  // There is no session token yet, so these adds go to the local box only: p1 with quantity 2 and
  // p2 with quantity 1.
  ASSERT_TRUE(finish(cart.addToCart(product("p1"))));
  ASSERT_TRUE(finish(cart.addToCart(product("p1"))));
  ASSERT_TRUE(finish(cart.addToCart(product("p2"))));
  // The token must come after the adds, or they would be sent to the server directly and leave
  // nothing to push.
  run.sessionToken = "access-1";
  ASSERT_TRUE(finish(cart.syncLocalCartWithRemote()));
  const auto puts = server.backend.to("/functions/v1/cart/p1");
  // The server already holds p1, so its two local units go up as two "inc" steps and 1 + 2 gives
  // 3. It has no line for p2, which is therefore created by one POST carrying its quantity as
  // text.
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].json()["action"], "inc");
  const auto posts = server.backend.to("/functions/v1/cart");
  // Cart loads use the same path with GET, so the requests are filtered by method before they are
  // counted.
  ASSERT_EQ(std::count_if(posts.begin(), posts.end(), [](const FakeRequest& r) { return r.method == "POST"; }), 1);
  EXPECT_EQ(posts.back().json()["quantity"], "1");
  EXPECT_EQ(server.cart["p1"], 3);
  EXPECT_EQ(server.cart["p2"], 1);
  // The box must end up empty; lines left behind would be added to the server cart again at the
  // next sign-in.
  EXPECT_TRUE(run.localCart->get(storage::BoxKey(kLocalCartItemsKey)).as<storage::ValueMap>().empty());
}

TEST_F(StoreCoreTest, ASyncThatFailsHalfWayKeepsOnlyTheLinesNotPushed) {
  server.cart = {};
  server.hasCart = true;
  StoreRun run(server);
  CartNotifier& cart = run.loadedCart();
  ASSERT_TRUE(finish(cart.addToCart(product("p1"))));
  ASSERT_TRUE(finish(cart.addToCart(product("p2"))));
  int posts = 0;
  server.backend.on("POST /functions/v1/cart", [&](const FakeRequest& r) {
    // The first POST, for p1, is accepted and the second, for p2, is refused, which stops the sync
    // between two lines.
    if (++posts > 1) return FakeReply{500, "{}"};
    server.cart[r.json().value("productId", "")] += 1;
    return FakeReply{201, R"({"data":{"_id":"cart-1"}})"};
  });
  run.sessionToken = "access-1";
  // A failed sync still finishes its future normally. The log line and what remains in the box are
  // what tell it from a success.
  ASSERT_TRUE(finish(cart.syncLocalCartWithRemote()));
  EXPECT_TRUE(run.logHas("❌ Error syncing local cart"));
  const auto left = run.localCart->get(storage::BoxKey(kLocalCartItemsKey)).as<storage::ValueMap>();
  // A line leaves the box once the server has accepted it. If the box were cleared only at the
  // end, p1 would be pushed twice on the next attempt.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].first.as<std::string>(), "p2");
  // The next sign-in pushes what is left, and only that.
  server.backend.on("POST /functions/v1/cart", [&](const FakeRequest& r) {
    server.cart[r.json().value("productId", "")] += 1;
    return FakeReply{201, R"({"data":{"_id":"cart-1"}})"};
  });
  ASSERT_TRUE(finish(cart.syncLocalCartWithRemote()));
  // Still 1 after the second sync; pushing p1 again would have made it 2.
  EXPECT_EQ(server.cart["p1"], 1);
  EXPECT_EQ(server.cart["p2"], 1);
}

TEST_F(StoreCoreTest, OrdersNeedTheCachedUsersTokenAndLogNoBodies) {
  server.orders = Json::parse(R"([{"_id":"o1","status":"Placed","createdAt":"2024-03-05T10:00:00Z",
      "address":{"name":"Secret Person","phone":"9999999999"},"items":[]}])");
  {
    StoreRun run(server);
    // A session token alone must not trigger an orders request. The list stays empty and the
    // backend sees no call.
    run.sessionToken = "session-only";
    auto& orders = run.container.notifier(myOrdersProvider);
    ASSERT_TRUE(waitUntil([&] { return !orders.isLoading(); }));
    EXPECT_TRUE(orders.state().empty());
    EXPECT_TRUE(server.backend.to("/functions/v1/orders").empty());
  }
  StoreRun run(server);
  run.userToken = "cached-1";
  auto& orders = run.container.notifier(myOrdersProvider);
  ASSERT_TRUE(waitUntil([&] { return !orders.isLoading(); }));
  ASSERT_EQ(orders.state().size(), 1u);
  EXPECT_EQ(server.backend.to("/functions/v1/orders").at(0).header("authorization"), "Bearer cached-1");
  // The order's address holds a marker name and phone number. Finding either one in a log line
  // would mean that personal data from an answer had been written out.
  for (const auto& line : run.log) {
    EXPECT_EQ(line.find("Secret Person"), std::string::npos) << line;
    EXPECT_EQ(line.find("9999999999"), std::string::npos) << line;
  }
}

TEST_F(StoreCoreTest, OrdersRetryOnlyOnNetworkTrouble) {
  // Here attempts is the number of requests the backend must have received, and orders is the
  // number of entries left in the state.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::size_t attempts;
    std::size_t orders;
  };
  int calls = 0;
  const std::vector<Case> cases = {
      {"three time-outs then an answer",
       [&] {
         calls = 0;
         server.backend.on("GET /functions/v1/orders", [&](const FakeRequest&) {
           // The first three calls get no answer and the fourth succeeds, which is the last
           // attempt allowed: one request plus three retries. With time-outs throughout, the count
           // also stops at 4 and the list stays empty.
           if (++calls <= 3) return FakeReply{0, {}, true};
           return FakeReply{200, R"({"status":1,"data":[{"_id":"o1","items":[]}]})"};
         });
       },
       4, 1},
      {"time-outs throughout", [&] { server.backend.hang("GET /functions/v1/orders"); }, 4, 0},
      {"a 500", [&] { server.backend.reply("GET /functions/v1/orders", 500, "{}"); }, 1, 0},
      {"status 0", [&] { server.backend.reply("GET /functions/v1/orders", 200, R"({"status":0})"); }, 1, 0},
      {"no data", [&] { server.backend.reply("GET /functions/v1/orders", 200, R"({"status":1})"); }, 1, 0},
      {"an order without items",
       [&] { server.backend.reply("GET /functions/v1/orders", 200, R"({"status":1,"data":[{"_id":"a"}]})"); }, 1, 0},
  };
  for (const Case& c : cases) {
    c.arrange();
    // The backend is shared by the cases, so the requests of the previous one must be cleared
    // before attempts are counted.
    server.backend.requests.clear();
    StoreRun run(server);
    run.userToken = "cached-1";
    auto& orders = run.container.notifier(myOrdersProvider);
    // The first attempt is already under way; the short delay applies to the pauses before the
    // retries.
    orders.setRetryDelayMs(10);
    // Four attempts can each use up the client's 1000 ms time-out, so this wait gets a limit of 20
    // seconds.
    ASSERT_TRUE(waitUntil([&] { return !orders.isLoading(); }, 20000)) << c.name;
    EXPECT_EQ(server.backend.to("/functions/v1/orders").size(), c.attempts) << c.name;
    EXPECT_EQ(orders.state().size(), c.orders) << c.name;
  }
}

TEST_F(StoreCoreTest, OrderServiceFailuresCarryTheirTextForm) {
  StoreRun run(server);
  server.backend.reply("POST /functions/v1/orders", 500, R"({"message":"down"})");
  auto service = run.container.read(orderServiceProvider);
  auto created = service->createOrder(Json{{"items", Json::array()}});
  ASSERT_TRUE(finish(created));
  try {
    // A failure stored in the future is thrown again by result(), so the next line is reached only
    // if the call wrongly succeeded.
    created.result();
    ADD_FAILURE() << "no failure";
  } catch (const models::OrderCreationException& e) {
    EXPECT_STREQ(e.what(), "OrderCreationException: Failed to create order, original error: HTTP 500");
  }
}

namespace {
// Keeps event reports in memory as parsed JSON and ignores the other kinds, so tests can inspect
// what would be spooled.
class EventSpool : public observability::SpoolWriter {
 public:
  void write(observability::SpoolKind kind, const std::string& json) override {
    if (kind == observability::SpoolKind::event) events.push_back(Json::parse(json));
  }
  std::vector<Json> events;
};
}  // namespace

// Each order step leaves its breadcrumbs, and a failed one a captured error
// with its facts, so a failed order or payment reaches the crash report.
TEST_F(StoreCoreTest, OrderStepsLeaveBreadcrumbsAndFailuresReachTheCrashReport) {
  auto spool = std::make_shared<EventSpool>();
  auto clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 10));
  // The logger's reporter and sinks are static state shared by the whole process, so the test
  // starts from a reset logger.
  observability::AppLogger::reset();
  observability::AppLogger::setSinks({});
  observability::AppLogger::setReporter(std::make_shared<observability::CrashReporter>(
      observability::CrashReportConfig::reporterOptions("1.0.0", "1"), clock, spool));
  // Resets the logger again even when an ASSERT leaves the test early. It is declared before the
  // run, so it is destroyed after it, and the reporter stays in place while the run is torn down.
  struct Reset {
    ~Reset() { observability::AppLogger::reset(); }
  } reset;
  StoreRun run(server);
  auto service = run.container.read(orderServiceProvider);
  const auto crumbs = [] {
    std::vector<std::string> out;
    for (const auto& c : observability::AppLogger::reporter()->breadcrumbs()) {
      // Breadcrumbs of other categories are filtered out, so the expected list holds only the
      // order and payment steps, in the order they happened.
      if (c.category == "order" || c.category == "payment") out.push_back(c.message);
    }
    return out;
  };

  server.backend.reply("POST /functions/v1/orders", 201, R"({"statusCode":201})");
  server.backend.reply("POST /functions/v1/orders/payments/initiate", 200, R"({"data":{"id":"g1"}})");
  server.backend.reply("POST /functions/v1/orders/payments/verify", 200, "{}");
  ASSERT_TRUE(finish(service->createOrder(Json{{"items", Json::array()}})));
  ASSERT_TRUE(finish(service->initiatePayment("cart-7", 1180.5)));
  ASSERT_TRUE(finish(service->verifyPayment("pay_1", "cart-7", "sig-secret")));
  EXPECT_EQ(crumbs(), (std::vector<std::string>{"Order creation started", "Order created successfully",
                                                "Payment initiation started", "Payment initiated successfully",
                                                "Payment verification started", "Payment verified successfully"}));
  EXPECT_TRUE(spool->events.empty());

  // A null details value means that the event must carry no details context; otherwise the context
  // must equal the given JSON exactly.
  struct Failing {
    const char* route;
    std::function<QFuture<StoreAnswer>()> call;
    const char* hint;
    Json details;
  };
  const std::vector<Failing> failures = {
      {"POST /functions/v1/orders", [&] { return service->createOrder(Json::object()); }, "Order creation failed",
       nullptr},
      {"POST /functions/v1/orders/payments/initiate", [&] { return service->initiatePayment("cart-7", 1180.5); },
       "Payment initiation failed", Json{{"order_id", "cart-7"}, {"amount", 1180.5}}},
      {"POST /functions/v1/orders/payments/verify", [&] { return service->verifyPayment("pay_1", "cart-7", "sig-secret"); },
       "Payment verification failed", Json{{"order_id", "cart-7"}}},
  };
  for (const Failing& f : failures) {
    SCOPED_TRACE(f.hint);
    // The spool and the log are shared by the rounds, so both are emptied to tie what follows to
    // this one failure.
    spool->events.clear();
    run.log.clear();
    server.backend.reply(f.route, 502, R"({"message":"gateway said no"})");
    auto answer = f.call();
    ASSERT_TRUE(finish(answer));
    // Capturing the error must not swallow it: the caller still gets the exception from the
    // future.
    EXPECT_ANY_THROW(answer.result());
    // One captured error (the logger may send its error line as well).
    std::vector<Json> captured;
    for (const Json& e : spool->events) {
      if (e.contains("exception")) captured.push_back(e);
    }
    ASSERT_EQ(captured.size(), 1u);
    const Json& event = captured[0];
    EXPECT_EQ(event["tags"]["hint"], f.hint);
    EXPECT_EQ(event["level"], "error");
    EXPECT_EQ(event["exception"]["values"][0]["value"], "HTTP 502");
    if (f.details.is_null()) {
      // The first test is needed because the event is const, and nlohmann's const operator[]
      // requires the key to exist.
      EXPECT_FALSE(event.contains("contexts") && event["contexts"].contains("details"));
    } else {
      EXPECT_EQ(event["contexts"]["details"], f.details);
    }
    // The payment signature is an argument of the verification call and must appear nowhere in the
    // report.
    EXPECT_EQ(event.dump().find("sig-secret"), std::string::npos);
    bool consoleLine = false;
    for (const auto& line : run.log) consoleLine = consoleLine || line.find("HTTP 502") != std::string::npos;
    EXPECT_TRUE(consoleLine);
  }
}

TEST_F(StoreCoreTest, TheSessionTokenReplacesAGivenBearer) {
  StoreRun run(server);
  run.sessionToken = "session-1";
  auto client = run.container.read(httpClientProvider);
  // The caller's own bearer loses to the session token, so a request cannot go out under another
  // identity while a session exists.
  ASSERT_TRUE(finish(client->call("GET", "orders", std::nullopt, {{"Authorization", "Bearer mine"}})));
  EXPECT_EQ(server.backend.to("/functions/v1/orders").back().header("authorization"), "Bearer session-1");
  // The same client is used again: it asks for the token at each call, so clearing it takes effect
  // at once and the request carries no bearer.
  run.sessionToken.reset();
  ASSERT_TRUE(finish(client->call("GET", "orders")));
  EXPECT_EQ(server.backend.to("/functions/v1/orders").back().header("authorization"), "");
}

TEST_F(StoreCoreTest, TheSelectedAddressFollowsTheBook) {
  StoreRun run(server);
  auto a = std::make_shared<models::Address>();
  a->name = "A";
  const auto k0 = run.addresses->add(storage::Value(a));
  const auto k1 = run.addresses->add(storage::Value(std::make_shared<models::Address>()));
  auto& selected = run.container.notifier(selectedAddressProvider);
  selected.setSelectedAddress(k0, a);
  // A restart finds it again; deleting another address changes nothing.
  StoreRun again(server, run.localCart, run.addresses);
  auto& restored = again.container.notifier(selectedAddressProvider);
  ASSERT_TRUE(restored.state().address);
  EXPECT_EQ(restored.state().key, k0);
  again.addresses->deleteKey(storage::BoxKey(k1));
  EXPECT_TRUE(restored.state().address);
  // Deleting the selected address must clear the selection while the app is running and also
  // remove the stored key, or the next start would look for an address that no longer exists.
  again.addresses->deleteKey(storage::BoxKey(k0));
  EXPECT_FALSE(restored.state().address);
  EXPECT_FALSE(again.localCart->containsKey(storage::BoxKey(kSelectedAddressKey)));

  // A stored key without its address is forgotten at start.
  again.localCart->put(storage::BoxKey(kSelectedAddressKey), storage::Value(std::int64_t{7}));
  StoreRun third(server, again.localCart, again.addresses);
  EXPECT_FALSE(third.container.notifier(selectedAddressProvider).state().address);
  EXPECT_FALSE(third.localCart->containsKey(storage::BoxKey(kSelectedAddressKey)));
}

}  // namespace
}  // namespace tarvano::store::test
