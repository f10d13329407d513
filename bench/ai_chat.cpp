// A conversation of 500 messages on the chat screen: opening it (budget
// 100 ms; 5,000 messages within 50 ms at the first open in a new process,
// no turn of the window's thread longer than 50 ms on the way), one streamed piece appended to the last
// bubble without laying out the earlier ones again (4 ms), and a scrolled
// frame (16 ms). The
// messages go into the chat's store as a stored conversation, so opening
// reads and draws them as a reopened chat does. Below them, the work of an
// answer before the screen: retrieval over a book index of 10,000 passages
// of 768 components (20 ms), one streamed chunk read, and the answer's
// system prompt of a real chart with its five-year transit timeline. Last,
// one answer flooded with tiny pieces by a local server, read to its cap.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app_bench_support.h"
#include "core/state/provider_container.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/ai_chat/ai_prompts.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/book_index.h"
#include "features/ai_chat/sse_reader.h"
#include "features/transits/transit_timeline.h"
#include "process_memory.h"
#include "providers/ai/ai_settings_providers.h"
#include "providers/ai/kundali_chat_provider.h"
#include "qt_bench_main.h"
#include "services/ai/ai_errors.h"
#include "services/ai/ai_function_request.h"
#include "ui/ai_chat/kundali_chat_screen.h"

namespace {

using namespace tarvano;

const DateTime kNow = DateTime::utc(2026, 3, 2, 9, 41, 37);

ai_chat::KundaliData kundali() {
  ai_chat::KundaliData k;
  k.name = "Bench";
  k.birthDatetime = "1990-01-05 10:00";
  k.birthPlace = "New Delhi";
  k.lagna = "Aries";
  return k;
}

// `pairs` questions and their answers of a few lines, some with bold spans.
std::vector<ai_chat::ChatMessage> conversation(int pairs) {
  std::vector<ai_chat::ChatMessage> list;
  for (int i = 0; i < pairs; ++i) {
    list.emplace_back("How is my career in year " + std::to_string(2026 + i % 20) + "?", "user", kNow);
    list.emplace_back("Your **tenth house** is strong this year. Saturn steadies work, Jupiter widens it.\n"
                      "Expect a change of role around the middle of the year; **patience** pays.",
                      "assistant", kNow);
  }
  return list;
}

struct Chat {
  explicit Chat(int messages = 500) {
    bench::setUpApp();
    container.overrideWith(ai::aiServiceConfigProvider, providers::Provider<ai::AiServiceConfig>("c", [](providers::Ref& ref) {
                             ai::AiServiceConfig c;
                             c.clock = std::make_shared<FixedClock>(kNow);
                             c.usageBox = ref.read(ai::aiUsageBoxProvider);
                             return c;
                           }));
    container.notifier(ai::aiEnabledProvider).setEnabled(true);
    ai_chat::saveChatHistory(*container.read(ai::chatHistoryBoxProvider),
                             ai_chat::kundaliKeyFor(kundali().name, kundali().birthDatetime), conversation(messages / 2));
  }
  // The screen until its first frame with the newest messages. The stored
  // conversation is read beside the window's thread: the turns of the
  // window's thread meanwhile are timed one by one, and the longest of
  // them goes to `longestTurnMs`.
  std::unique_ptr<ai::KundaliChatScreen> open(double* longestTurnMs = nullptr) {
    QElapsedTimer turn;
    double longest = 0;
    const auto endTurn = [&] {
      longest = std::max(longest, double(turn.nsecsElapsed()) / 1e6);
      turn.start();
    };
    turn.start();
    auto screen = std::make_unique<ai::KundaliChatScreen>(container, kundali(), std::nullopt, ai::ChatScreenHooks{});
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->resize(1100, 820);
    screen->show();
    endTurn();
    do {
      QApplication::processEvents();
      endTurn();
      if (screen->notifier().state().historyLoading) {
        QThread::usleep(100);
        turn.start();
      }
    } while (screen->notifier().state().historyLoading);
    QApplication::processEvents();
    screen->repaint();
    endTurn();
    if (longestTurnMs) *longestTurnMs = std::max(*longestTurnMs, longest);
    return screen;
  }
  providers::ProviderContainer container;
};

// The time from building the screen to its first frame: the stored
// conversation read and its newest messages laid out and painted; and the
// longest turn of the window's thread on the way (longest_turn_ms).
void openChat(benchmark::State& state, int messages) {
  Chat chat(messages);
  double longest = 0;
  for (auto _ : state) {
    auto screen = chat.open(&longest);
    benchmark::DoNotOptimize(screen.get());
    state.PauseTiming();
    screen.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.counters["longest_turn_ms"] = longest;
}

void BM_OpenChatOf500Messages(benchmark::State& state) { openChat(state, 500); }
BENCHMARK(BM_OpenChatOf500Messages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// The first open of a chat of 5,000 messages in a process that has opened
// none: what a user meets after a start. Each iteration starts this program
// again as a child that writes the conversation, opens the chat once and
// says how long it took (firstOpenInThisProcess below); its start and the
// store's writing are not timed.
constexpr const char* kFirstOpenChild = "TARVANO_BENCH_FIRST_CHAT_OPEN";

void BM_OpenChatOf5000Messages(benchmark::State& state) {
  double longest = 0;
  for (auto _ : state) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFirstOpenChild), QStringLiteral("5000"));
    env.insert(QStringLiteral("TARVANO_BENCH_NO_CALIBRATION"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
      state.SkipWithError("the child that opens the chat failed");
      return;
    }
    // "<first open ms> <longest turn ms>"
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2) {
      state.SkipWithError("the child said no figures");
      return;
    }
    state.SetIterationTime(figures[0].toDouble() / 1000.0);
    longest = std::max(longest, figures[1].toDouble());
  }
  state.counters["longest_turn_ms"] = longest;
}
BENCHMARK(BM_OpenChatOf5000Messages)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

// The same chat opened again and again in one process (warm caches).
void BM_ReopenChatOf5000Messages(benchmark::State& state) { openChat(state, 5000); }
BENCHMARK(BM_ReopenChatOf5000Messages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

int firstOpenInThisProcess(int argc, char** argv, int messages) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  Chat chat(messages);
  double longest = 0;
  QElapsedTimer timer;
  timer.start();
  auto screen = chat.open(&longest);
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  std::printf("%.3f %.3f\n", ms, longest);
  return 0;
}

void BM_StreamedPieceIntoTheLastBubble(benchmark::State& state) {
  Chat chat;
  auto screen = chat.open();
  ai::KundaliChatState s = screen->notifier().state();
  s.messages.emplace_back("Tell me more", "user", kNow);
  s.messages.emplace_back("", "assistant", kNow);
  s.isStreaming = true;
  std::string answer;
  for (auto _ : state) {
    answer += "More words arrive. ";
    s.messages.back() = ai_chat::ChatMessage(answer, "assistant", kNow);
    screen->notifier().setState(s);
    QApplication::processEvents();
    screen->repaint();
  }
}
BENCHMARK(BM_StreamedPieceIntoTheLastBubble)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_ScrolledFrame(benchmark::State& state) {
  Chat chat;
  auto screen = chat.open();
  QScrollBar* bar = screen->findChild<QScrollArea*>()->verticalScrollBar();
  int step = 0;
  for (auto _ : state) {
    bar->setValue((step++ * 120) % std::max(1, bar->maximum()));
    screen->repaint();
  }
}
BENCHMARK(BM_ScrolledFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

constexpr int kPassages = 10000;
constexpr std::size_t kDimension = 768;

// A book index of kPassages random unit vectors over the app's topics,
// written once per run into the temporary folder.
const std::string& bigIndex() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / ("bench_book_index_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(p);
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE chunks (id TEXT, book TEXT, topic TEXT, subtopic TEXT, text TEXT, keywords TEXT, "
                 "embedding BLOB); BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO chunks VALUES (?, 'Book', ?, 'sub', ?, '[\"k\"]', ?)", -1, &st, nullptr);
    const char* topics[] = {"planets_in_houses", "mahadasha", "yoga", "health", "career",  "wealth",
                            "romance",           "nakshatra", "panchang", "planetary_strength", "aspects", "conjunctions"};
    std::mt19937 random(7);
    std::normal_distribution<float> normal;
    for (int i = 0; i < kPassages; ++i) {
      std::vector<float> v(kDimension);
      for (float& x : v) x = normal(random);
      const std::string id = std::to_string(i);
      const std::string text = "Passage " + id + " of a classical book, a few sentences long as the real ones are.";
      const std::string blob = ai_chat::encodeEmbedding(v);
      sqlite3_bind_text(st, 1, id.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, topics[i % 12], -1, SQLITE_STATIC);
      sqlite3_bind_text(st, 3, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_blob(st, 4, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::atexit([] { std::filesystem::remove(bigIndex()); });
    return p;
  }();
  return path;
}

std::vector<double> question() {
  std::mt19937 random(11);
  std::normal_distribution<double> normal;
  std::vector<double> q(kDimension);
  for (double& x : q) x = normal(random);
  return q;
}

// Opening: the quick check and every vector read and checked (off the
// window's thread, once per chat).
void BM_OpenBookIndexOf10000Passages(benchmark::State& state) {
  const std::string& path = bigIndex();
  for (auto _ : state) {
    ai_chat::BookIndex index(path);
    benchmark::DoNotOptimize(index.size());
  }
}
BENCHMARK(BM_OpenBookIndexOf10000Passages)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

// One retrieval of a chat answer (k = 14), over every passage or over the
// rows of two topics as a classified question asks.
void BM_RetrievalOver10000Passages(benchmark::State& state) {
  const ai_chat::BookIndex index(bigIndex());
  const std::vector<double> q = question();
  const std::vector<std::string> topics =
      state.range(0) ? std::vector<std::string>{"career", "planetary_strength"} : std::vector<std::string>{};
  for (auto _ : state) benchmark::DoNotOptimize(index.retrieve(q, 14, topics));
}
BENCHMARK(BM_RetrievalOver10000Passages)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One chunk of a streamed answer as the network hands it over: 1 KiB of
// events with pieces of a few words, read into text pieces.
void BM_OneStreamedChunk(benchmark::State& state) {
  std::string chunk = "event: content_block_delta\n";
  while (chunk.size() < 1024) {
    chunk += "data: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"text_delta\","
             "\"text\":\"Saturn steadies the tenth \"}}\n\n";
  }
  ai_chat::SseReader reader;
  std::size_t pieces = 0;
  for (auto _ : state) pieces += reader.feed(chunk).size();
  benchmark::DoNotOptimize(pieces);
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(chunk.size()));
}
BENCHMARK(BM_OneStreamedChunk)->Unit(benchmark::kMicrosecond);

// The answer's system prompt of a real chart: the chart block, today's
// planets, the five-year transit timeline and 14 passages.
void BM_AnswerSystemPrompt(benchmark::State& state) {
  bench::setUpApp();
  const FixedClock clock{kNow};
  const ai_chat::KundaliData k = ai_chat::mapToKundaliData(*bench::personalChart(bench::birthData(4.5), kNow), clock);
  ephemeris::SwissEphemeris swiss;
  const transits::TransitTimeline timeline = transits::TransitTimelineCalculator(swiss).compute(
      kNow, std::max(1, k.lagnaSignNumber), std::max(1, k.moonSignNumber), ephemeris::ayanamsa::lahiri);
  const ai_chat::Json gochar = ai_chat::Json::parse(R"([
    {"name":"Sun","sign":"Aquarius","sign_number":11,"nakshatra":"Shatabhisha","is_retrograde":false},
    {"name":"Moon","sign":"Leo","sign_number":5,"nakshatra":"Magha","is_retrograde":false},
    {"name":"Jupiter","sign":"Gemini","sign_number":3,"nakshatra":"Ardra","is_retrograde":false},
    {"name":"Saturn","sign":"Pisces","sign_number":12,"nakshatra":"Revati","is_retrograde":false}
  ])");
  std::vector<ai_chat::RagChunk> chunks;
  for (int i = 0; i < 14; ++i) {
    chunks.push_back({"career", "tenth_house", "Saturn in the tenth house gives steady work after patience.", 0.8});
  }
  const std::string passages = ai_chat::formatForPrompt(chunks);
  const ai_chat::PromptInputs in{k, gochar, &timeline, kNow};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ai_chat::answerSystemPrompt(in, passages, "When will my career improve?", "English"));
  }
}
BENCHMARK(BM_AnswerSystemPrompt)->Unit(benchmark::kMicrosecond);

// An AI server on a thread of its own that answers with one-character
// pieces as fast as the socket takes them, for as long as anyone listens.
class FloodingAiServer : public QObject {
 public:
  FloodingAiServer() {
    const QByteArray piece = "data: {\"type\":\"content_block_delta\",\"delta\":{\"text\":\"x\"}}\n\n";
    while (burst_.size() < 64 * 1024) burst_ += piece;
    server_.listen(QHostAddress::LocalHost, 0);
    port = server_.serverPort();
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          socket->readAll();
          if (socket->property("answering").toBool()) return;
          socket->setProperty("answering", true);
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n");
          // The server keeps a little written ahead, so what piles up is the
          // client's.
          const auto more = [this, socket] {
            while (socket->bytesToWrite() < 256 * 1024) socket->write(burst_);
          };
          QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
          more();
        });
      }
    });
  }
  quint16 port = 0;

 private:
  QTcpServer server_;
  QByteArray burst_;
};

// One answer of one-character pieces against that server, read to the
// default size cap of 4 MiB. Reported: the time until the cap's sentence,
// the growth of the process's peak memory (memory_mb: a small multiple of
// the cap, however fast the server sends), the most the request held
// unread (held_kb) and the text handed on (text_kb).
void BM_FloodedAnswerToItsCap(benchmark::State& state) {
  QThread serverThread;
  serverThread.start();
  FloodingAiServer* server = nullptr;
  {
    // Made on its thread, so its sockets live there.
    QObject maker;
    maker.moveToThread(&serverThread);
    QMetaObject::invokeMethod(&maker, [&server] { server = new FloodingAiServer; }, Qt::BlockingQueuedConnection);
  }
  QNetworkAccessManager http;
  const QUrl url(QStringLiteral("http://127.0.0.1:%1/functions/v1/ai_report").arg(server->port));
  bench::resetPeakResident();
  const double before = bench::residentMb();
  qint64 held = 0;
  std::size_t text = 0;
  bool capped = true;
  for (auto _ : state) {
    bool ended = false;
    ai::AiFunctionRequest::Listener listener;
    listener.onPiece = [&text](const std::string& piece) { text += piece.size(); };
    listener.onDone = [&ended, &capped] {
      ended = true;
      capped = false;
    };
    listener.onError = [&ended, &capped](std::exception_ptr error) {
      ended = true;
      capped = capped && ai::AiError::from(error).kind == ai::AiErrorKind::tooLong;
    };
    QPointer<ai::AiFunctionRequest> request =
        new ai::AiFunctionRequest(&http, url, std::nullopt, ai_chat::Json{{"stream", true}}, {}, std::move(listener));
    request->start();
    QElapsedTimer waited;
    waited.start();
    while (!ended && waited.elapsed() < 20000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (request) held = std::max(held, request->heldBytes());
    }
    if (request && !ended) request->cancel();
    capped = capped && ended;
  }
  if (!capped) state.SkipWithError("an answer ended otherwise than at its cap");
  state.counters["memory_mb"] = bench::peakResidentMb() - before;
  state.counters["held_kb"] = double(held) / 1024.0;
  state.counters["text_kb"] = benchmark::Counter(double(text) / 1024.0, benchmark::Counter::kAvgIterations);
  QMetaObject::invokeMethod(server, &QObject::deleteLater);
  serverThread.quit();
  serverThread.wait();
}
BENCHMARK(BM_FloodedAnswerToItsCap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (const char* messages = std::getenv(kFirstOpenChild)) return firstOpenInThisProcess(argc, argv, std::atoi(messages));
  return tarvano::bench::runOffscreenBenchmarks(argc, argv);
}
