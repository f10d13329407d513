/*
 * Runs real requests against local ports and checks what the hook reports about them. A test
 * starts a request, passes the reply to watch() before the event loop runs, waits for the end,
 * then reads the log records from the sink and the events from the spool. A success leaves two
 * records and no event; a failure adds a third record and events with the details. Tokens,
 * passwords and addresses must be masked in these reports, while the request and the reply stay as
 * they were.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

#include "core/observability/http_telemetry_hook.h"
#include "observability_support.h"

using namespace tarvano::observability;
using namespace tarvano::observability::test;
using nlohmann::ordered_json;

namespace {

class HttpTelemetryHookTest : public ObservabilityTest {
 protected:
  // Works because the reply signals from the event loop, which has not run since the request was
  // made. A failed ASSERT leaves only this helper; the test itself goes on.
  void finish(QNetworkReply* reply) {
    QSignalSpy finished(reply, &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(5000));
  }
  std::vector<ordered_json> events() const {
    std::vector<ordered_json> out;
    for (const auto& e : spool->events) out.push_back(ordered_json::parse(e));
    return out;
  }

  QNetworkAccessManager network;
};

}  // namespace

TEST_F(HttpTelemetryHookTest, ClientErrorIsRecordedAndTheReplyLeftIntact) {
  FakeHttpServer server({404}, R"({"msg":"not found","email":"x@y.z"})");
  const QString base = "http://127.0.0.1:" + QString::number(server.port());
  QNetworkRequest request(QUrl(base + "/v1/orders?token=abc&page=2"));
  request.setRawHeader("Authorization", "Bearer secret-value");
  QNetworkReply* reply = network.get(request);
  HttpTelemetryHook::watch(reply);
  finish(reply);
  // readAll() empties the reply, so the owner would get nothing here if the hook had consumed the
  // body.
  EXPECT_EQ(reply->readAll(), R"({"msg":"not found","email":"x@y.z"})") << "the body is still there for its owner";
  reply->deleteLater();

  const std::string url = base.toStdString() + "/v1/orders?token=[REDACTED]&page=2";
  ASSERT_EQ(sink->records.size(), 3u);
  EXPECT_EQ(sink->records[0].message, "HTTP Request: GET " + url);
  EXPECT_EQ(sink->records[0].data["headers"]["Authorization"], "[REDACTED]");
  EXPECT_EQ(sink->records[1].message, "HTTP Error: 404 " + url);
  // rfind with position 0 tests for a prefix, as the rest of the message is not fixed here.
  EXPECT_EQ(sink->records[2].message.rfind("HTTP 404 error: ", 0), 0u);

  const auto captured = events();
  ASSERT_EQ(captured.size(), 3u);
  // An answered 404 is a warning, whereas the refused connection tested below is an error.
  EXPECT_EQ(captured[2]["level"], "warning");
  const auto& details = captured[2]["contexts"]["details"];
  EXPECT_EQ(details["status_code"], 404);
  EXPECT_EQ(details["error_type"], "ContentNotFoundError");
  EXPECT_EQ(details["response_data"].dump(), R"({"msg":"not found","email":"[REDACTED]"})");
  for (const auto& e : spool->events) {
    EXPECT_EQ(e.find("secret-value"), std::string::npos);
    EXPECT_EQ(e.find("x@y.z"), std::string::npos);
  }
}

TEST_F(HttpTelemetryHookTest, SuccessfulPostWithJsonBody) {
  FakeHttpServer server({200});
  QNetworkRequest request(QUrl("http://127.0.0.1:" + QString::number(server.port()) + "/cart"));
  request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  const QByteArray body = R"({"password":"hunter2","qty":2})";
  QNetworkReply* reply = network.post(request, body);
  // The body is handed over separately, since a reply does not give back what was sent.
  HttpTelemetryHook::watch(reply, body);
  finish(reply);
  reply->deleteLater();
  ASSERT_EQ(sink->records.size(), 2u);
  EXPECT_EQ(sink->records[0].data["method"], "POST");
  EXPECT_EQ(sink->records[0].data["data"].dump(), R"({"password":"[REDACTED]","qty":2})");
  EXPECT_EQ(sink->records[1].message.rfind("HTTP Response: 200 http://127.0.0.1:", 0), 0u);
  EXPECT_TRUE(spool->events.empty());
  ASSERT_EQ(server.requests.size(), 1);
  EXPECT_TRUE(server.requests[0].endsWith(body)) << "the request goes out unchanged";
}

TEST_F(HttpTelemetryHookTest, ConnectionFailureHasNoStatus) {
  quint16 closedPort = 0;
  {
    // The system picks a free port, and the end of the scope closes it again, so the connection is
    // refused at once.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  QNetworkReply* reply = network.get(QNetworkRequest(QUrl("http://127.0.0.1:" + QString::number(closedPort) + "/x")));
  HttpTelemetryHook::watch(reply);
  finish(reply);
  reply->deleteLater();
  ASSERT_EQ(sink->records.size(), 3u);
  EXPECT_EQ(sink->records[1].message, "HTTP Error: N/A http://127.0.0.1:" + std::to_string(closedPort) + "/x");
  const auto e = events().back();
  EXPECT_EQ(e["level"], "error");
  EXPECT_EQ(e["tags"]["hint"], "Network error: ConnectionRefusedError");
  EXPECT_TRUE(e["contexts"]["details"]["status_code"].is_null());
}

TEST(HttpTelemetryHookBodies, BodyValue) {
  EXPECT_TRUE(HttpTelemetryHook::bodyValue({}).is_null());
  EXPECT_EQ(HttpTelemetryHook::bodyValue(R"({"a":1})"), ordered_json({{"a", 1}}));
  // Only the JSON object is parsed here; an array stays the text it came as, and an empty body
  // becomes null.
  EXPECT_EQ(HttpTelemetryHook::bodyValue("[1,2]"), "[1,2]");
  EXPECT_EQ(HttpTelemetryHook::bodyValue("plain"), "plain");
}
