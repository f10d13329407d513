/*
 * Syncs one account's bookings and names between the local lists and a REST backend, and listens
 * for changes over a realtime channel. A pull selects rows, parses them on another thread and
 * merges them; a push sends the pending records and marks those stored. The service changes the
 * lists in steps on the stores' one worker, and each such step raises the version. Results come
 * back as futures continued on the service, where stillCurrent is asked again after waits, so that
 * answers for an account that has left are not merged. Bookings are handled before names in both
 * directions.
 */
#include "features/calendar_crm/pooja_sync_service.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPromise>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/async/future_steps.h"
#include "core/prefs/settings_prefs_store.h"
#include "observability/logged_error.h"
#include "core/network/json_http.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/sync_record.h"

namespace tarvano::calendar_crm {
namespace {

constexpr const char* kBookingsTable = "pooja_bookings";
constexpr const char* kNamesTable = "pooja_name_list";

void devLog(const QString& line) { qDebug().noquote() << line; }

QString errorText(const std::exception_ptr& error) {
  return QString::fromStdString(observability::LoggedError::fromException(error).text);
}

QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The failure a finished answer stands for, or none for a success.
std::exception_ptr failureOf(const network::HttpAnswer& answer) {
  // No response at all gives status 0, which later code uses to tell a transport failure from a
  // refusal by the backend: refusedRows needs 400 or more, and pushNames rethrows on 0.
  if (!answer.hasResponse()) {
    const std::string why = answer.timedOut ? "the backend did not answer in time"
                                            : answer.transportError.toStdString();
    return std::make_exception_ptr(PoojaBackendError(why.empty() ? "no answer" : why, QString(), 0));
  }
  if (answer.isSuccess()) return nullptr;
  const auto json = answer.json();
  QString code;
  std::string message = "HTTP " + std::to_string(answer.status);
  if (json.is_object()) {
    if (json.contains("code") && json["code"].is_string()) code = QString::fromStdString(json["code"].get<std::string>());
    if (json.contains("message") && json["message"].is_string()) message = json["message"].get<std::string>();
  }
  return std::make_exception_ptr(PoojaBackendError(message, code, answer.status));
}

network::JsonRequest baseRequest(const PoojaBackendAccess& access, const QByteArray& verb, const QString& table,
                                 const QString& query) {
  network::JsonRequest request;
  request.verb = verb;
  request.url = QUrl(access.url + QStringLiteral("/rest/v1/") + encoded(table));
  // Strict mode takes the query as already encoded, so callers must encode each value before they
  // put it in.
  request.url.setQuery(query, QUrl::StrictMode);
  request.timeoutMs = access.timeoutMs;
  request.maxBodyBytes = PoojaSyncService::kMaxAnswerBytes;
  // The token is asked for each request, so one refreshed between two requests is used for the
  // second. The public key stands in only to fill the header; send() answers a signed-out account
  // without a request.
  const std::optional<QString> token = access.accessToken ? access.accessToken() : std::nullopt;
  request.headers.append(qMakePair(QByteArray("apikey"), access.anonKey.toUtf8()));
  request.headers.append(qMakePair(QByteArray("Authorization"),
                                   "Bearer " + (token && !token->isEmpty() ? *token : access.anonKey).toUtf8()));
  return request;
}

// Rows of the account: the live ones and those changed in the last 180 days.
network::JsonRequest selectRequest(const PoojaBackendAccess& access, const QString& table, const QString& accountId,
                                   const DateTime& now) {
  // A row comes back when either half of the filter holds: a live row of any age, or a deleted one
  // changed at or after the cutoff. A deletion from before it is not fetched.
  const DateTime cutoff = now.toUtc().subtract(Duration::seconds(kTombstoneKeepSeconds));
  const QString filter = QStringLiteral("(is_deleted.eq.false,updated_at.gte.\"") +
                         QString::fromStdString(utcIso(cutoff)) + QStringLiteral("\")");
  const QString query = QStringLiteral("select=*&astrologer_id=") + encoded(QStringLiteral("eq.") + accountId) +
                        QStringLiteral("&or=") + encoded(filter);
  return baseRequest(access, "GET", table, query);
}

network::JsonRequest upsertRequest(const PoojaBackendAccess& access, const QString& table, Json rows) {
  // With the conflict on id, a row already stored is overwritten rather than refused, so sending
  // the same record again after a lost answer ends in the same row; return=minimal asks for no
  // rows back.
  network::JsonRequest request = baseRequest(access, "POST", table, QStringLiteral("on_conflict=id"));
  request.headers.append(qMakePair(QByteArray("Prefer"), QByteArray("resolution=merge-duplicates,return=minimal")));
  request.body = std::move(rows);
  return request;
}

// A row the backend sent belongs to the account only when it says so.
bool ownedBy(const Json& row, const std::string& accountId) {
  // A missing, null or numeric id counts as not owned, so a row must carry the id as text to be
  // accepted.
  const auto it = row.find("astrologer_id");
  return it != row.end() && it->is_string() && it->get_ref<const std::string&>() == accountId;
}

// The rows of one select, and how many could not be read (left out).
template <class R>
struct ReadRows {
  std::vector<R> rows;
  int unreadable = 0;
};

// Reads the rows of a select answer away from the window's thread.
template <class R>
QFuture<ReadRows<R>> readRows(QFuture<network::HttpAnswer> answer, QObject* context, DateTime now,
                                 std::string accountId) {
  // Two continuations: the first checks and parses on a pool thread, the second runs on the
  // context's thread and hands the result over there, so callers touch service state only where it
  // lives. A failure thrown in the first reaches the caller through result().
  return answer
      .then(QtFuture::Launch::Async,
            [now, accountId](const network::HttpAnswer& a) {
              if (auto failure = failureOf(a)) std::rethrow_exception(failure);
              const Json rows = a.json();
              if (!rows.is_array()) throw PoojaDecodeError("the backend's answer is not a list of rows");
              ReadRows<R> out;
              out.rows.reserve(rows.size());
              // Of four rows, one foreign and one undecodable, two land in rows, unreadable
              // becomes 1 and foreign only reaches the log.
              int foreign = 0;
              int& unreadable = out.unreadable;
              for (const Json& row : rows) {
                // The owner is checked before decoding, so a foreign row's content is not decoded.
                // A row that is not an object skips this test and is left to fromRow.
                if (row.is_object() && !ownedBy(row, accountId)) {
                  ++foreign;
                  continue;
                }
                // One bad row costs only itself.
                try {
                  out.rows.push_back(R::fromRow(row, now));
                } catch (const PoojaDecodeError&) {
                  ++unreadable;
                }
              }
              if (foreign) devLog(QStringLiteral("pooja sync pull: %1 rows of another account refused").arg(foreign));
              if (unreadable) devLog(QStringLiteral("pooja sync pull: %1 unreadable rows left out").arg(unreadable));
              return out;
            })
      .then(context, [](QFuture<ReadRows<R>> done) { return done.result(); });
}

QFuture<network::HttpAnswer> send(const PoojaBackendAccess& access, const network::JsonRequest& request) {
  // An account's rows go only with its session: with the public key alone
  // they would be asked for (or sent) for an account that has signed out.
  const std::optional<QString> token = access.accessToken ? access.accessToken() : std::nullopt;
  // The answer is ready at once with a transport error instead of an exception, so callers handle
  // signing out on the same path as a failed request.
  if (!token || token->isEmpty()) {
    network::HttpAnswer none;
    none.transportError = QStringLiteral("signed out: nothing is sent without the account's session");
    return async::ready(std::move(none));
  }
  return network::sendJson(access.http, request);
}

bool current(const PoojaSyncService::StillCurrent& stillCurrent) { return !stillCurrent || stillCurrent(); }

// Sends the rows one upsert each, one after another: `answered` gets each
// row's index and failure (null when stored) and says whether the row still
// counts as failed. Completes with true when none does; a refused row never
// keeps the next from being sent.
QFuture<bool> sendEach(QObject* context, const PoojaBackendAccess& access, const QString& table, std::vector<Json> rows,
                       PoojaSyncService::StillCurrent stillCurrent,
                       std::function<bool(std::size_t, std::exception_ptr)> answered) {
  // One run is shared by its steps through a pointer, as the steps outlive the call that started
  // them. next is the row to send, and failures decides the result.
  struct Run {
    std::vector<Json> rows;
    std::size_t next = 0;
    int failures = 0;
    bool over = false;
    QPromise<bool> promise;
    void end(bool ok) {
      if (over) return;
      over = true;
      promise.addResult(ok);
      promise.finish();
    }
  };
  auto run = std::make_shared<Run>();
  run->rows = std::move(rows);
  run->promise.start();
  auto step = std::make_shared<std::function<void()>>();
  *step = [context, access, table, run, stillCurrent, answered, step] {
    // Running out of rows ends the run, and so does an account that has left, which makes the
    // result false even when no row failed. With three rows, the calls take index 0, 1 and 2, and
    // the fourth finds next at 3 and ends.
    if (run->next >= run->rows.size() || !current(stillCurrent)) {
      run->end(run->failures == 0 && current(stillCurrent));
      *step = nullptr;  // the cycle through the captured step ends here
      return;
    }
    const std::size_t index = run->next++;
    // An answer that never comes (its request went with the HTTP client,
    // or the caller went first) ends the run as failed: a run left waiting
    // would hold its sync pass, and every later one, for good.
    async::then<void>(send(access, upsertRequest(access, table, Json::array({run->rows[index]}))), context,
                      [run, index, answered, step](QFuture<network::HttpAnswer> done) {
          std::exception_ptr failure;
          try {
            failure = failureOf(done.result());
          } catch (...) {
            failure = std::current_exception();
          }
          try {
            // The callback may throw to hand the logging back here, as pushNames does for
            // transport failures; such a row counts as failed too.
            if (answered(index, failure)) ++run->failures;
          } catch (...) {
            devLog(QStringLiteral("pooja sync push failed: ") + errorText(std::current_exception()));
            ++run->failures;
          }
          if (*step) (*step)();
        })
        .onCanceled([run, step] {
          run->end(false);
          *step = nullptr;
        });
  };
  QFuture<bool> result = run->promise.future();
  (*step)();
  return result;
}

// A refusal of the rows themselves (not of the session, not a server or
// transport failure): sent alone, the others may well be taken.
bool refusedRows(const std::exception_ptr& failure) {
  // The pointer must not be null, which the caller checks first. 400, 409 and 422 give true; 401,
  // 403, 500 and a transport failure with status 0 give false.
  try {
    std::rethrow_exception(failure);
  } catch (const PoojaBackendError& e) {
    return e.status() >= 400 && e.status() < 500 && e.status() != 401 && e.status() != 403;
  } catch (...) {
    return false;
  }
}


}  // namespace

// --- the stores and their worker

PoojaDiaryStores::PoojaDiaryStores(std::shared_ptr<prefs::PrefsStore> prefsStore, std::shared_ptr<const Clock> clockIn)
    : prefs(std::move(prefsStore)),
      clock(std::move(clockIn)),
      lists_(*prefs, *clock),
      thread_(std::make_unique<QThread>()),
      home_(std::make_unique<QObject>()) {
  thread_->setObjectName(QStringLiteral("pooja diary"));
  // Has no parent, as Qt does not move an object with a parent to another thread; the destructor
  // deletes it by hand. home_ is not moved, so answers posted to it run on the thread that built
  // the diary.
  worker_ = new QObject;
  worker_->moveToThread(thread_.get());
  // QSettings saves what it holds from its own thread's event loop as well:
  // that thread is the worker's, so no save lands on the window's thread.
  if (auto* settings = dynamic_cast<prefs::SettingsPrefsStore*>(prefs.get())) settings->moveToThread(thread_.get());
  thread_->start();
}

PoojaDiaryStores::~PoojaDiaryStores() {
  // After every step asked before: nothing acknowledged is left unwritten.
  QThread* thread = thread_.get();
  // The thread that destroys the diary takes the settings store back. It must not be the worker
  // thread, as the wait below would then wait for itself.
  QThread* home = QThread::currentThread();
  auto* settings = dynamic_cast<prefs::SettingsPrefsStore*>(prefs.get());
  // A store that outlives the diary goes back to the thread that has it.
  QMetaObject::invokeMethod(
      worker_,
      [thread, home, settings] {
        // Qt lets an object be moved only from the thread it lives in, so the worker does it as
        // its last step, ahead of quitting.
        if (settings) settings->moveToThread(home);
        thread->quit();
      },
      Qt::QueuedConnection);
  thread_->wait();
  delete worker_;
}

// Queued even when called from the worker itself: tasks run in the order posted, and a step posted
// from within another runs after it.
void PoojaDiaryStores::post(std::function<void()> task) {
  QMetaObject::invokeMethod(worker_, std::move(task), Qt::QueuedConnection);
}

// Runs on home_'s thread once its event loop gets to it. A delivery still waiting when home_ is
// destroyed is dropped by Qt.
void PoojaDiaryStores::answer(std::function<void()> delivery) {
  QMetaObject::invokeMethod(home_.get(), std::move(delivery), Qt::QueuedConnection);
}

bool PoojaDiaryStores::onWorker() const { return QThread::currentThread() == thread_.get(); }

namespace {
// A step that changes a list counts one more write.
template <class T>
T written(PoojaDiaryStores::Lists& lists, T value) {
  // The value is worked out before this is entered, so a list operation that throws leaves the
  // version as it was.
  ++lists.version;
  return value;
}
}  // namespace

std::vector<PoojaBooking> PoojaDiaryStores::Bookings::loadAll() const {
  return stores_->now([](Lists& l) { return l.bookings.loadAll(); });
}
std::vector<PoojaBooking> PoojaDiaryStores::Bookings::load() const {
  return stores_->now([](Lists& l) { return l.bookings.load(); });
}
std::vector<PoojaBooking> PoojaDiaryStores::Bookings::upsert(const PoojaBooking& booking) {
  // Capturing the booking by reference holds because now() returns the step's result, so the step
  // has run before the caller's argument can go.
  return stores_->now([&](Lists& l) { return written(l, l.bookings.upsert(booking)); });
}
std::vector<PoojaBooking> PoojaDiaryStores::Bookings::remove(const std::string& id) {
  return stores_->now([&](Lists& l) { return written(l, l.bookings.remove(id)); });
}
void PoojaDiaryStores::Bookings::markPushed(const PushedTimes& sent) {
  stores_->now([&](Lists& l) {
    l.bookings.markPushed(sent);
    ++l.version;
  });
}
std::vector<PoojaBooking> PoojaDiaryStores::Bookings::mergeRemote(const std::vector<PoojaBooking>& records) {
  return stores_->now([&](Lists& l) { return written(l, l.bookings.mergeRemote(records)); });
}
void PoojaDiaryStores::Bookings::clear() {
  stores_->now([](Lists& l) {
    l.bookings.clear();
    ++l.version;
  });
}

std::vector<PoojaName> PoojaDiaryStores::Names::loadAll() const {
  return stores_->now([](Lists& l) { return l.names.loadAll(); });
}
std::vector<PoojaName> PoojaDiaryStores::Names::load() const {
  return stores_->now([](Lists& l) { return l.names.load(); });
}
std::pair<std::vector<PoojaName>, PoojaNameAddOutcome> PoojaDiaryStores::Names::add(const std::string& text) {
  // The version rises whatever the outcome, so a higher version means a write step ran, not that
  // the list differs.
  return stores_->now([&](Lists& l) { return written(l, l.names.add(text)); });
}
std::pair<std::vector<PoojaName>, PoojaNameRenameOutcome> PoojaDiaryStores::Names::rename(const std::string& id,
                                                                                          const std::string& text) {
  return stores_->now([&](Lists& l) { return written(l, l.names.rename(id, text)); });
}
std::vector<PoojaName> PoojaDiaryStores::Names::remove(const std::string& id) {
  return stores_->now([&](Lists& l) { return written(l, l.names.remove(id)); });
}
std::vector<PoojaName> PoojaDiaryStores::Names::forget(const std::string& id) {
  return stores_->now([&](Lists& l) { return written(l, l.names.forget(id)); });
}
void PoojaDiaryStores::Names::markPushed(const PushedTimes& sent) {
  stores_->now([&](Lists& l) {
    l.names.markPushed(sent);
    ++l.version;
  });
}
std::vector<PoojaName> PoojaDiaryStores::Names::mergeRemote(const std::vector<PoojaName>& records) {
  return stores_->now([&](Lists& l) { return written(l, l.names.mergeRemote(records)); });
}
void PoojaDiaryStores::Names::clear() {
  stores_->now([](Lists& l) {
    l.names.clear();
    ++l.version;
  });
}

QUrl PoojaBackendAccess::socketUrl() const {
  // A given address is used as it is, without the key or version added. Otherwise an https base
  // becomes wss and any other scheme ws.
  if (!realtimeUrl.isEmpty()) return realtimeUrl;
  QUrl socket(url + QStringLiteral("/realtime/v1/websocket"));
  socket.setScheme(socket.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("apikey"), anonKey);
  query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("1.0.0"));
  socket.setQuery(query);
  return socket;
}

PoojaSyncService::PoojaSyncService(PoojaBackendAccess access, std::shared_ptr<PoojaDiaryStores> stores,
                                   QObject* parent)
    : QObject(parent), access_(std::move(access)), stores_(std::move(stores)) {}

// The pull goes first, so records are chosen for the push after the remote rows have been merged.
// The push runs even when the pull returned false, and both must succeed: a pull with one
// unreadable row followed by a full push gives false.
QFuture<bool> PoojaSyncService::syncAll(const QString& accountId, StillCurrent stillCurrent) {
  return async::then<bool>(pull(accountId, stillCurrent), this,
                           [this, accountId, stillCurrent](QFuture<bool> pulled) {
                             const bool pullOk = pulled.result();
                             return async::then<bool>(push(accountId, stillCurrent), this,
                                                      [pullOk](QFuture<bool> pushed) { return pullOk && pushed.result(); });
                           });
}

// Four waits in a row: select bookings, merge them, select names, merge them. A failure is logged
// and turned into false at the stage where it occurs, and the later stages are then skipped.
QFuture<bool> PoojaSyncService::pull(const QString& accountId, StillCurrent stillCurrent) {
  const auto fail = [](const std::exception_ptr& error) {
    devLog(QStringLiteral("pooja sync pull failed: ") + errorText(error));
    return false;
  };
  if (!access_.isConfigured()) return async::ready(fail(std::make_exception_ptr(std::runtime_error("no backend"))));
  // One time serves both tables, so their deletion cutoffs are equal although the names are asked
  // for later.
  const DateTime now = stores_->clock->now();
  auto bookings = readRows<PoojaBooking>(send(access_, selectRequest(access_, kBookingsTable, accountId, now)), this, now,
                                          accountId.toStdString());
  return async::then<bool>(bookings, this, [this, accountId, stillCurrent, now, fail](QFuture<ReadRows<PoojaBooking>> rows) -> QFuture<bool> {
    // Rows that could not be read are left out; the others are merged, and
    // the pass is not a clean one.
    ReadRows<PoojaBooking> remote;
    try {
      remote = rows.result();
    } catch (...) {
      return async::ready(fail(std::current_exception()));
    }
    if (!current(stillCurrent)) return async::ready(false);
    const bool allRead = remote.unreadable == 0;
    auto merged = stores_->later([records = std::move(remote.rows)](PoojaDiaryStores::Lists& l) {
      l.bookings.mergeRemote(records);
      ++l.version;
    });
    return async::then<bool>(merged, this, [this, accountId, stillCurrent, now, fail, allRead](QFuture<void> written) -> QFuture<bool> {
      try {
        // On a future without a value this is what rethrows an exception from the merge; without
        // it a failed write would pass for a success.
        written.waitForFinished();
      } catch (...) {
        return async::ready(fail(std::current_exception()));
      }
      // The account may have left while the bookings were merged.
      if (!current(stillCurrent)) return async::ready(false);
      auto names = readRows<PoojaName>(send(access_, selectRequest(access_, kNamesTable, accountId, now)), this, now,
                                       accountId.toStdString());
      return async::then<bool>(names, this, [this, stillCurrent, fail, allRead](QFuture<ReadRows<PoojaName>> nameRows) -> QFuture<bool> {
        ReadRows<PoojaName> remoteNames;
        try {
          remoteNames = nameRows.result();
        } catch (...) {
          return async::ready(fail(std::current_exception()));
        }
        if (!current(stillCurrent)) return async::ready(false);
        // One unreadable booking or name makes the pull end false, though the readable rows of
        // both tables are merged.
        const bool clean = allRead && remoteNames.unreadable == 0;
        auto mergedNames = stores_->later([records = std::move(remoteNames.rows)](PoojaDiaryStores::Lists& l) {
          l.names.mergeRemote(records);
          ++l.version;
        });
        return async::then<bool>(mergedNames, this, [fail, clean](QFuture<void> done) {
          try {
            done.waitForFinished();
          } catch (...) {
            return fail(std::current_exception());
          }
          return clean;
        });
      });
    });
  });
}

// Names are sent even when bookings failed; the result is true only when both went through. Each
// half reads its own pending list at its start.
QFuture<bool> PoojaSyncService::push(const QString& accountId, StillCurrent stillCurrent) {
  return async::then<bool>(pushBookings(accountId, stillCurrent), this,
                           [this, accountId, stillCurrent](QFuture<bool> bookings) {
                             const bool bookingsOk = bookings.result();
                             return async::then<bool>(pushNames(accountId, stillCurrent), this,
                                                      [bookingsOk](QFuture<bool> names) { return bookingsOk && names.result(); });
                           });
}

// Takes a change that nobody waits for. The version rises after the change, so a change that
// throws is logged under the name in what and not counted.
void PoojaSyncService::write(std::function<void(PoojaDiaryStores::Lists&)> change, QString what) {
  // Fire and forget, in order with every other step of the lists; a failed
  // write leaves the record pending, so it is sent again.
  async::then<void>(stores_->later([change](PoojaDiaryStores::Lists& l) {
                      change(l);
                      ++l.version;
                    }),
                    this, [what](QFuture<void> done) {
                      try {
                        done.waitForFinished();
                      } catch (...) {
                        devLog(what + QStringLiteral(" failed: ") + errorText(std::current_exception()));
                      }
                    });
}

// Sends all pending bookings in one request, and falls back to single requests only when the
// backend refuses the rows of a batch. A failure is logged here and becomes false.
QFuture<bool> PoojaSyncService::pushBookings(const QString& accountId, const StillCurrent& stillCurrent) {
  const auto fail = [](const QString& why) {
    devLog(QStringLiteral("pooja sync push (bookings) failed: ") + why);
    return false;
  };
  auto pendingNow = stores_->later([](PoojaDiaryStores::Lists& l) { return pendingOf(l.bookings.loadAll()); });
  return async::then<bool>(pendingNow, this, [this, accountId, stillCurrent, fail](QFuture<std::vector<PoojaBooking>> read) -> QFuture<bool> {
  std::vector<PoojaBooking> pending;
  try {
    pending = read.result();
  } catch (...) {
    return async::ready(fail(errorText(std::current_exception())));
  }
  // Tested before the backend is, so a diary with nothing pending succeeds even with no backend
  // configured.
  if (pending.empty()) return async::ready(true);
  if (!access_.isConfigured()) return async::ready(fail(QStringLiteral("no backend")));
  std::vector<Json> rows;
  // Keeps the updatedAt each record had when read, in microseconds. A booking may be edited while
  // the request is on its way, so the mark has to name the state that was sent, not just the id.
  PushedTimes sent;
  const std::string account = accountId.toStdString();
  for (const PoojaBooking& b : pending) {
    rows.push_back(b.toRow(account));
    sent[b.id] = b.updatedAt.microsecondsSinceEpoch();
  }
  return async::then<bool>(
      send(access_, upsertRequest(access_, kBookingsTable, Json(rows))), this,
      [this, sent, pending, rows, stillCurrent, fail](QFuture<network::HttpAnswer> done) -> QFuture<bool> {
        try {
          const std::exception_ptr failure = failureOf(done.result());
          // A batch of five answered with 400 is sent again as five requests, so one bad row does
          // not hold back the others. A single refused row goes straight to failure, as sending it
          // again would repeat the same request.
          if (failure && refusedRows(failure) && rows.size() > 1) {
            devLog(QStringLiteral("pooja sync push (bookings) refused, sending one by one: ") + errorText(failure));
            return sendEach(this, access_, kBookingsTable, rows, stillCurrent,
                            [this, pending, stillCurrent](std::size_t i, std::exception_ptr refused) {
                              const PoojaBooking& b = pending[i];
                              if (refused) {
                                devLog(QStringLiteral("pooja sync push (booking ") + QString::fromStdString(b.id) +
                                       QStringLiteral(") failed: ") + errorText(refused));
                                return true;
                              }
                              if (current(stillCurrent)) {
                                const PushedTimes one{{b.id, b.updatedAt.microsecondsSinceEpoch()}};
                                // Not waited for, so the push may complete before the mark is
                                // written. A later push still sees it, because its read of the
                                // pending records queues behind this step.
                                write([one](PoojaDiaryStores::Lists& l) { l.bookings.markPushed(one); },
                                      QStringLiteral("pooja sync push (bookings)"));
                              }
                              return false;
                            });
          }
          if (failure) std::rethrow_exception(failure);
          // The backend has the rows, but no marks are written once the account has left; the
          // bookings stay pending.
          if (!current(stillCurrent)) return async::ready(false);
          auto marked = stores_->later([sent](PoojaDiaryStores::Lists& l) {
            l.bookings.markPushed(sent);
            ++l.version;
          });
          return async::then<bool>(marked, this, [fail](QFuture<void> written) {
            try {
              written.waitForFinished();
            } catch (...) {
              return fail(errorText(std::current_exception()));
            }
            return true;
          });
        } catch (...) {
          return async::ready(fail(errorText(std::current_exception())));
        }
      });
  });
}

// Goes one by one from the start, because a refusal is settled for each name on its own: one of
// them can lead to that name being forgotten.
QFuture<bool> PoojaSyncService::pushNames(const QString& accountId, const StillCurrent& stillCurrent) {
  auto pendingNow = stores_->later([](PoojaDiaryStores::Lists& l) { return pendingOf(l.names.loadAll()); });
  return async::then<bool>(pendingNow, this, [this, accountId, stillCurrent](QFuture<std::vector<PoojaName>> read) -> QFuture<bool> {
  std::vector<PoojaName> pending;
  try {
    pending = read.result();
  } catch (...) {
    devLog(QStringLiteral("pooja sync push (names) failed: ") + errorText(std::current_exception()));
    return async::ready(false);
  }
  if (pending.empty()) return async::ready(true);
  if (!access_.isConfigured()) {
    devLog(QStringLiteral("pooja sync push (names) failed: no backend"));
    return async::ready(false);
  }
  // One name after another; a failure is counted and the next one goes on.
  const std::string account = accountId.toStdString();
  std::vector<Json> rows;
  for (const PoojaName& name : pending) rows.push_back(name.toRow(account));
  const QString what = QStringLiteral("pooja sync push (names)");
  // The callback keeps its own copy of pending, in the same order as rows, so the index finds the
  // name that was sent.
  return sendEach(this, access_, kNamesTable, std::move(rows), stillCurrent,
                  [this, pending, stillCurrent, what](std::size_t i, std::exception_ptr failure) {
                    const PoojaName& name = pending[i];
                    if (!failure) {
                      if (current(stillCurrent)) {
                        const PushedTimes one{{name.id, name.updatedAt.microsecondsSinceEpoch()}};
                        write([one](PoojaDiaryStores::Lists& l) { l.names.markPushed(one); }, what);
                      }
                      return false;
                    }
                    try {
                      std::rethrow_exception(failure);
                    } catch (const PoojaBackendError& e) {
                      // This code settles the name rather than failing it: the local record is
                      // dropped through forget(), and the push can still end true.
                      if (e.code() == QLatin1String("23505")) {
                        if (current(stillCurrent)) {
                          const std::string id = name.id;
                          write([id](PoojaDiaryStores::Lists& l) { l.names.forget(id); }, what);
                        }
                        return false;
                      }
                      // The backend answered, so the log names the record. Status 0 is thrown on
                      // to sendEach, which logs it and counts the failure; the run goes on to the
                      // next name in both cases.
                      if (e.status() != 0) {
                        devLog(QStringLiteral("pooja sync push (name \"") + QString::fromStdString(name.name) +
                               QStringLiteral("\") failed: ") + QString::fromUtf8(e.what()));
                        return true;
                      }
                      throw;
                    }
                  });
  });
}

// Returns a channel owned by this service until unsubscribe() deletes it. Changes are gathered in
// a batch and merged on the worker, and the resulting lists are given to onChange. The three
// callbacks may be empty.
PoojaRealtimeChannel* PoojaSyncService::subscribe(const QString& accountId, std::function<void(PoojaMerged)> onChange,
                                                  std::function<void(const QString&)> onFailure,
                                                  std::function<void()> onRejoin) {
  const std::string account = accountId.toStdString();
  const std::string filter = "astrologer_id=eq." + account;
  Json changes = Json::array();
  for (const char* table : {kBookingsTable, kNamesTable}) {
    changes.push_back(Json{{"event", "*"}, {"schema", "public"}, {"table", table}, {"filter", filter}});
  }
  const Json config{{"broadcast", Json{{"ack", false}, {"self", false}}},
                    {"presence", Json{{"key", ""}}},
                    {"postgres_changes", changes}};
  // Read at every join: a token refreshed since the first join is the one sent.
  PoojaRealtimeChannel::TokenSource token = [tokens = access_.accessToken] {
    const std::optional<QString> t = tokens ? tokens() : std::nullopt;
    return t.value_or(QString());
  };
  auto* channel = new PoojaRealtimeChannel(access_.socketUrl(), QStringLiteral("pooja_sync:") + accountId, config,
                                           std::move(token), this);
  const auto report = [onFailure](const QString& why) {
    devLog(QStringLiteral("pooja sync realtime failed: ") + why);
    if (onFailure) onFailure(why);
  };
  connect(channel, &PoojaRealtimeChannel::failed, this, report);
  if (onRejoin) connect(channel, &PoojaRealtimeChannel::rejoined, this, onRejoin);

  // The records heard since the last merge.
  struct Batch {
    std::vector<PoojaBooking> bookings;
    std::vector<PoojaName> names;
    bool scheduled = false;
    // A merge on the worker not yet answered: the next waits for it, so a
    // flood never queues more merges than the worker keeps up with.
    bool merging = false;
    QElapsedTimer sinceMerge;
  };
  auto batch = std::make_shared<Batch>();
  const QPointer<PoojaRealtimeChannel> guard(channel);
  auto merge = std::make_shared<std::function<void()>>();
  const auto schedule = [batch, channel, merge] {
    // While a merge runs nothing is scheduled; its completion calls this again and picks up what
    // arrived meanwhile.
    if (batch->scheduled || batch->merging) return;
    if (batch->bookings.empty() && batch->names.empty()) return;
    batch->scheduled = true;
    // Before the first merge the interval counts as already passed, so the first change is merged
    // without a further wait. Later ones wait for what is left of kChangeBatchMs since the last
    // merge started.
    const qint64 since = batch->sinceMerge.isValid() ? batch->sinceMerge.elapsed() : kChangeBatchMs;
    QTimer::singleShot(static_cast<int>(std::max<qint64>(0, kChangeBatchMs - since)), channel, [merge] {
      if (*merge) (*merge)();
    });
  };
  // Only the records change hands here: reading, merging and writing the
  // lists happen on the stores' worker, and the lists it ends with are
  // handed on, so nothing is read again on the window's thread.
  *merge = [this, batch, guard, onChange, report, schedule] {
    batch->scheduled = false;
    batch->sinceMerge.start();
    // Takes the records and leaves empty lists, so changes heard during the merge gather in a
    // batch of their own.
    std::vector<PoojaBooking> bookings = std::exchange(batch->bookings, {});
    std::vector<PoojaName> names = std::exchange(batch->names, {});
    // A channel closed meanwhile (sign-out, another account) merges nothing.
    if (!guard || !guard->isOpen()) return;
    batch->merging = true;
    auto merged = stores_->later([bookings = std::move(bookings), names = std::move(names)](PoojaDiaryStores::Lists& l) {
      // Held by a pointer: the lists are the whole diary, and a future's
      // result is copied when read.
      auto out = std::make_shared<PoojaMerged>();
      // A table with no new records is not merged, and its field in the result is left as it was
      // made.
      if (!bookings.empty()) out->bookings = l.bookings.mergeRemote(bookings);
      if (!names.empty()) out->names = l.names.mergeRemote(names);
      // Raised once for both tables, and handed on so the receiver can tell which write the lists
      // belong to.
      out->version = ++l.version;
      return out;
    });
    async::then<void>(merged, this, [batch, guard, onChange, report, schedule](QFuture<std::shared_ptr<PoojaMerged>> done) {
      batch->merging = false;
      try {
        const std::shared_ptr<PoojaMerged> lists = done.result();
        // The merge is already written by now; a channel closed meanwhile only keeps its result
        // from being handed on.
        if (guard && guard->isOpen() && onChange) onChange(std::move(*lists));
      } catch (...) {
        report(errorText(std::current_exception()));
      }
      if (guard) schedule();
    });
  };
  // The cycle through the captured merge ends with the channel.
  connect(channel, &QObject::destroyed, this, [merge] { *merge = nullptr; });
  connect(channel, &PoojaRealtimeChannel::changed, this,
          [this, account, batch, schedule, report](const QString& table, const Json& record) {
            // Deletes carry no new record and change nothing here.
            if (!record.is_object() || record.empty()) return;
            const bool bookingsTable = table == QLatin1String(kBookingsTable);
            if (!bookingsTable && table != QLatin1String(kNamesTable)) return;
            if (!ownedBy(record, account)) {
              devLog(QStringLiteral("pooja sync realtime: a row of another account refused"));
              return;
            }
            try {
              const DateTime now = stores_->clock->now();
              if (bookingsTable) {
                batch->bookings.push_back(PoojaBooking::fromRow(record, now));
              } else {
                batch->names.push_back(PoojaName::fromRow(record, now));
              }
            } catch (...) {
              report(errorText(std::current_exception()));
              return;
            }
            schedule();
          });
  channel->subscribe();
  return channel;
}

// Accepts null. Closing first makes isOpen() false, so a merge still waiting on its timer drops
// its records. Deleting later lets this be called from one of the channel's own signals.
void PoojaSyncService::unsubscribe(PoojaRealtimeChannel* channel) {
  if (!channel) return;
  try {
    channel->close();
  } catch (const std::exception& e) {
    devLog(QStringLiteral("pooja sync unsubscribe failed: ") + QString::fromUtf8(e.what()));
  }
  channel->deleteLater();
}

}  // namespace tarvano::calendar_crm
