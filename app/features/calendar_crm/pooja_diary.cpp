/*
 * Joins the diary's local stores, its backend sync and the lists on screen. An edit made through a
 * state holder is written on the stores' worker, raises the shared version counter and then asks
 * the controller for a sync; the controller runs passes one at a time and has the holders reload,
 * or hands them merged lists directly. Because lists reach a holder by several paths and may
 * arrive late, each travels with the version it was read at, and show() drops one older than what
 * is shown. At sign-out the flush belongs before the clear, since the clear empties the lists the
 * flush would send.
 */
#include "features/calendar_crm/pooja_diary.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPromise>
#include <QTimer>

#include "core/async/future_steps.h"
#include "observability/logged_error.h"
#include "core/network/backend_client.h"
#include "core/network/connectivity.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/sync_record.h"
#include "providers/auth_providers/account_cleanup.h"
#include "providers/auth_providers/auth_providers.h"
#include "providers/load_recovery.h"

namespace tarvano::calendar_crm {

using providers::Ref;

namespace {

QString errorText(const std::exception_ptr& error) {
  return QString::fromStdString(observability::LoggedError::fromException(error).text);
}

// The lists of a signed-out account whose clear failed are never shown:
// the holders hold the failure (without the lists shown before) until the
// clear is done.
std::exception_ptr clearStillPending(providers::ProviderContainer& container) {
  // A null pointer means no clear is outstanding. The failure is handed back as an exception
  // pointer so that reloadFromStore can put it into the state without throwing.
  if (!accounts::cleanupPending(container, accounts::kDiaryCleanupStep)) return nullptr;
  return std::make_exception_ptr(accounts::LocalCleanupIncomplete(accounts::kCleanupFailedText));
}

// The throwing form, for code that already turns exceptions into an error state (build, the
// bookings' edit) or lets them reach the caller (adding and renaming a name).
void throwWhileClearPending(providers::ProviderContainer& container) {
  if (std::exception_ptr pending = clearStillPending(container)) std::rethrow_exception(pending);
}

}  // namespace

// Without an override the diary lives in memory and is gone when the process ends.
const providers::Provider<std::shared_ptr<prefs::PrefsStore>> poojaDiaryPrefsProvider(
    "poojaDiaryPrefsProvider", [](Ref&) -> std::shared_ptr<prefs::PrefsStore> {
      return std::make_shared<prefs::MemoryPrefsStore>();
    });

const providers::Provider<std::shared_ptr<const Clock>> poojaDiaryClockProvider(
    "poojaDiaryClockProvider", [](Ref&) -> std::shared_ptr<const Clock> { return std::make_shared<SystemClock>(); });

const providers::Provider<std::shared_ptr<PoojaDiaryStores>> poojaDiaryStoresProvider(
    "poojaDiaryStoresProvider", [](Ref& ref) {
      return std::make_shared<PoojaDiaryStores>(ref.read(poojaDiaryPrefsProvider), ref.read(poojaDiaryClockProvider));
    });

const providers::Provider<PoojaBackendAccess> poojaBackendAccessProvider("poojaBackendAccessProvider", [](Ref& ref) {
  PoojaBackendAccess access;
  network::BackendClient* client = ref.read(accounts::backendClientProvider);
  // With no configured client the access stays blank, its accessToken function included.
  // hasSession therefore tests that function before calling it, and awaitServer asks isConfigured
  // before it waits for a server.
  if (!client || !client->isConfigured()) return access;
  access.url = client->settings().url;
  access.anonKey = client->settings().anonKey;
  access.http = client->http();
  // The token is asked for at each call instead of being copied once, so a renewed one is picked
  // up. The access may outlive the client, hence the guarded pointer: a client that is gone gives
  // no token.
  QPointer<network::BackendClient> guard(client);
  access.accessToken = [guard]() -> std::optional<QString> {
    if (!guard) return std::nullopt;
    return guard->auth().accessToken();
  };
  return access;
});

const providers::Provider<std::optional<QString>> poojaSyncAccountIdProvider(
    "poojaSyncAccountIdProvider", [](Ref& ref) -> std::optional<QString> {
      // An empty user id or an empty token counts as signed out, which sends the controller down
      // its "off" path. The login state and the user are watched; the token is fetched through the
      // container and is not itself watched here.
      if (!ref.watch(accounts::isLoggedInProvider)) return std::nullopt;
      const models::AstrologyUserPtr& user = ref.watch(accounts::astrologyUserProvider);
      if (!user || user->id.empty()) return std::nullopt;
      const std::optional<QString> token = accounts::supabaseAccessToken(ref.container());
      if (!token || token->isEmpty()) return std::nullopt;
      return QString::fromStdString(user->id);
    });

const providers::Provider<bool> poojaSyncEnabledProvider(
    "poojaSyncEnabledProvider", [](Ref& ref) { return ref.watch(poojaSyncAccountIdProvider).has_value(); });

const providers::StateProvider<PoojaSyncStatus> poojaSyncStatusProvider("poojaSyncStatusProvider",
                                                                         [](Ref&) { return PoojaSyncStatus::off; });

const providers::Provider<std::shared_ptr<PoojaSyncService>> poojaSyncServiceProvider(
    "poojaSyncServiceProvider", [](Ref& ref) {
      return std::make_shared<PoojaSyncService>(ref.read(poojaBackendAccessProvider), ref.read(poojaDiaryStoresProvider));
    });

const providers::StateProvider<int> poojaDiaryUnsentAtSignOutProvider("poojaDiaryUnsentAtSignOutProvider",
                                                                       [](Ref&) { return 0; });

// --- controller

PoojaSyncController::PoojaSyncController(providers::ProviderContainer& container) : container_(&container) {}

PoojaSyncController::~PoojaSyncController() { dispose(); }

namespace {
constexpr qint64 kActivationSyncGapMs = 60'000;
}  // namespace

void PoojaSyncController::start() {
  // Reached from the provider's zero timer, from syncSoon after an edit and from
  // flushBeforeSignOut, whichever comes first. Later calls return here, so the listeners are
  // attached once.
  if (started_ || !container_) return;
  started_ = true;
  // Read so that the provider gets created; its value is not used here.
  container_->read(network::connectivityProvider);
  subscriptions_.push_back(
      container_->listen(poojaSyncAccountIdProvider, [this](const std::optional<QString>& accountId) {
        // Only a different account (or none) is a trigger.
        if (accountId == account_) return;
        evaluate();
      }));
  // Shared, so that the listener can carry the last known state from one call to the next. Offline
  // to online starts an evaluation; online to offline is merely recorded, and a repeated "online"
  // does nothing.
  auto wasOnline = std::make_shared<bool>(container_->read(network::connectionProvider));
  subscriptions_.push_back(container_->listen(network::connectionProvider, [this, wasOnline](const bool& online) {
    const bool cameBack = online && !*wasOnline;
    *wasOnline = online;
    if (cameBack) evaluate();
  }));
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Switching windows back and forth is no reason to sync each time: a
    // pass on activation at most once a minute.
    auto lastActivationPass = std::make_shared<QElapsedTimer>();
    connect(app, &QGuiApplication::applicationStateChanged, this, [this, lastActivationPass](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) return;
      // The timer is invalid until the first activation, which therefore goes through. With
      // activations at 0 s, 30 s and 61 s, the first and third evaluate; the one at 30 s does not
      // restart the timer. Passes started for other reasons do not count towards the gap.
      if (lastActivationPass->isValid() && !lastActivationPass->hasExpired(kActivationSyncGapMs)) return;
      lastActivationPass->start();
      evaluate();
    });
  }
  // The listeners cover changes from here on; an account that is already signed in is picked up by
  // this call.
  evaluate();
}

void PoojaSyncController::dispose() {
  if (disposed_) return;
  // Set before anything is taken down, so that evaluations, queued status changes and callbacks
  // that still arrive find it and do nothing. teardownChannel does not test it and can still
  // unsubscribe.
  disposed_ = true;
  subscriptions_.clear();
  teardownChannel();
}

QFuture<void> PoojaSyncController::syncNow() { return evaluate(); }

void PoojaSyncController::followAccount(const std::optional<QString>& accountId) {
  // Returning early for the same account matters: it leaves the generation alone, so running
  // passes stay current, and it keeps leaving_ set while that account signs out.
  if (accountId == account_) return;
  // Passes remember the generation they started in, not just the account id. Going from account A
  // to none and back to A adds 2, so a pass from A's first session is still recognised as
  // outdated.
  ++accountGeneration_;
  leaving_ = false;
  account_ = accountId;
  if (!accountId || !container_) return;
  try {
    const auto stores = container_->read(poojaDiaryStoresProvider);
    const std::string id = accountId->toStdString();
    // After whatever the worker runs now; the passes this account starts
    // are queued behind it, so they find the diary claimed.
    const QFuture<bool> claimed = stores->later([id](PoojaDiaryStores::Lists& l) {
      // When the claim returns false the version stays put and nothing is reloaded. Otherwise the
      // version rises, so lists read before the claim rank as older than those read after it.
      if (!claimDiaryFor(*l.prefs, id)) return false;
      ++l.version;
      return true;
    });
    const quint64 generation = accountGeneration_;
    async::then<void>(claimed, this, [this, generation](QFuture<bool> changed) {
      try {
        // If the account changed again while the claim was queued, this answer reloads nothing;
        // the newer account has queued a claim of its own.
        if (changed.result() && generation == accountGeneration_) republish();
      } catch (...) {
        qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
      }
    });
  } catch (...) {
    qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
  }
}

// Each trigger ends up here, and the checks run in a fixed order: account, sign-out under way,
// channel of another account, connection, channel, pass. followAccount has to come before the
// leaving_ test because a change of account resets that flag.
QFuture<void> PoojaSyncController::evaluate() {
  if (disposed_ || !container_) return async::done();
  std::optional<QString> accountId;
  try {
    accountId = container_->read(poojaSyncAccountIdProvider);
  } catch (...) {
    // An account that cannot be read is treated as signed out.
    accountId.reset();
  }
  followAccount(accountId);
  if (!accountId) {
    teardownChannel();
    setStatus(PoojaSyncStatus::off);
    return async::done();
  }
  // Signing out: the account's sign-out ends its passes.
  if (leaving_) return async::done();
  // A channel belongs to one account. This stands before the connection test, so a previous
  // account's channel is closed even while the device is offline, whereas the current account's
  // channel is kept.
  if (channel_ && channelAccount_ != accountId) teardownChannel();
  if (!container_->read(network::connectionProvider)) {
    setStatus(PoojaSyncStatus::offline);
    return async::done();
  }
  // The pointer also becomes null when the channel object is destroyed elsewhere, so the next
  // evaluation subscribes again. A subscription that throws is logged and does not hold up the
  // pass below; with no channel stored, a later evaluation tries once more.
  if (!channel_) {
    try {
      channelAccount_ = accountId;
      channel_ = container_->read(poojaSyncServiceProvider)
                     ->subscribe(
                         *accountId, [this](PoojaMerged merged) { showMerged(std::move(merged)); },
                         [this](const QString&) { setStatus(PoojaSyncStatus::failed); },
                         // The socket was away: what changed meanwhile is pulled.
                         [this] { evaluate(); });
    } catch (...) {
      qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
    }
  }
  return runSync(*accountId);
}

QFuture<void> PoojaSyncController::runSync(const QString& accountId) {
  // Requests made during a pass collapse into one flag: three edits while a pass runs lead to a
  // single rerun. The future handed back is that of the pass under way, which finishes without
  // waiting for the rerun.
  if (pass_) {
    rerun_ = true;
    return *pass_;
  }
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  QFuture<void> running = promise->future();
  pass_ = running;
  // The order counts. pass_ is cleared first, since otherwise the evaluate() below would find a
  // pass running and merely set rerun_ again; rerun_ is cleared before that call so that requests
  // made during the new pass are noted afresh. After disposal the promise is still finished, so
  // nobody waits forever.
  const auto ended = [this, promise] {
    pass_.reset();
    if (rerun_ && !disposed_) {
      rerun_ = false;
      evaluate();
    }
    promise->finish();
  };
  // A pass that was called off (its service or a step's answer went away)
  // ends the same way: a pass left running would hold every later one.
  syncOnce(accountId).then(this, [ended](QFuture<void>) { ended(); }).onCanceled(this, ended);
  return running;
}

QFuture<void> PoojaSyncController::syncOnce(const QString& accountId) {
  // Taken before the service is asked, so that an account change at whatever later moment makes
  // the numbers differ. The check goes to the service and is repeated when the answer arrives.
  const quint64 generation = accountGeneration_;
  // The account's session may end before the account change reaches the
  // controller: a pass without it shows and reports nothing.
  const auto stillCurrent = [guard = QPointer<PoojaSyncController>(this), generation] {
    return guard && !guard->disposed_ && guard->accountGeneration_ == generation && guard->hasSession();
  };
  setStatus(PoojaSyncStatus::syncing);
  try {
    return async::then<void>(container_->read(poojaSyncServiceProvider)->syncAll(accountId, stillCurrent), this,
                             [this, stillCurrent](QFuture<bool> done) {
                               bool ok = false;
                               try {
                                 ok = done.result();
                               } catch (...) {
                                 qDebug().noquote()
                                     << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
                               }
                               // A pass of an account that is gone reports nothing.
                               if (!stillCurrent()) return;
                               // The lists are reloaded whether or not the pass went through, so
                               // whatever it wrote before failing is shown too.
                               republish();
                               setStatus(ok ? PoojaSyncStatus::synced : PoojaSyncStatus::failed);
                               awaitServer(ok);
                             });
  } catch (...) {
    qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
    setStatus(PoojaSyncStatus::failed);
    // A finished future, not an exception: runSync attaches its ending step to it, and that step
    // is what clears pass_ and lets later passes start.
    return async::done();
  }
}

void PoojaSyncController::awaitServer(bool passed) {
  if (disposed_ || !container_) return;
  try {
    const auto recovery = container_->read(providers::loadRecoveryProvider);
    const PoojaBackendAccess access = container_->read(poojaBackendAccessProvider);
    // A successful pass withdraws the wait an earlier failure may have registered under this
    // controller, and also reports that the backend's address answered.
    if (passed) {
      recovery->forget(this);
      recovery->succeeded(QUrl(access.url));
      return;
    }
    // Without a configured backend there is no server to wait for.
    if (!access.isConfigured()) return;
    const bool online = container_->read(network::connectionProvider);
    // The recovery holds the callback for an unknown time, so the callback looks the controller up
    // through a guarded pointer and tests disposed_ before it evaluates.
    QPointer<PoojaSyncController> self(this);
    recovery->reloadWhenBack(this, providers::LoadFailure::of(0, QUrl(access.url), online), [self] {
      if (self && !self->disposed_) self->evaluate();
    });
  } catch (...) {
    qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
  }
}

void PoojaSyncController::republish() {
  if (disposed_ || !container_) return;
  container_->notifier(poojaBookingProvider).reloadFromStore();
  container_->notifier(poojaNameProvider).reloadFromStore();
}

void PoojaSyncController::showMerged(PoojaMerged merged) {
  if (disposed_ || !container_) return;
  // Either part may be absent, and that holder is then left as it is. The version goes along so
  // that show() can refuse a batch older than a local edit already on screen.
  if (merged.bookings) container_->notifier(poojaBookingProvider).show(std::move(*merged.bookings), merged.version);
  if (merged.names) container_->notifier(poojaNameProvider).show(std::move(*merged.names), merged.version);
}

void PoojaSyncController::teardownChannel() {
  PoojaRealtimeChannel* channel = channel_;
  // Both members are cleared before the service is called, so even when unsubscribing throws the
  // controller counts as having no channel and can open a new one.
  channel_ = nullptr;
  channelAccount_.reset();
  if (!channel || !container_) return;
  try {
    container_->read(poojaSyncServiceProvider)->unsubscribe(channel);
  } catch (...) {
    qDebug().noquote() << QStringLiteral("pooja sync unsubscribe failed: ") + errorText(std::current_exception());
  }
}

void PoojaSyncController::setStatus(PoojaSyncStatus status) {
  if (disposed_) return;
  // After the step that made it, like every change the screens follow.
  QTimer::singleShot(0, this, [this, status] {
    // Tested again because disposal can fall between the request and this later turn of the event
    // loop. A status equal to the current one is not set again.
    if (disposed_ || !container_) return;
    auto& holder = container_->notifier(poojaSyncStatusProvider);
    if (holder.state() != status) holder.setState(status);
  });
}

bool PoojaSyncController::hasSession() const {
  if (!container_) return false;
  try {
    const PoojaBackendAccess access = container_->read(poojaBackendAccessProvider);
    // An access without a token function, an empty token and a read that throws are all answered
    // with "no session", which makes syncOnce's check fail and its result go unreported.
    const std::optional<QString> token = access.accessToken ? access.accessToken() : std::nullopt;
    return token && !token->isEmpty();
  } catch (...) {
    return false;
  }
}

QFuture<int> PoojaSyncController::pendingCount() const {
  if (!container_) return async::ready(0);
  try {
    // Counted with loadAll, not with the load that feeds the screen, because loadAll can include
    // records marked deleted and an unsent deletion matters as well. Two waiting bookings and one
    // waiting name give 3.
    return container_->read(poojaDiaryStoresProvider)->later([](PoojaDiaryStores::Lists& l) {
      return static_cast<int>(pendingOf(l.bookings.loadAll()).size() + pendingOf(l.names.loadAll()).size());
    });
  } catch (...) {
    return async::ready(0);
  }
}

QFuture<int> PoojaSyncController::flushBeforeSignOut() {
  if (disposed_ || !container_) return async::ready(0);
  // The account is leaving: nothing more of it is asked for, only what was
  // edited is sent, after a pass already on its way (its push included).
  try {
    // Brings account_ up to date even when the controller has not been started yet; the push
    // further down needs it.
    followAccount(container_->read(poojaSyncAccountIdProvider));
  } catch (...) {
    qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
  }
  // Must follow followAccount, which resets the flag when the account changes, and precede
  // start(), whose evaluation then stops at the flag instead of beginning a full pass. Clearing
  // rerun_ keeps the running pass from starting another when it ends.
  leaving_ = true;
  rerun_ = false;
  start();
  // A count that cannot be read is taken as 0, so a failing store does not stop the sign-out.
  const auto counted = [](QFuture<int> pending) {
    try {
      return pending.result();
    } catch (...) {
      return 0;
    }
  };
  // The pass already on its way (which ends with a push), then one more
  // push for what was edited while it ran.
  const QFuture<void> running = pass_ ? *pass_ : async::done();
  // The steps run in sequence: wait for the running pass, count, push, count again. With 3 records
  // waiting and a push that gets 2 through, the result is 1; offline, the 3 are returned without a
  // push. The push's own answer is ignored, since the second count shows what stayed behind.
  return async::then<int>(running, this, [this, counted](QFuture<void>) -> QFuture<int> {
    if (disposed_ || !container_) return async::ready(0);
    return async::then<int>(pendingCount(), this, [this, counted](QFuture<int> pending) -> QFuture<int> {
      const int before = counted(pending);
      if (disposed_ || !container_ || !account_ || before == 0 || !container_->read(network::connectionProvider)) {
        return async::ready(before);
      }
      const quint64 generation = accountGeneration_;
      const auto stillCurrent = [guard = QPointer<PoojaSyncController>(this), generation] {
        return guard && guard->accountGeneration_ == generation;
      };
      return async::then<int>(container_->read(poojaSyncServiceProvider)->push(*account_, stillCurrent), this,
                              [this, counted](QFuture<bool>) -> QFuture<int> {
                                return async::then<int>(pendingCount(), this, counted);
                              });
    });
  });
}

const providers::Provider<std::shared_ptr<PoojaSyncController>> poojaSyncControllerProvider(
    "poojaSyncControllerProvider", [](Ref& ref) {
      auto controller = std::make_shared<PoojaSyncController>(ref.container());
      // The timer and the dispose hook hold the controller weakly, so neither keeps it alive.
      // Disposal is explicit because another holder of the shared pointer, such as a syncSoon
      // call, may delay the destructor.
      std::weak_ptr<PoojaSyncController> weak = controller;
      ref.onDispose([weak] {
        if (auto c = weak.lock()) c->dispose();
      });
      // Started after the provider is in place: its listeners read providers.
      QTimer::singleShot(0, controller.get(), [weak] {
        if (auto c = weak.lock()) c->start();
      });
      return controller;
    });

// --- state holders

namespace {

// Called once the edit has been dealt with. Errors are logged and go no further, so a sync that
// cannot start does not make a saved edit look failed.
void syncSoon(providers::ProviderContainer& container) {
  try {
    const auto controller = container.read(poojaSyncControllerProvider);
    controller->start();
    controller->syncNow();
  } catch (...) {
    qDebug().noquote() << QStringLiteral("pooja sync failed: ") + errorText(std::current_exception());
  }
}

}  // namespace

namespace {

// A list as the stores held it after a given number of writes.
template <class R>
struct AtVersion {
  std::vector<R> records;
  quint64 version = 0;
};

template <class R, class Load>
AtVersion<R> readAt(PoojaDiaryStores::Lists& l, Load load) {
  // Meant to run inside one worker step, so that list and version belong together. Were they read
  // in separate steps, a write in between could pair an old list with a new version, and show()
  // would then rank it wrongly.
  return {load(l), l.version};
}

}  // namespace

BookingsValue PoojaBookingNotifier::build() {
  return BookingsValue::guard([this] {
    throwWhileClearPending(ref().container());
    // Waits for the worker, so the first state already holds the list. Recording its version below
    // is what lets show() turn away lists that were read earlier but arrive later.
    const auto read = ref().read(poojaDiaryStoresProvider)->now([](PoojaDiaryStores::Lists& l) {
      return readAt<PoojaBooking>(l, [](PoojaDiaryStores::Lists& x) { return x.bookings.load(); });
    });
    shown_ = read.version;
    return read.records;
  });
}

void PoojaBookingNotifier::show(BookingList list, quint64 version) {
  // A list read before a write already shown is an older one.
  if (version < shown_) return;
  shown_ = version;
  setState(BookingsValue::data(std::move(list)));
}

template <class Edit>
std::exception_ptr PoojaBookingNotifier::edit(Edit&& change) {
  // Kept for the failure path: the loading state carries the old list along, and on an error that
  // same list is put back beside it.
  const BookingsValue before = state();
  setState(BookingsValue::loading().copyWithPrevious(before));
  std::exception_ptr failure;
  try {
    // The lists still hold a signed-out account's records: no edit mixes in.
    throwWhileClearPending(ref().container());
    // Waited for: the form that asked stays open when the save fails.
    const auto written = ref().read(poojaDiaryStoresProvider)->now([&](PoojaDiaryStores::Lists& l) {
      // The version is raised after the change has returned, within the same worker step. A change
      // that throws leaves the version alone.
      std::vector<PoojaBooking> list = change(l.bookings);
      return AtVersion<PoojaBooking>{std::move(list), ++l.version};
    });
    shown_ = std::max(shown_, written.version);
    // Set directly and not through show(): the state is "loading" at this point and has to be
    // resolved, so the version check must not be able to drop it.
    setState(BookingsValue::data(written.records));
  } catch (...) {
    failure = std::current_exception();
    // The list shown before stays, with the error beside it.
    setState(BookingsValue::error(failure).copyWithPrevious(before));
  }
  syncSoon(ref().container());
  return failure;
}

std::exception_ptr PoojaBookingNotifier::add(const PoojaBooking& booking) {
  return edit([&](PoojaBookingStore& store) { return store.upsert(booking); });
}

std::exception_ptr PoojaBookingNotifier::saveOver(const PoojaBooking& booking, const PoojaBooking& opened) {
  return edit([&](PoojaBookingStore& store) {
    // Comparison, keeping and saving share one worker step, and keepReplaced comes first because
    // the upsert replaces the stored record. If the form opened on text X, a sync stored Y
    // meanwhile and the user saves Z, then Y is kept and Z is stored; had the store still held X,
    // nothing would be kept.
    for (const PoojaBooking& stored : store.loadAll()) {
      // A deleted one comes back with the save; there is nothing to bring back.
      if (stored.id == booking.id && !stored.isDeleted && !stored.sameContent(opened)) store.keepReplaced(stored);
    }
    return store.upsert(booking);
  });
}

std::optional<PoojaBooking> PoojaBookingNotifier::replacedVersion(const std::string& id) {
  try {
    return ref().read(poojaDiaryStoresProvider)->now([&](PoojaDiaryStores::Lists& l) {
      return l.bookings.replacedVersion(id);
    });
  } catch (...) {
    return std::nullopt;
  }
}

void PoojaBookingNotifier::forgetReplaced(const std::string& id) {
  try {
    ref().read(poojaDiaryStoresProvider)->now([&](PoojaDiaryStores::Lists& l) {
      // The version is not raised here, so lists read earlier still count as current.
      l.bookings.forgetReplaced(id);
      return 0;
    });
  } catch (...) {
    // Kept a while longer; the form offers it again.
  }
}

std::exception_ptr PoojaBookingNotifier::remove(const std::string& id) {
  return edit([&](PoojaBookingStore& store) { return store.remove(id); });
}

void PoojaBookingNotifier::reloadFromStore() {
  if (std::exception_ptr pending = clearStillPending(ref().container())) {
    setState(BookingsValue::error(pending));
    return;
  }
  // Held by a pointer: a future's result is copied when read.
  auto read = ref().read(poojaDiaryStoresProvider)->later([](PoojaDiaryStores::Lists& l) {
    return std::make_shared<AtVersion<PoojaBooking>>(readAt<PoojaBooking>(l, [](PoojaDiaryStores::Lists& x) { return x.bookings.load(); }));
  });
  async::then<void>(read, this, [this](QFuture<std::shared_ptr<AtVersion<PoojaBooking>>> done) {
    try {
      const std::shared_ptr<AtVersion<PoojaBooking>> lists = done.result();
      // The records are moved out of the shared object, which saves copying the whole list. That
      // is why nothing else may use this future's result afterwards.
      show(std::move(lists->records), lists->version);
    } catch (...) {
      // The state is read at this moment, so the list kept beside the error is the one on screen
      // now, not the one from when the reload was asked for.
      setState(BookingsValue::error(std::current_exception()).copyWithPrevious(state()));
    }
  });
}

const providers::NotifierProvider<PoojaBookingNotifier> poojaBookingProvider("poojaBookingProvider");

NamesValue PoojaNameNotifier::build() {
  return NamesValue::guard([this] {
    throwWhileClearPending(ref().container());
    const auto read = ref().read(poojaDiaryStoresProvider)->now([](PoojaDiaryStores::Lists& l) {
      return readAt<PoojaName>(l, [](PoojaDiaryStores::Lists& x) { return x.names.load(); });
    });
    shown_ = read.version;
    return read.records;
  });
}

void PoojaNameNotifier::show(NameList list, quint64 version) {
  if (version < shown_) return;
  shown_ = version;
  setState(NamesValue::data(std::move(list)));
}

// Unlike the bookings' edit this sets no state and catches nothing, so a store failure passes
// straight to the caller. The change's result is returned as it is, because it differs: add and
// rename give a list with an outcome, remove just a list.
template <class Edit>
auto PoojaNameNotifier::edit(Edit&& change) {
  return ref().read(poojaDiaryStoresProvider)->now([&](PoojaDiaryStores::Lists& l) {
    auto result = change(l.names);
    const quint64 version = ++l.version;
    return std::make_pair(std::move(result), version);
  });
}

PoojaNameAddOutcome PoojaNameNotifier::add(const std::string& text) {
  // Stands outside a try block on purpose: the form gets the exception and the list on screen is
  // untouched. After a store call that returns, whatever its outcome, the list is shown and a sync
  // requested.
  throwWhileClearPending(ref().container());
  auto [written, version] = edit([&](PoojaNameStore& store) { return store.add(text); });
  show(std::move(written.first), version);
  syncSoon(ref().container());
  return written.second;
}

PoojaNameRenameOutcome PoojaNameNotifier::rename(const std::string& id, const std::string& text) {
  throwWhileClearPending(ref().container());
  auto [written, version] = edit([&](PoojaNameStore& store) { return store.rename(id, text); });
  show(std::move(written.first), version);
  syncSoon(ref().container());
  return written.second;
}

void PoojaNameNotifier::remove(const std::string& id) {
  const NamesValue before = state();
  try {
    auto [written, version] = edit([&](PoojaNameStore& store) { return store.remove(id); });
    show(std::move(written), version);
  } catch (...) {
    // Removal hands nothing back to its caller, so a failure is shown in the state, next to the
    // list from before.
    setState(NamesValue::error(std::current_exception()).copyWithPrevious(before));
  }
  syncSoon(ref().container());
}

void PoojaNameNotifier::reloadFromStore() {
  if (std::exception_ptr pending = clearStillPending(ref().container())) {
    setState(NamesValue::error(pending));
    return;
  }
  // Held by a pointer: a future's result is copied when read.
  auto read = ref().read(poojaDiaryStoresProvider)->later([](PoojaDiaryStores::Lists& l) {
    return std::make_shared<AtVersion<PoojaName>>(readAt<PoojaName>(l, [](PoojaDiaryStores::Lists& x) { return x.names.load(); }));
  });
  async::then<void>(read, this, [this](QFuture<std::shared_ptr<AtVersion<PoojaName>>> done) {
    try {
      const std::shared_ptr<AtVersion<PoojaName>> lists = done.result();
      show(std::move(lists->records), lists->version);
    } catch (...) {
      setState(NamesValue::error(std::current_exception()).copyWithPrevious(state()));
    }
  });
}

const providers::NotifierProvider<PoojaNameNotifier> poojaNameProvider("poojaNameProvider");

const providers::Provider<std::vector<std::string>> poojaNameSuggestionsProvider(
    "poojaNameSuggestionsProvider", [](Ref& ref) {
      std::vector<std::string> out;
      // While the name holder has no list to offer, the suggestions are empty; watching it makes
      // them follow later changes.
      if (const NameList* names = ref.watch(poojaNameProvider).valueOrNull()) {
        for (const PoojaName& n : *names) out.push_back(n.name);
      }
      return out;
    });

QFuture<void> clearPoojaDiaryLocalData(providers::ProviderContainer& container) {
  const auto failed = [](providers::ProviderContainer& c, std::exception_ptr failure) {
    qDebug().noquote() << QStringLiteral("pooja diary clear failed: ") + errorText(failure);
    // What is still on the device is not shown, and the caller says so.
    c.notifier(poojaBookingProvider).setState(BookingsValue::error(failure));
    c.notifier(poojaNameProvider).setState(NamesValue::error(failure));
  };
  QFuture<quint64> cleared;
  try {
    // The sign-out's clear has finished when the returned future has; the
    // window's thread does not wait for the worker's step before it.
    cleared = container.read(poojaDiaryStoresProvider)->later([](PoojaDiaryStores::Lists& l) {
      // One worker step, with the owner key last: if clearing throws partway, the key stays and
      // the remaining records are still marked as the old account's. The version is not raised in
      // that case either.
      l.bookings.clear();
      l.names.clear();
      // The next account that signs in takes the (empty) diary over.
      l.prefs->remove(kDiaryOwnerKey);
      return ++l.version;
    });
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    failed(container, failure);
    // Returned as a failed future and not thrown, so the caller meets this failure in the same way
    // as one raised on the worker.
    return async::failed<void>(failure);
  }
  QPointer<providers::ProviderContainer> guard(&container);
  return async::then<void>(cleared, &container, [guard, failed](QFuture<quint64> done) {
    quint64 clearedAt = 0;
    try {
      clearedAt = done.result();
    } catch (...) {
      if (guard) failed(*guard, std::current_exception());
      // Rethrown so that the returned future fails too; otherwise the sign-out would take the
      // clear as done.
      throw;
    }
    if (!guard) return;
    // Going through show() records the clear's version in each holder. If a reload read the old
    // account's list at version 11 and the clear made 12, that list is dropped when it arrives
    // afterwards.
    guard->notifier(poojaBookingProvider).show({}, clearedAt);
    guard->notifier(poojaNameProvider).show({}, clearedAt);
  });
}

QFuture<void> flushPoojaDiaryBeforeSignOut(providers::ProviderContainer& container) {
  QPointer<providers::ProviderContainer> guard(&container);
  const auto controller = container.read(poojaSyncControllerProvider);
  return async::then<void>(controller->flushBeforeSignOut(), &container, [guard](QFuture<int> unsent) {
    int count = 0;
    try {
      count = unsent.result();
    } catch (...) {
      count = 0;
    }
    // A count of 0 is not published, so this step does not reset a number that an earlier sign-out
    // left in the provider.
    if (guard && count > 0) guard->notifier(poojaDiaryUnsentAtSignOutProvider).setState(count);
  });
}

}  // namespace tarvano::calendar_crm
