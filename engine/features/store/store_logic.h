#pragma once

// What the store computes without the network or a screen: reading cart
// answers, the order request, the catalogue's and the orders' filters,
// the dates the orders pages print and the order details' amounts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/store_records.h"
#include "time/date_time.h"

namespace tarvano::store {

using models::ProductPtr;

// One cart entry: the product and its quantity (at least 1).
using CartLine = std::pair<ProductPtr, std::int64_t>;
using CartLines = std::vector<CartLine>;

// The index of the line whose product has that id, or -1.
int findLine(const CartLines& lines, const std::string& productId);
// Sum of unit price x quantity, in doubles: it never overflows.
double cartTotal(const CartLines& lines);
// Sum of the quantities (the largest count rather than an overflow).
std::int64_t cartCount(const CartLines& lines);

// The cart id of a cart answer's "data": "_id", else "id", else "cartId".
// None when "data" is missing or holds none; a non-text id throws.
std::optional<std::string> cartIdOf(const nlohmann::ordered_json& body);

struct ServerCart {
  std::optional<std::string> cartId;
  CartLines lines;  // lines of one product merged into one entry
  // Why lines were skipped: a price, offer or quantity out of range.
  std::vector<std::string> refused;
};
// The 200 answer of GET "cart" with a "data" object. Lines whose
// "productId" is null are skipped, and so are lines with a value out of
// range, a product without a positive price or no units (named in
// `refused`); a line that does not read throws.
ServerCart readServerCart(const nlohmann::ordered_json& body);

// The rows of the "products" table; a row with a price or offer out of
// range, or without a positive price, is skipped and named in `refused`. A value of the wrong kind, or an
// answer that is not a list, throws std::invalid_argument.
struct ProductRows {
  std::vector<ProductPtr> products;
  std::vector<std::string> refused;
};
ProductRows readProductRows(const nlohmann::ordered_json& rows);

// The address as an order carries it (no e-mail).
nlohmann::ordered_json orderAddressJson(const models::Address& address);
// The order lines: unit price, product id, quantity, in cart order.
nlohmann::ordered_json orderItemsJson(const CartLines& lines);
// The desktop checkout's order request.
nlohmann::ordered_json orderRequestBody(const CartLines& lines, const std::string& paymentId,
                                        const models::Address& address, const models::CheckoutSummary& summary);
// The phone checkout's order request: the lines, the address, the payment;
// no amounts (the backend prices it).
nlohmann::ordered_json phoneOrderRequestBody(const CartLines& lines, const std::string& paymentId,
                                             const models::Address& address);
// A value as one path segment of an address, percent-encoded; none for an
// empty value or a dot segment ("." or ".."), which would name another
// folder.
std::optional<std::string> pathSegment(std::string_view value);
// A total a payment may be opened for: positive, finite and at most this.
inline constexpr double kMaxPayableTotal = 1e12;
bool payableTotal(double total);
// The payment page's address: site + "/order-pay/" + the encoded user id +
// "?amount=" + total with two decimals. Throws std::invalid_argument for a
// user id that is no path segment or a total that is not payable.
std::string paymentPageUrl(const std::string& site, const std::string& userId, double total);

// How a payment was made, and so how the backend verifies it: the hosted
// payment page's by its payment id and user, the gateway's checkout kit's
// by its payment id, gateway order id and signature.
enum class PaymentRoute { paymentPage, checkoutKit };

// A payment reported as made, kept on the device until its order exists:
// every try sends the same payment id and the same order.
struct PendingPayment {
  std::string paymentId;
  std::string userId;
  std::string cartId;            // the server cart it paid for; may be empty
  nlohmann::ordered_json order;  // the order request, as first built
  bool verified = false;         // the backend verified it; the order is left
  PaymentRoute route = PaymentRoute::paymentPage;
  // The checkout kit's: what its verification sends besides the payment id.
  std::string gatewayOrderId;
  std::string signature;
};
std::string pendingPaymentText(const PendingPayment& pending);
// None when the text is not such a record (damaged, another version). A
// record without a route is the payment page's (written before the kit's
// payments were kept).
std::optional<PendingPayment> readPendingPayment(std::string_view text);
// The wait before the next try after `failures` failed ones: doubling from
// `firstMs`, never above `capMs`.
std::int64_t retryDelayMs(std::int64_t failures, std::int64_t firstMs, std::int64_t capMs);

// The catalogue's chips, in chip order; "All" stands for every category.
extern const std::vector<std::string> kCategories;
bool productMatches(const models::Product& product, std::string_view query,
                    const std::optional<std::string>& category);
// "All" and every other category that a product passing the query holds.
std::vector<std::string> visibleCategories(const std::vector<ProductPtr>& products, std::string_view query);
std::vector<ProductPtr> matchingProducts(const std::vector<ProductPtr>& products, std::string_view query,
                                         const std::optional<std::string>& category);

// A calendar day of the user's zone.
struct LocalDay {
  int year = 0;
  int month = 0;
  int day = 0;
};
struct DayRange {
  LocalDay start;
  LocalDay end;
};
// The orders pages' tests: the search text against the id and the product
// names, and the day range against the creation instant (from the start
// day's midnight to before the midnight after the end day, in the device
// zone). An order whose date does not parse passes every range.
bool orderMatchesText(const models::OrderModel& order, std::string_view search);
bool orderInRange(const models::OrderModel& order, const std::optional<DayRange>& range);
std::vector<models::OrderModel> visibleOrders(const std::vector<models::OrderModel>& orders, std::string_view search,
                                              const std::optional<DayRange>& range);

// The date as "dd MMM" (English month abbreviations), with the year when
// asked, without converting its zone; none when the text does not parse.
std::optional<std::string> formatDayMonth(const std::string& isoText, bool withYear = false);
// formatDayMonth, or the raw text when it does not parse.
std::string orderDateText(const std::string& isoText, bool withYear);
// "dd MMM" of a local day.
std::string dayMonthText(const LocalDay& day);

// The order details' amounts: a stored order whose subtotal is 0 but whose
// total is not is priced again from its address and line amounts.
struct OrderCharges {
  double shipping = 0;
  double gst = 0;
  double sgst = 0;
  double total = 0;
};
double lineAmount(const models::OrderItem& item);
// The charges of a one-item order's card.
OrderCharges itemCharges(const models::OrderModel& order);
double orderTotal(const models::OrderModel& order);
// Each item's share of the order total.
std::vector<double> itemShares(const models::OrderModel& order);

// The phone checkout's own pricing: shipping by the selected address (0
// without one).
double phoneShipping(const models::Address* address);

}  // namespace tarvano::store
