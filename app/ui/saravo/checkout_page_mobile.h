#pragma once

// The phone checkout: the desktop page's steps and address book, its own
// pricing, and payment through the gateway's checkout kit. The page asks
// the backend for a gateway order, opens the kit on it and, when the kit
// reports a payment, keeps it on the device and has it confirmed (the
// backend's verification, then the order) until its order exists.

#include <QFuture>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app_export.h"
#include "providers/store/checkout_kit.h"
#include "providers/store/store_providers.h"
#include "ui/saravo/checkout_page.h"

namespace tarvano::store {

class APP_EXPORT CheckoutPageMobile : public CheckoutPageBase {
  Q_OBJECT

 public:
  CheckoutPageMobile(providers::ProviderContainer& container, StoreNavigation nav, double subtotal, std::string cartId,
                     const CheckoutKitFactory& makeKit, QWidget* parent = nullptr);
  ~CheckoutPageMobile() override;

  CheckoutKit* kit() const { return kit_.get(); }
  const std::optional<std::string>& gatewayOrderId() const { return gatewayOrderId_; }

 protected:
  QString missingSelectionText() const override;
  Charges charges(const SelectedAddress& selected) const override;
  void selectSaved(std::uint32_t key, models::AddressPtr address, bool added) override;
  void pay() override;
  // Also while the kept payment is being confirmed.
  bool paying() const override;
  void retryConfirmation() override;
  // The phone's price card (fixed sizes).
  QWidget* priceCard(const CartLines& lines, const Charges& charges, QWidget* parent) const override;

 private:
  QFuture<void> openCheckout();
  // Creates the gateway order; gives the reason when there is none.
  QFuture<std::optional<QString>> initiatePayment(double total);
  void openKit(const models::Address& address, std::int64_t totalPaise);
  void paymentSucceeded(const CheckoutKitSuccess& event);
  // Confirms the kept payment (verification, then the order) and tells the
  // outcome.
  void confirmKept();
  void showOrderPlaced();
  void showOverlay();
  void hideOverlay();
  void snack(const QString& text, bool isError = true);
  QString text(const char* key) const;

  std::unique_ptr<CheckoutKit> kit_;
  std::shared_ptr<OrderService> orders_;
  std::optional<std::string> gatewayOrderId_;
  std::optional<std::int64_t> gatewayAmount_;
  // The total (paise) the gateway order was made for.
  std::optional<std::int64_t> gatewayTotal_;
  // The address and the buyer the kit was last opened for.
  std::optional<models::Address> kitAddress_;
  std::string payingUser_;
  bool paying_ = false;
  bool overlayShown_ = false;
};

}  // namespace tarvano::store
