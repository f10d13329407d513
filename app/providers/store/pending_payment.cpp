#include "providers/store/pending_payment.h"

#include "core/async/future_steps.h"
#include "core/network/connectivity.h"
#include "observability/logged_error.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/store/store_providers.h"

namespace tarvano::store {

using Json = nlohmann::ordered_json;
using providers::Ref;

namespace {

// The HTTP status of a failed request, looking through the store's
// exceptions to the error that caused them; 0 without an answer.
int failedStatus(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const StoreHttpError& e) {
    return e.status();
  } catch (const models::CausedStoreException& e) {
    return e.cause() ? failedStatus(e.cause()) : 0;
  } catch (...) {
  }
  return 0;
}

std::string failureText(const std::exception_ptr& error) {
  return observability::LoggedError::fromException(error).text;
}

}  // namespace

PendingPaymentState PendingPaymentNotifier::build() {
  retry_.setSingleShot(true);
  QObject::connect(&retry_, &QTimer::timeout, this, [this] { confirm(false); });
  PendingPaymentState initial;
  try {
    const storage::Value stored = ref().read(localCartBoxProvider)->get(storage::BoxKey(kPendingPaymentKey));
    if (stored.is<std::string>()) {
      initial.pending = readPendingPayment(stored.as<std::string>());
      // Kept aside, never overwritten: it may be the only trace of a payment.
      if (!initial.pending) storeLog("🚨 A kept payment could not be read; it stays as it is.");
    }
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not read the kept payment: ") + e.what());
  }
  if (initial.pending) {
    storeLog("💳 Payment " + initial.pending->paymentId + " waits for its order; confirming it again.");
    trySoon(kStartTryMs);
  }
  QTimer::singleShot(0, this, [this] {
    // The connection back, or the signed-in user known at last: try now.
    ref().container().listen(network::connectionProvider, this, [this](const bool& online) {
      if (online && state().pending) trySoon(0);
    });
    ref().container().listen(accounts::astrologyUserProvider, this, [this](const models::AstrologyUserPtr&) {
      if (state().pending && waitsFor(currentUserId())) trySoon(0);
    });
  });
  return initial;
}

std::string PendingPaymentNotifier::currentUserId() {
  const StoreTokens tokens = ref().read(storeTokensProvider);
  return tokens.userId ? tokens.userId() : std::string();
}

bool PendingPaymentNotifier::waitsFor(const std::string& userId) const {
  return hasState() && state().pending && !userId.empty() && state().pending->userId == userId;
}

void PendingPaymentNotifier::setRetryDelaysMs(int first, int cap) {
  firstRetryMs_ = first;
  maxRetryMs_ = cap;
}

void PendingPaymentNotifier::write(const std::optional<PendingPayment>& payment) {
  auto box = ref().read(localCartBoxProvider);
  if (payment) {
    box->put(storage::BoxKey(kPendingPaymentKey), storage::Value(pendingPaymentText(*payment)));
  } else {
    box->deleteKey(storage::BoxKey(kPendingPaymentKey));
  }
  box->flush();
}

bool PendingPaymentNotifier::keep(const PendingPayment& payment) {
  bool written = true;
  try {
    write(payment);
  } catch (const std::exception& e) {
    written = false;
    storeLog(std::string("❌ Could not keep payment ") + payment.paymentId + " on the device: " + e.what());
  }
  failures_ = 0;
  PendingPaymentState next = state();
  next.pending = payment;
  setState(std::move(next));
  return written;
}

void PendingPaymentNotifier::trySoon(int ms) {
  if (!retry_.isActive() || retry_.remainingTime() > ms) retry_.start(ms);
}

void PendingPaymentNotifier::scheduleRetry() {
  ++failures_;
  const auto delay = retryDelayMs(failures_, firstRetryMs_, maxRetryMs_);
  storeLog("🔄 Confirming the payment again in " + std::to_string(delay / 1000) + " s.");
  retry_.start(static_cast<int>(delay));
}

QFuture<ConfirmOutcome> PendingPaymentNotifier::confirm(bool attended) {
  if (running_ && !running_->isFinished()) return *running_;
  if (!state().pending) return async::ready(ConfirmOutcome::placed);
  const PendingPayment payment = *state().pending;
  // Another user's payment waits for that user to sign in again.
  if (!waitsFor(currentUserId())) return async::ready(ConfirmOutcome::waiting);
  retry_.stop();
  PendingPaymentState busy = state();
  busy.confirming = true;
  setState(std::move(busy));
  running_ = run(payment, attended);
  return *running_;
}

QFuture<PendingPaymentNotifier::Step> PendingPaymentNotifier::verifyOnce(const PendingPayment& payment) {
  auto client = ref().read(httpClientProvider);
  return async::then<Step>(
      client->postForm("orders/verify-payment-app", {{"paymentId", QString::fromStdString(payment.paymentId)},
                                                     {"userId", QString::fromStdString(payment.userId)}}),
      this, [id = payment.paymentId](QFuture<StoreAnswer> done) {
        try {
          const StoreAnswer answer = done.result();
          if (answer.status == 200 && answer.body.is_object() && answer.body.contains("status") &&
              answer.body["status"] == Json(1)) {
            return Step::done;
          }
          // The backend looked and says the payment was not made.
          storeLog("🚨 Payment " + id + " was not verified: status " + std::to_string(answer.status));
          return Step::refused;
        } catch (...) {
          const std::exception_ptr error = std::current_exception();
          const int status = failedStatus(error);
          storeLog("PaymentVerification: Verify Payment error: " + failureText(error));
          if (status == 401) return Step::expired;
          // A refusal of the request itself (not a server in trouble, not a
          // throttle) is the backend's answer about this payment.
          if (status >= 400 && status < 500 && status != 408 && status != 429) return Step::refused;
          return Step::trouble;
        }
      });
}

QFuture<PendingPaymentNotifier::Step> PendingPaymentNotifier::orderOnce(const PendingPayment& payment) {
  auto service = ref().read(orderServiceProvider);
  return async::then<Step>(service->createOrder(payment.order), this, [id = payment.paymentId](QFuture<StoreAnswer> done) {
    try {
      const StoreAnswer answer = done.result();
      if (answer.status == 201) return Step::done;
      // The server may hold the order already; the next try sends the same
      // payment id, by which the backend knows it.
      storeLog("🚨 The order of payment " + id + " was answered " + std::to_string(answer.status));
      return Step::trouble;
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      storeLog("❌ The order of payment " + id + " failed: " + failureText(error));
      return failedStatus(error) == 401 ? Step::expired : Step::trouble;
    }
  });
}

QFuture<PendingPaymentNotifier::Step> PendingPaymentNotifier::withRefresh(std::function<QFuture<Step>()> step) {
  return async::then<Step>(step(), this, [this, step](QFuture<Step> first) -> QFuture<Step> {
    if (first.result() != Step::expired) return async::ready(first.result());
    storeLog("🔑 The session was refused; refreshing it and trying once more.");
    const StoreTokens tokens = ref().read(storeTokensProvider);
    QFuture<void> refreshed = tokens.refreshSession ? tokens.refreshSession() : async::done();
    return async::then<Step>(refreshed, this, [this, step](QFuture<void>) {
      return async::then<Step>(step(), this, [](QFuture<Step> again) {
        return again.result() == Step::expired ? Step::trouble : again.result();
      });
    });
  });
}

QFuture<ConfirmOutcome> PendingPaymentNotifier::run(PendingPayment payment, bool attended) {
  const auto settle = [this](std::optional<PendingPayment> left, bool placed, bool attendedTry) {
    PendingPaymentState next = state();
    next.confirming = false;
    next.pending = std::move(left);
    if (placed && !attendedTry) ++next.placedUnattended;
    setState(std::move(next));
  };
  const auto forget = [this](const std::string& id) {
    try {
      write(std::nullopt);
    } catch (const std::exception& e) {
      storeLog("❌ Could not forget payment " + id + " on the device: " + e.what());
    }
    failures_ = 0;
  };
  QFuture<Step> verified = payment.verified
                               ? async::ready(Step::done)
                               : withRefresh([this, payment] { return verifyOnce(payment); });
  return async::then<ConfirmOutcome>(verified, this, [=, this](QFuture<Step> v) mutable -> QFuture<ConfirmOutcome> {
    const Step step = v.result();
    if (step == Step::refused) {
      forget(payment.paymentId);
      settle(std::nullopt, false, attended);
      return async::ready(ConfirmOutcome::refused);
    }
    if (step != Step::done) {
      settle(payment, false, attended);
      scheduleRetry();
      return async::ready(ConfirmOutcome::waiting);
    }
    if (!payment.verified) {
      payment.verified = true;
      try {
        write(payment);
      } catch (const std::exception& e) {
        storeLog(std::string("❌ Could not note the verification on the device: ") + e.what());
      }
    }
    return async::then<ConfirmOutcome>(
        withRefresh([this, payment] { return orderOnce(payment); }), this,
        [=, this](QFuture<Step> o) -> QFuture<ConfirmOutcome> {
          if (o.result() != Step::done) {
            settle(payment, false, attended);
            scheduleRetry();
            return async::ready(ConfirmOutcome::waiting);
          }
          storeLog("✅ The order of payment " + payment.paymentId + " exists.");
          forget(payment.paymentId);
          ref().notifier(cartProvider).clearCart();
          return async::then<ConfirmOutcome>(ref().notifier(myOrdersProvider).fetchOrders(), this,
                                             [=](QFuture<void>) {
                                               settle(std::nullopt, true, attended);
                                               return ConfirmOutcome::placed;
                                             });
        });
  });
}

const providers::NotifierProvider<PendingPaymentNotifier> pendingPaymentProvider("pendingPaymentProvider");

}  // namespace tarvano::store
