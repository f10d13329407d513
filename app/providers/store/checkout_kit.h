#pragma once

// The payment gateway's checkout kit as the phone checkout sees it: it is
// opened on a gateway order with its options and later reports one of
// three outcomes through the handlers registered with it. The events are
// delivered on the UI thread, after open() has returned.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app_export.h"

class QWidget;

namespace tarvano::store {

struct CheckoutKitSuccess {
  std::optional<std::string> paymentId;
  std::optional<std::string> orderId;
  std::optional<std::string> signature;
};

struct CheckoutKitFailure {
  int code = 0;
  std::string message;
};

struct CheckoutKitWallet {
  std::string walletName;
};

class APP_EXPORT CheckoutKit {
 public:
  virtual ~CheckoutKit() = default;

  // Options: "key", "amount" (paise), "currency", "name", "description",
  // "order_id", "prefill" {"contact", "email"}, "theme" {"color"}. Throws
  // when the kit cannot be opened.
  virtual void open(const nlohmann::ordered_json& options) = 0;

  void onSuccess(std::function<void(const CheckoutKitSuccess&)> handler) { success_ = std::move(handler); }
  void onError(std::function<void(const CheckoutKitFailure&)> handler) { error_ = std::move(handler); }
  void onExternalWallet(std::function<void(const CheckoutKitWallet&)> handler) { wallet_ = std::move(handler); }
  // After this no event reaches the page that registered the handlers.
  void clearHandlers() {
    success_ = nullptr;
    error_ = nullptr;
    wallet_ = nullptr;
  }

 protected:
  void reportSuccess(const CheckoutKitSuccess& event) {
    if (auto handler = success_) handler(event);
  }
  void reportError(const CheckoutKitFailure& event) {
    if (auto handler = error_) handler(event);
  }
  void reportExternalWallet(const CheckoutKitWallet& event) {
    if (auto handler = wallet_) handler(event);
  }

 private:
  std::function<void(const CheckoutKitSuccess&)> success_;
  std::function<void(const CheckoutKitFailure&)> error_;
  std::function<void(const CheckoutKitWallet&)> wallet_;
};

// Makes the kit of one checkout page; `host` is the page (the kit may show
// its own window over it).
using CheckoutKitFactory = std::function<std::unique_ptr<CheckoutKit>(QWidget* host)>;

}  // namespace tarvano::store
