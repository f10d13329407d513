/*
 * Turns store data into display values and JSON, and performs no network or file access itself.
 * Server answers become cart lines and product lists, cart lines become order requests, and loaded
 * orders are filtered, dated and priced. Reading has two levels of failure: a refused value drops
 * only its own row or line and leaves a reason in `refused`, while a wrong shape throws and ends
 * the whole read. Both order requests go through the same item and address writers.
 * pendingPaymentText and readPendingPayment are two halves of one format and must agree on keys
 * and route names.
 */
#include "features/store/store_logic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "text/bounded_json.h"
#include "text/number_text.h"
#include "text/unicode.h"
#include "text/uri_text.h"
#include "text/utf16.h"

namespace tarvano::store {

using Json = nlohmann::ordered_json;
using models::Address;
using models::OrderModel;
using models::Product;

// Check for -1 before casting the result to an index. The first match wins; readServerCart merges
// lines by id, so its carts hold at most one.
int findLine(const CartLines& lines, const std::string& productId) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].first->id == productId) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// In doubles: the product of two integers there never overflows, and for
// lines read within the bounds it is exact.
double amountOf(std::int64_t price, std::int64_t quantity) {
  return static_cast<double>(price) * static_cast<double>(quantity);
}

}  // namespace

// Each line is multiplied in doubles before it is added: 250 x 2 and 100 x 3 give 800. An empty
// cart gives 0.
double cartTotal(const CartLines& lines) {
  double total = 0;
  for (const auto& [product, quantity] : lines) total += amountOf(product->unitPrice(), quantity);
  return total;
}

std::int64_t cartCount(const CartLines& lines) {
  std::int64_t count = 0;
  for (const auto& line : lines) {
    // On overflow the builtin has already stored a wrapped value in count, so the function has to
    // return here instead of going on with it.
    if (__builtin_add_overflow(count, line.second, &count)) return std::numeric_limits<std::int64_t>::max();
  }
  return count;
}

std::optional<std::string> cartIdOf(const Json& body) {
  if (!body.is_object()) return std::nullopt;
  const auto data = body.find("data");
  if (data == body.end() || !data->is_object()) return std::nullopt;
  for (const char* key : {"_id", "id", "cartId"}) {
    const auto it = data->find(key);
    // Null counts as missing and lets the next key be tried, but another non-text value stops the
    // read: {"_id": null, "id": "c7"} gives "c7", while {"_id": 7, "id": "c7"} throws.
    if (it == data->end() || it->is_null()) continue;
    if (!it->is_string()) throw std::invalid_argument(std::string("The cart's \"") + key + "\" is not a text");
    return it->get<std::string>();
  }
  return std::nullopt;
}

ProductRows readProductRows(const Json& rows) {
  if (!rows.is_array()) throw std::invalid_argument("The answer is not a list of rows");
  ProductRows read;
  read.products.reserve(rows.size());
  for (const Json& row : rows) {
    // The try block sits inside the loop, so a refusal costs one row and the rows after it are
    // still read. Exceptions of other types leave the function.
    try {
      ProductPtr product = Product::fromTable(row);
      // Checked before the push, so a product refused here never reaches the list.
      models::requireSalePrice(*product, row, "Product row");
      read.products.push_back(std::move(product));
    } catch (const models::RefusedStoreValue& e) {
      read.refused.emplace_back(e.what());
    }
  }
  return read;
}

ServerCart readServerCart(const Json& body) {
  ServerCart cart;
  cart.cartId = cartIdOf(body);
  // cartIdOf answers a missing "data" with none, but at() throws, so such an answer is not
  // mistaken for an empty cart.
  const Json& data = body.at("data");
  const auto items = data.find("items");
  // No "items", or null, is an empty cart that still carries its id.
  if (items == data.end() || items->is_null()) return cart;
  if (!items->is_array()) throw std::invalid_argument("The cart's \"items\" is not a list");
  for (const Json& line : *items) {
    if (!line.is_object()) throw std::invalid_argument("A cart line is not an object");
    const auto product = line.find("productId");
    // This comes before the quantity check, so a line without a product is skipped even when its
    // quantity is missing too, and it leaves no entry in `refused`.
    if (product == line.end() || product->is_null()) continue;
    if (!product->is_object()) throw std::invalid_argument("A cart line's product is not an object");
    const auto quantity = line.find("quantity");
    // The shape checks stand outside the try block, so their exceptions end the whole read instead
    // of being noted as a refused line.
    if (quantity == line.end() || !quantity->is_number()) {
      throw std::invalid_argument("A cart line has no numeric quantity");
    }
    try {
      ProductPtr read = Product::fromJson(*product);
      // Built before the checks below because their refusal messages use it. The id is clamped to
      // 64 so that a long one cannot swell the message.
      const std::string name = "Cart line \"" + text::utf16Clamp(read->id, 64) + "\"";
      const std::int64_t count = models::boundedWhole(*quantity, models::kMaxQuantity, name, "quantity");
      models::requireSalePrice(*read, *product, "Cart line");
      // No units of a product is no line.
      if (count < 1) throw models::RefusedStoreValue(name + ": \"quantity\" " + quantity->dump() + " is not a line");
      const int at = findLine(cart.lines, read->id);
      if (at >= 0) {
        std::int64_t& merged = cart.lines[static_cast<std::size_t>(at)].second;
        // Tested before the addition is stored, so a refused line leaves the entry with the
        // quantity merged so far. Lines of 2 and 3 units of one product end as one entry of 5.
        if (merged + count > models::kMaxQuantity) {
          throw models::RefusedStoreValue(name + ": the merged quantity is out of range");
        }
        merged += count;
      } else {
        // The move gives up `read`, so everything that needs its id has to run before this.
        cart.lines.emplace_back(std::move(read), count);
      }
    } catch (const models::RefusedStoreValue& e) {
      cart.refused.emplace_back(e.what());
    }
  }
  return cart;
}

// The keys are the request's own and differ from the field names in places, such as addressLine1
// under "addLine1" and zip under "zipCode". Renaming a field must not change its key.
Json orderAddressJson(const Address& a) {
  Json out = Json::object();
  out["name"] = a.name;
  out["addressTitle"] = a.addressTitle;
  out["addLine1"] = a.addressLine1;
  out["addLine2"] = a.addressLine2;
  out["townOrCity"] = a.townOrCity;
  out["state"] = a.state;
  out["zipCode"] = a.zip;
  out["phone"] = a.phone;
  out["country"] = a.country;
  return out;
}

Json orderItemsJson(const CartLines& lines) {
  // Starting from an explicit array makes an empty cart come out as [] and not as null.
  Json items = Json::array();
  for (const auto& [product, quantity] : lines) {
    Json item = Json::object();
    // The price of one unit, not of the line; the quantity travels beside it.
    item["price"] = product->unitPrice();
    item["productId"] = product->id;
    item["quantity"] = quantity;
    items.push_back(std::move(item));
  }
  return items;
}

// The amounts are copied from the summary and not checked against the lines, so the caller has to
// pass a summary calculated for these same lines.
Json orderRequestBody(const CartLines& lines, const std::string& paymentId, const Address& address,
                      const models::CheckoutSummary& summary) {
  Json body = Json::object();
  body["items"] = orderItemsJson(lines);
  body["subtotal"] = summary.subtotal;
  body["shipping"] = summary.shipping;
  body["gst"] = summary.gst;
  body["sgst"] = summary.sgst;
  body["totalAmount"] = summary.total;
  body["address"] = orderAddressJson(address);
  body["paymentMethod"] = "Online";
  body["paymentId"] = paymentId;
  return body;
}

Json phoneOrderRequestBody(const CartLines& lines, const std::string& paymentId, const models::Address& address) {
  Json body = Json::object();
  body["items"] = orderItemsJson(lines);
  body["address"] = orderAddressJson(address);
  body["paymentMethod"] = "Online";
  body["paymentId"] = paymentId;
  return body;
}

// A slash is encoded as well, so "a/b" becomes "a%2Fb" and stays one segment.
std::optional<std::string> pathSegment(std::string_view value) {
  // "." and ".." stay dot segments even percent-encoded: a browser resolves
  // them, so such a value would leave its folder.
  if (value.empty() || value == "." || value == "..") return std::nullopt;
  return text::encodeUriComponent(value);
}

// NaN and infinity fail the first test; a total equal to the limit still passes.
bool payableTotal(double total) { return std::isfinite(total) && total > 0 && total <= kMaxPayableTotal; }

std::string paymentPageUrl(const std::string& site, const std::string& userId, double total) {
  const auto user = pathSegment(userId);
  if (!user) throw std::invalid_argument("The payment page needs a user id");
  if (!payableTotal(total)) throw std::invalid_argument("The payment total is not payable");
  // The path starts with its own slash, so the site is expected without a trailing one. User "u 1"
  // and total 1499.5 give "/order-pay/u%201?amount=1499.50" after the site.
  return site + "/order-pay/" + *user + "?amount=" + text::toStringAsFixed(total, 2);
}

std::string pendingPaymentText(const PendingPayment& pending) {
  Json out = Json::object();
  out["paymentId"] = pending.paymentId;
  out["userId"] = pending.userId;
  out["cartId"] = pending.cartId;
  out["order"] = pending.order;
  out["verified"] = pending.verified;
  // The route names are stored data: readPendingPayment compares against these exact words, so
  // changing one makes records already kept unreadable or read as another route.
  if (pending.route == PaymentRoute::checkoutKit) {
    out["route"] = "kit";
    out["gatewayOrderId"] = pending.gatewayOrderId;
    out["signature"] = pending.signature;
  } else {
    out["route"] = "page";
  }
  return out.dump();
}

std::optional<PendingPayment> readPendingPayment(std::string_view text) {
  const std::optional<Json> json = text::parseBoundedJson(text);
  if (!json || !json->is_object()) return std::nullopt;
  // Missing and non-text values both come back as none. The lambda dereferences json, so it may be
  // used only after the check above.
  const auto textOf = [&](const char* key) -> std::optional<std::string> {
    const auto it = json->find(key);
    if (it == json->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  PendingPayment p;
  const auto id = textOf("paymentId");
  const auto user = textOf("userId");
  const auto cart = textOf("cartId");
  const auto order = json->find("order");
  // Only the payment id must be non-empty; the user and cart ids merely have to be texts, so an
  // empty cart id survives the round trip.
  if (!id || id->empty() || !user || !cart || order == json->end() || !order->is_object()) return std::nullopt;
  p.paymentId = *id;
  p.userId = *user;
  p.cartId = *cart;
  p.order = *order;
  const auto verified = json->find("verified");
  // A missing or non-boolean flag reads as false, so a payment counts as verified only when the
  // record says exactly true.
  p.verified = verified != json->end() && verified->is_boolean() && verified->get<bool>();
  const auto route = json->find("route");
  if (route == json->end() || *route == "page") return p;
  const auto gatewayOrder = textOf("gatewayOrderId");
  const auto signature = textOf("signature");
  // A route this version does not know is not confirmed the wrong way.
  if (*route != "kit" || !gatewayOrder || !signature) return std::nullopt;
  p.route = PaymentRoute::checkoutKit;
  p.gatewayOrderId = *gatewayOrder;
  p.signature = *signature;
  return p;
}

// Zero or one failure gives the first wait. With 1000 and a cap of 60000, failures 1, 2 and 3 wait
// 1000, 2000 and 4000, and the seventh reaches 64000 and is cut to 60000.
std::int64_t retryDelayMs(std::int64_t failures, std::int64_t firstMs, std::int64_t capMs) {
  // A first wait of 0 would stay 0 however often it is doubled.
  std::int64_t delay = std::max<std::int64_t>(firstMs, 1);
  for (std::int64_t i = 1; i < failures && delay < capMs; ++i) delay *= 2;
  return std::min(delay, capMs);
}

// "All" has to stay first, because visibleCategories adds the front entry unconditionally and
// tests products only from index 1. The other names are compared with a product's category
// exactly, including case.
const std::vector<std::string> kCategories = {"All",    "Rudraksha",     "Yantras",       "Bracelets",
                                              "Gemstones", "Malas",     "Essential Oil", "Miscellaneous",
                                              "Jadi",   "Pendant",       "Dowser"};

namespace {

// The query must already be lowered, since only the name is lowered here. An empty query matches
// every product.
bool nameHas(const Product& product, const std::string& loweredQuery) {
  return loweredQuery.empty() || text::toLowerUnicode(product.name).find(loweredQuery) != std::string::npos;
}

}  // namespace

// "All" has no special meaning here: no category lets every one through, while the text "All"
// matches only products filed under that very name.
bool productMatches(const Product& product, std::string_view query, const std::optional<std::string>& category) {
  return nameHas(product, text::toLowerUnicode(query)) && (!category || product.category == *category);
}

// The outer loop runs over the categories, so the result keeps chip order whatever the product
// order, and the break adds each category once.
std::vector<std::string> visibleCategories(const std::vector<ProductPtr>& products, std::string_view query) {
  const std::string lowered = text::toLowerUnicode(query);
  std::vector<std::string> out{kCategories.front()};
  for (std::size_t i = 1; i < kCategories.size(); ++i) {
    for (const ProductPtr& p : products) {
      if (p->category == kCategories[i] && nameHas(*p, lowered)) {
        out.push_back(kCategories[i]);
        break;
      }
    }
  }
  return out;
}

// The same test as productMatches, with the query lowered once for the whole list. A change to one
// has to be made in the other.
std::vector<ProductPtr> matchingProducts(const std::vector<ProductPtr>& products, std::string_view query,
                                         const std::optional<std::string>& category) {
  const std::string lowered = text::toLowerUnicode(query);
  std::vector<ProductPtr> out;
  for (const ProductPtr& p : products) {
    if (nameHas(*p, lowered) && (!category || p->category == *category)) out.push_back(p);
  }
  return out;
}

bool orderMatchesText(const OrderModel& order, std::string_view search) {
  const std::string lowered = text::toLowerUnicode(search);
  if (lowered.empty()) return true;
  if (text::toLowerUnicode(order.id).find(lowered) != std::string::npos) return true;
  for (const auto& item : order.items) {
    // Despite its name, productId leads to the product record, whose name is searched.
    if (text::toLowerUnicode(item.productId->name).find(lowered) != std::string::npos) return true;
  }
  return false;
}

bool orderInRange(const OrderModel& order, const std::optional<DayRange>& range) {
  if (!range) return true;
  const auto created = DateTime::tryParse(order.createdAt);
  if (!created) return true;
  const DateTime from(range->start.year, range->start.month, range->start.day);
  // Relies on DateTime normalising the day: an end of 31 January becomes 32 January, which is 1
  // February. Counting a calendar day instead of adding 24 hours keeps the limit at midnight when
  // the clocks change.
  const DateTime until(range->end.year, range->end.month, range->end.day + 1);
  const std::int64_t at = created->microsecondsSinceEpoch();
  return at >= from.microsecondsSinceEpoch() && at < until.microsecondsSinceEpoch();
}

std::vector<OrderModel> visibleOrders(const std::vector<OrderModel>& orders, std::string_view search,
                                      const std::optional<DayRange>& range) {
  std::vector<OrderModel> out;
  for (const OrderModel& o : orders) {
    if (orderMatchesText(o, search) && orderInRange(o, range)) out.push_back(o);
  }
  return out;
}

namespace {

constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Day 5 of month 3 gives "05 Mar". The month must be 1 to 12: month 0 turns into a huge index, for
// which at() throws std::out_of_range.
std::string dayMonth(int day, int month) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d ", day);
  return buffer + std::string(kMonths.at(static_cast<std::size_t>(month - 1)));
}

}  // namespace

std::optional<std::string> formatDayMonth(const std::string& isoText, bool withYear) {
  const auto parsed = DateTime::tryParse(isoText);
  if (!parsed) return std::nullopt;
  const auto f = parsed->fields();
  std::string out = dayMonth(f.day, f.month);
  if (withYear) out += " " + std::to_string(f.year);
  return out;
}

std::string orderDateText(const std::string& isoText, bool withYear) {
  return formatDayMonth(isoText, withYear).value_or(isoText);
}

std::string dayMonthText(const LocalDay& day) { return dayMonth(day.day, day.month); }

double lineAmount(const models::OrderItem& item) { return amountOf(item.price, item.quantity); }

namespace {

// Marks the orders whose stored charges are not used: total 500 with subtotal 0 is priced again,
// while an order with both at 0 keeps its stored amounts.
bool repriced(const OrderModel& order) { return order.totalAmount > 0 && order.subtotal == 0; }

// Without an address both city and state go in as none, and calculate decides what that means for
// the charges.
models::CheckoutSummary summaryFor(const OrderModel& order, double amount) {
  std::optional<std::string> city;
  std::optional<std::string> state;
  if (order.address) {
    city = order.address->townOrCity;
    state = order.address->state;
  }
  return models::CheckoutSummary::calculate(city, state, amount);
}

double linesAmount(const OrderModel& order) {
  double sum = 0;
  for (const auto& item : order.items) sum += lineAmount(item);
  return sum;
}

}  // namespace

OrderCharges itemCharges(const OrderModel& order) {
  OrderCharges c{order.shipping, order.gst, order.sgst, order.totalAmount};
  // Only the first line is priced, so these charges agree with orderTotal for an order of one
  // item. Without items the stored charges stay.
  if (repriced(order) && !order.items.empty()) {
    const auto s = summaryFor(order, lineAmount(order.items.front()));
    c = {s.shipping, s.gst, s.sgst, s.total};
  }
  return c;
}

double orderTotal(const OrderModel& order) {
  return repriced(order) ? summaryFor(order, linesAmount(order)).total : order.totalAmount;
}

// A single item takes the whole total, even if its own amount is 0. Otherwise the total, charges
// included, is split by line amount: lines of 100 and 200 with a total of 330 get 110 and 220. A
// sum of 0 gives zeros instead of dividing by it.
std::vector<double> itemShares(const OrderModel& order) {
  const double total = orderTotal(order);
  if (order.items.size() == 1) return {total};
  const double sum = linesAmount(order);
  std::vector<double> shares;
  for (const auto& item : order.items) shares.push_back(sum == 0 ? 0 : lineAmount(item) / sum * total);
  return shares;
}

// The city is tested before the state, so Pune ships free whatever state is given; elsewhere in
// Maharashtra it costs 150, and 300 beyond. Case does not matter in either name.
double phoneShipping(const Address* address) {
  if (!address || text::toLowerUnicode(address->townOrCity) == "pune") return 0;
  return text::toLowerUnicode(address->state) == "maharashtra" ? 150 : 300;
}

}  // namespace tarvano::store
