#include "providers/store/checkout_controller.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

#include "core/async/future_steps.h"
#include "core/network/build_settings.h"
#include "observability/logged_error.h"
#include "text/utf16.h"
#include "providers/store/pending_payment.h"
#include "providers/store/store_providers.h"

namespace tarvano::store {

using Json = nlohmann::ordered_json;

models::PaymentResult paymentResultOf(const std::optional<QString>& resultUrl) {
  if (!resultUrl) return models::PaymentResult::failure(kNoResultText);
  const QUrl url(*resultUrl);
  storeLog("Result URL received: " + url.adjusted(QUrl::RemoveQuery).toString().toStdString());
  const QUrlQuery query(url);
  const QString id = query.queryItemValue("paymentId");
  if (query.queryItemValue("paymentStatus") == "success" && query.hasQueryItem("paymentId") && !id.isEmpty()) {
    return models::PaymentResult::success(id.toStdString());
  }
  return models::PaymentResult::failure(kPaymentFailedText);
}

QString failureReason(const std::exception_ptr& error) {
  std::string text = "unknown error";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
  }
  // The error's text form, as a person reads it: a stack trace below it or
  // a server's answer inside it (its JSON or its page) stays in the log.
  std::size_t cut = text.find_first_of("\r\n");
  for (const char body : {'{', '<'}) cut = std::min(cut, text.find(body));
  text = text.substr(0, cut);
  while (!text.empty() && (text.back() == ' ' || text.back() == ':' || text.back() == ',')) text.pop_back();
  if (text.empty()) text = "unknown error";
  return QString::fromStdString(text::utf16Clamp(text, kMaxReasonLength));
}

const providers::Provider<QString> storeSiteUrlProvider("storeSiteUrlProvider", [](providers::Ref&) {
  QString site = network::BuildSettings::compiled().storeSiteUrl;
  while (site.endsWith('/')) site.chop(1);
  return site;
});

QFuture<void> CheckoutController::payNow(CheckoutUi ui, double subtotal) {
  const SelectedAddress selected = ref().read(selectedAddressProvider);
  if (!selected.address) {
    ui.snack(kNoAddressText, true);
    return async::done();
  }
  // An order needs lines: refused before anything is charged.
  const CartLines lines = ref().read(cartProvider);
  if (lines.empty()) {
    ui.snack(kEmptyCartText, true);
    return async::done();
  }
  const models::AddressPtr address = selected.address;
  const auto summary = models::CheckoutSummary::calculate(address->townOrCity, address->state, subtotal);
  const StoreTokens tokens = ref().read(storeTokensProvider);
  const std::string userId = tokens.userId ? tokens.userId() : std::string();
  // A total or a user id from a broken or hostile answer opens no payment.
  if (!payableTotal(summary.total)) {
    storeLog("🚨 Payment refused: the total is not a positive, finite amount.");
    ui.snack(kUnpayableTotalText, true);
    return async::done();
  }
  if (!pathSegment(userId)) {
    storeLog("🚨 Payment refused: the signed-in user has no usable id.");
    ui.snack(kNoPayingUserText, true);
    return async::done();
  }
  // A paid payment still waiting for its order is confirmed, never paid
  // a second time.
  if (ref().notifier(pendingPaymentProvider).waitsFor(userId)) {
    storeLog("A kept payment waits for its order; no second payment is opened.");
    return confirmKept(ui);
  }
  const QString url = QString::fromStdString(
      paymentPageUrl(ref().read(storeSiteUrlProvider).toStdString(), userId, summary.total));
  setState(CheckoutState::loading());

  QPointer<CheckoutController> self(this);
  const auto fail = [self, ui](const std::exception_ptr& error) {
    if (self) self->reportFailure(ui, error);
  };
  // However the steps end, also cancelled (a payment page torn down
  // without an answer), the checkout is not left busy.
  const auto settle = [self, ui] {
    if (!self || !self->isLoading()) return;
    ui.hideOverlay();
    self->idle();
  };
  const std::string cartId = ref().notifier(cartProvider).cartId().value_or(std::string());
  auto paid = async::then<void>(ui.openPaymentPage(url), this, [=, this](QFuture<std::optional<QString>> done) {
    const models::PaymentResult result = paymentResultOf(done.result());
    if (!result.isSuccess || result.paymentId.empty()) {
      ui.snack(QString::fromStdString(result.message.empty() ? std::string("Payment failed.") : result.message), true);
      idle();
      return async::done();
    }
    // From here money may have moved: the payment is kept with the order it
    // pays for before anything can fail, and confirmed until the order exists.
    PendingPayment kept;
    kept.paymentId = result.paymentId;
    kept.userId = userId;
    kept.cartId = cartId;
    kept.order = orderRequestBody(ref().read(cartProvider), result.paymentId, *address, summary);
    ref().notifier(pendingPaymentProvider).keep(kept);
    storeLog("Payment " + result.paymentId + " reported by the page; verifying");
    return confirmKept(ui);
  });
  return paid
      .then([fail, settle](QFuture<void> done) {
        try {
          done.waitForFinished();
        } catch (...) {
          fail(std::current_exception());
        }
        settle();
      })
      .onCanceled(settle);
}

void CheckoutController::reportFailure(const CheckoutUi& ui, const std::exception_ptr& error) {
  ui.hideOverlay();
  // The whole text, with anything long and technical, goes to the log.
  storeLog("Payment failed: " + observability::LoggedError::fromException(error).text);
  ui.snack(QStringLiteral("Something went wrong: ") + failureReason(error), true);
  idle();
}

QFuture<void> CheckoutController::confirmKept(CheckoutUi ui) {
  setState(CheckoutState::loading());
  if (ui.mounted()) ui.showOverlay();
  QPointer<CheckoutController> self(this);
  const auto fail = [self, ui](const std::exception_ptr& error) {
    if (self) self->reportFailure(ui, error);
  };
  auto confirmed = async::then<void>(
      ref().notifier(pendingPaymentProvider).confirm(true), this, [this, ui](QFuture<ConfirmOutcome> done) {
        const ConfirmOutcome outcome = done.result();
        ui.hideOverlay();
        if (outcome == ConfirmOutcome::placed) {
          if (ui.mounted()) ui.showOrderPlaced();
        } else if (outcome == ConfirmOutcome::refused) {
          ui.snack(kVerificationFailedText, true);
        }
        // Waiting: the page says so, with its retry.
        idle();
      });
  return confirmed
      .then([fail](QFuture<void> done) {
        try {
          done.waitForFinished();
        } catch (...) {
          fail(std::current_exception());
        }
      })
      .onCanceled([self, ui] {
        ui.hideOverlay();
        if (self) self->idle();
      });
}

const providers::NotifierProvider<CheckoutController> checkoutControllerProvider("checkoutControllerProvider");

}  // namespace tarvano::store
