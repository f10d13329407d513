#pragma once

// Paying for the cart on the desktop: the price summary, the hosted
// payment page, the backend's verification, the order, the emptied cart
// and the reloaded orders, each step after the previous one ended. The
// page that pays hands in what it shows (snack bars, the overlay, the
// payment page and the order-placed dialog).

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "app_export.h"
#include "models/store_records.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::store {

inline constexpr const char* kNoAddressText = "Please select a billing/shipping address.";
inline constexpr const char* kEmptyCartText = "Your cart is empty. Add a product before paying.";
inline constexpr const char* kVerificationFailedText = "Payment verification failed.";
inline constexpr const char* kOrderFailedText = "Order creation failed. Please try again.";
inline constexpr const char* kNoResultText = "No result URL received.";
inline constexpr const char* kPaymentFailedText = "Payment failed or cancelled.";
inline constexpr const char* kUnpayableTotalText = "The order total is not a payable amount. Please review your cart.";
inline constexpr const char* kNoPayingUserText = "Please sign in again before paying.";
inline constexpr const char* kPaymentConfirmingText = "Your payment went through; we are confirming your order";

// What the paying page does for the controller.
struct CheckoutUi {
  std::function<void(const QString& text, bool isError)> snack;
  std::function<void()> showOverlay;
  std::function<void()> hideOverlay;
  std::function<void()> showOrderPlaced;
  // Opens the payment page and gives the result address it ended on, or
  // none when the user left it.
  std::function<QFuture<std::optional<QString>>(const QString& url)> openPaymentPage;
  std::function<bool()> mounted;
};

// A failure as the checkout tells a person: the error's text form (a store
// error's kind, message and cause), its first line only, without a server's
// answer, at most this long.
inline constexpr std::size_t kMaxReasonLength = 240;
APP_EXPORT QString failureReason(const std::exception_ptr& error);

// The outcome of the hosted page's result address.
APP_EXPORT models::PaymentResult paymentResultOf(const std::optional<QString>& resultUrl);

// The maker's web site, from the build; tests override it.
extern APP_EXPORT const providers::Provider<QString> storeSiteUrlProvider;

using CheckoutState = providers::AsyncValue<bool>;  // idle holds data
class APP_EXPORT CheckoutController : public providers::Notifier<CheckoutState> {
 public:
  CheckoutState build() override { return CheckoutState::data(true); }
  bool isLoading() const { return state().isLoading(); }
  // Never throws; reports everything through `ui`.
  QFuture<void> payNow(CheckoutUi ui, double subtotal);
  // Confirms the kept payment again (the page's retry); never throws.
  QFuture<void> confirmKept(CheckoutUi ui);

 private:
  void reportFailure(const CheckoutUi& ui, const std::exception_ptr& error);
  void idle() { setState(CheckoutState::data(true)); }
};
extern APP_EXPORT const providers::NotifierProvider<CheckoutController> checkoutControllerProvider;

}  // namespace tarvano::store
