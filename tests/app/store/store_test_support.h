/*
 * Gives the store tests a server whose state they can edit and app runs that talk to it.
 * StoreBackend's default routes answer from its products, cart and orders members at request time,
 * so a change made there shows in the next answer. StoreRun overrides the token, client and box
 * providers in its own container and passes them pointers to its members, so a token set later
 * applies to later calls. The backend must outlive its runs, and neither object may be moved,
 * since their callbacks hold their addresses. The log sink is shared, so only the newest run
 * records lines.
 */
#pragma once

// The store against the fake backend on 127.0.0.1: its "products" table
// and its cart and orders functions, a container wired to it, and the
// store's log lines kept.

#include <QNetworkAccessManager>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../accounts/fake_backend.h"
#include "core/network/resilient_http.h"
#include "core/state/provider_container.h"
#include "providers/store/store_providers.h"
#include "repos/saravo_repo/store_http_client.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"

namespace tarvano::store::test {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;
using Json = nlohmann::ordered_json;

inline Json productRow(const std::string& id, const std::string& name, int price, int offer = 0,
                       const std::string& category = "Malas", const char* createdAt = "2024-01-01") {
  Json row = {{"id", id}, {"name", name}, {"description", name + " blessed"}, {"category", category},
              {"price", price}, {"offer_price", offer}, {"images", Json::array()}, {"stock", 5}};
  // A null pointer must become a JSON null explicitly, because building a JSON string from a null
  // char pointer is undefined behaviour.
  row["created_at"] = createdAt ? Json(createdAt) : Json(nullptr);
  return row;
}

// The product object of cart and order answers.
inline Json productObject(const Json& row) {
  // The functions use other names than the table: id becomes _id and offer_price becomes
  // offerPrice. The stock and the creation date are left out.
  return {{"_id", row["id"]}, {"name", row["name"]}, {"description", row["description"]},
          {"category", row["category"]}, {"price", row["price"]}, {"offerPrice", row["offer_price"]},
          {"images", row["images"]}};
}

// A small store backend: the table, a server cart kept per product, and
// an orders list. Tests change any answer through backend.on(...).
struct StoreBackend {
  StoreBackend() {
    // Without an id filter the whole table is returned; with id=eq.p1 only the row p1 is. The
    // order and select parameters are not applied, so rows come back in insertion order.
    backend.on("GET /rest/v1/products", [this](const FakeRequest& r) {
      Json rows = Json::array();
      const QString id = r.query.queryItemValue("id");
      for (const Json& row : products) {
        if (id.isEmpty() || QStringLiteral("eq.") + QString::fromStdString(row["id"].get<std::string>()) == id) {
          rows.push_back(row);
        }
      }
      return FakeReply{200, QByteArray::fromStdString(rows.dump())};
    });
    backend.on("GET /functions/v1/cart", [this](const FakeRequest&) {
      // The flag decides, not the map: a test that fills the cart directly must also set hasCart,
      // or the answer stays 404.
      if (!hasCart) return FakeReply{404, R"({"message":"Cart not found"})"};
      return FakeReply{200, QByteArray::fromStdString(cartAnswer().dump())};
    });
    backend.on("POST /functions/v1/cart", [this](const FakeRequest& r) {
      const Json body = r.json();
      const std::string id = body.value("productId", "");
      // The quantity is expected as text, "1" rather than 1; a JSON number would make value()
      // throw. A new product starts from 0, and posting an existing one adds to its line.
      cart[id] += std::stoi(body.value("quantity", "0"));
      hasCart = true;
      return FakeReply{201, QByteArray::fromStdString(Json({{"data", {{"_id", "cart-1"}}}}).dump())};
    });
    backend.on("GET /functions/v1/orders", [this](const FakeRequest&) {
      return FakeReply{200, QByteArray::fromStdString(Json({{"status", 1}, {"data", orders}}).dump())};
    });
    backend.on("POST /functions/v1/orders", [this](const FakeRequest& r) {
      Json order = r.json();
      // Ids follow the list's length, so the first order posted to an empty list becomes order-1.
      order["_id"] = "order-" + std::to_string(orders.size() + 1);
      order["status"] = "Placed";
      order["createdAt"] = "2024-03-05T10:00:00Z";
      for (Json& item : order["items"]) {
        for (const Json& row : products) {
          // Clients send a bare product id, while order answers carry the whole product object. An
          // id without a table row stays as it was sent.
          if (row["id"] == item["productId"]) item["productId"] = productObject(row);
        }
      }
      orders.push_back(order);
      return FakeReply{201, R"({"status":1})"};
    });
    http.setRequestDeadlineMs(kDeadlineMs);
  }

  // PUT and DELETE of one product's line.
  void serveLine(const std::string& id) {
    // The id is captured by value because the handler outlives the caller's string. An action
    // other than "inc" takes one off, and a line that reaches 0 stays in the map until a DELETE
    // erases it.
    backend.on("PUT /functions/v1/cart/" + id, [this, id](const FakeRequest& r) {
      cart[id] += r.json().value("action", "") == "inc" ? 1 : -1;
      return FakeReply{200, R"({"data":{"_id":"cart-1"}})"};
    });
    backend.on("DELETE /functions/v1/cart/" + id, [this, id](const FakeRequest&) {
      cart.erase(id);
      return FakeReply{200, R"({"ok":true})"};
    });
  }

  Json cartAnswer() const {
    Json items = Json::array();
    // The map yields lines sorted by product id, not in the order they were added. A line whose
    // product is not in the table is left out of the answer.
    for (const auto& [id, quantity] : cart) {
      for (const Json& row : products) {
        if (row["id"] == id) items.push_back({{"productId", productObject(row)}, {"quantity", quantity}});
      }
    }
    return {{"data", {{"_id", "cart-1"}, {"items", items}}}};
  }

  // Longer than StoreRun's client time-out of 1000 ms, so on a silent server the client's own
  // limit runs out first.
  static constexpr int kDeadlineMs = 1500;

  FakeBackend backend;
  network::ResilientNetworkAccessManager http{false};
  std::vector<Json> products;
  std::map<std::string, int> cart;
  bool hasCart = false;
  Json orders = Json::array();
};

// A verification whose server is in trouble: a refused session, a server
// error, then connections dropped unanswered, until `back` says it passes.
// Each request counts in `count`.
inline accounts::test::FakeBackend::Handler troubledVerification(int* count, const bool* back) {
  // Both pointers are read at every request, so the counter and the flag must live as long as the
  // route. The flag is checked first: once it is set, each request passes whatever the count.
  // Before that, request 1 gets 401, request 2 gets 500 and later ones are dropped.
  return [count, back](const FakeRequest&) {
    ++*count;
    if (*back) return FakeReply{200, R"({"status":1})"};
    if (*count == 1) return FakeReply{401, R"({"msg":"JWT expired"})"};
    if (*count == 2) return FakeReply{500, R"({"msg":"down"})"};
    FakeReply dropped;
    dropped.drop = true;
    return dropped;
  };
}

inline std::shared_ptr<const storage::TypeRegistry> addressRegistry() {
  auto r = std::make_shared<storage::TypeRegistry>();
  // The 0 matches BoxKind::record(0) of the address box; the two have to change together.
  r->registerAdapter(models::storeRecordAdapter(0));
  return r;
}

// One run of the app's store against the backend; the boxes outlive it
// when given.
struct StoreRun {
  explicit StoreRun(StoreBackend& b, std::shared_ptr<storage::Box> cartBox = nullptr,
                    std::shared_ptr<storage::Box> addressBox = nullptr)
      : server(b) {
    using providers::Provider;
    using providers::Ref;
    // A box passed in is used as it is, contents included, which is how a test plays a restart.
    // Without one the run starts with an empty memory box.
    localCart = cartBox ? cartBox : storage::makeMemoryBox(kLocalCartBox, storage::BoxKind::any(), addressRegistry());
    addresses = addressBox ? addressBox
                           : storage::makeMemoryBox(kAddressesBox, storage::BoxKind::record(0), addressRegistry());
    // Pointers are captured instead of values, so assigning or resetting a token in the test
    // changes what the next call reads.
    auto* token = &sessionToken;
    auto* user = &userToken;
    StoreTokens tokens;
    tokens.session = [token]() { return *token; };
    tokens.cachedUser = [user]() { return *user; };
    auto* who = &userId;
    tokens.userId = [who] { return *who; };
    auto* refreshes = &sessionRefreshes;
    // Counts the refresh and renews only an existing token: "access-1" becomes "access-1-renewed",
    // while a missing one stays missing.
    tokens.refreshSession = [token, refreshes] {
      ++*refreshes;
      if (token->has_value()) *token = **token + "-renewed";
      return QtFuture::makeReadyFuture();
    };
    container.overrideWith(storeTokensProvider, Provider<StoreTokens>("t", [tokens](Ref&) { return tokens; }));
    QNetworkAccessManager* http = &b.http;
    const QString url = b.backend.url();
    container.overrideWith(httpClientProvider, Provider<std::shared_ptr<StoreHttpClient>>("h", [http, url, token](Ref&) {
                             // The fixed key "anon" is what the catalogue test expects in the
                             // apikey header.
                             auto client = std::make_shared<StoreHttpClient>(http, url, "anon",
                                                                             [token] { return *token; });
                             client->setTimeoutMs(kClientTimeoutMs);
                             return client;
                           }));
    auto cart = localCart;
    auto book = addresses;
    container.overrideWith(localCartBoxProvider, Provider<std::shared_ptr<storage::Box>>("c", [cart](Ref&) { return cart; }));
    container.overrideWith(addressesBoxProvider, Provider<std::shared_ptr<storage::Box>>("a", [book](Ref&) { return book; }));
    // Replaces the sink of an earlier run that is still alive; from here on that run's log gets no
    // more lines.
    setStoreLogSink([this](const std::string& line) { log.push_back(line); });
  }
  // The sink holds a pointer to this run, so it must be removed before the log is destroyed.
  // Ending an older run also silences a newer one.
  ~StoreRun() { setStoreLogSink({}); }

  CartNotifier& cart() { return container.notifier(cartProvider); }
  // The cart's first load, done.
  CartNotifier& loadedCart() {
    // The first call creates the notifier and starts its load, so the token and the box contents
    // that the load should see must be set before it.
    CartNotifier& c = cart();
    waitUntil([&] { return !c.isLoading(); });
    return c;
  }
  bool logHas(const std::string& text) const {
    for (const auto& line : log) {
      // Matches a part of a line, so tests can give just the stable beginning of a message.
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  static constexpr int kClientTimeoutMs = 1000;

  StoreBackend& server;
  std::optional<QString> sessionToken;
  int sessionRefreshes = 0;
  std::optional<QString> userToken;
  std::string userId = "u1";
  std::shared_ptr<storage::Box> localCart;
  std::shared_ptr<storage::Box> addresses;
  std::vector<std::string> log;
  // Declared last so that it is destroyed first, while the tokens, boxes and log that its objects
  // use still exist.
  providers::ProviderContainer container;
};

template <class T>
bool finish(const QFuture<T>& future) {
  // True means that the future has finished, not that the call succeeded; a stored failure appears
  // only when result() is read.
  return waitUntil([&] { return future.isFinished(); });
}

}  // namespace tarvano::store::test
