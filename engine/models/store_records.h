#pragma once

// The store's records: catalogue products, delivery addresses (the only
// store record kept in a box, type 0), the price summary of a checkout, the
// outcome of a payment, orders with their lines, and the store's errors.
// Prices of products are whole rupees; summaries and orders are decimal.

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/type_adapter.h"
#include "storage/value.h"

namespace tarvano::models {

class Product;
using ProductPtr = std::shared_ptr<const Product>;

// The largest price (whole rupees) and quantity the store takes from an
// answer: ten crore rupees, ten thousand of one product. Within them a
// price times a quantity, and the sum of any answer's lines, stay exact.
inline constexpr std::int64_t kMaxPrice = 100'000'000;
inline constexpr std::int64_t kMaxQuantity = 10'000;

// A price, offer or quantity that is negative, not finite or beyond the
// bounds above: the record holding it is skipped, the rest of the answer
// is kept. what() names the record and the key, never other fields.
class RefusedStoreValue : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A JSON number in [0, max] (floats cut to their integer part, which is
// then defined); any other value throws RefusedStoreValue naming the record
// and the key.
std::int64_t boundedWhole(const nlohmann::ordered_json& value, std::int64_t max, const std::string& record,
                          const char* key);

// One catalogue row, also the product inside cart and order answers.
// Products are compared by id, never by value.
class Product {
 public:
  std::string id;  // empty: not found
  std::string name;
  std::string description;
  std::string category;
  std::optional<std::int64_t> price;
  std::optional<std::int64_t> offerPrice;  // 0 or absent: no offer
  std::vector<std::string> images;

  // A row of the "products" table. Throws std::invalid_argument on a value
  // of the wrong kind, RefusedStoreValue on a price or offer out of range.
  static ProductPtr fromTable(const nlohmann::ordered_json& row);
  // A product object of a cart or order answer ("_id", "offerPrice"); the
  // same errors.
  static ProductPtr fromJson(const nlohmann::ordered_json& map);
  // All texts empty, prices 0, no images: the "not found" product.
  static ProductPtr emptyProduct();
  // The line placeholder: no id, name "Unknown".
  static ProductPtr unknown();

  // Whether the offer price applies: present, not 0, below the price (an
  // absent price counts as 0).
  bool hasOffer() const;
  // The offer price when it applies, else the price (0 when absent).
  std::int64_t unitPrice() const;
};

// A product offered for sale (a catalogue row, a cart line): its price, as
// sent, reads as a whole number of rupees above 0. A price sent as a text
// with decimals ("499.99"), "NaN", "1e308", 0 or none reads as 0, and such
// a product would be sold for nothing: this throws RefusedStoreValue naming
// the record and the value as sent, so the record is skipped like other
// out-of-range ones. `map` is what the product was read from; `what` names
// its kind in the refusal.
void requireSalePrice(const Product& product, const nlohmann::ordered_json& map, const char* what);

struct ProductData {
  std::vector<ProductPtr> products;
  std::int64_t totalPage = 1;

  nlohmann::ordered_json toJson() const;
};

class Address;
using AddressPtr = std::shared_ptr<const Address>;

// A delivery address. Kept in box "addresses" under integer keys, the key
// being how the address book and the checkout's selection name it.
class Address final : public storage::StoredObject {
 public:
  std::string name;
  std::string phone;
  std::string email;
  std::string addressTitle;
  std::string addressLine1;
  std::string addressLine2;
  std::string townOrCity;
  std::string zip;
  std::string state;
  std::string country;

  // The "address" object of an order: each field from the first of its
  // keys whose value is not null; a value that is not a text throws.
  static AddressPtr fromMap(const nlohmann::ordered_json& map);

  std::string typeName() const override { return "Address"; }
};

// Type 0: a count byte (10), then for each field 0..9 its index and its
// text. Reading ignores pairs with an index above 9.
class AddressAdapter final : public storage::RecordAdapter<Address> {
 public:
  static constexpr int kTypeId = 0;
  int typeId() const override { return kTypeId; }
  storage::RecordPtr read(storage::RecordReader& reader) const override;
  bool operator==(const AddressAdapter&) const { return true; }

 protected:
  void writeRecord(storage::RecordWriter& writer, const Address& record) const override;
};

// The adapter of the store's record kind with that type id (0), or null.
std::shared_ptr<const storage::TypeAdapter> storeRecordAdapter(int typeId);

struct CheckoutSummary {
  double subtotal = 0;  // the cart subtotal plus shipping: the taxable amount
  double shipping = 0;
  double gst = 0;
  double sgst = 0;
  double total = 0;

  // Shipping 0 in Pune, 150 elsewhere in Maharashtra, 300 anywhere else
  // (exact names after lower-casing); 9 % GST and 9 % SGST on subtotal plus
  // shipping; no rounding.
  static CheckoutSummary calculate(const std::optional<std::string>& city, const std::optional<std::string>& state,
                                   double subtotal);
};

struct PaymentResult {
  bool isSuccess = false;
  std::string paymentId;
  std::string message;

  static PaymentResult success(std::string paymentId) { return {true, std::move(paymentId), {}}; }
  static PaymentResult failure(std::string message) { return {false, {}, std::move(message)}; }
};

struct OrderItem {
  ProductPtr productId;
  std::int64_t quantity = 0;
  std::int64_t price = 0;

  static OrderItem fromJson(const nlohmann::ordered_json& map);
};

struct OrderModel {
  std::string id;
  std::string status;
  double totalAmount = 0;
  double subtotal = 0;
  double shipping = 0;
  double gst = 0;
  double sgst = 0;
  AddressPtr address;  // may be null
  std::string createdAt;
  std::vector<OrderItem> items;

  // Throws std::invalid_argument on a value of the wrong kind or when
  // "items" is missing, RefusedStoreValue when a line's product, price or
  // quantity is out of range.
  static OrderModel fromJson(const nlohmann::ordered_json& map);
};

// The store's errors. what() is the text form the checkout shows after
// "Something went wrong: ".
class StoreException : public std::runtime_error {
 public:
  StoreException(const std::string& textForm, std::string message)
      : std::runtime_error(textForm), message_(std::move(message)) {}
  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

class NoInternetException final : public StoreException {
 public:
  NoInternetException() : StoreException("No internet connection", "No internet connection") {}
};

// An error with the error that caused it.
class CausedStoreException : public StoreException {
 public:
  CausedStoreException(const std::string& kind, const std::string& message, std::exception_ptr cause);
  const std::exception_ptr& cause() const { return cause_; }

 private:
  std::exception_ptr cause_;
};

class OrderCreationException final : public CausedStoreException {
 public:
  explicit OrderCreationException(std::exception_ptr cause)
      : CausedStoreException("OrderCreationException", "Failed to create order", std::move(cause)) {}
};

class PaymentVerificationException final : public CausedStoreException {
 public:
  explicit PaymentVerificationException(std::exception_ptr cause)
      : CausedStoreException("PaymentVerificationException", "Failed to verify payment", std::move(cause)) {}
};

class PaymentInitiationException final : public CausedStoreException {
 public:
  explicit PaymentInitiationException(std::exception_ptr cause)
      : CausedStoreException("PaymentInitiationException", "Failed to initiate payment", std::move(cause)) {}
};

}  // namespace tarvano::models
