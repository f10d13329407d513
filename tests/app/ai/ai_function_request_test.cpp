// One AI answer read from a fake AI server on 127.0.0.1 that sends faster
// than any reader, or puts an error in the same read as the text before it.

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QPointer>

#include <algorithm>

#include "../accounts/fake_backend.h"
#include "ai_stream_test_support.h"
#include "services/ai/ai_errors.h"
#include "services/ai/ai_function_request.h"

namespace tarvano::ai {
namespace {

using accounts::test::FakeBackend;
using accounts::test::FakeReply;
using accounts::test::FakeRequest;
using accounts::test::waitUntil;
using stream_test::delta;
using stream_test::kStop;

// What the listener saw, and the most the request held at any moment it
// was looked at.
struct Answer {
  std::string text;
  std::string textAtEnd;  // the text when onDone or onError came
  bool done = false;
  std::exception_ptr error;
  qint64 mostHeld = 0;
  QPointer<AiFunctionRequest> request;

  bool ended() const { return done || error; }
  void look() {
    if (request) mostHeld = std::max(mostHeld, request->heldBytes());
  }
};

class AiFunctionRequestTest : public ::testing::Test {
 protected:
  void answerWith(std::vector<QByteArray> chunks, bool repeat = false) {
    backend.on("POST /functions/v1/ai_report", [chunks, repeat](const FakeRequest&) {
      FakeReply r;
      r.chunks = chunks;
      r.repeatChunks = repeat;
      r.chunkIntervalMs = 0;
      return r;
    });
  }

  // Starts one request and waits for its end, looking at what it holds
  // after every turn of the event loop and every piece.
  void ask(Answer& r, qint64 maxAnswerBytes = AiRequestLimits{}.maxAnswerBytes) {
    AiFunctionRequest::Listener listener;
    listener.onPiece = [&r](const std::string& piece) {
      r.text += piece;
      r.look();
    };
    listener.onDone = [&r] {
      r.textAtEnd = r.text;
      r.done = true;
    };
    listener.onError = [&r](std::exception_ptr e) {
      r.textAtEnd = r.text;
      r.error = std::move(e);
    };
    AiRequestLimits limits;
    limits.maxAnswerBytes = maxAnswerBytes;
    r.request = new AiFunctionRequest(&http, QUrl(backend.url() + "/functions/v1/ai_report"), QStringLiteral("tok"),
                                      nlohmann::ordered_json{{"stream", true}}, limits, std::move(listener));
    r.request->start();
    ASSERT_TRUE(waitUntil([&r] {
      r.look();
      return r.ended();
    }, 30000));
  }

  FakeBackend backend;
  QNetworkAccessManager http;
};

// A server that writes pieces far faster than they can be read: the
// request holds a small, fixed amount whatever the cap, every piece that
// fits under the cap reaches the listener, and the answer ends with the
// cap's sentence.
TEST_F(AiFunctionRequestTest, AFloodOfPiecesIsHeldSmallAndHandedOnUpToTheCap) {
  struct Case {
    const char* name;
    std::string piece;
  };
  const std::vector<Case> cases = {
      {"one-character pieces", "x"},
      {"200-character pieces", std::string(200, 'y')},
  };
  // Far more than the request may hold, per write of the server.
  constexpr qint64 kBurst = 1024 * 1024;
  constexpr qint64 kCap = 8 * 1024 * 1024;
  constexpr qint64 kMostHeld = 256 * 1024;
  for (const Case& c : cases) {
    const QByteArray event = delta(c.piece);
    QByteArray burst;
    while (burst.size() < kBurst) burst += event;
    answerWith({burst}, true);
    Answer r;
    ask(r, kCap);
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(AiError::from(r.error).kind, AiErrorKind::tooLong) << c.name << ": " << describeFailure(r.error);
    // Every event that ends within the cap, and nothing more.
    EXPECT_EQ(qint64(r.textAtEnd.size()), kCap / event.size() * qint64(c.piece.size())) << c.name;
    EXPECT_LE(r.mostHeld, kMostHeld) << c.name;
    EXPECT_GT(r.mostHeld, 0) << c.name;
  }
}

// The cap is on the bytes of the answer: one that fills it exactly is whole,
// one byte more ends with the cap's sentence and all the text before it.
TEST_F(AiFunctionRequestTest, TheCapIsExact) {
  QByteArray body;
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    body += delta("piece ");
    expected += "piece ";
  }
  struct Case {
    const char* name;
    QByteArray answer;
    bool whole;
  };
  const std::vector<Case> cases = {
      {"fills the cap", body + kStop, true},
      // A blank line more: the stop's last byte is past the cap.
      {"one byte over", body + "\n" + kStop, false},
  };
  const qint64 cap = body.size() + kStop.size();
  for (const Case& c : cases) {
    answerWith({c.answer});
    Answer r;
    ask(r, cap);
    EXPECT_EQ(r.done, c.whole) << c.name << ": " << describeFailure(r.error);
    if (!c.whole) {
      EXPECT_EQ(AiError::from(r.error).kind, AiErrorKind::tooLong) << c.name << ": " << describeFailure(r.error);
    }
    EXPECT_EQ(r.textAtEnd, expected) << c.name;
  }
}

// An error that comes in the same read as the text before it: the text is
// handed on, then the error, whose message keeps the server's words
// whether or not its data names its type.
TEST_F(AiFunctionRequestTest, TextBeforeAnErrorInTheSameReadIsKept) {
  struct Case {
    const char* name;
    QByteArray error;
    const char* words;  // in the failure's message; null for none
  };
  const std::vector<Case> cases = {
      {"typed error", "event: error\ndata: {\"type\":\"error\",\"error\":{\"message\":\"Overloaded now\"}}\n\n",
       "Overloaded now"},
      {"error without a type", "event: error\ndata: {\"error\":{\"message\":\"Overloaded now\"}}\n\n",
       "Overloaded now"},
      {"message without a type", "event: error\ndata: {\"message\":\"Overloaded now\"}\n\n", "Overloaded now"},
      {"error as plain text", "event: error\ndata: Overloaded now\n\n", "Overloaded now"},
      {"bytes that are not UTF-8", "data: \xff\xfe\n\n", nullptr},
  };
  for (const Case& c : cases) {
    answerWith({delta("Sixteen bytes ok") + c.error});
    Answer r;
    ask(r);
    ASSERT_TRUE(r.error) << c.name;
    EXPECT_EQ(r.textAtEnd, "Sixteen bytes ok") << c.name;
    EXPECT_EQ(AiError::from(r.error).kind, AiErrorKind::serviceIssue) << c.name;
    if (c.words) {
      EXPECT_NE(describeFailure(r.error).find(c.words), std::string::npos) << c.name << ": " << describeFailure(r.error);
    }
  }
}

}  // namespace
}  // namespace tarvano::ai
