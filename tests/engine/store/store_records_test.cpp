/*
 * Checks how store data is turned into typed records and back, and what is refused on the way.
 * JSON rows and objects pass through the static readers of products, addresses and orders, which
 * either fill in defaults or throw. Address records also pass through the binary codec, using one
 * registry shared by the codec tests. The remaining tests pin the checkout arithmetic, the
 * exception texts and the payment results. Expected values are written out by hand, so a change to
 * a reading rule or to the byte layout shows up as a failed comparison.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/store_records.h"
#include "storage/frame_codec.h"
#include "storage/storage_error.h"
#include "storage/type_registry.h"

namespace {

using namespace tarvano;
using namespace tarvano::models;
using Json = nlohmann::ordered_json;
using storage::Bytes;

// Built once, on the first call, and reused by each codec test. The static pointer keeps the
// registry alive, so the returned reference stays valid.
const storage::TypeRegistry& registry() {
  static const auto shared = [] {
    auto r = std::make_shared<storage::TypeRegistry>();
    r->registerAdapter(storeRecordAdapter(AddressAdapter::kTypeId));
    return r;
  }();
  return *shared;
}

// One input row and its expected bill. Here gst is one of two equal taxes, so total is taxable + 2
// * gst: 1150 + 2 * 103.5 = 1357.
struct SummaryCase {
  std::optional<std::string> city;
  std::optional<std::string> state;
  double subtotal;
  double shipping, taxable, gst, total;
};

TEST(CheckoutSummaryTest, ShippingByPlaceAndBothTaxesOnSubtotalPlusShipping) {
  // Shipping is 0 for Pune in either letter case, even without a state, 150 for the rest of
  // Maharashtra and 300 elsewhere. An order worth 0 with no place still pays the 300, and is taxed
  // on it.
  const std::vector<SummaryCase> cases = {
      {"Pune", "Maharashtra", 1000, 0, 1000, 90, 1180},
      {"Mumbai", "MAHARASHTRA", 1000, 150, 1150, 103.5, 1357},
      {std::nullopt, std::nullopt, 0, 300, 300, 27, 354},
      // No trimming: a blank before the town name misses Pune.
      {" pune", "Maharashtra", 1000, 150, 1150, 103.5, 1357},
      {" pune", "Goa", 1000, 300, 1300, 117, 1534},
      {"PUNE", std::nullopt, 1000, 0, 1000, 90, 1180},
  };
  for (const SummaryCase& c : cases) {
    const auto s = CheckoutSummary::calculate(c.city, c.state, c.subtotal);
    const std::string where = c.city.value_or("(none)") + "/" + c.state.value_or("(none)");
    EXPECT_DOUBLE_EQ(s.shipping, c.shipping) << where;
    // The result's subtotal already includes shipping, so it is compared with taxable and not with
    // the subtotal passed in.
    EXPECT_DOUBLE_EQ(s.subtotal, c.taxable) << where;
    EXPECT_DOUBLE_EQ(s.gst, c.gst) << where;
    EXPECT_DOUBLE_EQ(s.sgst, c.gst) << where;
    // The total adds up several rounded doubles, hence an absolute tolerance.
    EXPECT_NEAR(s.total, c.total, 1e-9) << where;
  }
}

TEST(ProductTest, PricesReadByTheirReaderRules) {
  struct Case {
    Json price;
    std::int64_t table, json;
  };
  // The two readers differ on a fractional number: the table reader cuts 499.9 down to 499, the
  // JSON reader gives 0. Both read digits in a text, and both turn null, other text and booleans
  // into 0.
  const std::vector<Case> cases = {
      {499.9, 499, 0}, {"499", 499, 499}, {499, 499, 499}, {nullptr, 0, 0}, {"abc", 0, 0}, {true, 0, 0},
  };
  for (const Case& c : cases) {
    const Json row = {{"id", "p1"}, {"name", "Mala"}, {"price", c.price}};
    const Json object = {{"_id", "p1"}, {"name", "Mala"}, {"price", c.price}};
    EXPECT_EQ(Product::fromTable(row)->price, c.table) << c.price.dump();
    EXPECT_EQ(Product::fromJson(object)->price, c.json) << c.price.dump();
  }
  // The offer has a different key in each source, offer_price in a row and offerPrice in an
  // object.
  EXPECT_EQ(Product::fromTable(Json{{"offer_price", 450.7}})->offerPrice, 450);
  EXPECT_EQ(Product::fromJson(Json{{"offerPrice", 450}})->offerPrice, 450);
  EXPECT_EQ(Product::fromJson(Json::object())->price, 0);
}

TEST(ProductTest, HostilePricesAndOffersRefuseTheProduct) {
  // Each value as the price and as the offer, in a table row and in a
  // product object: negative, huge, beyond 64 bits, a huge text.
  const std::vector<Json> hostile = {
      -5, -0.5, 1e300, Json(std::numeric_limits<std::uint64_t>::max()), Json(std::numeric_limits<std::int64_t>::min()),
      kMaxPrice + 1, "-2997", "99999999999999999999", " -1 "};
  // The value -0.5 matters here: cutting off the fraction first would give an acceptable 0, so the
  // sign has to be judged before any conversion. The padded " -1 " shows that blanks do not hide a
  // negative text.
  for (const Json& value : hostile) {
    for (const char* key : {"price", "offer"}) {
      const bool price = std::string(key) == "price";
      // Both start out valid and only one field is overwritten, so a refusal can only come from
      // that field.
      Json row = {{"id", "p9"}, {"price", 500}, {"offer_price", 0}};
      Json object = {{"_id", "p9"}, {"price", 500}, {"offerPrice", 0}};
      row[price ? "price" : "offer_price"] = value;
      object[price ? "price" : "offerPrice"] = value;
      try {
        Product::fromTable(row);
        // Reached only if the reader did not throw. An exception of another type passes the catch
        // below and fails the test as well.
        ADD_FAILURE() << "table row kept with " << key << " " << value.dump();
      } catch (const RefusedStoreValue& e) {
        // The message has to quote the product's id, so that the refused row can be found.
        EXPECT_NE(std::string(e.what()).find("\"p9\""), std::string::npos) << e.what();
      }
      EXPECT_THROW(Product::fromJson(object), RefusedStoreValue) << key << " " << value.dump();
    }
  }
  // The bound itself, and the old readings within it, still read.
  EXPECT_EQ(Product::fromTable(Json{{"price", kMaxPrice}})->price, kMaxPrice);
  // The JSON library keeps unsigned numbers as a kind of their own, so a small one must not be
  // refused along with the huge ones.
  EXPECT_EQ(Product::fromJson(Json{{"price", Json(std::uint64_t{700})}})->price, 700);
  // Negative zero does not compare below zero, so it counts as 0 and not as a negative price.
  EXPECT_EQ(Product::fromTable(Json{{"price", -0.0}})->price, 0);
}

// A single bad line throws for the whole order; it is neither dropped nor clamped.
TEST(OrderTest, AnOrderLineOutOfRangeRefusesTheOrder) {
  for (const Json& line : {Json{{"quantity", 1e300}, {"price", 5}}, Json{{"quantity", -1}, {"price", 5}},
                           Json{{"quantity", 1}, {"price", Json(std::numeric_limits<std::uint64_t>::max())}},
                           Json{{"quantity", kMaxQuantity + 1}, {"price", 5}}}) {
    const Json order = {{"_id", "o1"}, {"items", Json::array({line})}};
    EXPECT_THROW(OrderModel::fromJson(order), RefusedStoreValue) << line.dump();
  }
  // A fractional quantity within range is cut, not rounded: 2.9 becomes 2.
  const auto order = OrderModel::fromJson(Json{{"_id", "o1"}, {"items", {{{"quantity", 2.9}, {"price", 450}}}}});
  EXPECT_EQ(order.items.at(0).quantity, 2);
  EXPECT_EQ(order.items.at(0).price, 450);
}

TEST(ProductTest, MissingFieldsAndWrongKinds) {
  // The keys stock and created_at do not disturb the read, and the missing name falls back to a
  // fixed text.
  const auto p = Product::fromTable(Json{{"id", "p1"}, {"stock", 3}, {"created_at", "2024"}});
  EXPECT_EQ(p->name, "Unknown");
  EXPECT_EQ(p->description, "");
  EXPECT_TRUE(p->images.empty());
  // List elements that are not texts are converted, so the number 2 becomes "2". A bare text in
  // place of the list throws, as the check on "a.png" below shows.
  EXPECT_EQ(Product::fromJson(Json{{"_id", "x"}, {"images", {"a", 2}}})->images, (std::vector<std::string>{"a", "2"}));
  EXPECT_EQ(Product::fromJson(Json{{"_id", "x"}})->id, "x");
  EXPECT_THROW(Product::fromTable(Json{{"images", "a.png"}}), std::invalid_argument);
  EXPECT_THROW(Product::fromTable(Json{{"name", 5}}), std::invalid_argument);
}

TEST(ProductTest, TheOfferAppliesOnlyWhenSetAndBelowThePrice) {
  struct Case {
    std::optional<std::int64_t> price, offer;
    std::int64_t unit;
  };
  // An offer of 0 means no offer, and one equal to or above the price is ignored. Without a price
  // the result is 0, even with an offer of 100.
  for (const Case& c : std::vector<Case>{{500, 450, 450},
                                         {500, 0, 500},
                                         {500, 600, 500},
                                         {500, 500, 500},
                                         {500, std::nullopt, 500},
                                         {std::nullopt, 100, 0}}) {
    Product p;
    p.price = c.price;
    p.offerPrice = c.offer;
    EXPECT_EQ(p.unitPrice(), c.unit);
  }
}

TEST(AddressTest, FromMapTakesTheFirstPresentKey) {
  const auto a = Address::fromMap(Json{{"full_name", "Ravi"}, {"pincode", "411001"}, {"city", "Pune"}});
  EXPECT_EQ(a->name, "Ravi");
  EXPECT_EQ(a->zip, "411001");
  EXPECT_EQ(a->townOrCity, "Pune");
  EXPECT_EQ(a->phone, "");
  EXPECT_EQ(a->country, "");
  // The reader's own key order decides, not the order in the map: full_name is written first, yet
  // name wins.
  EXPECT_EQ(Address::fromMap(Json{{"full_name", "B"}, {"name", "A"}})->name, "A");
  // A null counts as absent, so the search goes on to the next key.
  EXPECT_EQ(Address::fromMap(Json{{"name", nullptr}, {"userName", "U"}})->name, "U");
  EXPECT_THROW(Address::fromMap(Json{{"phone", 98}}), std::invalid_argument);
  // An address read from a map has not been stored in a box.
  EXPECT_FALSE(a->isInBox());
}

TEST(AddressAdapterTest, AnEmptyRecordHasTheKnownLayout) {
  // The 61 bytes are one field count plus ten fields of six bytes each: index, kind and a
  // four-byte length of zero.
  const Bytes bytes = storage::encodeValue(storage::Value(std::make_shared<Address>()), registry());
  ASSERT_EQ(bytes.size(), 62u);  // the type byte, then the record's 61
  EXPECT_EQ(bytes[0], 32);
  // Ten fields (0x0A), then field 0: index 0x00, kind 0x04 for text, four zero length bytes. The
  // last byte, 0x01, is the index of the next field, whose kind byte is checked below.
  const Bytes head(bytes.begin() + 1, bytes.begin() + 9);
  EXPECT_EQ(head, (Bytes{0x0A, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(bytes[9], 0x04);
}

TEST(AddressAdapterTest, RoundTripKeepsAllTenTexts) {
  auto a = std::make_shared<Address>();
  a->name = "Asha";
  a->phone = "+91 98";
  a->email = "a@b.in";
  a->addressTitle = "";
  a->addressLine1 = "12 MG Road";
  a->addressLine2 = "";
  // Four code points but twelve UTF-8 bytes. If writer and reader measured its length in different
  // units, the fields after it would be read from the wrong place.
  a->townOrCity = "पुणे";
  a->zip = "411001";
  a->state = "Maharashtra";
  a->country = "India";
  const auto back = storage::decodeValue(storage::encodeValue(storage::Value(a), registry()), registry())
                        .record<Address>();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name, "Asha");
  EXPECT_EQ(back->phone, "+91 98");
  EXPECT_EQ(back->email, "a@b.in");
  EXPECT_EQ(back->addressTitle, "");
  EXPECT_EQ(back->addressLine1, "12 MG Road");
  EXPECT_EQ(back->townOrCity, "पुणे");
  EXPECT_EQ(back->zip, "411001");
  EXPECT_EQ(back->state, "Maharashtra");
  EXPECT_EQ(back->country, "India");
}

// Ten empty text fields by hand, optionally with an eleventh.
Bytes handRecord(int count, bool eleventh) {
  // The count is written as given, independent of the fields that follow, so a caller can make the
  // two disagree.
  Bytes out{32, static_cast<std::uint8_t>(count)};
  for (int i = 0; i < 10; ++i) {
    for (std::uint8_t b : {static_cast<std::uint8_t>(i), std::uint8_t{4}, std::uint8_t{0}, std::uint8_t{0},
                           std::uint8_t{0}, std::uint8_t{0}})
      out.push_back(b);
  }
  if (eleventh) {
    // Index 10, kind 4 and the length 1 with its lowest byte first, then the single byte of text.
    for (int b : {10, 4, 1, 0, 0, 0, int('x')}) out.push_back(static_cast<std::uint8_t>(b));
  }
  return out;
}

TEST(AddressAdapterTest, ExtraFieldsAreIgnoredAndTruncatedRecordsFail) {
  EXPECT_TRUE(storage::decodeValue(handRecord(11, true), registry()).record<Address>());
  // Cut before an index byte, and before the count byte.
  Bytes cut = handRecord(10, false);
  // Removes the whole last field, 62 bytes down to 56. The count still promises ten, so the reader
  // runs out where it expects the tenth index.
  cut.resize(cut.size() - 6);
  for (const Bytes& bytes : {cut, Bytes{32}}) {
    try {
      storage::decodeValue(bytes, registry());
      ADD_FAILURE() << "read a truncated record";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Not enough bytes available.");
    }
  }
  // A field that is not a text fails.
  Bytes wrong = handRecord(10, false);
  // Two leading bytes and three fields of six put field 3 at offset 20, so its kind byte is at 21.
  wrong[2 + 6 * 3 + 1] = 0;  // field 3 becomes null
  // A null has no payload, so the four length bytes at 22 to 25 go too. Later fields stay aligned,
  // and the failure comes from the kind of field 3 alone.
  wrong.erase(wrong.begin() + 2 + 6 * 3 + 2, wrong.begin() + 2 + 6 * 3 + 6);
  EXPECT_THROW(storage::decodeValue(wrong, registry()), std::exception);
}

TEST(OrderModelTest, ReadsOrdersWithTheirLines) {
  const Json json = Json::parse(R"({"_id":"o1","status":"placed","createdAt":"2024-03-05T10:00:00Z",
      "totalAmount":1180,"subtotal":1000.5,"address":{"name":"A","city":"Pune"},
      "items":[{"productId":{"_id":"p1","name":"Mala","price":500},"quantity":2,"price":500},
               {"productId":"p2","quantity":1.7}]})");
  // The first line carries its product as an object, the second only as a text id.
  const OrderModel o = OrderModel::fromJson(json);
  EXPECT_EQ(o.id, "o1");
  EXPECT_DOUBLE_EQ(o.subtotal, 1000.5);
  EXPECT_DOUBLE_EQ(o.gst, 0);
  ASSERT_TRUE(o.address);
  EXPECT_EQ(o.address->townOrCity, "Pune");
  ASSERT_EQ(o.items.size(), 2u);
  EXPECT_EQ(o.items[0].productId->name, "Mala");
  // A plain text id yields a placeholder product: default name and empty id, with "p2" not carried
  // over.
  EXPECT_EQ(o.items[1].productId->name, "Unknown");
  EXPECT_EQ(o.items[1].productId->id, "");
  EXPECT_EQ(o.items[1].quantity, 1);
  EXPECT_EQ(o.items[1].price, 0);
  // The list of items is required, though it may be empty. An address may be null, giving none,
  // but a text in its place throws.
  EXPECT_THROW(OrderModel::fromJson(Json{{"_id", "o2"}}), std::invalid_argument);
  EXPECT_THROW(OrderModel::fromJson(Json{{"items", Json::array()}, {"address", "Pune"}}), std::invalid_argument);
  EXPECT_FALSE(OrderModel::fromJson(Json{{"items", Json::array()}, {"address", nullptr}}).address);
}

TEST(StoreExceptionTest, TextFormsNameTheCause) {
  // The exceptions take the cause as an exception_ptr and append its what() text to their own.
  // message() returns the middle part alone, without class name or cause.
  const auto cause = std::make_exception_ptr(std::runtime_error("HTTP 500"));
  EXPECT_STREQ(OrderCreationException(cause).what(),
               "OrderCreationException: Failed to create order, original error: HTTP 500");
  EXPECT_STREQ(PaymentVerificationException(cause).what(),
               "PaymentVerificationException: Failed to verify payment, original error: HTTP 500");
  EXPECT_STREQ(PaymentInitiationException(cause).what(),
               "PaymentInitiationException: Failed to initiate payment, original error: HTTP 500");
  EXPECT_EQ(PaymentInitiationException(cause).message(), "Failed to initiate payment");
  EXPECT_STREQ(NoInternetException().what(), "No internet connection");
}

// Success carries a payment id, failure a message for the caller.
TEST(PaymentResultTest, SuccessAndFailure) {
  EXPECT_TRUE(PaymentResult::success("pay_1").isSuccess);
  EXPECT_EQ(PaymentResult::success("pay_1").paymentId, "pay_1");
  EXPECT_EQ(PaymentResult::failure("No result URL received.").message, "No result URL received.");
}

}  // namespace
