#pragma once

// The network side of the pooja diary: one sync pass for an account (pull
// the backend's rows into the local stores, then push what is pending) and
// the realtime channel that merges changes made elsewhere.

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "app_export.h"
#include "features/calendar_crm/pooja_records.h"
#include "features/calendar_crm/pooja_stores.h"
#include "prefs/prefs_store.h"
#include "time/clock.h"

#include <QNetworkAccessManager>

namespace tarvano::calendar_crm {

class PoojaRealtimeChannel;

// The device's diary lists and the clock their edits are stamped with.
struct APP_EXPORT PoojaDiaryStores {
  PoojaDiaryStores(std::shared_ptr<prefs::PrefsStore> prefs, std::shared_ptr<const Clock> clock)
      : prefs(std::move(prefs)), clock(std::move(clock)), bookings(*this->prefs, *this->clock),
        names(*this->prefs, *this->clock) {}
  std::shared_ptr<prefs::PrefsStore> prefs;
  std::shared_ptr<const Clock> clock;
  PoojaBookingStore bookings;
  PoojaNameStore names;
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
  // account's rows are merged and then `onChange` runs. Changes are
  // gathered and merged in one step at most every kChangeBatchMs, so a
  // flood of them costs the window's thread one list write per batch, not
  // one per change. A row of another account is refused; a message that
  // cannot be read goes to `onFailure` and changes nothing. `onRejoin` runs
  // after every join but the first: what changed while the socket was away
  // has to be pulled.
  static constexpr int kChangeBatchMs = 100;
  PoojaRealtimeChannel* subscribe(const QString& accountId, std::function<void()> onChange,
                                  std::function<void(const QString&)> onFailure,
                                  std::function<void()> onRejoin = {});
  void unsubscribe(PoojaRealtimeChannel* channel);

  PoojaDiaryStores& stores() const { return *stores_; }

 private:
  QFuture<bool> pushBookings(const QString& accountId, const StillCurrent& stillCurrent);
  QFuture<bool> pushNames(const QString& accountId, const StillCurrent& stillCurrent);

  PoojaBackendAccess access_;
  std::shared_ptr<PoojaDiaryStores> stores_;
};

}  // namespace tarvano::calendar_crm
