#pragma once

// The diary's part of the fake backend: its two tables over HTTP (the
// filters, upserts and error codes the sync relies on) and the realtime
// websocket (join, heartbeat, change messages), plus a container wired to
// them with an in-memory preferences store and a fixed clock.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "../accounts/fake_backend.h"
#include "core/network/connectivity.h"
#include "features/calendar_crm/pooja_diary.h"
#include "features/calendar_crm/pooja_records.h"
#include "core/prefs/settings_prefs_store.h"
#include "prefs/prefs_store.h"
#include "sandbox.h"
#include "core/state/provider_container.h"
#include "time/clock.h"

namespace tarvano::calendar_crm::test {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;

// The two tables, keyed by id, answering like the hosted REST interface.
class FakeDiaryTables {
 public:
  explicit FakeDiaryTables(FakeBackend& backend) : backend_(&backend) {
    for (const char* table : {"pooja_bookings", "pooja_name_list"}) {
      const std::string name = table;
      backend.on("GET /rest/v1/" + name, [this, name](const FakeRequest& r) { return select(name, r); });
      backend.on("POST /rest/v1/" + name, [this, name](const FakeRequest& r) { return upsert(name, r); });
    }
  }

  std::map<std::string, std::map<std::string, Json>> rows;  // table -> id -> row
  // Names the backend refuses as duplicates ("23505").
  std::set<std::string> takenNames;
  // A status to answer every request with instead (500), or 0.
  int failWith = 0;
  // Rows the backend refuses as invalid (400): an upsert holding one of
  // them stores nothing.
  std::set<std::string> refusedIds;
  bool hangAll = false;
  int selects = 0;
  int upserts = 0;

  std::vector<Json> live(const std::string& table) const {
    std::vector<Json> out;
    if (!rows.count(table)) return out;
    for (const auto& [id, row] : rows.at(table)) {
      if (!row.value("is_deleted", false)) out.push_back(row);
    }
    return out;
  }

 private:
  FakeReply select(const std::string& table, const FakeRequest& r) {
    ++selects;
    if (hangAll) return FakeReply{0, {}, true};
    if (failWith) return FakeReply{failWith, R"({"message":"server trouble"})"};
    const QString owner = r.query.queryItemValue("astrologer_id", QUrl::FullyDecoded);
    const QString orFilter = r.query.queryItemValue("or", QUrl::FullyDecoded);
    const int quote = orFilter.indexOf('"');
    const DateTime cutoff = DateTime::parse(orFilter.mid(quote + 1, orFilter.lastIndexOf('"') - quote - 1).toStdString());
    Json out = Json::array();
    for (const auto& [id, row] : rows[table]) {
      if ("eq." + row.value("astrologer_id", std::string()) != owner.toStdString()) continue;
      const bool liveRow = !row.value("is_deleted", false);
      const auto updated = DateTime::tryParse(row.value("updated_at", std::string()));
      if (liveRow || (updated && !updated->isBefore(cutoff))) out.push_back(row);
    }
    return FakeReply{200, QByteArray::fromStdString(out.dump())};
  }

  FakeReply upsert(const std::string& table, const FakeRequest& r) {
    ++upserts;
    if (hangAll) return FakeReply{0, {}, true};
    if (failWith) return FakeReply{failWith, R"({"message":"server trouble"})"};
    const Json body = r.json();
    if (!body.is_array()) return FakeReply{400, R"({"message":"not rows"})"};
    for (const Json& row : body) {
      if (refusedIds.count(row.value("id", std::string()))) {
        return FakeReply{400, R"({"code":"22P02","message":"invalid input syntax"})"};
      }
      if (table == "pooja_name_list" && takenNames.count(row.value("name", std::string()))) {
        return FakeReply{409, R"({"code":"23505","message":"duplicate key value violates unique constraint"})"};
      }
    }
    for (const Json& row : body) rows[table][row.value("id", std::string())] = row;
    return FakeReply{201, ""};
  }

  FakeBackend* backend_;
};

// The realtime websocket: answers joins and heartbeats, and sends change
// messages to every joined socket.
class FakeRealtime {
 public:
  FakeRealtime() : server_(QStringLiteral("fake realtime"), QWebSocketServer::NonSecureMode) {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QWebSocketServer::newConnection, [this] {
      while (QWebSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QWebSocket::textMessageReceived, &scope_, [this, socket](const QString& text) {
          const Json m = Json::parse(text.toStdString(), nullptr, false);
          if (!m.is_object()) return;
          messages.push_back(m);
          const std::string event = m.value("event", std::string());
          if (event == "phx_join") {
            ++joins;
            joined[socket] = m.value("topic", std::string());
            reply(socket, m, joinStatus);
          } else if (event == "heartbeat") {
            reply(socket, m, "ok");
          } else if (event == "phx_leave") {
            joined.erase(socket);
          }
        });
        QObject::connect(socket, &QWebSocket::disconnected, &scope_, [this, socket] {
          joined.erase(socket);
          socket->deleteLater();
        });
      }
    });
  }

  QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(server_.serverPort())); }
  // Serves the websocket the app opens on the backend's own address (the
  // address the real start-up derives from the backend's).
  void serveOn(FakeBackend& backend) {
    backend.upgrade("/realtime/v1/websocket", [this](QTcpSocket* socket) { server_.handleConnection(socket); });
  }

  void change(const std::string& table, const std::string& type, const Json& record) {
    for (const auto& [socket, topic] : joined) {
      const Json m{{"topic", topic},
                   {"event", "postgres_changes"},
                   {"payload", Json{{"data", Json{{"schema", "public"}, {"table", table}, {"type", type},
                                                  {"record", record}}}}},
                   {"ref", nullptr}};
      socket->sendTextMessage(QString::fromStdString(m.dump()));
    }
  }
  void raw(const QString& text) {
    for (const auto& [socket, topic] : joined) socket->sendTextMessage(text);
  }
  // Many changes in a row, as fast as the socket takes them.
  void flood(const std::string& table, const std::vector<Json>& records) {
    for (const Json& record : records) change(table, "INSERT", record);
  }
  // Cuts every connection, as a network drop would.
  void dropAll() {
    const auto sockets = joined;
    joined.clear();
    for (const auto& [socket, topic] : sockets) socket->abort();
  }
  // The join messages received, oldest first.
  std::vector<Json> joinMessages() const {
    std::vector<Json> out;
    for (const Json& m : messages) {
      if (m.value("event", std::string()) == "phx_join") out.push_back(m);
    }
    return out;
  }
  std::vector<std::string> topics() const {
    std::vector<std::string> out;
    for (const auto& [socket, topic] : joined) out.push_back(topic);
    return out;
  }

  std::map<QWebSocket*, std::string> joined;
  std::vector<Json> messages;
  // The "status" answered to a join: "ok", "error", or a value of the wrong type.
  Json joinStatus = "ok";
  int joins = 0;

 private:
  static void reply(QWebSocket* socket, const Json& to, const Json& status) {
    const Json m{{"topic", to.value("topic", std::string())},
                 {"event", "phx_reply"},
                 {"payload", Json{{"status", status}, {"response", Json::object()}}},
                 {"ref", to.value("ref", Json())}};
    socket->sendTextMessage(QString::fromStdString(m.dump()));
  }

  QWebSocketServer server_;
  // What the sockets tell goes to this fake only while it lives: a socket
  // handed over from another server can outlive it.
  QObject scope_;
};

// Preferences on a real file of the sandbox (a new one per call), counting
// the writes of each key and those made on the thread that made the store
// (the window's thread of a test).
class FilePrefs final : public prefs::SettingsPrefsStore {
 public:
  FilePrefs() : SettingsPrefsStore(nextPath()), path(fileName()), home_(QThread::currentThread()) {}
  void setString(const std::string& key, const std::string& value) override {
    {
      const std::lock_guard lock(mutex_);
      ++writes[key];
      if (QThread::currentThread() == home_) ++writesOnHome;
    }
    SettingsPrefsStore::setString(key, value);
  }
  int writesOf(const std::string& key) {
    const std::lock_guard lock(mutex_);
    return writes[key];
  }

  QString path;
  std::map<std::string, int> writes;
  int writesOnHome = 0;

 private:
  static QString nextPath() {
    static int next = 0;
    return QString::fromStdString(tarvano::test::sandboxDir()) + QStringLiteral("/diary-%1.ini").arg(++next);
  }
  QThread* home_;
  std::mutex mutex_;
};

// A booking made on this device now.
inline PoojaBooking newBooking(const DateTime& now, const std::string& title) {
  PoojaBooking b = PoojaBooking::created(now);
  b.title = title;
  b.date = DateTime(2025, 3, 11);
  return b;
}

// A connectivity stream the test drives.
class TestConnectivity final : public network::ConnectivityService {
 public:
  using ConnectivityService::ConnectivityService;
};

// The signed-in account a test chooses; none signed out.
inline const providers::StateProvider<std::optional<QString>> testAccountProvider(
    "testAccountProvider", [](providers::Ref&) { return std::optional<QString>(); });

// A container whose diary talks to the fakes above as account "u1" once
// signedIn() is called.
struct DiaryHarness {
  FakeBackend backend;
  FakeDiaryTables tables{backend};
  FakeRealtime realtime;
  QNetworkAccessManager http;
  // The diary's preferences; a test may put a store on a real file here
  // before the first read.
  std::shared_ptr<prefs::PrefsStore> prefs = std::make_shared<prefs::MemoryPrefsStore>();
  // The session's access token; the session may refresh it.
  QString token = QStringLiteral("tok");
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime(2025, 3, 10, 9));
  std::shared_ptr<TestConnectivity> connectivity = std::make_shared<TestConnectivity>();
  providers::ProviderContainer container;
  int timeoutMs = 30000;

  DiaryHarness() {
    container.overrideWith(poojaDiaryPrefsProvider, providers::Provider<std::shared_ptr<prefs::PrefsStore>>(
                                                        "poojaDiaryPrefsProvider", [this](providers::Ref&) {
                                                          return prefs;
                                                        }));
    container.overrideWith(poojaDiaryClockProvider, providers::Provider<std::shared_ptr<const Clock>>(
                                                        "poojaDiaryClockProvider", [this](providers::Ref&) {
                                                          return std::shared_ptr<const Clock>(clock);
                                                        }));
    container.overrideWith(poojaBackendAccessProvider,
                           providers::Provider<PoojaBackendAccess>("poojaBackendAccessProvider", [this](providers::Ref&) {
                             PoojaBackendAccess access;
                             access.url = backend.url();
                             access.anonKey = QStringLiteral("anon");
                             access.http = &http;
                             access.accessToken = [this] { return std::optional<QString>(token); };
                             access.realtimeUrl = realtime.url();
                             access.timeoutMs = timeoutMs;
                             return access;
                           }));
    container.overrideWith(poojaSyncAccountIdProvider,
                           providers::Provider<std::optional<QString>>(
                               "poojaSyncAccountIdProvider",
                               [](providers::Ref& ref) { return ref.watch(testAccountProvider); }));
    container.overrideWith(network::connectivityServiceProvider,
                           providers::Provider<std::shared_ptr<network::ConnectivityService>>(
                               "connectivityServiceProvider",
                               [this](providers::Ref&) { return std::shared_ptr<network::ConnectivityService>(connectivity); }));
  }

  void signIn(const QString& account = QStringLiteral("u1")) {
    container.notifier(testAccountProvider).setState(account);
  }
  void signOut() { container.notifier(testAccountProvider).setState(std::nullopt); }
  void goOffline() { connectivity->report({QStringLiteral("none")}); }
  void goOnline() { connectivity->report({QStringLiteral("wifi")}); }

  PoojaSyncController& controller() { return *container.read(poojaSyncControllerProvider); }
  PoojaSyncStatus status() { return container.read(poojaSyncStatusProvider); }
  const BookingList& bookings() {
    static const BookingList none;
    const BookingList* list = container.read(poojaBookingProvider).valueOrNull();
    return list ? *list : none;
  }
  bool settle(PoojaSyncStatus want) {
    return waitUntil([&] { return status() == want && !controller().isPassRunning(); });
  }

  // A backend row of another device, changed at `updated` (UTC text).
  static Json bookingRow(const std::string& id, const std::string& title, const std::string& updated,
                         const std::string& account = "u1", bool deleted = false) {
    return Json{{"id", id},
                {"astrologer_id", account},
                {"pooja_name", title},
                {"client_family_name", "Iyer"},
                {"phone_number", "98"},
                {"booking_date", "2025-03-12"},
                {"booking_hour", 10},
                {"booking_minute", 30},
                {"venue", ""},
                {"notes", ""},
                {"is_deleted", deleted},
                {"created_at", "2025-03-01T00:00:00.000Z"},
                {"updated_at", updated}};
  }
};

// Signed in as "u1", the first pass done and the channel joined.
inline void joinedAndSynced(DiaryHarness& h) {
  h.signIn();
  h.controller();
  ASSERT_TRUE(h.settle(PoojaSyncStatus::synced));
  ASSERT_TRUE(waitUntil([&] { return h.controller().hasChannel() && !h.realtime.topics().empty(); }));
}

}  // namespace tarvano::calendar_crm::test
