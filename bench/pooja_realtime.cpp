// A realtime flood on a full diary: 2,000 bookings on a real preferences
// file and changes arriving from another device as fast as a local
// websocket carries them, merged and written on the diary's worker and the
// merged list handed back as the controller shows it. Reported: the longest
// time the window's thread went without turning during the flood
// (longest_block_ms, budget 16 ms: a frame), and the time per change until
// the last one is shown.
//
//   cmake -B build-bench -DTARVANO_BENCH=ON && cmake --build build-bench --target bench_pooja_realtime
//   build-bench/bin/bench_pooja_realtime

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

#include "core/prefs/settings_prefs_store.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/pooja_sync_service.h"
#include "qt_bench_main.h"
#include "shell_bench_support.h"
#include "time/clock.h"

namespace {

using namespace tarvano;
using namespace tarvano::calendar_crm;

Json row(const std::string& id, const std::string& updated) {
  return Json{{"id", id},
              {"astrologer_id", "u1"},
              {"pooja_name", "Satyanarayan Katha"},
              {"client_family_name", "Iyer"},
              {"phone_number", "+91 98100 00000"},
              {"booking_date", "2025-03-12"},
              {"booking_hour", 10},
              {"booking_minute", 30},
              {"venue", "Kothrud, Pune"},
              {"notes", "bring flowers and a coconut"},
              {"is_deleted", false},
              {"created_at", "2025-03-01T00:00:00.000Z"},
              {"updated_at", updated}};
}

// The other device's side: a websocket server on a thread of its own, so
// building and sending the flood costs the window's thread nothing.
class FloodServer : public QObject {
 public:
  FloodServer() : server_(QStringLiteral("bench realtime"), QWebSocketServer::NonSecureMode) {
    server_.listen(QHostAddress::LocalHost, 0);
    port = server_.serverPort();
    QObject::connect(&server_, &QWebSocketServer::newConnection, this, [this] {
      peer_ = server_.nextPendingConnection();
      QObject::connect(peer_, &QWebSocket::textMessageReceived, peer_, [this](const QString& text) {
        const Json m = Json::parse(text.toStdString());
        if (m.value("event", std::string()) != "phx_join") return;
        peer_->sendTextMessage(QString::fromStdString(
            Json{{"topic", m["topic"]}, {"event", "phx_reply"}, {"payload", {{"status", "ok"}}}, {"ref", m["ref"]}}.dump()));
      });
    });
  }
  // Sends `count` new bookings from `first` on, on the server's thread.
  void flood(int first, int count) {
    QMetaObject::invokeMethod(this, [this, first, count] {
      for (int i = first; i < first + count; ++i) {
        const std::string updated = utcIso(DateTime::fromMicrosecondsSinceEpoch(1741600000000000 + i));
        const Json message{{"topic", "realtime:pooja_sync:u1"},
                           {"event", "postgres_changes"},
                           {"payload", {{"data", {{"table", "pooja_bookings"}, {"record", row("f" + std::to_string(i), updated)}}}}},
                           {"ref", nullptr}};
        peer_->sendTextMessage(QString::fromStdString(message.dump()));
      }
    });
  }
  quint16 port = 0;

 private:
  QWebSocketServer server_;
  QWebSocket* peer_ = nullptr;
};

void BM_RealtimeFloodOnAFullDiary(benchmark::State& state) {
  const int perRound = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  auto prefs = std::make_shared<prefs::SettingsPrefsStore>(dir.filePath(QStringLiteral("diary.ini")));
  auto clock = std::make_shared<FixedClock>(DateTime(2025, 3, 10, 9));
  auto stores = std::make_shared<PoojaDiaryStores>(prefs, clock);
  std::vector<PoojaBooking> full;
  for (int i = 0; i < 2000; ++i) full.push_back(PoojaBooking::fromRow(row("l" + std::to_string(i), "2025-03-01T00:00:00.000Z"), clock->now()));
  stores->bookings.mergeRemote(full);

  QThread serverThread;
  serverThread.start();
  FloodServer* server = nullptr;
  {
    // Made on its thread, so its sockets live there.
    QObject maker;
    maker.moveToThread(&serverThread);
    QMetaObject::invokeMethod(&maker, [&server] { server = new FloodServer; }, Qt::BlockingQueuedConnection);
  }
  QNetworkAccessManager http;
  PoojaBackendAccess access;
  access.url = QStringLiteral("http://127.0.0.1:9");
  access.http = &http;
  access.realtimeUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(server->port));
  PoojaSyncService service(access, stores);
  std::size_t shown = 0;
  std::vector<PoojaBooking> shownList;
  // What the controller does with a merge: the holder takes the list.
  PoojaRealtimeChannel* channel = service.subscribe(
      QStringLiteral("u1"),
      [&](PoojaMerged merged) {
        if (!merged.bookings) return;
        shownList = std::move(*merged.bookings);
        shown = shownList.size();
      },
      {});
  bool joined = false;
  QObject::connect(channel, &PoojaRealtimeChannel::joined, [&] { joined = true; });
  QElapsedTimer wait;
  wait.start();
  while (!joined && wait.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  if (!joined) {
    state.SkipWithError("the channel did not join");
    return;
  }
  int next = 0;
  double longest = 0;
  for (auto _ : state) {
    const std::size_t want = 2000 + static_cast<std::size_t>(next + perRound);
    const int first = next;
    next += perRound;
    const double block =
        bench::longestBlock([&] { server->flood(first, perRound); }, [&] { return shown >= want; }, 20000, 0);
    if (shown < want) {
      state.SkipWithError("the flood was not shown");
      break;
    }
    longest = std::max(longest, block);
  }
  state.SetItemsProcessed(state.iterations() * perRound);
  state.counters["longest_block_ms"] = longest;
  state.counters["per_change"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perRound), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  service.unsubscribe(channel);
  QMetaObject::invokeMethod(server, [server] { delete server; }, Qt::BlockingQueuedConnection);
  serverThread.quit();
  serverThread.wait();
}
BENCHMARK(BM_RealtimeFloodOnAFullDiary)->Arg(1)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
