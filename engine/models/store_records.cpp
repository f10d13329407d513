/*
 * Turns catalogue rows and server answers into products, addresses and orders, keeps addresses in
 * their stored form, and computes checkout amounts. The JSON readers share small field helpers
 * that throw std::invalid_argument for a wrong kind and RefusedStoreValue for a product price,
 * line price or quantity out of range. Reading nests: an order reads its address and its lines,
 * and a line reads its product, so an exception in any of them ends the whole order. One table of
 * address fields drives both the JSON reading and the stored layout.
 */
#include "models/store_records.h"

#include <array>
#include <charconv>
#include <cmath>

#include "models/record_support.h"
#include "observability/logged_error.h"
#include "text/number_text.h"
#include "text/unicode.h"
#include "text/utf16.h"

namespace tarvano::models {

namespace {

using Json = nlohmann::ordered_json;

[[noreturn]] void wrongKind(const char* what, const char* key, const char* expected) {
  throw std::invalid_argument(std::string(what) + ": \"" + key + "\" is not " + expected);
}

// The text of a present value; absent or null give `fallback`.
std::string textField(const Json& map, const char* key, const char* what, const std::string& fallback = {}) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return fallback;
  if (!it->is_string()) wrongKind(what, key, "a text");
  return it->get<std::string>();
}

// Any value as text, the way the backend's numbers and flags print.
std::string valueText(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_float()) return text::numberToText(value.get<double>());
  if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
  // Arrays and objects get here and give their JSON text, which textPrice then reads as 0.
  return value.dump();
}

// What a refusal names: the record's kind and its id, cut short (the id
// comes from the server).
std::string recordName(const char* what, const std::string& id) {
  if (id.empty()) return what;
  return std::string(what) + " \"" + text::utf16Clamp(id, 64) + "\"";
}

[[noreturn]] void refuse(const std::string& record, const char* key, const Json& value) {
  // dump keeps the quotes of a text, so the message shows whether "-5" was sent as a text or as a
  // number.
  throw RefusedStoreValue(record + ": \"" + key + "\" " + text::utf16Clamp(value.dump(), 40) + " is out of range");
}

// Whether a JSON number lies in [0, max] (a float also finite), so that
// casting it to an integer is defined and no sum of such values overflows.
bool inRange(const Json& value, std::int64_t max) {
  // The unsigned test must come first: is_number_integer is true for unsigned values too, and one
  // above the int64 range would turn negative when read as int64. Callers check is_number before
  // calling.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max);
  if (value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    return n >= 0 && n <= max;
  }
  const double v = value.get<double>();
  // The bounds apply before any cutting, so with a max of 100000000 both 100000000.5 and -0.5 are
  // refused, although their integer parts would fit.
  return std::isfinite(v) && v >= 0 && v <= static_cast<double>(max);
}

// A value read as text: a decimal integer with an optional sign, blanks
// around it allowed. Unreadable text is 0; an integer out of range is
// refused.
std::int64_t textPrice(const Json& value, const std::string& record, const char* key) {
  const std::string text = text::trimUnicode(valueText(value));
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars accepts a leading minus but not a plus, so the plus is skipped by hand.
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return 0;
  std::int64_t out = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, out);
  // On overflow from_chars still moves ptr past all the digits. Reaching the end therefore means a
  // pure integer that is too large, which is refused, while the same digits followed by a letter
  // count as unreadable and give 0.
  if (ec == std::errc::result_out_of_range && ptr == end) refuse(record, key, value);
  // A partly read text is not cut to its leading digits: "499.99" stops at the point, so ptr is
  // not at the end and the result is 0, not 499.
  if (ec != std::errc() || ptr != end) return 0;
  if (out < 0 || out > kMaxPrice) refuse(record, key, value);
  return out;
}

// A table price: numbers cut to their integer part, other values read as
// text; anything unreadable is 0.
std::int64_t tablePrice(const Json& row, const char* key, const std::string& record) {
  const auto it = row.find(key);
  if (it == row.end() || it->is_null()) return 0;
  // A numeric 499.5 gives 499 here, whereas jsonPrice gives 0 for it.
  if (it->is_number()) return boundedWhole(*it, kMaxPrice, record, key);
  return textPrice(*it, record, key);
}

// A product-object price: an integer as it is, anything else (499.5 too)
// read as text.
std::int64_t jsonPrice(const Json& map, const char* key, const std::string& record) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return 0;
  // The range is checked while the value is still a number, so the int64 read below cannot wrap. A
  // fraction such as 499.5 passes this check, becomes text, and textPrice turns it into 0.
  if (it->is_number() && !inRange(*it, kMaxPrice)) refuse(record, key, *it);
  if (it->is_number_integer()) return it->get<std::int64_t>();
  return textPrice(*it, record, key);
}

// Absent or null gives an empty list. Elements of any kind are kept as text, so a number 7 becomes
// "7".
std::vector<std::string> images(const Json& map, const char* what) {
  std::vector<std::string> out;
  const auto it = map.find("images");
  if (it == map.end() || it->is_null()) return out;
  if (!it->is_array()) wrongKind(what, "images", "a list");
  out.reserve(it->size());
  for (const Json& image : *it) out.push_back(valueText(image));
  return out;
}

// The id is read before the prices because a refused price names the record by it. The prices are
// always set, since absent, null or unreadable values give 0; a product read here never has an
// empty price or offer.
ProductPtr readProduct(const Json& map, const char* idKey, const char* offerKey, bool table) {
  const char* what = table ? "Product row" : "Product";
  if (!map.is_object()) throw std::invalid_argument(std::string(what) + " is not an object");
  auto p = std::make_shared<Product>();
  p->id = textField(map, idKey, what);
  p->name = textField(map, "name", what, "Unknown");
  p->description = textField(map, "description", what);
  p->category = textField(map, "category", what);
  const std::string record = recordName(what, p->id);
  p->price = table ? tablePrice(map, "price", record) : jsonPrice(map, "price", record);
  p->offerPrice = table ? tablePrice(map, offerKey, record) : jsonPrice(map, offerKey, record);
  p->images = images(map, what);
  return p;
}

// Used for an order's decimal amounts: fractions are kept and no range applies.
double number(const Json& map, const char* key, const char* what) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return 0;
  if (!it->is_number()) wrongKind(what, key, "a number");
  return it->get<double>();
}

// A whole number in [0, max]: absent or null is 0, another kind throws.
std::int64_t wholeNumber(const Json& map, const char* key, const char* what, std::int64_t max) {
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return 0;
  if (!it->is_number()) wrongKind(what, key, "a number");
  // The kind is already checked, so this can refuse only for range: a quantity of 2.7 gives 2,
  // while -1 throws. The refusal names the record by its kind alone.
  return boundedWhole(*it, max, what, key);
}

// The address fields in stored order with the answer keys each is read from.
struct AddressField {
  // A pointer to member lets one loop reach every address field, whether reading JSON, reading the
  // box or writing it.
  std::string Address::*member;
  const char* name;
  std::vector<const char*> keys;
};

// An entry's position is its stored field number: name is 0, phone is 1, country is 9. Moving or
// inserting entries would make addresses already stored read into the wrong fields. The keys of an
// entry are tried from left to right.
const std::array<AddressField, 10>& addressFields() {
  static const std::array<AddressField, 10> fields = {{
      {&Address::name, "name", {"name", "userName", "full_name", "recipient_name", "customer_name"}},
      {&Address::phone, "phone", {"phoneNumber", "phone"}},
      {&Address::email, "email", {"email"}},
      {&Address::addressTitle, "addressTitle", {"addressTitle"}},
      {&Address::addressLine1, "addressLine1", {"addressLine1", "addLine1"}},
      {&Address::addressLine2, "addressLine2", {"addressLine2", "addLine2"}},
      {&Address::townOrCity, "townOrCity", {"city", "townOrCity", "town"}},
      {&Address::zip, "zip", {"zipCode", "zip", "pincode", "pin_code", "pin"}},
      {&Address::state, "state", {"state"}},
      {&Address::country, "country", {"country", "country_name", "country_code"}},
  }};
  return fields;
}

}  // namespace

std::int64_t boundedWhole(const Json& value, std::int64_t max, const std::string& record, const char* key) {
  // The kind test must come first, as inRange expects a number. A text "12" is refused here, while
  // the number 12.9 passes and is cut to 12.
  if (!value.is_number() || !inRange(value, max)) refuse(record, key, value);
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return static_cast<std::int64_t>(std::trunc(value.get<double>()));
}

void requireSalePrice(const Product& product, const Json& map, const char* what) {
  if (product.price && *product.price > 0) return;
  // The raw value is looked up again because the parsed price no longer tells why it is 0. The
  // message shows "499.99" with its quotes, null as null, and a missing key as none.
  const auto it = map.find("price");
  const std::string sent = it == map.end() ? std::string("none") : text::utf16Clamp(it->dump(), 40);
  throw RefusedStoreValue(recordName(what, product.id) + ": \"price\" " + sent + " is not a positive price");
}

ProductPtr Product::fromTable(const Json& row) { return readProduct(row, "id", "offer_price", true); }

ProductPtr Product::fromJson(const Json& map) { return readProduct(map, "_id", "offerPrice", false); }

ProductPtr Product::emptyProduct() {
  auto p = std::make_shared<Product>();
  p->price = 0;
  p->offerPrice = 0;
  return p;
}

ProductPtr Product::unknown() {
  auto p = std::make_shared<Product>();
  p->name = "Unknown";
  p->price = 0;
  p->offerPrice = 0;
  return p;
}

bool Product::hasOffer() const {
  // With a price of 500 an offer of 450 applies, while 500 or 600 does not. An absent price counts
  // as 0, so a positive offer alone never applies.
  return offerPrice && *offerPrice != 0 && *offerPrice < price.value_or(0);
}

std::int64_t Product::unitPrice() const { return hasOffer() ? *offerPrice : price.value_or(0); }

// The item keys are those fromTable reads ("id", "offer_price"), not those of fromJson. The list
// must hold no null pointers, as each is dereferenced.
Json ProductData::toJson() const {
  Json list = Json::array();
  for (const ProductPtr& p : products) {
    Json item = Json::object();
    item["id"] = p->id;
    item["name"] = p->name;
    item["description"] = p->description;
    item["category"] = p->category;
    item["price"] = p->price ? Json(*p->price) : Json(nullptr);
    item["offer_price"] = p->offerPrice ? Json(*p->offerPrice) : Json(nullptr);
    item["images"] = p->images;
    list.push_back(std::move(item));
  }
  Json out = Json::object();
  out["products"] = std::move(list);
  out["totalPage"] = totalPage;
  return out;
}

AddressPtr Address::fromMap(const Json& map) {
  if (!map.is_object()) throw std::invalid_argument("Address is not an object");
  auto a = std::make_shared<Address>();
  for (const AddressField& field : addressFields()) {
    for (const char* key : field.keys) {
      const auto it = map.find(key);
      // Only a missing or null value moves on to the next key. An empty text ends the search, and
      // keys after the chosen one are not looked at, whatever their kind.
      if (it == map.end() || it->is_null()) continue;
      if (!it->is_string()) wrongKind("Address", key, "a text");
      (*a).*field.member = it->get<std::string>();
      break;
    }
  }
  return a;
}

storage::RecordPtr AddressAdapter::read(storage::RecordReader& reader) const {
  const detail::StoredFields stored(reader.readFields(), "Address");
  auto a = std::make_shared<Address>();
  // The running index matches the numbers writeRecord gives. All ten fields are required: an empty
  // text is accepted, but a missing or null field throws a StorageError naming it.
  std::uint8_t index = 0;
  for (const AddressField& field : addressFields()) {
    (*a).*field.member = stored.required<std::string>(index++, field.name);
  }
  return a;
}

void AddressAdapter::writeRecord(storage::RecordWriter& writer, const Address& record) const {
  // This count must equal the number of entries in addressFields, since the loop below writes one
  // numbered field for each.
  writer.writeByte(10);
  std::uint8_t index = 0;
  for (const AddressField& field : addressFields()) writer.writeField(index++, record.*field.member);
}

std::shared_ptr<const storage::TypeAdapter> storeRecordAdapter(int typeId) {
  if (typeId == AddressAdapter::kTypeId) return std::make_shared<AddressAdapter>();
  return nullptr;
}

CheckoutSummary CheckoutSummary::calculate(const std::optional<std::string>& city,
                                           const std::optional<std::string>& state, double subtotal) {
  CheckoutSummary s;
  // The city is tested first, so Pune ships free whatever the state says.
  if (city && text::toLowerUnicode(*city) == "pune") {
    s.shipping = 0;
  } else if (state && text::toLowerUnicode(*state) == "maharashtra") {
    s.shipping = 150;
  } else {
    s.shipping = 300;
  }
  // From here the subtotal includes shipping, unlike the argument. For 1000 sent to Maharashtra
  // outside Pune: shipping 150, subtotal 1150, gst and sgst 103.5 each, total 1357.
  s.subtotal = subtotal + s.shipping;
  s.gst = 0.09 * s.subtotal;
  s.sgst = s.gst;
  s.total = s.subtotal + s.gst + s.sgst;
  return s;
}

OrderItem OrderItem::fromJson(const Json& map) {
  if (!map.is_object()) throw std::invalid_argument("Order line is not an object");
  OrderItem item;
  const auto product = map.find("productId");
  // Only an object is read as a product. A bare id, null or a missing key gives the "Unknown"
  // placeholder, so the line keeps its quantity and price.
  item.productId = product != map.end() && product->is_object() ? Product::fromJson(*product) : Product::unknown();
  item.quantity = wholeNumber(map, "quantity", "Order line", kMaxQuantity);
  item.price = wholeNumber(map, "price", "Order line", kMaxPrice);
  return item;
}

OrderModel OrderModel::fromJson(const Json& map) {
  if (!map.is_object()) throw std::invalid_argument("Order is not an object");
  OrderModel o;
  o.id = textField(map, "_id", "Order");
  o.status = textField(map, "status", "Order");
  o.createdAt = textField(map, "createdAt", "Order");
  o.totalAmount = number(map, "totalAmount", "Order");
  o.subtotal = number(map, "subtotal", "Order");
  o.shipping = number(map, "shipping", "Order");
  o.gst = number(map, "gst", "Order");
  o.sgst = number(map, "sgst", "Order");
  const auto address = map.find("address");
  // An order without an address stays valid with a null pointer, so users of the order must test
  // it.
  if (address != map.end() && !address->is_null()) {
    if (!address->is_object()) wrongKind("Order", "address", "an object");
    o.address = Address::fromMap(*address);
  }
  const auto items = map.find("items");
  // Unlike the address, the list is required: missing, null or another kind throws, while an empty
  // list gives an order without lines.
  if (items == map.end() || !items->is_array()) wrongKind("Order", "items", "a list");
  o.items.reserve(items->size());
  for (const Json& item : *items) o.items.push_back(OrderItem::fromJson(item));
  return o;
}

// The base is built before cause_ takes the pointer over, so the cause is still there when its
// text is read. what() carries kind, message and cause; message() gives the short message alone.
CausedStoreException::CausedStoreException(const std::string& kind, const std::string& message,
                                           std::exception_ptr cause)
    : StoreException(kind + ": " + message + ", original error: " +
                         observability::LoggedError::fromException(cause).text,
                     message),
      cause_(std::move(cause)) {}

}  // namespace tarvano::models
