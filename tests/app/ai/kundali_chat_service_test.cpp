// The AI streams against a fake AI server on 127.0.0.1 whose answers come
// in awkward pieces, stall, break off or fail.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimer>

#include <map>

#include "../accounts/fake_backend.h"
#include "ai_stream_test_support.h"
#include "features/ai_chat/ai_store.h"
#include "features/ai_chat/report_section_parser.h"
#include "sandbox.h"
#include "services/ai/ai_errors.h"
#include "services/ai/kundali_chat_service.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::ai {
namespace {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;

using stream_test::delta;
using stream_test::kStop;

// Cuts by bytes, not characters, so a piece may end inside an event's JSON or inside a multi-byte
// character. The last piece holds what remains and may be shorter: 12 bytes at size 5 give 5, 5
// and 2. The size must be above zero, or the loop never moves on.
std::vector<QByteArray> cut(const QByteArray& all, int size) {
  std::vector<QByteArray> chunks;
  for (int at = 0; at < all.size(); at += size) chunks.push_back(all.mid(at, size));
  return chunks;
}

ai_chat::KundaliData summary() {
  ai_chat::KundaliData k;
  k.name = "Asha";
  k.birthDatetime = "05/01/1990 10:00 AM";
  k.lagnaSignNumber = 11;
  k.moonSignNumber = 8;
  k.dashas = ai_chat::placeholderDashas();
  return k;
}

// Collects what one stream reports. The callbacks from listener() hold a pointer to this object,
// so it must stay where it is, neither moved nor destroyed, for as long as the stream may still
// call them. Text is only ever appended, so each stream needs a fresh one.
struct Listening {
  std::string text;
  bool done = false;
  std::exception_ptr error;
  bool ended() const { return done || error; }
  StreamListener listener() {
    return {[this](const std::string& p) { text += p; }, [this] { done = true; }, [this](std::exception_ptr e) { error = e; }};
  }
};

class ChatServiceTest : public ::testing::Test {
 protected:
  // Embeds every query as a one followed by 255 zeros. The 256 components matter: the first answer
  // test expects book passages in its prompt, and a vector of another length leaves them out.
  void SetUp() override {
    backend.on("POST /functions/v1/embed_query", [](const FakeRequest&) {
      std::string values = "[1";
      for (int i = 1; i < 256; ++i) values += ",0";
      return FakeReply{200, QByteArray::fromStdString("{\"values\":" + values + "]}")};
    });
  }
  // Builds a service on the fixture's backend, usage box and log. A null url means the fake
  // backend; any other string is used as given. The tune function runs last, so a test can
  // override every setting made here. Services built in the same test share the usage box and the
  // log, so their counts and lines add up.
  std::unique_ptr<KundaliChatService> service(int idleMs = 60000, QString url = {},
                                              const std::function<void(AiServiceConfig&)>& tune = {}) {
    AiServiceConfig c;
    c.backendUrl = url.isNull() ? backend.url() : url;
    c.http = &http;
    c.bookIndexAsset = test::assetsDir() + "/book_index.db";
    c.bookIndexCopy = test::sandboxDir() + "/book_index_service.db";
    c.idleTimeoutMs = idleMs;
    c.embedTimeoutMs = 2000;
    c.clock = std::make_shared<SystemClock>();
    c.usageBox = usage;
    c.devLog = [this](const std::string& line) { log.push_back(line); };
    if (tune) tune(c);
    return std::make_unique<KundaliChatService>([] { return std::optional<QString>(QStringLiteral("tok")); },
                                                summary(), c);
  }
  // The handler is called later, when the request comes in, so it holds its own copies of the
  // chunks and flags. The default gap of 3 ms between chunks stays far below even the shortest
  // idle limit used here, 300 ms, so only a stall can run into that limit.
  void answerWith(std::vector<QByteArray> chunks, bool stall = false, bool repeat = false, int intervalMs = 3) {
    backend.on("POST /functions/v1/ai_report", [chunks, stall, repeat, intervalMs](const FakeRequest&) {
      FakeReply r;
      r.chunks = chunks;
      r.stallAfterChunks = stall;
      r.repeatChunks = repeat;
      r.chunkIntervalMs = intervalMs;
      return r;
    });
  }

  FakeBackend backend;
  QNetworkAccessManager http;
  // Made anew with the fixture for each test, so a usage count read at the end of a test covers
  // all the services that test built and nothing from other tests.
  std::shared_ptr<storage::Box> usage = storage::makeMemoryBox("ai_usage");
  std::vector<std::string> log;
};

TEST_F(ChatServiceTest, AnswersArriveWholeAndAreRemembered) {
  // Devanagari letters take three bytes each in UTF-8, so cuts of five bytes fall inside letters
  // as well as inside event lines. The text comes out right only if bytes are joined before they
  // are decoded.
  answerWith(cut(delta("Jupiter ") + delta("स्वागत") + delta(" है") + kStop, 5));
  auto s = service();
  Listening run;
  s->askStream("How is my career?", "english", std::nullopt, run.listener());
  ASSERT_TRUE(waitUntil([&] { return run.ended(); }));
  ASSERT_FALSE(run.error);
  EXPECT_EQ(run.text, "Jupiter स्वागत है");
  // One exchange makes two entries, the question at 0 and the answer at 1.
  ASSERT_EQ(s->history().size(), 2u);
  EXPECT_EQ(s->history()[1].content, "Jupiter स्वागत है");
  EXPECT_EQ(ai_chat::readAiUsage(*usage).chatQueries, 1);
  const auto request = backend.to("/functions/v1/ai_report").at(0).json();
  EXPECT_EQ(request["max_tokens"], 400);
  EXPECT_EQ(request["messages"].size(), 1u);
  // The book passages went into the prompt.
  EXPECT_NE(request["system"].get<std::string>().find("RULES FROM THE BOOKS:\n1. ["), std::string::npos);
}

TEST_F(ChatServiceTest, BrokenStreamsFailAndRecordNothing) {
  struct Case {
    const char* name;
    std::vector<QByteArray> chunks;
    bool stall;
    AiErrorKind kind;
  };
  const std::vector<Case> cases = {
      {"no message_stop", cut(delta("half an answer"), 4), false, AiErrorKind::serviceIssue},
      {"in-band error", {delta("x"), "data: {\"type\":\"error\",\"error\":{\"message\":\"Overloaded\"}}\n\n"}, false,
       AiErrorKind::serviceIssue},
      {"stalls", {delta("partial")}, true, AiErrorKind::network},
      {"not UTF-8", {delta("ok"), "data: \xff\xfe\n\n"}, false, AiErrorKind::serviceIssue},
  };
  for (const Case& c : cases) {
    answerWith(c.chunks, c.stall);
    // The idle limit of 300 ms is there for the stalling case: after its one piece nothing more
    // comes, and the silence has to end as a network failure. The other three end on what the
    // server sends, or on its closing without a stop event.
    auto s = service(300);
    Listening run;
    s->askStream("Q", "english", std::nullopt, run.listener());
    ASSERT_TRUE(waitUntil([&] { return run.ended(); })) << c.name;
    ASSERT_TRUE(run.error) << c.name;
    EXPECT_EQ(AiError::from(run.error).kind, c.kind) << c.name << ": " << describeFailure(run.error);
    EXPECT_TRUE(s->history().empty()) << c.name;
  }
  // Checked once after the loop: the box is shared by all four services, so zero means that none
  // of the broken answers was counted.
  EXPECT_EQ(ai_chat::readAiUsage(*usage).chatQueries, 0);
}

// The stop event is the end of the answer: a server that keeps the
// connection open, or goes on sending, changes nothing of it.
TEST_F(ChatServiceTest, TheStopEventCompletesTheAnswer) {
  struct Case {
    const char* name;
    std::vector<QByteArray> chunks;
    bool stall;
  };
  const std::vector<Case> cases = {
      {"connection kept open", cut(delta("Whole answer.") + kStop, 7), true},
      {"text after the stop", {delta("Whole answer."), kStop, delta(" Late text."), kStop}, false},
      {"text after the stop, same piece", {delta("Whole answer.") + kStop + delta(" Late text.")}, true},
      {"an error after the stop", {delta("Whole answer."), kStop, "data: {\"type\":\"error\"}\n\n"}, false},
  };
  for (const Case& c : cases) {
    answerWith(c.chunks, c.stall);
    // In the cases that stall, the server goes silent with the connection open. A request that
    // waited for the close would run into this idle limit and end with an error, so done being set
    // shows that the stop event itself ended it.
    auto s = service(1500);
    Listening run;
    s->askStream("Q", "english", std::nullopt, run.listener());
    ASSERT_TRUE(waitUntil([&] { return run.ended(); })) << c.name;
    EXPECT_TRUE(run.done) << c.name << ": " << describeFailure(run.error);
    EXPECT_EQ(run.text, "Whole answer.") << c.name;
    ASSERT_EQ(s->history().size(), 2u) << c.name;
    EXPECT_EQ(s->history()[1].content, "Whole answer.") << c.name;
  }
}

// An answer that never ends, fast or by the byte, stops at the request's
// size cap or whole deadline with a sentence of its own; what came stays.
TEST_F(ChatServiceTest, EndlessAndTricklingAnswersStopAtTheirLimits) {
  // Chunks are repeated without end, with intervalMs between them. The gaps of 60 ms are well
  // under the idle limit of 400 ms, so a trickle never counts as a stall and only the whole
  // deadline of 1500 ms can stop it. The unspaced cases are there to run into the byte cap.
  struct Case {
    const char* name;
    std::vector<QByteArray> chunks;
    int intervalMs;
  };
  const std::vector<Case> cases = {
      {"endless fast text", {delta(std::string(200, 'x'))}, 0},
      {"a comment byte at a time", {delta("Partial"), ":", ":", ":", ":"}, 60},
      {"a word at a time", {delta("w")}, 60},
      // Far faster than one piece a turn: what waits unread counts
      // against the cap too.
      {"endless bursts of one-character pieces", {[] {
         // One event around a single character is 59 bytes, so the burst ends at 1111 events,
         // 65549 bytes. Four such bursts already pass the cap of 256 KiB, though they carry fewer
         // than 4500 characters of text.
         QByteArray burst;
         while (burst.size() < 64 * 1024) burst += delta("x");
         return burst;
       }()},
       0},
  };
  for (const Case& c : cases) {
    answerWith(c.chunks, false, true, c.intervalMs);
    auto s = service(400, {}, [](AiServiceConfig& config) {
      config.wholeTimeoutMs = 1500;
      config.maxAnswerBytes = 256 * 1024;
    });
    Listening run;
    s->askStream("Q", "english", std::nullopt, run.listener());
    ASSERT_TRUE(waitUntil([&] { return run.ended(); }, 8000)) << c.name;
    ASSERT_TRUE(run.error) << c.name;
    // An idle time-out would show up as the network kind, so this also proves that the right limit
    // ended the answer.
    EXPECT_EQ(AiError::from(run.error).kind, AiErrorKind::tooLong) << c.name << ": " << describeFailure(run.error);
    EXPECT_EQ(AiError::from(run.error).messageKey(), "aiErrorTooLong");
    EXPECT_FALSE(run.text.empty()) << c.name;
    // The cap counts the event framing too, so the text stays below it: with 200 characters in an
    // event of 258 bytes, 1016 events fit, which is 203200 characters.
    EXPECT_LE(run.text.size(), 256u * 1024u) << c.name;
    EXPECT_TRUE(s->history().empty()) << c.name;
  }
}

// A burst of many pieces is handed on over several turns of the event loop,
// so the window keeps drawing while a slow listener takes them.
TEST_F(ChatServiceTest, ABurstIsHandedOnInSlices) {
  QByteArray burst;
  for (int i = 0; i < 120; ++i) burst += delta("p");
  answerWith({burst + kStop});
  int turn = 0;
  QTimer ticker;
  // A zero timer fires about once per turn of the event loop, so the counter numbers the turns.
  // Pieces handed over without going back to the loop all see the same number.
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turn; });
  ticker.start(0);
  std::map<int, int> piecesInTurn;
  auto s = service();
  Listening run;
  StreamListener l = run.listener();
  // Replaces the collecting callback, so it has to append the text itself for the length check
  // below to hold.
  l.onPiece = [&](const std::string& p) {
    run.text += p;
    ++piecesInTurn[turn];
    // A listener that draws for a millisecond each piece.
    QElapsedTimer busy;
    busy.start();
    while (busy.nsecsElapsed() < 1000000) {
    }
  };
  s->askStream("Q", "english", std::nullopt, l);
  ASSERT_TRUE(waitUntil([&] { return run.ended(); }));
  EXPECT_TRUE(run.done);
  EXPECT_EQ(run.text.size(), 120u);
  int most = 0;
  for (const auto& [t, n] : piecesInTurn) most = std::max(most, n);
  // Handing over the whole burst at once would put all 120 pieces under one number. With at most
  // 12 a turn, they are spread over ten turns or more.
  EXPECT_LE(most, 12) << "pieces handed on in one turn";
}

// An embedder of another dimension than the index, or an index that
// cannot be had, leaves the passages out of every answer and report, as an
// embedder that is down does; each is logged once.
TEST_F(ChatServiceTest, WithoutUsablePassagesAnswersComeWithoutThem) {
  struct Case {
    const char* name;
    int components;
    std::string asset;
  };
  const std::vector<Case> cases = {
      {"embedder of another dimension", 1536, test::assetsDir() + "/book_index.db"},
      {"no index asset", 256, test::sandboxDir() + "/no_such_asset.db"},
  };
  answerWith(cut(delta("Answer.") + kStop, 7));
  backend.on("POST /functions/v1/ai_detailed_report", [](const FakeRequest&) {
    FakeReply r;
    r.chunks = cut(delta("Body.") + kStop, 9);
    return r;
  });
  // Gives each case its own copy path, so the case without an asset cannot come across the index
  // copied for the case before it.
  int n = 0;
  for (const Case& c : cases) {
    backend.on("POST /functions/v1/embed_query", [components = c.components](const FakeRequest&) {
      std::string values = "[0.5";
      for (int i = 1; i < components; ++i) values += ",0.5";
      return FakeReply{200, QByteArray::fromStdString("{\"values\":" + values + "]}")};
    });
    log.clear();
    auto s = service(60000, {}, [&](AiServiceConfig& config) {
      config.bookIndexAsset = c.asset;
      config.bookIndexCopy = test::sandboxDir() + "/copy_" + std::to_string(n++) + ".db";
    });
    // Two questions and then a report go through the same service. Each would need passages, so a
    // failure logged per request instead of per service would show as more than one line below.
    for (const char* question : {"How is my career?", "And my health?"}) {
      Listening run;
      s->askStream(question, "english", std::nullopt, run.listener());
      ASSERT_TRUE(waitUntil([&] { return run.ended(); })) << c.name;
      ASSERT_TRUE(run.done) << c.name << ": " << describeFailure(run.error);
      EXPECT_EQ(run.text, "Answer.") << c.name;
      EXPECT_EQ(s->lastSystemPrompt().find("RULES FROM THE BOOKS:\n1. ["), std::string::npos) << c.name;
    }
    Listening report;
    // Starting after 11 of the 13 sections leaves two to write, enough to cover the report path
    // without a long run.
    s->generateReportStream("English", 11, report.listener());
    ASSERT_TRUE(waitUntil([&] { return report.ended(); }, 20000)) << c.name;
    EXPECT_TRUE(report.done) << c.name << ": " << describeFailure(report.error);
    int lines = 0;
    // Searching backwards from position 0 can match only at the start, so this counts the lines
    // that begin with the prefix.
    for (const std::string& line : log) lines += line.rfind("LocalRagService", 0) == 0;
    EXPECT_EQ(lines, 1) << c.name;
  }
}

TEST_F(ChatServiceTest, RefusedAndUnreachable) {
  backend.reply("POST /functions/v1/ai_report", 500, R"({"error":"boom"})");
  auto s = service();
  Listening refused;
  s->askStream("Q", "english", std::nullopt, refused.listener());
  ASSERT_TRUE(waitUntil([&] { return refused.ended(); }));
  // Only the service's own exception type is caught. An error of another type leaves the test body
  // and fails the test.
  try {
    std::rethrow_exception(refused.error);
  } catch (const AiServiceException& e) {
    EXPECT_EQ(e.statusCode(), 500);
    EXPECT_EQ(e.body(), R"({"error":"boom"})");
  }
  EXPECT_EQ(AiError::from(refused.error).messageKey(), "aiErrorService");

  // Nothing listens there: the embedding fails quietly, the answer does not.
  auto offline = service(60000, QStringLiteral("http://127.0.0.1:1"));
  Listening lost;
  offline->askStream("Q", "english", std::nullopt, lost.listener());
  ASSERT_TRUE(waitUntil([&] { return lost.ended(); }));
  EXPECT_EQ(AiError::from(lost.error).kind, AiErrorKind::network);
  EXPECT_FALSE(log.empty());
  // Both services write to the same log, so this being the first line also shows that the refused
  // request before it logged nothing.
  EXPECT_EQ(log.front().rfind("LocalRagService embed failed", 0), 0u);
  // A plain runtime_error carries nothing but its text, so the network kind can come only from the
  // words of the message.
  EXPECT_EQ(AiError::from(std::make_exception_ptr(std::runtime_error("Failed Host Lookup: x"))).kind,
            AiErrorKind::network);
}

TEST_F(ChatServiceTest, CancellingStopsWithoutRecording) {
  std::vector<QByteArray> slow;
  for (int i = 0; i < 40; ++i) slow.push_back(delta("p"));
  slow.push_back(kStop);
  answerWith(slow);
  auto s = service();
  Listening run;
  std::shared_ptr<StreamHandle> handle;
  StreamListener l = run.listener();
  int calls = 0;
  l.onPiece = [&](const std::string& p) {
    ++calls;
    run.text += p;
    // The handle is assigned when askStream returns, so this relies on no piece being delivered
    // from inside that call; the handle would still be null.
    handle->cancel();
  };
  handle = s->askStream("Q", "english", std::nullopt, l);
  ASSERT_TRUE(waitUntil([&] { return !run.text.empty(); }));
  const std::string first = run.text;
  // The 40 pieces are sent 3 ms apart, about 120 ms in all, so the rest of the answer and its stop
  // event would have arrived within this wait.
  QTest::qWait(300);
  // What came before the cancel (the pieces one read brought), nothing after.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(run.text, first);
  EXPECT_EQ(first.find_first_not_of('p'), std::string::npos);
  // Cancelling is silent: neither the done nor the error callback comes, so a caller must not wait
  // for one after it.
  EXPECT_FALSE(run.ended());
  EXPECT_TRUE(s->history().empty());
  EXPECT_EQ(ai_chat::readAiUsage(*usage).chatQueries, 0);
}

TEST_F(ChatServiceTest, AReportFromItsFifthSection) {
  backend.on("POST /functions/v1/ai_detailed_report", [](const FakeRequest&) {
    FakeReply r;
    // Each section gets the same body with no heading in it, so the titles checked below are put
    // in by the service and not by the server.
    r.chunks = cut(delta("Body.") + kStop, 9);
    return r;
  });
  auto s = service();
  Listening run;
  // The number counts the sections already written: 5 makes the first request ask for section 6 of
  // 13 and leaves 8 to write, which is also the usage count expected at the end.
  s->generateReportStream("English", 5, run.listener());
  ASSERT_TRUE(waitUntil([&] { return run.ended(); }, 20000));
  ASSERT_FALSE(run.error) << describeFailure(run.error);
  // A resumed report continues an earlier text, so the title at its head must not come a second
  // time, while the closing line still does.
  EXPECT_EQ(run.text.find("VEDIC ASTROLOGY DETAILED REPORT"), std::string::npos);
  const auto parsed = ai_chat::parseReport(run.text);
  ASSERT_EQ(parsed.sections.size(), 8u);
  EXPECT_EQ(parsed.sections[0].title, "WEALTH & FINANCIAL PROSPECTS");
  EXPECT_NE(run.text.find("END OF REPORT"), std::string::npos);
  const auto first = backend.to("/functions/v1/ai_detailed_report").at(0).json();
  EXPECT_EQ(first["max_tokens"], 2000);
  // The system prompt is sent as two blocks: the first is marked for caching, and the text that
  // names the section stands in the second, outside the marked block.
  EXPECT_EQ(first["system"][0]["cache_control"]["type"], "ephemeral");
  EXPECT_NE(first["system"][1]["text"].get<std::string>().find("section 6 of 13"), std::string::npos);
  EXPECT_EQ(ai_chat::readAiUsage(*usage).reportSections, 8);
  ASSERT_EQ(s->history().size(), 2u);
  EXPECT_EQ(s->history()[0].content, "Generate detailed report");
}

}  // namespace
}  // namespace tarvano::ai
