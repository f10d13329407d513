#include "providers/store/pending_payment.h"

#include <QDateTime>
#include <QPointer>
#include <QUrl>

#include "core/async/future_steps.h"
#include "core/network/connectivity.h"
#include "observability/logged_error.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/load_recovery.h"
#include "providers/store/store_providers.h"
#include "storage/box.h"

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

// Where a payment of a user other than the one at hand waits, so that a
// second account's payment never writes over the first's.
storage::BoxKey setAsideKey(const std::string& userId) {
  return storage::BoxKey(std::string(kPendingPaymentKey) + ":" + userId);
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
      if (!initial.pending) {
        // Moved aside, never overwritten: it may be the only trace of a
        // payment, and the slot is needed for the next one.
        auto box = ref().read(localCartBoxProvider);
        box->put(storage::BoxKey(std::string(kPendingPaymentKey) + ":unreadable:" +
                                 std::to_string(QDateTime::currentMSecsSinceEpoch())),
                 stored);
        box->deleteKey(storage::BoxKey(kPendingPaymentKey));
        box->flush();
        storeLog("🚨 A kept payment could not be read; it is set aside as it is.");
      }
    }
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not read the kept payment: ") + e.what());
  }
  if (initial.pending) {
    storeLog("💳 Payment " + initial.pending->paymentId + " waits for its order; confirming it again.");
  }
  QTimer::singleShot(0, this, [this] {
    // The connection back, or the signed-in user known at last: try now.
    ref().container().listen(network::connectionProvider, this, [this](const bool& online) {
      if (online) tryOnceSessionSettles();
    });
    ref().container().listen(accounts::astrologyUserProvider, this, [this](const models::AstrologyUserPtr&) {
      takeUpSetAside();
      tryOnceSessionSettles();
    });
    takeUpSetAside();
    // The buyer's kept session may be back already.
    tryOnceSessionSettles();
  });
  return initial;
}

std::string PendingPaymentNotifier::currentUserId() {
  const StoreTokens tokens = ref().read(storeTokensProvider);
  return tokens.userId ? tokens.userId() : std::string();
}

void PendingPaymentNotifier::tryOnceSessionSettles() {
  if (!state().pending) return;
  // A kept session restored at the start is refreshed behind it: a try with
  // its old token would be refused and refresh it a second time.
  const StoreTokens tokens = ref().read(storeTokensProvider);
  const QFuture<void> settled = tokens.sessionSettled ? tokens.sessionSettled() : async::done();
  async::then<void>(settled, this, [this](QFuture<void>) {
    if (state().pending && waitsFor(currentUserId())) trySoon(0);
  });
}

bool PendingPaymentNotifier::waitsFor(const std::string& userId) const {
  return hasState() && state().pending && !userId.empty() && state().pending->userId == userId;
}

void PendingPaymentNotifier::setRetryDelaysMs(int first, int cap) {
  firstRetryMs_ = first;
  maxRetryMs_ = cap;
}

void PendingPaymentNotifier::write(const std::optional<PendingPayment>& payment) {
  writeAt(storage::BoxKey(kPendingPaymentKey), payment);
}

void PendingPaymentNotifier::writeAt(const storage::BoxKey& key, const std::optional<PendingPayment>& payment) {
  auto box = ref().read(localCartBoxProvider);
  if (payment) {
    box->put(key, storage::Value(pendingPaymentText(*payment)));
  } else {
    box->deleteKey(key);
  }
  box->flush();
}

bool PendingPaymentNotifier::atHand(const PendingPayment& payment) const {
  return state().pending && state().pending->paymentId == payment.paymentId;
}

storage::BoxKey PendingPaymentNotifier::keyOf(const PendingPayment& payment) const {
  // A try outlives a change of account: the payment it confirms may have
  // been set aside meanwhile, and the slot then holds the next account's.
  return atHand(payment) ? storage::BoxKey(kPendingPaymentKey) : setAsideKey(payment.userId);
}

void PendingPaymentNotifier::takeUpSetAside() {
  const std::string userId = currentUserId();
  if (userId.empty() || waitsFor(userId) || (running_ && !running_->isFinished())) return;
  try {
    auto box = ref().read(localCartBoxProvider);
    const storage::Value stored = box->get(setAsideKey(userId));
    if (!stored.is<std::string>()) return;
    std::optional<PendingPayment> mine = readPendingPayment(stored.as<std::string>());
    if (!mine) return;
    if (state().pending) box->put(setAsideKey(state().pending->userId), storage::Value(pendingPaymentText(*state().pending)));
    box->put(storage::BoxKey(kPendingPaymentKey), stored);
    box->deleteKey(setAsideKey(userId));
    box->flush();
    storeLog("💳 Payment " + mine->paymentId + " waits for its order again now that its buyer is back.");
    failures_ = 0;
    PendingPaymentState next = state();
    next.pending = std::move(mine);
    setState(std::move(next));
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not take up a set-aside payment: ") + e.what());
  }
}

bool PendingPaymentNotifier::keep(const PendingPayment& payment) {
  bool written = true;
  try {
    // Another user's payment still waits for its order: it moves aside
    // first and comes back when that user signs in again.
    if (state().pending && state().pending->userId != payment.userId) {
      auto box = ref().read(localCartBoxProvider);
      box->put(setAsideKey(state().pending->userId), storage::Value(pendingPaymentText(*state().pending)));
      box->flush();
      storeLog("💳 Payment " + state().pending->paymentId + " of another account is set aside until it signs in.");
    }
    write(payment);
  } catch (const std::exception& e) {
    written = false;
    storeLog(std::string("❌ Could not keep payment ") + payment.paymentId + " on the device: " + e.what());
  }
  failures_ = 0;
  PendingPaymentState next = state();
  next.pending = payment;
  next.waitingUnattended.clear();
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
  retryWhenServerBack(troubleStatus_);
}

void PendingPaymentNotifier::retryWhenServerBack(int status) {
  // An answer below 500 that was not the order is no outage: the growing
  // pause alone tries again.
  if (status != 0 && status < 500) return;
  try {
    providers::ProviderContainer& container = ref().container();
    const QUrl server(ref().read(httpClientProvider)->backendUrl());
    if (!server.isValid() || server.host().isEmpty()) return;
    const auto recovery = container.read(providers::loadRecoveryProvider);
    QPointer<PendingPaymentNotifier> self(this);
    recovery->reloadWhenBack(this, providers::LoadFailure::of(status, server, container.read(network::connectionProvider)),
                             [self] {
                               if (self) (void)self->confirm(false);
                             });
    // Money that moved and a server that does not answer: asked as often as
    // for a failure a person looks at, so the order follows its return
    // within seconds. A server that answers with errors is asked less.
    recovery->failureOnView(this, server, status == 0);
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not wait for the server's return: ") + e.what());
  }
}

void PendingPaymentNotifier::stopWaitingForServer() {
  try {
    const auto recovery = ref().container().read(providers::loadRecoveryProvider);
    recovery->forget(this);
    recovery->failureOnView(this, QUrl(), false);
  } catch (const std::exception& e) {
    storeLog(std::string("❌ Could not stop waiting for the server: ") + e.what());
  }
}

QFuture<ConfirmOutcome> PendingPaymentNotifier::confirm(bool attended) {
  if (running_ && !running_->isFinished()) {
    // Whoever joins and waits tells the outcome; the try is attended now.
    if (attended) runningAttended_ = true;
    return *running_;
  }
  if (!state().pending) return async::ready(ConfirmOutcome::placed);
  const PendingPayment payment = *state().pending;
  // Another user's payment waits for that user to sign in again.
  if (!waitsFor(currentUserId())) return async::ready(ConfirmOutcome::waiting);
  retry_.stop();
  PendingPaymentState busy = state();
  busy.confirming = true;
  setState(std::move(busy));
  runningAttended_ = attended;
  running_ = run(payment);
  return *running_;
}

QFuture<PendingPaymentNotifier::Step> PendingPaymentNotifier::verifyOnce(const PendingPayment& payment) {
  // Each route keeps the backend's own check of it: the kit's payment is
  // verified by its gateway order and signature, and a 200 says it passed.
  const bool kit = payment.route == PaymentRoute::checkoutKit;
  QFuture<StoreAnswer> asked =
      kit ? ref().read(orderServiceProvider)->verifyPayment(payment.paymentId, payment.gatewayOrderId, payment.signature)
          : ref().read(httpClientProvider)
                ->postForm("orders/verify-payment-app", {{"paymentId", QString::fromStdString(payment.paymentId)},
                                                         {"userId", QString::fromStdString(payment.userId)}});
  return async::then<Step>(
      asked, this, [this, id = payment.paymentId, kit](QFuture<StoreAnswer> done) {
        try {
          const StoreAnswer answer = done.result();
          if (answer.status == 200 &&
              (kit || (answer.body.is_object() && answer.body.contains("status") && answer.body["status"] == Json(1)))) {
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
          troubleStatus_ = status;
          return Step::trouble;
        }
      });
}

QFuture<PendingPaymentNotifier::Step> PendingPaymentNotifier::orderOnce(const PendingPayment& payment) {
  auto service = ref().read(orderServiceProvider);
  return async::then<Step>(service->createOrder(payment.order), this, [this, id = payment.paymentId](QFuture<StoreAnswer> done) {
    try {
      const StoreAnswer answer = done.result();
      if (answer.status == 201) return Step::done;
      // The server may hold the order already; the next try sends the same
      // payment id, by which the backend knows it.
      storeLog("🚨 The order of payment " + id + " was answered " + std::to_string(answer.status));
      troubleStatus_ = answer.status;
      return Step::trouble;
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      storeLog("❌ The order of payment " + id + " failed: " + failureText(error));
      troubleStatus_ = failedStatus(error);
      return troubleStatus_ == 401 ? Step::expired : Step::trouble;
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

QFuture<ConfirmOutcome> PendingPaymentNotifier::run(PendingPayment payment) {
  const auto settle = [this, payment](std::optional<PendingPayment> left, bool placed) {
    PendingPaymentState next = state();
    next.confirming = false;
    const bool waits = left.has_value();
    if (!next.pending || atHand(payment)) next.pending = std::move(left);
    // An order is told only to its own buyer.
    if (placed && !runningAttended_ && currentUserId() == payment.userId) ++next.placedUnattended;
    if (!waits) {
      if (next.waitingUnattended == payment.paymentId) next.waitingUnattended.clear();
      stopWaitingForServer();
    } else if (!runningAttended_ && currentUserId() == payment.userId) {
      next.waitingUnattended = payment.paymentId;
    }
    setState(std::move(next));
  };
  const auto forget = [this, payment] {
    try {
      writeAt(keyOf(payment), std::nullopt);
    } catch (const std::exception& e) {
      storeLog("❌ Could not forget payment " + payment.paymentId + " on the device: " + e.what());
    }
    // The order exists: its buyer's name, address and phone leave the file
    // too, with every earlier copy of the record. A failed rewrite is tried
    // again by the box's own compaction.
    try {
      ref().read(localCartBoxProvider)->compact();
    } catch (const std::exception& e) {
      storeLog(std::string("❌ Could not rewrite the local cart after an order: ") + e.what());
    }
    failures_ = 0;
  };
  // A refused payment leaves the queue but not the disk: it may still be
  // money that moved, and only its record can tell support about it.
  const auto setAsideRefused = [this, payment] {
    try {
      auto box = ref().read(localCartBoxProvider);
      box->put(storage::BoxKey(std::string(kPendingPaymentKey) + ":refused:" + payment.paymentId),
               storage::Value(pendingPaymentText(payment)));
      box->deleteKey(keyOf(payment));
      box->flush();
    } catch (const std::exception& e) {
      storeLog("❌ Could not set refused payment " + payment.paymentId + " aside on the device: " + e.what());
    }
    failures_ = 0;
  };
  troubleStatus_ = 0;
  QFuture<Step> verified = payment.verified
                               ? async::ready(Step::done)
                               : withRefresh([this, payment] { return verifyOnce(payment); });
  return async::then<ConfirmOutcome>(verified, this, [=, this](QFuture<Step> v) mutable -> QFuture<ConfirmOutcome> {
    const Step step = v.result();
    if (step == Step::refused) {
      setAsideRefused();
      settle(std::nullopt, false);
      return async::ready(ConfirmOutcome::refused);
    }
    if (step != Step::done) {
      settle(payment, false);
      scheduleRetry();
      return async::ready(ConfirmOutcome::waiting);
    }
    if (!payment.verified) {
      payment.verified = true;
      try {
        writeAt(keyOf(payment), payment);
      } catch (const std::exception& e) {
        storeLog(std::string("❌ Could not note the verification on the device: ") + e.what());
      }
    }
    return async::then<ConfirmOutcome>(
        withRefresh([this, payment] { return orderOnce(payment); }), this,
        [=, this](QFuture<Step> o) -> QFuture<ConfirmOutcome> {
          if (o.result() != Step::done) {
            settle(payment, false);
            scheduleRetry();
            return async::ready(ConfirmOutcome::waiting);
          }
          storeLog("✅ The order of payment " + payment.paymentId + " exists.");
          forget();
          // The cart and the orders at hand are the signed-in account's,
          // which may no longer be the buyer's.
          if (currentUserId() != payment.userId) {
            settle(std::nullopt, false);
            return async::ready(ConfirmOutcome::placedAway);
          }
          ref().notifier(cartProvider).clearCart();
          return async::then<ConfirmOutcome>(ref().notifier(myOrdersProvider).fetchOrders(), this,
                                             [=, this](QFuture<void>) {
                                               settle(std::nullopt, true);
                                               return currentUserId() == payment.userId ? ConfirmOutcome::placed
                                                                                        : ConfirmOutcome::placedAway;
                                             });
        });
  });
}

const providers::NotifierProvider<PendingPaymentNotifier> pendingPaymentProvider("pendingPaymentProvider");

void emptyLocalCartBoxFor(storage::Box& box, const std::string& leavingUserId) {
  const std::string_view prefix = kPendingPaymentKey;
  std::vector<storage::BoxKey> leaving;
  std::size_t kept = 0;
  for (const storage::BoxKey& key : box.keys()) {
    if (key.isText() && key.text().starts_with(prefix)) {
      const storage::Value stored = box.get(key);
      const std::optional<PendingPayment> record =
          stored.is<std::string>() ? readPendingPayment(stored.as<std::string>()) : std::nullopt;
      if (!record || leavingUserId.empty() || record->userId != leavingUserId) {
        ++kept;
        continue;
      }
    }
    leaving.push_back(key);
  }
  if (kept == 0) {
    box.clear();
    return;
  }
  box.deleteAll(leaving);
  // Rewritten, so nothing of the leaving account stays in the file.
  box.compact();
  storeLog("🧹 The local cart is emptied; " + std::to_string(kept) + " payment records of other accounts stay.");
}

}  // namespace tarvano::store
