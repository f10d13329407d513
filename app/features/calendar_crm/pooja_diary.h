#pragma once

// The pooja diary's state for the screens: the stores, the sync service
// and its controller, the two state holders, the pooja name suggestions,
// the sync status the chip shows, and the local clear of sign-out.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_export.h"
#include "features/calendar_crm/pooja_records.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/pooja_stores.h"
#include "features/calendar_crm/pooja_sync_service.h"
#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"

namespace tarvano::calendar_crm {

enum class PoojaSyncStatus { off, offline, syncing, synced, failed };

// The preferences store the lists live in and the clock of their stamps;
// start-up gives the app's, tests their own.
extern APP_EXPORT const providers::Provider<std::shared_ptr<prefs::PrefsStore>> poojaDiaryPrefsProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<const Clock>> poojaDiaryClockProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<PoojaDiaryStores>> poojaDiaryStoresProvider;
// The backend as the signed-in session reaches it.
extern APP_EXPORT const providers::Provider<PoojaBackendAccess> poojaBackendAccessProvider;

// The signed-in account's id when its session has an access token.
extern APP_EXPORT const providers::Provider<std::optional<QString>> poojaSyncAccountIdProvider;
extern APP_EXPORT const providers::Provider<bool> poojaSyncEnabledProvider;
extern APP_EXPORT const providers::StateProvider<PoojaSyncStatus> poojaSyncStatusProvider;
extern APP_EXPORT const providers::Provider<std::shared_ptr<PoojaSyncService>> poojaSyncServiceProvider;

// Decides when the diary synchronises: at its creation, when the account
// changes, when the device comes back online, when the window becomes
// active again, after every local edit; one pass at a time, with one rerun
// for whatever was asked meanwhile. Keeps the realtime channel of the
// current account open, runs a pass after each of its rejoins (changes made
// while it was away were not heard) and has the state holders reload after
// each pass and each batch of changes from elsewhere.
class APP_EXPORT PoojaSyncController : public QObject {
  Q_OBJECT

 public:
  explicit PoojaSyncController(providers::ProviderContainer& container);
  ~PoojaSyncController() override;

  void start();
  // Completes when the evaluation it starts is done (with its pass).
  QFuture<void> syncNow();
  void dispose();

  // The account whose diary the stores hold now, if any.
  const std::optional<QString>& account() const { return account_; }
  bool isPassRunning() const { return pass_.has_value(); }
  bool hasChannel() const { return channel_ != nullptr; }
  PoojaRealtimeChannel* channel() const { return channel_; }

  // One last push before a sign-out, without asking for the account's rows;
  // completes with the number of records that could not be sent (0 when
  // everything reached the backend).
  QFuture<int> flushBeforeSignOut();

 private:
  QFuture<void> evaluate();
  QFuture<void> runSync(const QString& accountId);
  QFuture<void> syncOnce(const QString& accountId);
  void republish();
  // A failed pass runs again by itself once the server answers again or
  // the device is back online (the app's one rule for failed loads); a
  // pass that went through stops the wait.
  void awaitServer(bool passed);
  void showMerged(PoojaMerged merged);
  void teardownChannel();
  void setStatus(PoojaSyncStatus status);
  // Ties the stores to the account now signed in (the previous account's
  // unsent records wait under its id, see claimDiaryFor); any change of
  // account (also to none) ends what the previous account's passes may
  // still write.
  void followAccount(const std::optional<QString>& accountId);
  // The records not yet sent, counted on the diary's worker.
  QFuture<int> pendingCount() const;
  // Whether the backend session of the signed-in account still stands.
  bool hasSession() const;

  QPointer<providers::ProviderContainer> container_;
  std::vector<providers::ProviderSubscription> subscriptions_;
  QPointer<PoojaRealtimeChannel> channel_;
  std::optional<QString> channelAccount_;
  std::optional<QString> account_;
  quint64 accountGeneration_ = 0;
  std::optional<QFuture<void>> pass_;
  bool rerun_ = false;
  // The account at hand is signing out (flushBeforeSignOut): no pass starts
  // for it any more.
  bool leaving_ = false;
  bool disposed_ = false;
  bool started_ = false;
};

extern APP_EXPORT const providers::Provider<std::shared_ptr<PoojaSyncController>> poojaSyncControllerProvider;

using BookingList = std::vector<PoojaBooking>;
using NameList = std::vector<PoojaName>;
using BookingsValue = providers::AsyncValue<BookingList>;
using NamesValue = providers::AsyncValue<NameList>;

// The live bookings in the order of the store. An edit that the store
// refuses keeps the list shown before (with the error beside it) and hands
// the error to the caller, so a form can stay open and say so.
class APP_EXPORT PoojaBookingNotifier : public providers::Notifier<BookingsValue> {
 public:
  BookingsValue build() override;
  // Null on success, else what the store threw. Asks for a sync either way.
  std::exception_ptr add(const PoojaBooking& booking);
  // The save of a form opened on `opened`: last writer wins, and when the
  // stored booking changed elsewhere since the form opened, the version it
  // replaces is kept first (PoojaBookingStore::keepReplaced).
  std::exception_ptr saveOver(const PoojaBooking& booking, const PoojaBooking& opened);
  // The version of the booking a save replaced, while one is kept; none
  // when it cannot be read.
  std::optional<PoojaBooking> replacedVersion(const std::string& id);
  void forgetReplaced(const std::string& id);
  std::exception_ptr remove(const std::string& id);
  // Reads the list on the stores' worker and shows it when it comes.
  void reloadFromStore();
  // Shows a list the stores held after `version` writes, unless a newer
  // one is shown already.
  void show(BookingList list, quint64 version);

 private:
  template <class Edit>
  std::exception_ptr edit(Edit&& change);
  quint64 shown_ = 0;
};
extern APP_EXPORT const providers::NotifierProvider<PoojaBookingNotifier> poojaBookingProvider;

class APP_EXPORT PoojaNameNotifier : public providers::Notifier<NamesValue> {
 public:
  NamesValue build() override;
  // A store failure throws to the caller and leaves the state.
  PoojaNameAddOutcome add(const std::string& text);
  PoojaNameRenameOutcome rename(const std::string& id, const std::string& text);
  void remove(const std::string& id);
  void reloadFromStore();
  void show(NameList list, quint64 version);

 private:
  template <class Edit>
  auto edit(Edit&& change);
  quint64 shown_ = 0;
};
extern APP_EXPORT const providers::NotifierProvider<PoojaNameNotifier> poojaNameProvider;

// The names of the live pooja names, in list order.
extern APP_EXPORT const providers::Provider<std::vector<std::string>> poojaNameSuggestionsProvider;

// How many records a sign-out could not send; the shell tells the user.
extern APP_EXPORT const providers::StateProvider<int> poojaDiaryUnsentAtSignOutProvider;

// Empties the diary on the device (the backend keeps its rows) and has
// both holders show empty lists.
APP_EXPORT QFuture<void> clearPoojaDiaryLocalData(providers::ProviderContainer& container);
// The push of a sign-out, before the session ends; publishes the number of
// records that stayed unsent in poojaDiaryUnsentAtSignOutProvider.
APP_EXPORT QFuture<void> flushPoojaDiaryBeforeSignOut(providers::ProviderContainer& container);

}  // namespace tarvano::calendar_crm
