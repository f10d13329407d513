#include "providers/store/checkout_controller.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include "core/async/future_steps.h"
#include "core/network/build_settings.h"
#include "observability/logged_error.h"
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
  try {
    if (error) std::rethrow_exception(error);
  } catch (const models::StoreException& e) {
    return QString::fromStdString(e.message());
  } catch (const std::exception& e) {
    return QString::fromStdString(e.what());
  } catch (...) {
  }
  return QStringLiteral("unknown error");
}

const providers::Provider<QString> storeSiteUrlProvider("storeSiteUrlProvider", [](providers::Ref&) {
  QString site = network::BuildSettings::compiled().storeSiteUrl;
  while (site.endsWith('/')) site.chop(1);
  return site;
});

QFuture<bool> CheckoutController::verifyPayment(const std::string& paymentId, const std::string& userId) {
  auto client = ref().read(httpClientProvider);
  return async::then<bool>(
      client->postForm("orders/verify-payment-app",
                       {{"paymentId", QString::fromStdString(paymentId)}, {"userId", QString::fromStdString(userId)}}),
      this, [](QFuture<StoreAnswer> done) {
        try {
          const StoreAnswer answer = done.result();
          return answer.status == 200 && answer.body.is_object() && answer.body.contains("status") &&
                 answer.body["status"] == Json(1);
        } catch (const std::exception& e) {
          storeLog(std::string("PaymentVerification: Verify Payment error: ") + e.what());
          return false;
        }
      });
}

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
  const QString url = QString::fromStdString(
      paymentPageUrl(ref().read(storeSiteUrlProvider).toStdString(), userId, summary.total));
  setState(CheckoutState::loading());

  QPointer<CheckoutController> self(this);
  const auto fail = [self, ui](const std::exception_ptr& error) {
    ui.hideOverlay();
    storeLog("Payment failed: " + observability::LoggedError::fromException(error).text);
    ui.snack(QStringLiteral("Something went wrong: ") + failureReason(error), true);
    if (self) self->idle();
  };
  // However the steps end, also cancelled (a payment page torn down
  // without an answer), the checkout is not left busy.
  const auto settle = [self, ui] {
    if (!self || !self->isLoading()) return;
    ui.hideOverlay();
    self->idle();
  };
  auto paid = async::then<void>(ui.openPaymentPage(url), this, [=, this](QFuture<std::optional<QString>> done) {
    const models::PaymentResult result = paymentResultOf(done.result());
    if (!result.isSuccess || result.paymentId.empty()) {
      ui.snack(QString::fromStdString(result.message.empty() ? std::string("Payment failed.") : result.message), true);
      idle();
      return async::done();
    }
    if (ui.mounted()) ui.showOverlay();
    storeLog("Payment " + result.paymentId + " succeeded; verifying");
    return async::then<void>(verifyPayment(result.paymentId, userId), this, [=, this](QFuture<bool> verified) {
      if (!verified.result()) {
        ui.hideOverlay();
        ui.snack(kVerificationFailedText, true);
        idle();
        return async::done();
      }
      const CartLines now = ref().read(cartProvider);
      const Json body = orderRequestBody(now, result.paymentId, *address, summary);
      auto service = ref().read(orderServiceProvider);
      return async::then<void>(service->createOrder(body), this, [=, this](QFuture<StoreAnswer> created) {
        const StoreAnswer answer = created.result();
        if (answer.status != 201) {
          ui.hideOverlay();
          ui.snack(kOrderFailedText, true);
          idle();
          return async::done();
        }
        ref().notifier(cartProvider).clearCart();
        return async::then<void>(ref().notifier(myOrdersProvider).fetchOrders(), this, [=, this](QFuture<void>) {
          ui.hideOverlay();
          if (ui.mounted()) ui.showOrderPlaced();
          idle();
        });
      });
    });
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

const providers::NotifierProvider<CheckoutController> checkoutControllerProvider("checkoutControllerProvider");

}  // namespace tarvano::store
