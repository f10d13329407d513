#pragma once

// A payment the payment page reported as made is money that has moved: it
// is kept on the device (in "localCartBox", written through to the disk)
// from that moment until its order exists, and confirmed again and again
// with the same payment id and the same order: at once, after failures
// with a growing pause, within seconds of the server's return (the app's
// recovery of failed loads, as for a failure a person looks at), on the
// next start as soon as the buyer's kept session is back, when the
// connection comes back and when the user asks.
// While one waits for a user, that user is offered no other payment.

#include <QFuture>
#include <QTimer>

#include <cstdint>
#include <optional>
#include <string>

#include "app_export.h"
#include "features/store/store_logic.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

namespace tarvano::storage {
class Box;
}

namespace tarvano::store {

inline constexpr const char* kPendingPaymentKey = "pending_payment";

enum class ConfirmOutcome {
  placed,   // the order exists; the kept payment is gone
  // The order exists, but its buyer is no longer the one signed in: the
  // account at hand is told nothing of it.
  placedAway,
  refused,  // the backend says the payment was not made; set aside, not retried
  waiting,  // not confirmed yet; kept, tried again later
};

struct PendingPaymentState {
  std::optional<PendingPayment> pending;
  bool confirming = false;
  // Orders placed by tries nobody waited for (the timer, the start), each
  // counted only while its buyer is the one signed in.
  std::int64_t placedUnattended = 0;
  // The payment whose last try nobody waited for found no order yet (the
  // server away or in trouble): it is kept and will be placed. Empty once
  // it is placed or refused.
  std::string waitingUnattended;
};

class APP_EXPORT PendingPaymentNotifier : public providers::Notifier<PendingPaymentState> {
 public:
  static constexpr int kFirstRetryMs = 5000;
  static constexpr int kMaxRetryMs = 10 * 60 * 1000;

  PendingPaymentState build() override;

  // Whether a paid payment of this user waits for its order.
  bool waitsFor(const std::string& userId) const;
  // Keeps the payment before anything else happens to it; false when it
  // could not be written (it is then held for this run only).
  bool keep(const PendingPayment& payment);
  // One try: the verification unless it passed before, then the order; a
  // 401 refreshes the session and tries once more. A try already running
  // is joined. `attended`: someone waits for the outcome and tells it.
  QFuture<ConfirmOutcome> confirm(bool attended = true);

  // Tests: shorter pauses.
  void setRetryDelaysMs(int first, int cap);
  int retryDueInMs() const { return retry_.isActive() ? retry_.remainingTime() : -1; }

 private:
  enum class Step { done, refused, trouble, expired };
  QFuture<Step> verifyOnce(const PendingPayment& payment);
  QFuture<Step> orderOnce(const PendingPayment& payment);
  // The step, and after a 401 the session refreshed and the step once more.
  QFuture<Step> withRefresh(std::function<QFuture<Step>()> step);
  QFuture<ConfirmOutcome> run(PendingPayment payment);
  // The signed-in user's payment set aside while another's waited comes
  // back into the slot.
  void takeUpSetAside();
  void write(const std::optional<PendingPayment>& payment);
  void writeAt(const storage::BoxKey& key, const std::optional<PendingPayment>& payment);
  // Whether the slot holds this payment (not another account's since).
  bool atHand(const PendingPayment& payment) const;
  storage::BoxKey keyOf(const PendingPayment& payment) const;
  void scheduleRetry();
  // A try that found the server away or in trouble runs again as soon as
  // the server answers; a placed or refused payment waits for nothing.
  void retryWhenServerBack(int status);
  void stopWaitingForServer();
  void trySoon(int ms);
  // Tries once the session at hand has settled, when it is the buyer's.
  void tryOnceSessionSettles();
  std::string currentUserId();

  QTimer retry_;
  std::int64_t failures_ = 0;
  int firstRetryMs_ = kFirstRetryMs;
  int maxRetryMs_ = kMaxRetryMs;
  std::optional<QFuture<ConfirmOutcome>> running_;
  bool runningAttended_ = false;
  // The HTTP status of the last try's trouble; 0 when no answer came.
  int troubleStatus_ = 0;
};
extern APP_EXPORT const providers::NotifierProvider<PendingPaymentNotifier> pendingPaymentProvider;

// Empties the local cart's box for an account that leaves the device for
// good, but for the payment records of other accounts: their money has
// moved and only the record can place their order. A record whose owner
// cannot be read stays too, and so does every record when the leaving
// account is not known (empty).
APP_EXPORT void emptyLocalCartBoxFor(storage::Box& box, const std::string& leavingUserId);

}  // namespace tarvano::store
