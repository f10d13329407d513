/*
 * Connects the shop's screens to its server and to the boxes on the device: catalogue, cart,
 * orders, payment steps and the chosen delivery address. Requests go through one shared HTTP
 * client, and tokens are looked up through the functions of storeTokensProvider at the moment of
 * use, so signing in or out changes what the next call does. The cart works on the local box
 * without a token and on the server with one; syncLocalCartWithRemote carries lines from the first
 * to the second. Notifiers start their first load after build has returned and publish whole new
 * states.
 */
#include "providers/store/store_providers.h"

#include <QDebug>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include "core/async/future_steps.h"
#include "core/network/backend_client.h"
#include "core/network/connectivity.h"
#include "core/network/resilient_http.h"
#include "observability/app_logger.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/load_recovery.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"

namespace tarvano::store {

using models::ProductPtr;
using providers::Ref;
using Json = nlohmann::ordered_json;
using LocalMap = std::vector<std::pair<std::string, std::int64_t>>;

namespace {

// The sink lives inside a function so that it exists from the first call on, even when another
// file's static initialiser logs before this file's own statics are set up.
std::function<void(const std::string&)>& logSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// Reduces an exception to the text that LoggedError keeps of it, the same form failOrderStep sends
// to the crash report.
std::string errorText(const std::exception_ptr& error) { return observability::LoggedError::fromException(error).text; }

// Built once, on first use, and shared by both boxes below. A new record type kept in either box
// needs its adapter registered here.
std::shared_ptr<const storage::TypeRegistry> storeRegistry() {
  static const auto registry = [] {
    auto r = std::make_shared<storage::TypeRegistry>();
    r->registerAdapter(models::storeRecordAdapter(models::AddressAdapter::kTypeId));
    return r;
  }();
  return registry;
}

// The failure of a finished future, or null.
template <class T>
std::exception_ptr failureOf(QFuture<T>& done) {
  try {
    done.waitForFinished();
    // A cancelled future can finish with no exception and no result, so for a type with a value
    // the missing result is turned into a failure. For void there is no result to count, and a
    // failure shows only as an exception.
    if constexpr (!std::is_void_v<T>) {
      if (done.resultCount() == 0) throw std::runtime_error("cancelled");
    }
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

// Each record an answer held that was skipped for a value out of range.
void logRefused(const std::vector<std::string>& refused, const char* what) {
  for (const std::string& why : refused) storeLog(std::string("🚨 ") + what + " skipped: " + why);
}

// The function path of one cart line, the product id percent-encoded.
std::optional<QString> cartLinePath(const std::string& productId) {
  // The id becomes part of a URL path, so it cannot be put in raw. Callers must handle the empty
  // return before they send a request: updateQuantity takes back the change it already showed,
  // while removeFromCart has shown nothing yet and just answers false.
  const auto segment = pathSegment(productId);
  if (!segment) {
    storeLog("🚨 A product without a usable id cannot be addressed in the cart.");
    return std::nullopt;
  }
  return QStringLiteral("cart/") + QString::fromStdString(*segment);
}

}  // namespace

void storeLog(const std::string& line) {
  if (logSink()) {
    logSink()(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

// Passing an empty function takes the sink away again, and lines go back to qDebug.
void setStoreLogSink(std::function<void(const std::string&)> sink) { logSink() = std::move(sink); }

const providers::Provider<std::shared_ptr<storage::Box>> addressesBoxProvider(
    "addressesBoxProvider",
    [](Ref&) { return storage::makeMemoryBox(kAddressesBox, storage::BoxKind::record(0), storeRegistry()); });
// The kind is any because values of different shapes share this box: the map of local cart lines
// and the integer key of the selected address.
const providers::Provider<std::shared_ptr<storage::Box>> localCartBoxProvider(
    "localCartBoxProvider",
    [](Ref&) { return storage::makeMemoryBox(kLocalCartBox, storage::BoxKind::any(), storeRegistry()); });

// The functions capture the container and read from it when they are called, not when this
// provider is built. A StoreTokens kept for long therefore still answers for the user of the
// moment, but it must not be called after the container is gone.
const providers::Provider<StoreTokens> storeTokensProvider("storeTokensProvider", [](Ref& ref) {
  providers::ProviderContainer* container = &ref.container();
  StoreTokens tokens;
  tokens.session = [container]() -> std::optional<QString> {
    return container->notifier(accounts::authProvider).getToken();
  };
  // A second source of a token, taken from the cached user instead of the session. The orders list
  // uses this one and the cart uses the session, so the two can differ for a while, for example
  // when one is present and the other is not.
  tokens.cachedUser = [container]() -> std::optional<QString> {
    const models::AstrologyUserPtr& user = container->read(accounts::astrologyUserProvider);
    if (!user || user->token.empty()) return std::nullopt;
    return QString::fromStdString(user->token);
  };
  // An empty string means that nobody is signed in, so callers have to test for it before they
  // compare ids.
  tokens.userId = [container] {
    const models::AstrologyUserPtr& user = container->read(accounts::astrologyUserProvider);
    return user ? user->id : std::string();
  };
  tokens.sessionSettled = [container]() -> QFuture<void> {
    network::BackendClient* backend = container->read(accounts::backendClientProvider);
    return backend ? backend->auth().refreshSettled() : async::done();
  };
  tokens.refreshSession = [container]() -> QFuture<void> {
    network::BackendClient* backend = container->read(accounts::backendClientProvider);
    if (!backend) return async::done();
    // A refresh under way gives the new session; a second one beside it
    // would spend the same refresh token twice.
    const QFuture<void> running = backend->auth().refreshSettled();
    if (!running.isFinished()) return running;
    // The failure is logged and swallowed, so the returned future ends normally whether or not a
    // new session was obtained. A caller learns the result by asking for the token again or by
    // repeating its request.
    return async::then<void>(backend->auth().refreshSession(), &backend->auth(), [](QFuture<network::BackendSession> done) {
      try {
        done.waitForFinished();
      } catch (const std::exception& e) {
        storeLog(std::string("❌ The session could not be refreshed: ") + e.what());
      }
    });
  };
  return tokens;
});

const providers::Provider<std::shared_ptr<StoreHttpClient>> httpClientProvider("httpClientProvider", [](Ref& ref) {
  // The backend is read, not watched, so the client is not rebuilt when accounts change. It can
  // live on because it is given the session function rather than a token.
  const network::BackendClient* backend = ref.read(accounts::backendClientProvider);
  const network::BackendSettings settings = backend ? backend->settings() : network::BackendSettings{};
  auto session = ref.read(storeTokensProvider).session;
  // Not the recording client: the store's bodies carry names, phone numbers
  // and addresses.
  auto* http = network::ResilientHttp::createHttpClient();
  auto client = std::make_shared<StoreHttpClient>(http, settings.url, settings.anonKey, session);
  // The client takes ownership as the QObject parent, so the HTTP object is deleted together with
  // it and needs no delete of its own.
  http->setParent(client.get());
  return client;
});

// ---------------------------------------------------------------------------
// Catalogue

QFuture<models::ProductData> SaravoRepository::getProducts() {
  // The address and the connectivity function are copied into locals because the continuation
  // below runs later and must not reach back into the repository, whose lifetime it does not hold.
  const QUrl server(client_->backendUrl());
  const auto online = online_;
  // Offline nothing is asked: the failure says so, and the catalogue loads
  // again once the device is back online.
  if (online && !online()) {
    return async::failed<models::ProductData>(std::make_exception_ptr(
        providers::LoadFailedError(providers::LoadFailure::of(0, server, false))));
  }
  QUrlQuery query;
  query.addQueryItem("select", "*");
  // Newest products come first. A descending sort in PostgreSQL puts rows without a date at the
  // top, and nullslast moves them to the end.
  query.addQueryItem("order", "created_at.desc.nullslast");
  return async::then<models::ProductData>(
      client_->selectProducts(query), client_.get(), [server, online](QFuture<ProductRows> done) {
        int status = 0;
        try {
          ProductRows rows = done.result();
          logRefused(rows.refused, "Product");
          return models::ProductData{std::move(rows.products), 1};
        } catch (const StoreHttpError& e) {
          storeLog(std::string("🚨 Products query failed: ") + e.what());
          // An answer that came but could not be read is the server's error.
          status = e.isNetworkTrouble() ? 0 : std::max(e.status(), 1);
        } catch (const std::exception& e) {
          storeLog(std::string("Unexpected error fetching products: ") + e.what());
          status = 1;
        }
        // Connectivity is asked again here, at the time of the failure, because the device may
        // have gone offline while the request ran. Without a connectivity function the device
        // counts as online.
        throw providers::LoadFailedError(providers::LoadFailure::of(status, server, !online || online()));
      });
}

// Failures do not reach the caller: a missing product and a failed query both give the empty
// product, and the cart code tests for that with an empty id. The two cases differ only in the
// log, so a caller cannot tell "does not exist" from "could not be asked".
QFuture<ProductPtr> SaravoRepository::fetchProductById(const std::string& id) {
  QUrlQuery query;
  query.addQueryItem("select", "*");
  query.addQueryItem("id", QStringLiteral("eq.") + QString::fromStdString(id));
  query.addQueryItem("limit", "1");
  return async::then<ProductPtr>(client_->selectProducts(query), client_.get(),
                                 [id](QFuture<ProductRows> done) {
                                   try {
                                     const ProductRows rows = done.result();
                                     logRefused(rows.refused, "Product");
                                     if (!rows.products.empty()) return rows.products.front();
                                     storeLog("🚨 Product " + id + " not found");
                                   } catch (const std::exception& e) {
                                     storeLog("❌ Error fetching product " + id + ": " + e.what());
                                   }
                                   return models::Product::emptyProduct();
                                 });
}

const providers::Provider<std::shared_ptr<SaravoRepository>> saravoRepositoryProvider(
    "saravoRepositoryProvider", [](Ref& ref) {
      // The repository gets a function that reads the connection state on each call; a value read
      // here would stay fixed for as long as the repository lives.
      providers::ProviderContainer* container = &ref.container();
      return std::make_shared<SaravoRepository>(ref.read(httpClientProvider),
                                                [container] { return container->read(network::connectionProvider); });
    });

const providers::StateProvider<int> currentPageProvider("currentPageProvider", [](Ref&) { return 1; });

ProductDataValue ProductDataNotifier::build() {
  // Watching the page makes build run again when it changes. The page number itself is not part of
  // the query, so a change amounts to a fresh load of the same catalogue.
  ref().watch(currentPageProvider);
  const auto repository = ref().watch(saravoRepositoryProvider);
  // Numbers the loads so that a late answer can be recognised. If the first build starts load 1
  // and a page change starts load 2 before the answer is in, load 1 finds generation_ at 2 and its
  // result is dropped.
  const int generation = ++generation_;
  // Started after build returns, so even an answer at once lands on the
  // loading state.
  QTimer::singleShot(0, this, [this, repository, generation] {
    // When build runs twice before the event loop turns, both timers fire but only the later one
    // still matches, so a single request goes out.
    if (generation == generation_) load(repository, generation);
  });
  return ProductDataValue::loading();
}

void ProductDataNotifier::load(const std::shared_ptr<SaravoRepository>& repository, int generation) {
  async::then<void>(repository->getProducts(), this, [this, generation](QFuture<models::ProductData> done) {
    if (generation != generation_) return;
    providers::ProviderContainer& container = ref().container();
    try {
      // result() rethrows the failure of the load, which is why it is called inside the try: the
      // handler below then publishes the error and registers the retry. After a success the
      // registration is withdrawn, so an earlier failure does not cause one more load.
      setState(ProductDataValue::data(done.result()));
      container.read(providers::loadRecoveryProvider)->forget(this);
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      setState(ProductDataValue::error(error));
      providers::reloadWhenBack(container, this, error, [this] { reload(); });
    }
  });
}

void ProductDataNotifier::reload() {
  // The recovery may call this after a rebuild has already started or finished a load. Acting only
  // on an error state keeps such a late call from throwing away good data or doubling a request.
  if (!state().isError()) return;
  const auto repository = ref().read(saravoRepositoryProvider);
  const int generation = ++generation_;
  setState(ProductDataValue::loading());
  load(repository, generation);
}

const providers::NotifierProvider<ProductDataNotifier> productDataProvider("productDataProvider");

// ---------------------------------------------------------------------------
// Loads under way

std::optional<QFuture<void>> LoadUnderWay::joinable(const std::optional<QString>& token) const {
  // A load is shared only while it runs and only with callers that have the same token. If a load
  // began without a token and the user then signs in, the next fetch does not join it but starts
  // its own, because the running one would bring the local cart.
  if (!load_ || load_->isFinished() || token_ != token) return std::nullopt;
  return load_;
}

QFuture<void> LoadUnderWay::keep(QFuture<void> load, std::optional<QString> token) {
  // Replaces the load remembered before. The older one still runs to its end; it just can no
  // longer be joined.
  load_ = load;
  token_ = std::move(token);
  return load;
}

// ---------------------------------------------------------------------------
// Cart

CartLines CartNotifier::build() {
  isLoading_ = true;
  // The fetch is put off to the next turn of the event loop because it can publish a state at
  // once, and build has to return the first state before that.
  QTimer::singleShot(0, this, [this] { fetchCartItems(); });
  return {};
}

std::optional<QString> CartNotifier::token() {
  auto lookup = ref().read(storeTokensProvider).session;
  auto token = lookup ? lookup() : std::nullopt;
  // An empty token counts as no token, so the cart operations take the local path instead of
  // sending a request without a usable session.
  if (token && token->isEmpty()) return std::nullopt;
  return token;
}

StoreHttpClient& CartNotifier::client() { return *ref().read(httpClientProvider); }
SaravoRepository& CartNotifier::repository() { return *ref().read(saravoRepositoryProvider); }
storage::Box& CartNotifier::localBox() { return *ref().read(localCartBoxProvider); }

LocalMap CartNotifier::localMap() {
  LocalMap out;
  const storage::Value v = localBox().get(storage::BoxKey(kLocalCartItemsKey));
  // A value that is missing or of another type reads as an empty cart, not as an error.
  if (!v.is<storage::ValueMap>()) return out;
  for (const auto& [key, value] : v.as<storage::ValueMap>()) {
    if (!key.is<std::string>() || !value.is<std::int64_t>()) continue;
    const std::int64_t quantity = value.as<std::int64_t>();
    // Lines outside 1 to kMaxQuantity are left out of the result. The methods that change the cart
    // read this list, alter it and write it back whole, so a skipped line also disappears from the
    // box at the next write.
    if (quantity < 1 || quantity > models::kMaxQuantity) {
      storeLog("🚨 Local cart line skipped: " + key.as<std::string>() + " has quantity " + std::to_string(quantity));
      continue;
    }
    out.emplace_back(key.as<std::string>(), quantity);
  }
  return out;
}

void CartNotifier::writeLocalMap(const LocalMap& map) {
  storage::ValueMap stored;
  for (const auto& [id, quantity] : map) stored.emplace_back(storage::Value(id), storage::Value(quantity));
  // Replaces the stored map as a whole, so callers have to pass the complete list and not just the
  // changed line. A failed write surfaces as an exception, which the callers turn into a false
  // result or an ended sync.
  localBox().put(storage::BoxKey(kLocalCartItemsKey), storage::Value(std::move(stored)));
}

// Sets an absolute quantity, not a difference: with product A at 2, publishing A with 3 shows 3,
// not 5. An existing line keeps its place and its product object; a new one goes to the end.
void CartNotifier::publishWith(const ProductPtr& product, std::int64_t quantity) {
  CartLines next = state();
  const int at = findLine(next, product->id);
  if (at >= 0) {
    next[static_cast<std::size_t>(at)].second = quantity;
  } else {
    next.emplace_back(product, quantity);
  }
  setState(std::move(next));
}

void CartNotifier::publishWithout(const std::string& productId) {
  CartLines next = state();
  const int at = findLine(next, productId);
  if (at >= 0) next.erase(next.begin() + at);
  setState(std::move(next));
}

void CartNotifier::takeCartId(const Json& body, const char* line) {
  // Errors end here on purpose. The callers run this after the server has accepted a change,
  // inside their own try, and an exception passed on from an unreadable id would make
  // updateQuantity roll back a change that the server has made.
  try {
    if (auto id = cartIdOf(body)) {
      cartId_ = *id;
      storeLog(std::string(line) + *id);
    }
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Unreadable cart id: ") + e.what());
  }
}

QFuture<void> CartNotifier::fetchCartItems() {
  const std::optional<QString> now = token();
  // Calls that overlap with the same token share one request and its future. The sync relies on
  // this when it asks for the cart while the first load is still running.
  if (auto going = loading_.joinable(now)) return *going;
  return loading_.keep(loadCartItems(), now);
}

QFuture<void> CartNotifier::loadCartItems() {
  // isLoading_ is a plain field outside the state, so changing it alone would notify nobody.
  // Publishing a copy of the current lines makes listeners look again.
  const auto finish = [this] {
    isLoading_ = false;
    setState(CartLines(state()));
  };
  if (!token()) {
    storeLog("🚨 No Auth Token Found! Loading local cart items.");
    const LocalMap local = localMap();
    // Lines are gathered here and published together at the end, so the screen does not show a
    // half-built cart. The products are fetched one after another, which keeps the stored order.
    auto built = std::make_shared<CartLines>();
    QFuture<void> chain = async::done();
    for (const auto& [id, quantity] : local) {
      const std::string productId = id;
      const std::int64_t count = quantity;
      chain = async::then<void>(chain, this, [this, productId, count, built](QFuture<void>) {
        return async::then<void>(repository().fetchProductById(productId), this,
                                 [count, built](QFuture<ProductPtr> found) {
                                   const ProductPtr p = found.result();
                                   // A product that could not be fetched is missing from the shown
                                   // cart but stays in the stored map, so a later load can bring
                                   // it back.
                                   if (!p->id.empty()) built->emplace_back(p, count);
                                 });
      });
    }
    return async::then<void>(chain, this, [this, built, finish](QFuture<void> done) {
      if (auto error = failureOf(done)) storeLog("❌ Unexpected Error fetching cart: " + errorText(error));
      else setState(*built);
      finish();
    });
  }
  return async::then<void>(client().call("GET", "cart"), this, [this, finish](QFuture<StoreAnswer> done) {
    try {
      const StoreAnswer answer = done.result();
      storeLog("🛠 Cart API Response: status " + std::to_string(answer.status));
      // The data member is tested for null before the cart is read. An answer that fails this test
      // leaves the shown lines as they were.
      if (answer.status == 200 && answer.body.is_object() && answer.body.contains("data") &&
          !answer.body["data"].is_null()) {
        ServerCart cart = readServerCart(answer.body);
        logRefused(cart.refused, "Cart line");
        // An answer without a cart id keeps the id learned earlier, for instance from an add.
        if (cart.cartId) {
          cartId_ = cart.cartId;
          storeLog("🆔 Order ID extracted: " + *cart.cartId);
        }
        setState(std::move(cart.lines));
      } else {
        storeLog("🚨 Failed to fetch remote cart, status: " + std::to_string(answer.status));
      }
    } catch (const StoreHttpError& e) {
      // Only 404 empties the cart, since it means the server has none for this user. After other
      // errors the lines shown so far stay, because a failed request says nothing about what the
      // cart holds. This handler has to stand before the one for std::exception, which would
      // otherwise catch these errors too.
      if (e.status() == 404) {
        storeLog("ℹ️ Cart not found on server (404). This is expected for new users. Treating as empty cart.");
        cartId_.reset();
        setState({});
      } else {
        storeLog(std::string("❌ Cart request failed: ") + e.what());
      }
    } catch (const std::exception& e) {
      storeLog(std::string("❌ Unexpected Error fetching cart: ") + e.what());
    }
    finish();
  });
}

QFuture<bool> CartNotifier::addToLocalCart(ProductPtr product) {
  try {
    LocalMap local = localMap();
    std::int64_t quantity = 1;
    bool found = false;
    for (auto& [id, count] : local) {
      if (id == product->id) {
        quantity = ++count;
        found = true;
      }
    }
    if (!found) local.emplace_back(product->id, 1);
    // The box is written before the state is published. If the write throws, the screen still
    // shows the old cart and the caller gets false.
    writeLocalMap(local);
    storeLog("Added locally: " + product->id + " with quantity: " + std::to_string(quantity));
    const int at = findLine(state(), product->id);
    publishWith(at >= 0 ? state()[static_cast<std::size_t>(at)].first : product,
                at >= 0 ? state()[static_cast<std::size_t>(at)].second + 1 : 1);
    return async::ready(true);
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Error adding to local cart: ") + e.what());
    return async::ready(false);
  }
}

QFuture<bool> CartNotifier::addToCart(ProductPtr product) {
  if (!token()) {
    storeLog("🚨 No Auth Token Found! Adding product locally.");
    return addToLocalCart(product);
  }
  // The shown lines decide between adding and raising. A product already in the cart is raised by
  // one with a PUT, and one that is not there is posted with quantity 1, sent as text.
  const int at = findLine(state(), product->id);
  if (at >= 0) {
    storeLog("🔄 Product exists remotely; updating quantity.");
    return updateQuantity(state()[static_cast<std::size_t>(at)].first, "inc");
  }
  storeLog("🛒 Adding new product remotely: " + product->id);
  const Json body = {{"productId", product->id}, {"quantity", "1"}};
  return async::then<bool>(client().call("POST", "cart", body), this, [this, product](QFuture<StoreAnswer> done) {
    try {
      const StoreAnswer answer = done.result();
      if (answer.status == 201 || answer.status == 200) {
        takeCartId(answer.body, "🆔 Order ID captured after adding: ");
        publishWith(product, 1);
        return true;
      }
      storeLog("🚨 Failed remote add, status: " + std::to_string(answer.status));
    } catch (const std::exception& e) {
      storeLog(std::string("❌ Error adding to cart: ") + e.what());
    }
    return false;
  });
}

// Shows the new quantity first and asks the server afterwards, taking the change back on failure.
// With 3 shown, "dec" shows 2 at once; if the server then fails, 3 is published again. The server
// is sent the action and not the resulting number. An action other than "inc" counts as a
// decrease.
QFuture<bool> CartNotifier::updateQuantity(ProductPtr product, const std::string& action) {
  const int at = findLine(state(), product->id);
  const std::int64_t old = at >= 0 ? state()[static_cast<std::size_t>(at)].second : 1;
  const std::int64_t next = action == "inc" ? old + 1 : old - 1;
  // The quantity cannot fall below 1 here: "dec" at 1 answers false with no change and no request.
  // Taking a line out is the work of removeFromCart.
  if (next < 1) return async::ready(false);
  publishWith(product, next);
  if (!token()) {
    try {
      LocalMap local = localMap();
      bool found = false;
      for (auto& [id, count] : local) {
        if (id == product->id) {
          count = next;
          found = true;
        }
      }
      if (!found) local.emplace_back(product->id, next);
      writeLocalMap(local);
      storeLog("✅ Locally updated: " + product->id + " -> " + std::to_string(next));
      return async::ready(true);
    } catch (const std::exception& e) {
      storeLog(std::string("❌ Error updating local quantity: ") + e.what());
      publishWith(product, old);
      return async::ready(false);
    }
  }
  storeLog("🔄 Remote update: " + product->id + " - Action: " + action);
  const auto path = cartLinePath(product->id);
  if (!path) {
    publishWith(product, old);
    return async::ready(false);
  }
  const Json body = {{"action", action}};
  return async::then<bool>(
      client().call("PUT", *path, body), this,
      [this, product, old](QFuture<StoreAnswer> done) {
        try {
          const StoreAnswer answer = done.result();
          if (answer.status == 200) {
            takeCartId(answer.body, "🆔 Order ID verified on updateQuantity: ");
            storeLog("✅ Remote cart updated successfully.");
            return true;
          }
          storeLog("❌ Remote update failed, rolling back.");
        } catch (const std::exception& e) {
          storeLog(std::string("❌ Error updating remote cart: ") + e.what());
        }
        publishWith(product, old);
        return false;
      });
}

QFuture<bool> CartNotifier::removeFromCart(ProductPtr product) {
  if (!token()) {
    storeLog("🚨 No Auth Token Found! Removing locally.");
    try {
      LocalMap local = localMap();
      std::erase_if(local, [&](const auto& e) { return e.first == product->id; });
      writeLocalMap(local);
      publishWithout(product->id);
      return async::ready(true);
    } catch (const std::exception& e) {
      storeLog(std::string("❌ Error removing product: ") + e.what());
      return async::ready(false);
    }
  }
  const auto path = cartLinePath(product->id);
  if (!path) return async::ready(false);
  // Unlike a quantity change, a removal is shown only after the server has answered 200, so a
  // failure needs no rollback.
  return async::then<bool>(client().call("DELETE", *path),
                           this, [this, product](QFuture<StoreAnswer> done) {
                             try {
                               const StoreAnswer answer = done.result();
                               if (answer.status == 200) {
                                 publishWithout(product->id);
                                 return true;
                               }
                               storeLog("🚨 Remote removal failed, status: " + std::to_string(answer.status));
                             } catch (const std::exception& e) {
                               storeLog(std::string("❌ Error removing product: ") + e.what());
                             }
                             return false;
                           });
}

// Empties only the published lines. The stored local map, cartId_ and the server's cart are left
// alone, so a later fetch can bring lines back.
void CartNotifier::clearCart() { setState({}); }

// Pushes the local lines one after another. Each line leaves the local
// map as soon as the server has it, so a sync that stops half-way never
// pushes a line twice.
QFuture<void> CartNotifier::pushLocalLines(std::shared_ptr<LocalMap> pending) {
  if (pending->empty()) return async::done();
  // The front entry is copied, because next erases it from the list while the lambdas below still
  // need its id and quantity.
  const auto [id, quantity] = pending->front();
  // Reads the map afresh and removes just this id, so a line put into the box while the request
  // ran is not overwritten by an old copy.
  const auto forget = [this, id = id] {
    LocalMap local = localMap();
    std::erase_if(local, [&](const auto& e) { return e.first == id; });
    writeLocalMap(local);
  };
  const auto next = [this, pending] {
    pending->erase(pending->begin());
    return pushLocalLines(pending);
  };
  return async::then<void>(repository().fetchProductById(id), this, [=, this](QFuture<ProductPtr> found) {
    const ProductPtr product = found.result();
    if (product->id.empty()) {
      storeLog("🚨 Product not found for id: " + id);
      // The unknown product is passed over without being forgotten, so one bad line does not stop
      // the others. It stays in the box until the sync has finished and clears what is left.
      return next();
    }
    const int at = findLine(state(), product->id);
    if (at >= 0) {
      const ProductPtr key = state()[static_cast<std::size_t>(at)].first;
      // The server already has this product, and updateQuantity moves by one, so the local
      // quantity is added in single steps, each waiting for the one before. With 2 on the server
      // and 3 stored locally, three calls show 3, 4 and 5. The counter is shared because the steps
      // run in separate continuations.
      auto steps = std::make_shared<std::int64_t>(quantity);
      auto incs = std::make_shared<std::function<QFuture<void>()>>();
      *incs = [this, key, steps, incs, forget, next]() -> QFuture<void> {
        if (*steps <= 0) {
          forget();
          return next();
        }
        return async::then<void>(updateQuantity(key, "inc"), this, [steps, incs](QFuture<bool> done) {
          // Throwing breaks off the whole chain, including the lines still to come. The line is
          // forgotten only once the counter reaches 0.
          if (!done.result()) throw std::runtime_error("a quantity change was refused");
          --*steps;
          return (*incs)();
        });
      };
      return (*incs)();
    }
    const Json body = {{"productId", product->id}, {"quantity", std::to_string(quantity)}};
    return async::then<void>(client().call("POST", "cart", body), this,
                             [this, product, quantity, forget, next](QFuture<StoreAnswer> done) {
                               const StoreAnswer answer = done.result();  // an HTTP error ends the sync
                               if (answer.status == 201) {
                                 takeCartId(answer.body, "🆔 Order ID set on sync: ");
                                 publishWith(product, quantity);
                               }
                               forget();
                               return next();
                             });
  });
}

QFuture<void> CartNotifier::syncLocalCartWithRemote() {
  if (!token()) {
    storeLog("🚨 No token during sync. Aborting.");
    return async::done();
  }
  // The server's cart has to be loaded first, because pushLocalLines looks in the published lines
  // to choose between a POST and single increases. The local map is read only after that load, so
  // lines added in the meantime are included.
  auto chain = async::then<void>(fetchCartItems(), this, [this](QFuture<void>) {
    return pushLocalLines(std::make_shared<LocalMap>(localMap()));
  });
  return async::then<void>(chain, this, [this](QFuture<void> done) {
    if (auto error = failureOf(done)) {
      storeLog("❌ Error syncing local cart: " + errorText(error));
      // Returning here skips the clearing below, so the lines that were not pushed stay in the box
      // for another sync.
      return;
    }
    try {
      writeLocalMap({});
      storeLog("Local cart synced and cleared.");
    } catch (const std::exception& e) {
      storeLog(std::string("❌ Error syncing local cart: ") + e.what());
    }
  });
}

const providers::NotifierProvider<CartNotifier> cartProvider("cartProvider");

// ---------------------------------------------------------------------------
// Orders

std::vector<models::OrderModel> MyOrdersNotifier::build() {
  isLoading_ = true;
  QTimer::singleShot(0, this, [this] { fetchOrders(); });
  return {};
}

std::optional<QString> MyOrdersNotifier::token() {
  auto lookup = ref().read(storeTokensProvider).cachedUser;
  return lookup ? lookup() : std::nullopt;
}

QFuture<void> MyOrdersNotifier::fetchOrders(int retryCount) {
  const std::optional<QString> now = token();
  // A caller that joins a running load gets that load's remaining retries; its own retryCount is
  // not used.
  if (auto going = loading_.joinable(now)) return *going;
  return loading_.keep(loadOrders(retryCount), now);
}

QFuture<void> MyOrdersNotifier::loadOrders(int retryCount) {
  const auto token = this->token();
  if (!token) {
    storeLog("🚨 No Auth Token Found! Cannot fetch orders.");
    isLoading_ = false;
    setState({});
    return async::done();
  }
  auto client = ref().read(httpClientProvider);
  // The header carries the token of the cached user, from the same lookup that fetchOrders
  // compares when it decides whether a load can be shared.
  const StoreHttpClient::Headers headers{{"Authorization", "Bearer " + token->toUtf8()}};
  return async::then<void>(
      client->call("GET", "orders", std::nullopt, headers), this, [this, retryCount](QFuture<StoreAnswer> done) {
        try {
          const StoreAnswer answer = done.result();
          // Status and count only: the orders carry names and addresses.
          const Json* data = answer.body.is_object() && answer.body.contains("data") ? &answer.body["data"] : nullptr;
          storeLog("📦 Orders response: status " + std::to_string(answer.status) + ", " +
                   std::to_string(data && data->is_array() ? data->size() : 0) + " orders");
          // Success takes both an HTTP 200 and a status of the number 1 in the body; the text "1"
          // does not match. The object test comes first because value() throws on other kinds of
          // JSON.
          if (answer.status == 200 && answer.body.is_object() && answer.body.value("status", Json()) == Json(1)) {
            std::vector<models::OrderModel> orders;
            if (data && data->is_array()) {
              for (const Json& order : *data) {
                try {
                  orders.push_back(models::OrderModel::fromJson(order));
                } catch (const models::RefusedStoreValue& e) {
                  logRefused({e.what()}, "Order");
                }
              }
            }
            isLoading_ = false;
            setState(std::move(orders));
          } else {
            storeLog("🚨 Failed to fetch orders, status: " + std::to_string(answer.status));
            isLoading_ = false;
            setState({});
          }
          return async::done();
        } catch (const std::exception& e) {
          storeLog(std::string("❌ Error fetching orders: ") + e.what());
          const auto* http = dynamic_cast<const StoreHttpError*>(&e);
          // Only network trouble is tried again, since an answer from the server would likely be
          // the same. With a retryCount of 2 there are at most three requests: the first, then one
          // with 1 left and one with 0 left.
          if (retryCount > 0 && http && http->isNetworkTrouble()) {
            storeLog("🔄 Retrying fetchOrders... Attempts remaining: " + std::to_string(retryCount));
            // The promise stands for the whole series of tries. It finishes when the repeated load
            // does, including that load's own retries, so the future handed to callers and kept in
            // loading_ stays unfinished during the pause. isLoading_ stays true for the same time.
            auto promise = std::make_shared<QPromise<void>>();
            promise->start();
            QTimer::singleShot(retryDelayMs_, this, [this, retryCount, promise] {
              async::then<void>(loadOrders(retryCount - 1), this, [promise](QFuture<void>) { promise->finish(); });
            });
            return promise->future();
          }
          isLoading_ = false;
          setState({});
          return async::done();
        }
      });
}

const providers::NotifierProvider<MyOrdersNotifier> myOrdersProvider("myOrdersProvider");

namespace {

using observability::ServiceLevel;
using observability::Telemetry;

// A failed order step: the console line with the error, and a captured
// error so that a failed order or payment reaches the crash report. The
// error's text is a status or a transport sentence, never an answer body.
template <class Failure>
[[noreturn]] void failOrderStep(const std::string& consoleLead, const char* captured, const Json& extra) {
  // This works only inside a catch block, where there is a current exception to take. The original
  // is wrapped in the Failure type, so callers can tell which step failed and still reach the
  // cause.
  const std::exception_ptr cause = std::current_exception();
  const observability::LoggedError error = observability::LoggedError::fromException(cause);
  storeLog(consoleLead + error.text);
  observability::AppLogger::unawaitedCapture(
      [&] { Telemetry::captureException(error, {}, captured, extra, ServiceLevel::error); });
  throw Failure(cause);
}

}  // namespace

// The order body is kept out of the breadcrumbs and the captured error. An answer that arrives
// without an exception is passed on as it is, and reading its content is left to the caller.
QFuture<StoreAnswer> OrderService::createOrder(const Json& body) {
  Telemetry::addBreadcrumb("Order creation started", "order");
  return async::then<StoreAnswer>(client_->call("POST", "orders", body), client_.get(), [](QFuture<StoreAnswer> done) {
    try {
      StoreAnswer answer = done.result();
      storeLog("Order created successfully: status " + std::to_string(answer.status));
      Telemetry::addBreadcrumb("Order created successfully", "order", nullptr, ServiceLevel::info);
      return answer;
    } catch (...) {
      failOrderStep<models::OrderCreationException>("Error creating order: ", "Order creation failed", nullptr);
    }
  });
}

QFuture<StoreAnswer> OrderService::initiatePayment(const std::string& orderId, double amount) {
  const Json body = {{"orderId", orderId}, {"amount", amount}};
  // The facts are built apart from the request and copied into the continuation, so the breadcrumb
  // at the start and the captured error on failure describe the same payment.
  const Json facts = {{"order_id", orderId}, {"amount", amount}};
  Telemetry::addBreadcrumb("Payment initiation started", "payment", facts);
  return async::then<StoreAnswer>(client_->call("POST", "orders/payments/initiate", body), client_.get(),
                                  [facts](QFuture<StoreAnswer> done) {
                                    try {
                                      StoreAnswer answer = done.result();
                                      Telemetry::addBreadcrumb("Payment initiated successfully", "payment", nullptr,
                                                               ServiceLevel::info);
                                      return answer;
                                    } catch (...) {
                                      failOrderStep<models::PaymentInitiationException>(
                                          "Error initiating payment: ", "Payment initiation failed", facts);
                                    }
                                  });
}

QFuture<StoreAnswer> OrderService::verifyPayment(const std::string& paymentId, const std::string& orderId,
                                                 const std::string& signature) {
  // The signature goes into this body and nowhere else; the facts for telemetry hold just the
  // order id.
  const Json body = {{"razorpay_payment_id", paymentId}, {"razorpay_order_id", orderId}, {"razorpay_signature", signature}};
  const Json facts = {{"order_id", orderId}};
  // Ids only: the signature stays out of the log.
  storeLog("Payment verification started: payment " + paymentId + ", order " + orderId);
  Telemetry::addBreadcrumb("Payment verification started", "payment", facts);
  return async::then<StoreAnswer>(client_->call("POST", "orders/payments/verify", body), client_.get(),
                                  [facts](QFuture<StoreAnswer> done) {
                                    try {
                                      StoreAnswer answer = done.result();
                                      Telemetry::addBreadcrumb("Payment verified successfully", "payment", nullptr,
                                                               ServiceLevel::info);
                                      return answer;
                                    } catch (...) {
                                      failOrderStep<models::PaymentVerificationException>(
                                          "Error verifying payment: ", "Payment verification failed", facts);
                                    }
                                  });
}

// The client is watched here, so a new client leads to a new service and not to one that still
// holds the old connection.
const providers::Provider<std::shared_ptr<OrderService>> orderServiceProvider(
    "orderServiceProvider", [](Ref& ref) { return std::make_shared<OrderService>(ref.watch(httpClientProvider)); });

// ---------------------------------------------------------------------------
// Selected address

namespace {

// Gives null both for a value that is no record and for a record of another type, so callers need
// a single test.
models::AddressPtr addressOf(const storage::Value& value) {
  if (!value.is<storage::RecordPtr>()) return nullptr;
  return std::dynamic_pointer_cast<const models::Address>(value.as<storage::RecordPtr>());
}

}  // namespace

std::vector<KeyedAddress> savedAddresses(storage::Box& box) {
  std::vector<KeyedAddress> out;
  for (const auto& [key, value] : box.toMap()) {
    // Addresses are stored under integer keys. Other keys are passed over, because KeyedAddress
    // and the stored selection have no way to name them.
    if (!key.isInteger()) continue;
    if (auto address = addressOf(value)) out.emplace_back(key.integer(), address);
  }
  return out;
}

SelectedAddress SelectedAddressNotifier::build() {
  auto cartBox = ref().read(localCartBoxProvider);
  auto addresses = ref().read(addressesBoxProvider);
  const storage::Value stored = cartBox->get(storage::BoxKey(kSelectedAddressKey));
  // The subscription is kept in watch_ so that it lives as long as the notifier needs it. It
  // clears the selection when the chosen address is deleted from its box: with key 7 selected,
  // deleting 7 empties the selection and deleting 8 changes nothing.
  watch_ = std::make_shared<storage::BoxSubscription>(addresses->watch([this, cartBox](const storage::BoxEvent& e) {
    // The published key mirrors the stored one (another holder of the same
    // box may have forgotten the stored one already).
    if (!e.deleted || !e.key.isInteger() || !hasState() || state().key != e.key.integer()) return;
    // The screen is updated before the box, so the deleted address disappears from view even if
    // forgetting the stored key fails.
    setState({});
    try {
      cartBox->deleteKey(storage::BoxKey(kSelectedAddressKey));
    } catch (const std::exception& ex) {
      storeLog(std::string("❌ Could not forget the selected address: ") + ex.what());
    }
  }));
  if (!stored.is<std::int64_t>()) return {};
  const auto key = static_cast<std::uint32_t>(stored.as<std::int64_t>());
  // The stored key is trusted only if its address can still be read. If key 7 was kept but address
  // 7 is gone, the key is deleted below and nothing is selected, so a later address stored under 7
  // is not picked by accident.
  if (auto address = addressOf(addresses->get(storage::BoxKey(key)))) return {address, key};
  try {
    cartBox->deleteKey(storage::BoxKey(kSelectedAddressKey));
  } catch (const std::exception& ex) {
    storeLog(std::string("❌ Could not forget the selected address: ") + ex.what());
  }
  return {};
}

void SelectedAddressNotifier::setSelectedAddress(std::optional<std::uint32_t> key, models::AddressPtr address) {
  // A key without an address would point at nothing, so it is dropped. An address without a key is
  // still published, but it is not remembered for the next start because there is nothing to
  // store.
  if (!address) key.reset();
  setState({address, key});
  auto cartBox = ref().read(localCartBoxProvider);
  try {
    if (key) {
      // Stored as a 64-bit integer because build accepts that type alone; another integer type
      // would read as no selection.
      cartBox->put(storage::BoxKey(kSelectedAddressKey), storage::Value(static_cast<std::int64_t>(*key)));
    } else {
      cartBox->deleteKey(storage::BoxKey(kSelectedAddressKey));
    }
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not remember the selected address: ") + e.what());
  }
}

const providers::NotifierProvider<SelectedAddressNotifier> selectedAddressProvider("selectedAddressProvider");

}  // namespace tarvano::store
