#pragma once

// The network side of the pooja diary: one sync pass for an account (pull
// the backend's rows into the local stores, then push what is pending) and
// the realtime channel that merges changes made elsewhere.

#include <QFuture>
#include <QPromise>
#include <QThread>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "app_export.h"
#include "features/calendar_crm/pooja_records.h"
#include "features/calendar_crm/pooja_stores.h"
#include "prefs/prefs_store.h"
#include "time/clock.h"

#include <QNetworkAccessManager>

namespace tarvano::calendar_crm {

class PoojaRealtimeChannel;

// The device's diary lists and the clock their edits are stamped with.
//
// Every read and write of the lists runs on one worker thread of the
// diary's own, one after another in the order asked: a flood of changes
// from elsewhere is merged and written there, never on the window's
// thread, and a local edit never interleaves with a merge. A preferences
// store kept in QSettings is moved to that thread too, so even its
// deferred saves happen there.
class APP_EXPORT PoojaDiaryStores {
 public:
  PoojaDiaryStores(std::shared_ptr<prefs::PrefsStore> prefs, std::shared_ptr<const Clock> clock);
  // Runs what was asked before it, then ends the worker.
  ~PoojaDiaryStores();
  PoojaDiaryStores(const PoojaDiaryStores&) = delete;
  PoojaDiaryStores& operator=(const PoojaDiaryStores&) = delete;

  // The lists themselves, touched only inside the steps below.
  struct Lists {
    Lists(prefs::PrefsStore& prefs, const Clock& clock) : prefs(&prefs), bookings(prefs, clock), names(prefs, clock) {}
    prefs::PrefsStore* prefs;
    PoojaBookingStore bookings;
    PoojaNameStore names;
    // Counts the writes: a list read at a higher count is the newer one.
    quint64 version = 0;
  };

  // Runs `step(lists)` on the worker after what was asked before; the
  // future finishes on the thread that asked (its result or what the step
  // threw), so its continuations run there.
  template <class Step>
  auto later(Step step) -> QFuture<std::invoke_result_t<Step&, Lists&>> {
    using R = std::invoke_result_t<Step&, Lists&>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    post([this, promise, step = std::move(step)]() mutable {
      auto outcome = std::make_shared<Outcome<R>>();
      try {
        if constexpr (std::is_void_v<R>) {
          step(lists_);
        } else {
          outcome->value.emplace(step(lists_));
        }
      } catch (...) {
        outcome->failure = std::current_exception();
      }
      answer([promise, outcome] {
        if (outcome->failure) {
          promise->setException(outcome->failure);
        } else if constexpr (!std::is_void_v<R>) {
          promise->addResult(std::move(*outcome->value));
        }
        promise->finish();
      });
    });
    return future;
  }

  // The same, waited for: returns what the step returns or throws what it
  // threw. For a caller that needs the answer before it goes on (a form
  // that stays open on a refused save).
  template <class Step>
  auto now(Step step) -> std::invoke_result_t<Step&, Lists&> {
    using R = std::invoke_result_t<Step&, Lists&>;
    if (onWorker()) return step(lists_);
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    post([this, promise, step = std::move(step)]() mutable {
      try {
        if constexpr (std::is_void_v<R>) {
          step(lists_);
        } else {
          promise->addResult(step(lists_));
        }
      } catch (...) {
        promise->setException(std::current_exception());
      }
      promise->finish();
    });
    if constexpr (std::is_void_v<R>) {
      future.waitForFinished();
    } else {
      return future.result();
    }
  }

  // The two lists, each call waited for on the worker (see now()).
  class APP_EXPORT Bookings {
   public:
    explicit Bookings(PoojaDiaryStores& stores) : stores_(&stores) {}
    std::vector<PoojaBooking> loadAll() const;
    std::vector<PoojaBooking> load() const;
    std::vector<PoojaBooking> upsert(const PoojaBooking& booking);
    std::vector<PoojaBooking> remove(const std::string& id);
    void markPushed(const PushedTimes& sent);
    std::vector<PoojaBooking> mergeRemote(const std::vector<PoojaBooking>& records);
    void clear();

   private:
    PoojaDiaryStores* stores_;
  };
  class APP_EXPORT Names {
   public:
    explicit Names(PoojaDiaryStores& stores) : stores_(&stores) {}
    std::vector<PoojaName> loadAll() const;
    std::vector<PoojaName> load() const;
    std::pair<std::vector<PoojaName>, PoojaNameAddOutcome> add(const std::string& text);
    std::pair<std::vector<PoojaName>, PoojaNameRenameOutcome> rename(const std::string& id, const std::string& text);
    std::vector<PoojaName> remove(const std::string& id);
    std::vector<PoojaName> forget(const std::string& id);
    void markPushed(const PushedTimes& sent);
    std::vector<PoojaName> mergeRemote(const std::vector<PoojaName>& records);
    void clear();

   private:
    PoojaDiaryStores* stores_;
  };

  std::shared_ptr<prefs::PrefsStore> prefs;
  std::shared_ptr<const Clock> clock;
  Bookings bookings{*this};
  Names names{*this};

 private:
  template <class R>
  struct Outcome {
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
    std::exception_ptr failure;
  };
  void post(std::function<void()> task);
  // Hands `delivery` to the thread that made the stores.
  void answer(std::function<void()> delivery);
  bool onWorker() const;

  Lists lists_;
  std::unique_ptr<QThread> thread_;
  QObject* worker_ = nullptr;  // lives on thread_
  std::unique_ptr<QObject> home_;  // lives on the thread that made the stores
};

// Where the backend is and who the requests are made as.
struct APP_EXPORT PoojaBackendAccess {
  QString url;  // the backend's base address, no trailing slash
  QString anonKey;
  QPointer<QNetworkAccessManager> http;
  // The signed-in session's access token, read for every request.
  std::function<std::optional<QString>()> accessToken;
  // The realtime websocket; derived from `url` when empty.
  QUrl realtimeUrl;
  int timeoutMs = 30000;

  bool isConfigured() const { return !url.isEmpty() && http; }
  QUrl socketUrl() const;
};

// A request the backend refused: its PostgreSQL code ("23505") when the
// answer named one.
class APP_EXPORT PoojaBackendError : public std::runtime_error {
 public:
  PoojaBackendError(const std::string& message, QString code, int status)
      : std::runtime_error(message), code_(std::move(code)), status_(status) {}
  const QString& code() const { return code_; }
  int status() const { return status_; }

 private:
  QString code_;
  int status_;
};

// What one merge of changes from elsewhere left in the lists (a list only
// where changes came in) and the stores' write count it stands at.
struct PoojaMerged {
  std::optional<std::vector<PoojaBooking>> bookings;
  std::optional<std::vector<PoojaName>> names;
  quint64 version = 0;
};

class APP_EXPORT PoojaSyncService : public QObject {
  Q_OBJECT

 public:
  // Answers above this size count as a failed request.
  static constexpr qint64 kMaxAnswerBytes = 32 << 20;

  PoojaSyncService(PoojaBackendAccess access, std::shared_ptr<PoojaDiaryStores> stores, QObject* parent = nullptr);

  // Asked before every write into the stores: a pass whose account is no
  // longer the signed-in one stops and writes nothing more.
  using StillCurrent = std::function<bool()>;

  // pull then push (the push runs after a failed pull too); true only when
  // both succeeded. Never fails.
  QFuture<bool> syncAll(const QString& accountId, StillCurrent stillCurrent = {});
  QFuture<bool> pull(const QString& accountId, StillCurrent stillCurrent = {});
  QFuture<bool> push(const QString& accountId, StillCurrent stillCurrent = {});

  // Opens the channel "pooja_sync:<account>"; inserts and updates of the
  // account's rows are merged and then `onChange` gets the lists the merge
  // left. Changes are gathered and merged in one step at most every
  // kChangeBatchMs (and never while the previous merge is still being
  // written), on the stores' worker: a flood costs one list write per
  // batch, and none on the window's thread. A row of another account is refused; a message that
  // cannot be read goes to `onFailure` and changes nothing. `onRejoin` runs
  // after every join but the first: what changed while the socket was away
  // has to be pulled.
  static constexpr int kChangeBatchMs = 100;
  PoojaRealtimeChannel* subscribe(const QString& accountId, std::function<void(PoojaMerged)> onChange,
                                  std::function<void(const QString&)> onFailure,
                                  std::function<void()> onRejoin = {});
  void unsubscribe(PoojaRealtimeChannel* channel);

  PoojaDiaryStores& stores() const { return *stores_; }

 private:
  // Queues a change of the lists whose answer nothing waits for.
  void write(std::function<void(PoojaDiaryStores::Lists&)> change, QString what);
  QFuture<bool> pushBookings(const QString& accountId, const StillCurrent& stillCurrent);
  QFuture<bool> pushNames(const QString& accountId, const StillCurrent& stillCurrent);

  PoojaBackendAccess access_;
  std::shared_ptr<PoojaDiaryStores> stores_;
};

}  // namespace tarvano::calendar_crm
