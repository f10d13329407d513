// A realtime flood on a full diary: 2,000 bookings on a real preferences
// file and changes arriving from another device as fast as a local
// websocket carries them, each merged and shown again as the controller
// does. Reported per change; everything here runs on the window's thread,
// so the time is what the window loses. Budget: under 5 ms a change.
//
//   cmake -B build -DTARVANO_BENCH=ON && cmake --build build --target bench_pooja_realtime
//   build/bin/bench_pooja_realtime

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

#include "core/prefs/settings_prefs_store.h"
#include "features/calendar_crm/pooja_realtime_channel.h"
#include "features/calendar_crm/pooja_sync_service.h"
#include "qt_bench_main.h"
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

void BM_RealtimeFloodOnAFullDiary(benchmark::State& state) {
  const int perRound = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  auto prefs = std::make_shared<prefs::SettingsPrefsStore>(dir.filePath(QStringLiteral("diary.ini")));
  auto clock = std::make_shared<FixedClock>(DateTime(2025, 3, 10, 9));
  auto stores = std::make_shared<PoojaDiaryStores>(prefs, clock);
  std::vector<PoojaBooking> full;
  for (int i = 0; i < 2000; ++i) full.push_back(PoojaBooking::fromRow(row("l" + std::to_string(i), "2025-03-01T00:00:00.000Z"), clock->now()));
  stores->bookings.mergeRemote(full);

  QWebSocketServer server(QStringLiteral("bench realtime"), QWebSocketServer::NonSecureMode);
  server.listen(QHostAddress::LocalHost, 0);
  QWebSocket* peer = nullptr;
  QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    QObject::connect(peer, &QWebSocket::textMessageReceived, peer, [&](const QString& text) {
      const Json m = Json::parse(text.toStdString());
      if (m.value("event", std::string()) != "phx_join") return;
      peer->sendTextMessage(QString::fromStdString(
          Json{{"topic", m["topic"]}, {"event", "phx_reply"}, {"payload", {{"status", "ok"}}}, {"ref", m["ref"]}}.dump()));
    });
  });
  QNetworkAccessManager http;
  PoojaBackendAccess access;
  access.url = QStringLiteral("http://127.0.0.1:9");
  access.http = &http;
  access.realtimeUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(server.serverPort()));
  PoojaSyncService service(access, stores);
  std::size_t shown = 0;
  // What the controller's republish does after every merge.
  PoojaRealtimeChannel* channel =
      service.subscribe(QStringLiteral("u1"), [&] { shown = stores->bookings.load().size(); }, {});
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
  std::int64_t stamp = 0;
  for (auto _ : state) {
    const std::size_t want = 2000 + static_cast<std::size_t>(next + perRound);
    for (int i = 0; i < perRound; ++i, ++next) {
      const std::string updated = utcIso(DateTime::fromMicrosecondsSinceEpoch(1741600000000000 + ++stamp));
      const Json message{{"topic", "realtime:pooja_sync:u1"},
                         {"event", "postgres_changes"},
                         {"payload", {{"data", {{"table", "pooja_bookings"}, {"record", row("f" + std::to_string(next), updated)}}}}},
                         {"ref", nullptr}};
      peer->sendTextMessage(QString::fromStdString(message.dump()));
    }
    while (shown < want) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  state.SetItemsProcessed(state.iterations() * perRound);
  state.counters["per_change"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perRound), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  service.unsubscribe(channel);
}
BENCHMARK(BM_RealtimeFloodOnAFullDiary)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return tarvano::bench::runOffscreenBenchmarks(argc, argv); }
