#pragma once

// The store's app-wide holders: its HTTP client, the catalogue, the cart,
// the orders list with the order service, and the address chosen for
// checkout. All run on the UI thread; no operation throws to its caller
// unless it says so.

#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_export.h"
#include "features/store/store_logic.h"
#include "models/store_records.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"
#include "repos/saravo_repo/store_http_client.h"
#include "storage/box.h"

namespace tarvano::store {

inline constexpr const char* kAddressesBox = "addresses";
inline constexpr const char* kLocalCartBox = "localCartBox";
inline constexpr const char* kLocalCartItemsKey = "localCartItems";
inline constexpr const char* kSelectedAddressKey = "selected_address_id";

// The store's developer log; Qt's debug output unless a test sets a sink.
// Lines name statuses and ids, never an answer's body (it holds names,
// phone numbers and addresses).
APP_EXPORT void storeLog(const std::string& line);
APP_EXPORT void setStoreLogSink(std::function<void(const std::string&)> sink);

// The boxes the start-up opens; tests put memory boxes here.
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> addressesBoxProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<storage::Box>> localCartBoxProvider;

// The store's HTTP client over the backend's address, with the bearer
// token of the session (else of the cached signed-in user).
extern APP_EXPORT const providers::Provider<std::shared_ptr<StoreHttpClient>> httpClientProvider;

// The tokens the store sends: the session's (else the cached signed-in
// user's) for the cart and the order service, and the cached user's alone
// for the orders list. Tests override it.
struct StoreTokens {
  std::function<std::optional<QString>()> session;
  std::function<std::optional<QString>()> cachedUser;
  std::function<std::string()> userId;
  // A new session after the backend refused the token; never fails.
  std::function<QFuture<void>()> refreshSession;
  // Finishes once a refresh of the session under way has ended, at once
  // when none runs; never fails. Unset: nothing to wait for.
  std::function<QFuture<void>()> sessionSettled;
};
extern APP_EXPORT const providers::Provider<StoreTokens> storeTokensProvider;

// The catalogue's "products" table, newest first.
class APP_EXPORT SaravoRepository {
 public:
  explicit SaravoRepository(std::shared_ptr<StoreHttpClient> client, std::function<bool()> online = {})
      : client_(std::move(client)), online_(std::move(online)) {}
  // Fails with providers::LoadFailedError: offline (nothing is asked), no
  // answer, or an answer that is an error or cannot be read.
  QFuture<models::ProductData> getProducts();
  // The product of one id, or the empty product; never fails.
  QFuture<models::ProductPtr> fetchProductById(const std::string& id);

 private:
  std::shared_ptr<StoreHttpClient> client_;
  std::function<bool()> online_;
};
extern APP_EXPORT const providers::Provider<std::shared_ptr<SaravoRepository>> saravoRepositoryProvider;

extern APP_EXPORT const providers::StateProvider<int> currentPageProvider;

using ProductDataValue = providers::AsyncValue<models::ProductData>;
class APP_EXPORT ProductDataNotifier : public providers::Notifier<ProductDataValue> {
 public:
  ProductDataValue build() override;
  // After a failure, loads the catalogue again (a retry, the screen shown
  // again, the server back); otherwise does nothing.
  void reload();

 private:
  void load(const std::shared_ptr<SaravoRepository>& repository, int generation);
  int generation_ = 0;
};
extern APP_EXPORT const providers::NotifierProvider<ProductDataNotifier> productDataProvider;

// A load on its way and the sign-in it is for: asked again for the same
// sign-in meanwhile (the first read and a sign-in's sync at once), the
// load already going answers both, so the server is asked once.
class APP_EXPORT LoadUnderWay {
 public:
  // The load on its way for `token`, if there is one.
  std::optional<QFuture<void>> joinable(const std::optional<QString>& token) const;
  QFuture<void> keep(QFuture<void> load, std::optional<QString> token);

 private:
  std::optional<QFuture<void>> load_;
  std::optional<QString> token_;
};

// The cart: products with quantities in insertion order, on the server
// for a user with a token, in "localCartBox" otherwise.
class APP_EXPORT CartNotifier : public providers::Notifier<CartLines> {
 public:
  CartLines build() override;

  bool isLoading() const { return isLoading_; }
  const std::optional<std::string>& cartId() const { return cartId_; }

  QFuture<void> fetchCartItems();
  // What the add did: true when the product is in the cart afterwards
  // with one more unit.
  QFuture<bool> addToCart(models::ProductPtr product);
  QFuture<bool> addToLocalCart(models::ProductPtr product);
  QFuture<bool> updateQuantity(models::ProductPtr product, const std::string& action);
  // True when the line left the cart.
  QFuture<bool> removeFromCart(models::ProductPtr product);
  void clearCart();
  QFuture<void> syncLocalCartWithRemote();

 private:
  std::optional<QString> token();
  StoreHttpClient& client();
  SaravoRepository& repository();
  storage::Box& localBox();
  std::vector<std::pair<std::string, std::int64_t>> localMap();
  void writeLocalMap(const std::vector<std::pair<std::string, std::int64_t>>& map);
  void publishWith(const models::ProductPtr& product, std::int64_t quantity);
  void publishWithout(const std::string& productId);
  void takeCartId(const nlohmann::ordered_json& body, const char* line);
  QFuture<void> pushLocalLines(std::shared_ptr<std::vector<std::pair<std::string, std::int64_t>>> pending);
  QFuture<void> loadCartItems();

  bool isLoading_ = true;
  std::optional<std::string> cartId_;
  LoadUnderWay loading_;
};
extern APP_EXPORT const providers::NotifierProvider<CartNotifier> cartProvider;

// The signed-in user's orders, as the backend lists them.
class APP_EXPORT MyOrdersNotifier : public providers::Notifier<std::vector<models::OrderModel>> {
 public:
  static constexpr int kRetryDelayMs = 2000;

  std::vector<models::OrderModel> build() override;
  bool isLoading() const { return isLoading_; }
  // Never fails; network trouble is retried up to retryCount times.
  QFuture<void> fetchOrders(int retryCount = 3);
  // Tests: a shorter pause between attempts.
  void setRetryDelayMs(int ms) { retryDelayMs_ = ms; }

 private:
  std::optional<QString> token();
  QFuture<void> loadOrders(int retryCount);

  bool isLoading_ = true;
  int retryDelayMs_ = kRetryDelayMs;
  LoadUnderWay loading_;
};
extern APP_EXPORT const providers::NotifierProvider<MyOrdersNotifier> myOrdersProvider;

// The backend's order functions.
class APP_EXPORT OrderService {
 public:
  explicit OrderService(std::shared_ptr<StoreHttpClient> client) : client_(std::move(client)) {}
  // Fails with OrderCreationException.
  QFuture<StoreAnswer> createOrder(const nlohmann::ordered_json& body);
  // Fails with PaymentInitiationException.
  QFuture<StoreAnswer> initiatePayment(const std::string& orderId, double amount);
  // Fails with PaymentVerificationException.
  QFuture<StoreAnswer> verifyPayment(const std::string& paymentId, const std::string& orderId,
                                            const std::string& signature);
  StoreHttpClient& client() { return *client_; }

 private:
  std::shared_ptr<StoreHttpClient> client_;
};
extern APP_EXPORT const providers::Provider<std::shared_ptr<OrderService>> orderServiceProvider;

// The address chosen for checkout, remembered by its key in "addresses"
// under "selected_address_id" of "localCartBox".
struct SelectedAddress {
  models::AddressPtr address;  // null: none
  std::optional<std::uint32_t> key;
};
class APP_EXPORT SelectedAddressNotifier : public providers::Notifier<SelectedAddress> {
 public:
  SelectedAddress build() override;
  // Null clears the choice.
  void setSelectedAddress(std::optional<std::uint32_t> key, models::AddressPtr address);

 private:
  std::shared_ptr<storage::BoxSubscription> watch_;
};
extern APP_EXPORT const providers::NotifierProvider<SelectedAddressNotifier> selectedAddressProvider;

// The saved addresses with their keys, oldest first.
using KeyedAddress = std::pair<std::uint32_t, models::AddressPtr>;
APP_EXPORT std::vector<KeyedAddress> savedAddresses(storage::Box& box);

}  // namespace tarvano::store
