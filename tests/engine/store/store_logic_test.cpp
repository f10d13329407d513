/*
 * Checks the pure store rules: reading cart and catalogue answers, summing money, building payment
 * addresses and order bodies, and filtering products and orders. JSON literals go through the
 * readers, and the resulting lines feed the sums, while small builders supply products and orders
 * where parsing isn't under test. Two outcomes for bad input run through the reader tests: a value
 * out of range drops only its own line or row and leaves a reason in `refused`, but a wrong shape
 * throws `std::invalid_argument` for the whole answer. The device time zone is the one piece of
 * global state changed here, and a fixture puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "features/store/store_logic.h"
#include "time/date_time.h"

namespace {

using namespace tarvano;
using namespace tarvano::store;
using models::OrderModel;
using models::Product;
using Json = nlohmann::ordered_json;

// An `offer` of 0 means no offer, so `price` is what gets charged; a positive offer replaces it in
// the sums.
models::ProductPtr product(const std::string& id, std::int64_t price, std::int64_t offer = 0,
                           const std::string& name = "P", const std::string& category = "") {
  auto p = std::make_shared<Product>();
  p->id = id;
  p->name = name;
  p->category = category;
  p->price = price;
  p->offerPrice = offer;
  return p;
}

TEST(ServerCartTest, LinesOfOneProductMergeAndNullProductsAreSkipped) {
  const Json body = Json::parse(R"({"data":{"_id":"c1","items":[
      {"productId":{"_id":"p1","name":"Mala","price":500},"quantity":2},
      {"productId":null,"quantity":9},
      {"productId":{"_id":"p1","name":"Mala","price":500},"quantity":3}]}})");
  // The two p1 lines become one with 2 + 3 = 5 units, and the 9 units of the null product count
  // nowhere.
  const ServerCart cart = readServerCart(body);
  EXPECT_EQ(cart.cartId, "c1");
  ASSERT_EQ(cart.lines.size(), 1u);
  EXPECT_EQ(cart.lines[0].second, 5);
  // A bare id string in place of the product object is a wrong shape, so the whole answer is
  // rejected instead of one line being skipped. The missing quantity below is treated the same
  // way.
  EXPECT_THROW(readServerCart(Json::parse(R"({"data":{"items":[{"productId":"p1","quantity":1}]}})")),
               std::invalid_argument);
  EXPECT_THROW(readServerCart(Json::parse(R"({"data":{"items":[{"productId":{"_id":"p"}}]}})")),
               std::invalid_argument);
  // An answer with no `items` key is an empty cart, not an error.
  EXPECT_TRUE(readServerCart(Json::parse(R"({"data":{"id":"c2"}})")).lines.empty());
}

TEST(ServerCartTest, HostileLinesAreSkippedAndTheRestKept) {
  // Each bad line breaks one bound: negative price, negative offer, a price too large for 64 bits,
  // 2^64 - 1 units (more than a signed 64-bit integer holds), a negative quantity and a huge
  // floating-point quantity.
  const Json body = Json::parse(R"({"data":{"_id":"c1","items":[
      {"productId":{"_id":"neg","price":-2997},"quantity":1},
      {"productId":{"_id":"offer","price":500,"offerPrice":-100},"quantity":1},
      {"productId":{"_id":"huge","price":1e300},"quantity":1},
      {"productId":{"_id":"many","price":500},"quantity":18446744073709551615},
      {"productId":{"_id":"back","price":500},"quantity":-3},
      {"productId":{"_id":"far","price":500},"quantity":1e300},
      {"productId":{"_id":"ok","price":500,"offerPrice":450},"quantity":2},
      {"productId":{"_id":"ok","price":500,"offerPrice":450},"quantity":10000}]}})");
  const ServerCart cart = readServerCart(body);
  ASSERT_EQ(cart.lines.size(), 1u);
  EXPECT_EQ(cart.lines[0].first->id, "ok");
  EXPECT_EQ(cart.lines[0].second, 2);  // the second "ok" line would pass the bound
  // Six bad products plus the second "ok" line make seven. That line is refused whole, not
  // clamped, so the first one keeps its 2 units.
  ASSERT_EQ(cart.refused.size(), 7u);
  // The id is searched with its quotes, so a reason has to name the product itself; a word such as
  // "offer" elsewhere in the message doesn't count.
  for (const char* id : {"neg", "offer", "huge", "many", "back", "far", "ok"}) {
    EXPECT_TRUE(std::any_of(cart.refused.begin(), cart.refused.end(), [&](const std::string& why) {
      return why.find(std::string("\"") + id + "\"") != std::string::npos;
    })) << id;
  }
  // 2 x 450 = 900: the offer price is charged, not 500.
  EXPECT_DOUBLE_EQ(cartTotal(cart.lines), 900);
}

TEST(CatalogueRowsTest, ARowOutOfRangeIsSkippedAndTheRestKept) {
  // Row d shows that a price sent as text is still read; b and c fall to a negative price and an
  // oversized offer.
  const Json rows = Json::parse(R"([{"id":"a","price":500},{"id":"b","price":-1},
      {"id":"c","price":500,"offer_price":1e300},{"id":"d","price":"300"}])");
  const ProductRows read = readProductRows(rows);
  ASSERT_EQ(read.products.size(), 2u);
  EXPECT_EQ(read.products[0]->id, "a");
  EXPECT_EQ(read.products[1]->id, "d");
  EXPECT_EQ(read.refused.size(), 2u);
  // A name of the wrong type, or an answer that isn't an array, throws for the whole list, unlike
  // a price out of range.
  EXPECT_THROW(readProductRows(Json::parse(R"([{"id":"a","name":5}])")), std::invalid_argument);
  EXPECT_THROW(readProductRows(Json::object()), std::invalid_argument);
}

// A product whose price, as sent, is not a whole positive amount would be
// sold for shipping and tax alone: it is not offered, and says why.
TEST(SalePriceTest, AProductWithoutAPositivePriceAsSentIsNotForSale) {
  struct Case {
    const char* price;  // JSON as sent; null: no "price" key
    bool forSale;
  };
  // The escaped quotes matter: they make the JSON value text, while "499.9" without them is a
  // number. The catalogue accepts that fractional number but refuses the text "499.99".
  const std::vector<Case> table = {
      {"499", true},     {"\"499\"", true},   {"499.9", true},  {"\"499.99\"", false}, {"\"NaN\"", false},
      {"\"1e308\"", false}, {"0", false},    {"\"0\"", false}, {"\"abc\"", false},   {"null", false},
      {nullptr, false},
  };
  for (const Case& c : table) {
    Json row = {{"id", "p"}, {"name", "Mala"}};
    // Skipping the key for nullptr keeps "no price at all" apart from an explicit JSON null; both
    // must be refused.
    if (c.price) row["price"] = Json::parse(c.price);
    const ProductRows read = readProductRows(Json::array({row}));
    EXPECT_EQ(read.products.size(), c.forSale ? 1u : 0u) << (c.price ? c.price : "none");
    EXPECT_EQ(read.refused.size(), c.forSale ? 0u : 1u) << (c.price ? c.price : "none");
    if (!c.forSale) {
      EXPECT_NE(read.refused[0].find("is not a positive price"), std::string::npos) << read.refused[0];
    }
  }
  // In a cart answer a product object's price must be a whole number as
  // sent (499.9 reads as 0 there), and a line needs at least one unit.
  const ServerCart cart = readServerCart(Json::parse(R"({"data":{"_id":"c1","items":[
      {"productId":{"_id":"text","price":"499.99"},"quantity":1},
      {"productId":{"_id":"nan","price":"NaN"},"quantity":1},
      {"productId":{"_id":"tenth","price":499.9},"quantity":1},
      {"productId":{"_id":"none"},"quantity":1},
      {"productId":{"_id":"zero","price":500},"quantity":0},
      {"productId":{"_id":"ok","price":"500"},"quantity":1}]}})"));
  // Only "ok" survives, its price being whole although sent as text. The other five lines each
  // leave a reason.
  ASSERT_EQ(cart.lines.size(), 1u);
  EXPECT_EQ(cart.lines[0].first->id, "ok");
  EXPECT_EQ(cart.refused.size(), 5u);
}

TEST(MoneySumsTest, LargeLinesNeverOverflow) {
  // Lines built in code, past the readers' bounds: the sums stay positive.
  const std::int64_t big = std::numeric_limits<std::int64_t>::max() / 2;
  const std::int64_t most64 = std::numeric_limits<std::int64_t>::max();
  // Each line is about 4.6e18 x 9.2e18 = 4.3e37, far past 64 bits, so the total has to be computed
  // in floating point.
  const CartLines lines = {{product("a", big), most64}, {product("b", big), most64}};
  EXPECT_GT(cartTotal(lines), 1e37);
  // The count saturates at the 64-bit maximum; plain addition of the two quantities would
  // overflow, which is undefined for signed integers.
  EXPECT_EQ(cartCount(lines), std::numeric_limits<std::int64_t>::max());
  models::OrderItem item{product("a", big), 4, big};
  // 4 x 4.6e18 is about 1.84e19, twice the 64-bit maximum, so the multiplication must not happen
  // in integers.
  EXPECT_GT(lineAmount(item), 1.8e19);
  // Within the bounds, exact.
  const CartLines most = {{product("a", models::kMaxPrice), models::kMaxQuantity},
                          {product("b", models::kMaxPrice), models::kMaxQuantity}};
  // Each line at both bounds comes to 1e12. The sum is well below 2^53, where doubles still hold
  // every whole number, so exact equality is fair here.
  EXPECT_EQ(cartTotal(most), 2e12);
}

TEST(PaymentAddressTest, TheUserIdIsOneEncodedSegmentAndTheTotalPayable) {
  // Encoding the slash, question mark, equals sign and hash keeps the id inside one path segment,
  // so it can't add a path step, a query or a fragment. Dots stay as they are.
  EXPECT_EQ(paymentPageUrl("https://s", "../../evil?x=1#y", 100),
            "https://s/order-pay/..%2F..%2Fevil%3Fx%3D1%23y?amount=100.00");
  EXPECT_EQ(paymentPageUrl("https://s", "ü 1&2", 1), "https://s/order-pay/%C3%BC%201%262?amount=1.00");
  // Percent-encoding leaves dots alone, so "." and ".." would still act as path steps, and an
  // empty id would leave no segment. These ids are therefore refused, not encoded.
  for (const char* user : {"", ".", ".."}) {
    EXPECT_THROW(paymentPageUrl("https://s", user, 100), std::invalid_argument) << user;
  }
  // A payable total is positive, finite and below an upper bound: 1e300 is finite and still fails.
  // The address builder refuses the same totals, so a caller that skips `payableTotal` still gets
  // no address.
  for (const double total : {-3359.46, 0.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
    EXPECT_FALSE(payableTotal(total)) << total;
    EXPECT_THROW(paymentPageUrl("https://s", "u1", total), std::invalid_argument) << total;
  }
  EXPECT_TRUE(payableTotal(0.01));
}

// A kept payment is read back with the route that verifies it; a record
// from before the kit's payments were kept is the payment page's.
TEST(KeptPaymentTest, EachRouteReadsBackAndOldRecordsStayReadable) {
  PendingPayment kit;
  kit.paymentId = "pay_K";
  kit.userId = "u1";
  kit.cartId = "cart-1";
  kit.order = {{"paymentId", "pay_K"}};
  kit.route = PaymentRoute::checkoutKit;
  kit.gatewayOrderId = "order_gw_1";
  kit.signature = "sig_1";
  // Writing and reading back must keep the route together with the gateway order id and the
  // signature.
  const auto back = readPendingPayment(pendingPaymentText(kit));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->route, PaymentRoute::checkoutKit);
  EXPECT_EQ(back->gatewayOrderId, "order_gw_1");
  EXPECT_EQ(back->signature, "sig_1");
  EXPECT_EQ(back->order, kit.order);

  struct Case {
    const char* text;
    std::optional<PaymentRoute> route;  // none: not a record
  };
  // A missing route reads as the payment page, but an unknown one makes the record unreadable
  // instead of falling back. The last case names the kit route without a signature and is refused
  // too.
  for (const Case& c : {
           Case{R"({"paymentId":"pay_1","userId":"u1","cartId":"","order":{},"verified":true})",
                PaymentRoute::paymentPage},
           Case{R"({"paymentId":"pay_1","userId":"u1","cartId":"","order":{},"route":"page"})",
                PaymentRoute::paymentPage},
           Case{R"({"paymentId":"pay_1","userId":"u1","cartId":"","order":{},"route":"wallet"})", std::nullopt},
           Case{R"({"paymentId":"pay_1","userId":"u1","cartId":"","order":{},"route":"kit","gatewayOrderId":"o"})",
                std::nullopt},
       }) {
    SCOPED_TRACE(c.text);
    const auto read = readPendingPayment(c.text);
    // Must be an ASSERT: were a record read where none is expected, the next line would
    // dereference an empty optional.
    ASSERT_EQ(read.has_value(), c.route.has_value());
    if (read) EXPECT_EQ(read->route, *c.route);
  }
}

// `id` wins over `cartId` when both are present. Null or absent `data` gives no id, while an id of
// the wrong type throws instead of passing for a missing one.
TEST(ServerCartTest, CartIdKeysInOrder) {
  EXPECT_EQ(cartIdOf(Json::parse(R"({"data":{"id":"b","cartId":"c"}})")), "b");
  EXPECT_EQ(cartIdOf(Json::parse(R"({"data":{"cartId":"c"}})")), "c");
  EXPECT_EQ(cartIdOf(Json::parse(R"({"data":null})")), std::nullopt);
  EXPECT_EQ(cartIdOf(Json::parse(R"({"ok":1})")), std::nullopt);
  EXPECT_THROW(cartIdOf(Json::parse(R"({"data":{"_id":7}})")), std::invalid_argument);
}

TEST(OrderRequestTest, PuneAndMumbaiOrders) {
  models::Address pune;
  pune.name = "Asha";
  // Set only to prove it stays out: the expected body below has no email in its address.
  pune.email = "never@sent.in";
  pune.townOrCity = "Pune";
  pune.state = "Maharashtra";
  pune.zip = "411001";
  const CartLines lines = {{product("a", 500, 450), 2}, {product("b", 100, 0), 1}};
  ASSERT_DOUBLE_EQ(cartTotal(lines), 1000);
  // 2 x 450 + 1 x 100 = 1000. Pune ships free, and the two taxes of 90 each bring the total to
  // 1180.
  const auto summary = models::CheckoutSummary::calculate(pune.townOrCity, pune.state, cartTotal(lines));
  const Json body = orderRequestBody(lines, "pay_1", pune, summary);
  // Comparing the dumped text pins key order and number format as well as values; the ordered JSON
  // type keeps keys as they were inserted.
  EXPECT_EQ(body.dump(),
            R"({"items":[{"price":450,"productId":"a","quantity":2},{"price":100,"productId":"b","quantity":1}],)"
            R"("subtotal":1000.0,"shipping":0.0,"gst":90.0,"sgst":90.0,"totalAmount":1180.0,)"
            R"("address":{"name":"Asha","addressTitle":"","addLine1":"","addLine2":"","townOrCity":"Pune",)"
            R"("state":"Maharashtra","zipCode":"411001","phone":"","country":""},)"
            R"("paymentMethod":"Online","paymentId":"pay_1"})");
  EXPECT_EQ(paymentPageUrl("https://site.example", "u1", summary.total),
            "https://site.example/order-pay/u1?amount=1180.00");
  const auto mumbai = models::CheckoutSummary::calculate("Mumbai", "Maharashtra", 1000);
  // The rest of Maharashtra pays 150 shipping, and tax covers shipping too: (1000 + 150) x 1.18 =
  // 1357.
  EXPECT_EQ(paymentPageUrl("https://s", "u1", mumbai.total), "https://s/order-pay/u1?amount=1357.00");
}

// The query ignores case and looks in the name; a chosen category must match as well, so "yantra"
// within Malas finds nothing.
TEST(CatalogueFilterTest, QueryCategoryAndChips) {
  const std::vector<models::ProductPtr> all = {
      product("1", 1, 0, "Rudra Malas", "Malas"),  product("2", 1, 0, "Sri Yantra", "Yantras"),
      product("3", 1, 0, "Odd thing", "Unlisted"), product("4", 1, 0, "Tiger eye", ""),
  };
  EXPECT_EQ(matchingProducts(all, "", std::nullopt).size(), 4u);
  EXPECT_EQ(matchingProducts(all, "MALA", std::nullopt).size(), 1u);
  EXPECT_EQ(matchingProducts(all, "yantras", std::nullopt).size(), 0u);  // the category is not searched
  EXPECT_EQ(matchingProducts(all, "", std::string("Malas")).size(), 1u);
  EXPECT_EQ(matchingProducts(all, "yantra", std::string("Malas")).size(), 0u);
  // Chips follow a fixed order, not the catalogue's: Yantras comes before Malas although a Malas
  // product is listed first. Unlisted and empty categories get no chip, and "All" stays even for
  // an empty catalogue.
  EXPECT_EQ(visibleCategories(all, ""), (std::vector<std::string>{"All", "Yantras", "Malas"}));
  EXPECT_EQ(visibleCategories(all, "sri"), (std::vector<std::string>{"All", "Yantras"}));
  EXPECT_EQ(visibleCategories({}, ""), (std::vector<std::string>{"All"}));
}

// Each name becomes one item of a single unit at price 1.
OrderModel order(const std::string& id, const std::string& createdAt, std::vector<std::string> names = {}) {
  OrderModel o;
  o.id = id;
  o.createdAt = createdAt;
  for (const auto& n : names) o.items.push_back({product("p", 1, 0, n), 1, 1});
  return o;
}

// Either the order id or any one product name may contain the text, in any case; empty text keeps
// every order.
TEST(OrdersFilterTest, TextMatchesIdsAndProductNames) {
  EXPECT_TRUE(orderMatchesText(order("xabcx", ""), "ABC"));
  EXPECT_TRUE(orderMatchesText(order("o1", "", {"Tulsi", "Abcd Mala"}), "ABC"));
  EXPECT_FALSE(orderMatchesText(order("o1", "", {"Tulsi"}), "ABC"));
  EXPECT_TRUE(orderMatchesText(order("o1", ""), ""));
}

// The device zone outlives a single test, so the fixture saves it before switching to Kolkata and
// restores it afterwards. GoogleTest runs `TearDown` even after a failed assertion, so later tests
// don't inherit the zone.
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = DateTime::deviceZoneName();
    DateTime::setDeviceZone("Asia/Kolkata");
  }
  void TearDown() override { DateTime::setDeviceZone(before_); }
  std::string before_;
};

TEST_F(ZoneTest, ADayRangeKeepsItsOwnDaysInTheUsersZone) {
  // Both ends are inclusive, so equal dates cover one full day.
  const DayRange march10{{2024, 3, 10}, {2024, 3, 10}};
  struct Case {
    const char* createdAt;
    bool kept;
  };
  // Times without a zone keep the day they state; those ending in Z are moved to the device zone
  // first. 18:29Z on 9 March is 23:59 in Kolkata (+5:30), one minute too early. Orders with an
  // empty or unreadable date are kept, not hidden.
  const std::vector<Case> cases = {
      {"2024-03-10T00:00:00", true},       {"2024-03-10T23:59:00", true},
      {"2024-03-09T08:00:00", false},      {"2024-03-11T00:00:00", false},
      {"2024-03-08T23:00:00", false},      {"2024-03-09T18:30:00Z", true},  // 10 March 00:00 in Kolkata
      {"2024-03-09T18:29:00Z", false},     {"", true},
      {"not a date", true},
  };
  for (const Case& c : cases) EXPECT_EQ(orderInRange(order("o", c.createdAt), march10), c.kept) << c.createdAt;
  EXPECT_TRUE(orderInRange(order("o", "2024-03-01T00:00:00"), std::nullopt));
  EXPECT_EQ(visibleOrders({order("a", "2024-03-10T12:00:00"), order("b", "2024-03-12T12:00:00")}, "", march10).size(),
            1u);
}

TEST(OrderDatesTest, DayMonthWithoutZoneConversion) {
  EXPECT_EQ(formatDayMonth("2024-03-05T10:00:00Z"), "05 Mar");
  // In Kolkata 23:30Z would already be 6 March; the day is taken from the text as it stands.
  EXPECT_EQ(formatDayMonth("2024-03-05T23:30:00Z", true), "05 Mar 2024");
  // Text that isn't a date is shown unchanged, so a bad value doesn't blank the field.
  EXPECT_EQ(orderDateText("yesterday", false), "yesterday");
  EXPECT_EQ(orderDateText("", true), "");
  EXPECT_EQ(dayMonthText({2024, 12, 1}), "01 Dec");
}

TEST(OrderAmountsTest, AOneItemOrderWithoutSubtotalIsPricedAgain) {
  OrderModel o;
  o.totalAmount = 1000;
  o.subtotal = 0;
  o.address = std::make_shared<models::Address>();
  // The address is held as const; the cast is allowed because the object itself was created
  // non-const.
  std::const_pointer_cast<models::Address>(o.address)->townOrCity = "Pune";
  o.items.push_back({product("p", 500), 2, 500});
  // With no subtotal stored, charges are worked out again: goods of 1000, free shipping to Pune
  // and 90 + 90 tax give 1180. The item's share is that figure too, not the stored total of 1000.
  const auto c = itemCharges(o);
  EXPECT_DOUBLE_EQ(c.shipping, 0);
  EXPECT_DOUBLE_EQ(c.gst, 90);
  EXPECT_DOUBLE_EQ(c.total, 1180);
  EXPECT_EQ(itemShares(o), std::vector<double>{1180});
}

TEST(OrderAmountsTest, SharesFollowLineAmounts) {
  OrderModel o;
  o.totalAmount = 472;
  o.subtotal = 400;
  o.items = {{product("a", 300), 1, 300}, {product("b", 100), 1, 100}};
  // The total is split by line amount: 472 x 300 / 400 = 354 and 472 x 100 / 400 = 118, so tax is
  // spread in proportion.
  const auto shares = itemShares(o);
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_DOUBLE_EQ(shares[0], 354);
  EXPECT_DOUBLE_EQ(shares[1], 118);
  o.totalAmount = 0;
  EXPECT_EQ(itemShares(o), (std::vector<double>{0, 0}));
  // Lines worth nothing get a share of 0 even when the total is 10; a NaN from dividing zero by
  // zero would fail this comparison.
  o.items = {{product("a", 0), 1, 0}, {product("b", 0), 1, 0}};
  o.totalAmount = 10;
  EXPECT_EQ(itemShares(o), (std::vector<double>{0, 0}));
}

// A null address is valid input and costs nothing to ship. Otherwise the state decides between 300
// and 150 here, and its case is ignored.
TEST(PhoneShippingTest, NoAddressShipsFree) {
  models::Address goa;
  goa.townOrCity = "Panaji";
  goa.state = "Goa";
  EXPECT_EQ(phoneShipping(nullptr), 0);
  EXPECT_EQ(phoneShipping(&goa), 300);
  goa.state = "maharashtra";
  EXPECT_EQ(phoneShipping(&goa), 150);
}

}  // namespace
