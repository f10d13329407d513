/*
 * Takes a phone checkout from the pay button to a placed order. pay() turns away what cannot be
 * paid for, openCheckout() gets or reuses a gateway order for the total, and openKit() hands that
 * order to the checkout kit. The kit answers later, through the handlers set in the constructor:
 * paymentSucceeded() first stores the payment with its order body in pendingPaymentProvider, and
 * confirmKept() then has it confirmed, as a retry does. These steps share the gateway order's id,
 * amount and total, and the address and user the kit was opened for.
 */
#include "ui/saravo/checkout_page_mobile.h"

#include <QLineEdit>

#include <cmath>

#include "common_widgets/common_snack_bar.h"
#include "common_widgets/payment_widgets.h"
#include "common_widgets/translate.h"
#include "core/async/future_steps.h"
#include "observability/logged_error.h"
#include "core/network/build_settings.h"
#include "features/store/store_logic.h"
#include "providers/store/checkout_controller.h"
#include "providers/store/pending_payment.h"
#include "text/number_text.h"

namespace tarvano::store {

namespace {

// The exception's whole text form, type and cause included: for the log;
// the screen gets the short sentence.
std::string fullText(const std::exception_ptr& error) { return observability::LoggedError::fromException(error).text; }

}  // namespace

using Json = nlohmann::ordered_json;
using models::AddressPtr;

namespace {

// Rounds to the nearest paisa, since a cast would cut one off where the product falls just short:
// 0.29 * 100 is 28.999999999999996 as a double, which gives 29 here and 28 by truncation.
std::int64_t paise(double rupees) { return std::llround(rupees * 100); }

}  // namespace

CheckoutPageMobile::CheckoutPageMobile(providers::ProviderContainer& container, StoreNavigation nav, double subtotal,
                                       std::string cartId, const CheckoutKitFactory& makeKit, QWidget* parent)
    : CheckoutPageBase(container, std::move(nav), subtotal, std::move(cartId), 20, 16, parent) {
  orders_ = container_.read(orderServiceProvider);
  // Without a factory there is no kit and no handler. The page still works up to openKit(), which
  // then tells the user that the checkout could not be opened.
  kit_ = makeKit ? makeKit(this) : nullptr;
  if (kit_) {
    kit_->onSuccess([this](const CheckoutKitSuccess& event) { paymentSucceeded(event); });
    kit_->onError([this](const CheckoutKitFailure& event) {
      storeLog("Payment failed in the checkout kit: code " + std::to_string(event.code));
      snack(text("chk_payment_failed_because").replace("{reason}", QString::fromStdString(event.message)));
    });
    kit_->onExternalWallet([this](const CheckoutKitWallet& event) {
      snack(text("chk_external_wallet").replace("{wallet}", QString::fromStdString(event.walletName)), false);
    });
  }
  tellUnattendedOrders([this] { showOrderPlaced(); });
  // A choice made earlier is kept; the first saved address is taken just when nothing is chosen
  // yet.
  if (!container_.read(selectedAddressProvider).address) {
    const std::vector<KeyedAddress> saved = savedAddresses(*box());
    if (!saved.empty()) container_.notifier(selectedAddressProvider).setSelectedAddress(saved[0].first, saved[0].second);
  }
  // Runs last, with the kit, the order service and the address in place. Virtual calls reach this
  // class's overrides from here, which they would not do from the base constructor.
  rebuild();
}

CheckoutPageMobile::~CheckoutPageMobile() {
  // The handlers capture this page, and kit_ itself is destroyed after this body has run, so they
  // are taken off first.
  if (kit_) kit_->clearHandlers();
  // The overlay cannot be closed by the user: it goes with the page.
  hideOverlay();
}

QString CheckoutPageMobile::text(const char* key) const { return widgets::translated(QString::fromLatin1(key), this); }

void CheckoutPageMobile::snack(const QString& message, bool isError) {
  widgets::CommonSnackBar::show(this, message, isError);
}

void CheckoutPageMobile::showOverlay() {
  widgets::PaymentProcessingOverlay::show(this);
  overlayShown_ = true;
}

// hide() is static and is not told which page asks. The flag keeps a page from closing an overlay
// it did not show, and makes a second call do nothing.
void CheckoutPageMobile::hideOverlay() {
  if (!overlayShown_) return;
  overlayShown_ = false;
  widgets::PaymentProcessingOverlay::hide();
}

QString CheckoutPageMobile::missingSelectionText() const { return text("chk_select_address_to_continue"); }

QWidget* CheckoutPageMobile::priceCard(const CartLines& lines, const Charges& c, QWidget* parent) const {
  return shippingDetails(lines, c.gst, c.sgst, c.total, c.shipping, parent);
}

CheckoutPageBase::Charges CheckoutPageMobile::charges(const SelectedAddress& selected) const {
  Charges c;
  c.shipping = phoneShipping(selected.address.get());
  // Both taxes are 9 % of the goods and the shipping together. A subtotal of 1000 with 100
  // shipping gives 99 for each and a total of 1298.
  c.gst = (subtotal_ + c.shipping) * 0.09;
  c.sgst = c.gst;
  c.total = subtotal_ + c.shipping + 2 * c.gst;
  return c;
}

// A new address becomes the choice at once. An edited one touches the selection just when its key
// is the chosen one, so correcting another entry in the address book does not change where the
// order goes.
void CheckoutPageMobile::selectSaved(std::uint32_t key, AddressPtr address, bool added) {
  SelectedAddressNotifier& selection = container_.notifier(selectedAddressProvider);
  if (added) {
    selection.setSelectedAddress(key, address);
  } else if (container_.read(selectedAddressProvider).key == key) {
    // The same choice with what was just saved, so the order goes to the
    // corrected address.
    selection.setSelectedAddress(key, address);
  }
}

// The refusals all come before paying_ is set, so an early return leaves no busy state behind to
// be undone.
void CheckoutPageMobile::pay() {
  if (!hasChosenAddress()) return;
  // A payment that went through still waits for its order: never a second.
  if (awaitingConfirmation()) {
    snack(text("chk_payment_confirming"));
    return;
  }
  // An order needs lines: refused before anything is charged.
  if (container_.read(cartProvider).empty()) {
    snack(text("chk_empty_cart"));
    return;
  }
  paying_ = true;
  rebuild();
  async::then<void>(openCheckout(), this, [this](QFuture<void> done) {
    // Cleared before the future is looked at: waitForFinished() rethrows a stored exception, and
    // the page must leave its busy state in that case too.
    paying_ = false;
    rebuild();
    try {
      done.waitForFinished();
    } catch (...) {
      const QString reason = failureReason(std::current_exception());
      storeLog("Opening the checkout failed: " + fullText(std::current_exception()));
      snack(text("chk_error_opening_checkout").replace("{reason}", reason));
    }
  });
}

QFuture<void> CheckoutPageMobile::openCheckout() {
  const SelectedAddress selected = container_.read(selectedAddressProvider);
  const models::Address address = *selected.address;
  const double total = charges(selected).total;
  // Totals are compared in whole paise, not as doubles, so the same price worked out twice matches
  // exactly.
  const std::int64_t totalPaise = paise(total);
  // A gateway order is for one amount: a changed total needs a new one.
  if (gatewayOrderId_ && gatewayTotal_ == totalPaise) {
    openKit(address, totalPaise);
    return async::done();
  }
  // The old order is forgotten before the new one is asked for. If the request fails,
  // gatewayOrderId_ stays empty, and that is how the continuation below knows there is nothing to
  // open.
  gatewayOrderId_.reset();
  gatewayAmount_.reset();
  gatewayTotal_.reset();
  // The address and the total are captured by value: the selection may change while the backend
  // answers, and the kit must open with what the order was made for.
  return async::then<void>(initiatePayment(total), this, [this, address, totalPaise](QFuture<std::optional<QString>> done) {
    const std::optional<QString> failure = done.result();
    if (!gatewayOrderId_) {
      snack(failure ? text("chk_payment_order_failed_because").replace("{reason}", *failure)
                    : text("chk_payment_order_failed"));
      return;
    }
    // Recorded once the order exists, so that the next pay() with the same total reuses it and
    // skips the request.
    gatewayTotal_ = totalPaise;
    openKit(address, totalPaise);
  });
}

// The order's id and amount are left in the members; the returned text is the reason for a
// failure. An empty result means the backend answered 200 or 201, not that an id was found, so the
// caller checks gatewayOrderId_ as well. Exceptions from the request are turned into text here and
// do not reach the caller.
QFuture<std::optional<QString>> CheckoutPageMobile::initiatePayment(double total) {
  storeLog("Creating a gateway order for cart " + cartId_ + ", total " + text::toStringAsFixed(total, 2));
  return async::then<std::optional<QString>>(
      orders_->initiatePayment(cartId_, total), this, [this](QFuture<StoreAnswer> done) -> std::optional<QString> {
        try {
          const StoreAnswer answer = done.result();
          if (answer.status == 200 || answer.status == 201) {
            // The answer is const, and reading a missing key of a const JSON object with [] is
            // undefined, so each level is tested before it is read.
            const Json* data = answer.body.is_object() && answer.body.contains("data") && answer.body["data"].is_object()
                                   ? &answer.body["data"]
                                   : nullptr;
            if (data && data->contains("id") && (*data)["id"].is_string()) {
              gatewayOrderId_ = (*data)["id"].get<std::string>();
            }
            // An amount sent as text or as a fraction is passed over; openKit() then uses the
            // page's own total in paise.
            if (data && data->contains("amount") && (*data)["amount"].is_number_integer()) {
              gatewayAmount_ = (*data)["amount"].get<std::int64_t>();
            }
            storeLog("Gateway order " + gatewayOrderId_.value_or("(none)") + ", amount " +
                     (gatewayAmount_ ? std::to_string(*gatewayAmount_) : std::string("(none)")));
            return std::nullopt;
          }
          storeLog("Gateway order refused: status " + std::to_string(answer.status));
          return text("chk_server_rejected_order").replace("{status}", QString::number(answer.status));
        } catch (const models::PaymentInitiationException& e) {
          // The answer's body stays out of the message and the log: only
          // its status says why.
          try {
            // With no cause to unwrap, the bare throw raises the exception in hand again, and the
            // catch-all of this inner try words it.
            if (!e.cause()) throw;
            std::rethrow_exception(e.cause());
          } catch (const StoreHttpError& http) {
            storeLog("Gateway order failed: status " + std::to_string(http.status()));
            // A status of zero or below says nothing to the user, so the exception's own text is
            // shown in its place.
            if (http.status() > 0) {
              return text("chk_server_rejected_order").replace("{status}", QString::number(http.status()));
            }
            return QString::fromStdString(http.what());
          } catch (...) {
            const QString reason = failureReason(std::current_exception());
            storeLog("Gateway order failed: " + fullText(std::current_exception()));
            return reason;
          }
        } catch (...) {
          const QString reason = failureReason(std::current_exception());
          storeLog("Gateway order failed: " + fullText(std::current_exception()));
          return reason;
        }
      });
}

// Needs gatewayOrderId_ to be set, as both calls in openCheckout() make sure. The address and the
// user are noted for paymentSucceeded(), which may run after either has changed.
void CheckoutPageMobile::openKit(const models::Address& address, std::int64_t totalPaise) {
  kitAddress_ = address;
  const StoreTokens tokens = container_.read(storeTokensProvider);
  payingUser_ = tokens.userId ? tokens.userId() : std::string();
  // The amount the gateway order carries goes before the page's own figure, so the kit is opened
  // for what the order says.
  const std::int64_t amount = gatewayAmount_.value_or(totalPaise);
  const Json options = {
      {"key", network::BuildSettings::compiled().paymentKeyId.toStdString()},
      {"amount", amount},
      {"currency", "INR"},
      {"name", "Saravo"},
      {"description", "Purchase Items"},
      {"order_id", *gatewayOrderId_},
      // The chosen address is the buyer's: its phone and e-mail.
      {"prefill", {{"contact", address.phone}, {"email", address.email}}},
      {"theme", {{"color", "#3399cc"}}},
  };
  // Ids and the amount only: the prefill is the buyer's phone and e-mail.
  storeLog("Opening the checkout kit: order " + *gatewayOrderId_ + ", amount " + std::to_string(amount));
  try {
    // A missing kit takes the same path as one that throws, such as FakeCheckoutKit with its
    // window still open: a log line and a message, with the gateway order kept for another try.
    if (!kit_) throw std::runtime_error("no payment kit");
    kit_->open(options);
  } catch (const std::exception& e) {
    storeLog(std::string("The checkout kit did not open: ") + e.what());
    snack(text("chk_error_opening_checkout").replace("{reason}", QString::fromStdString(e.what())));
  }
}

void CheckoutPageMobile::paymentSucceeded(const CheckoutKitSuccess& event) {
  const std::string paymentId = event.paymentId.value_or("");
  storeLog("Payment " + paymentId + " reported by the checkout kit; verifying");
  if (paymentId.empty()) {
    storeLog("🚨 The checkout kit reported a payment without an id; nothing can confirm it.");
    snack(text("chk_verification_failed_try_again"));
    return;
  }
  // The address the kit was opened for stands in when the choice has gone
  // since: the money has moved for it.
  const SelectedAddress selected = container_.read(selectedAddressProvider);
  const std::optional<models::Address> address = selected.address ? std::optional(*selected.address) : kitAddress_;
  if (!address) {
    storeLog("🚨 Payment " + paymentId + " has no address to be delivered to.");
    snack(text("chk_select_billing_shipping_address"));
    return;
  }
  // From here money has moved: the payment is kept with the order it pays
  // for before anything can fail, and confirmed until the order exists,
  // by the kit's own verification.
  const StoreTokens tokens = container_.read(storeTokensProvider);
  const std::string userId = tokens.userId ? tokens.userId() : std::string();
  const CartLines lines = container_.read(cartProvider);
  PendingPayment kept;
  kept.paymentId = paymentId;
  // The user who is signed in now comes first; if that id is empty, the one noted when the kit was
  // opened is used.
  kept.userId = userId.empty() ? payingUser_ : userId;
  kept.cartId = cartId_;
  kept.order = phoneOrderRequestBody(lines, paymentId, *address);
  kept.route = PaymentRoute::checkoutKit;
  kept.gatewayOrderId = event.orderId.value_or("");
  kept.signature = event.signature.value_or("");
  storeLog("Placing the order: " + std::to_string(lines.size()) + " lines, payment " + paymentId);
  // Kept before confirming, as confirm() is given no payment and works on what the provider holds.
  container_.notifier(pendingPaymentProvider).keep(kept);
  confirmKept();
}

void CheckoutPageMobile::confirmKept() {
  // A page that is out of sight shows no overlay and, further down, no success dialog; the
  // confirmation runs all the same.
  if (isVisible()) showOverlay();
  async::then<void>(container_.notifier(pendingPaymentProvider).confirm(true), this,
                    [this](QFuture<ConfirmOutcome> done) {
                      // Comes before done.result(), which may throw: the overlay has to go
                      // whatever the outcome.
                      hideOverlay();
                      try {
                        switch (done.result()) {
                          case ConfirmOutcome::placed:
                            if (isVisible()) showOrderPlaced();
                            break;
                          case ConfirmOutcome::refused:
                            snack(text("chk_verification_failed_try_again"));
                            break;
                          default:
                            // Still waiting: the page says so, with its retry.
                            break;
                        }
                      } catch (...) {
                        const QString reason = failureReason(std::current_exception());
                        storeLog("Order processing failed: " + fullText(std::current_exception()));
                        snack(text("chk_order_processing_error").replace("{reason}", reason));
                      }
                    });
}

bool CheckoutPageMobile::paying() const { return paying_ || container_.read(pendingPaymentProvider).confirming; }

void CheckoutPageMobile::retryConfirmation() { confirmKept(); }

void CheckoutPageMobile::showOrderPlaced() {
  // The dialog belongs to the window and may outlive this page, so its buttons work on a copy of
  // the navigation and do not capture the page.
  const StoreNavigation nav = nav_;
  auto* dialog = new widgets::OrderSuccessDialogMobile(
      container_, [nav] { if (nav.go) nav.go("/home"); }, [nav] { if (nav.go) nav.go("/saravo"); }, window());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->open();
}

}  // namespace tarvano::store
