#include <gtest/gtest.h>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpServer>

#include <memory>

#include "core/network/backend_client.h"
#include "core/network/backend_health_check.h"
#include "core/network/resilient_http.h"
#include "observability/app_logger.h"
#include "startup_test_support.h"

namespace tarvano::network {
namespace {

using startup::test::CapturingSink;
using startup::test::FakeHttpServer;
using startup::test::waitFor;
using startup::test::waitUntil;

class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    observability::AppLogger::reset();
    observability::AppLogger::setSinks({sink});
  }
  void TearDown() override { observability::AppLogger::reset(); }

  std::shared_ptr<CapturingSink> sink = std::make_shared<CapturingSink>();
  FakeHttpServer server;
};

TEST_F(NetworkTest, ClientsCloseIdleConnectionsAfterThreeSecondsAndOnlyTheAccountsClientIsRecorded) {
  std::unique_ptr<QNetworkAccessManager> plain(ResilientHttp::createPackageHttpClient());
  std::unique_ptr<QNetworkAccessManager> recorded(ResilientHttp::createDioAdapter());

  for (QNetworkAccessManager* client : {plain.get(), recorded.get()}) {
    sink->records.clear();
    QNetworkReply* reply = client->get(QNetworkRequest(QUrl(server.url() + "/ping")));
    EXPECT_EQ(reply->request().attribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute).toInt(), 3);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->error(), QNetworkReply::NoError);
    EXPECT_FALSE(ResilientHttp::connectTimedOut(reply));
    const bool sawTelemetry = std::any_of(sink->records.begin(), sink->records.end(),
                                          [](const auto& r) { return r.message.find("/ping") != std::string::npos; });
    EXPECT_EQ(sawTelemetry, client == recorded.get());
    delete reply;
  }
}

TEST_F(NetworkTest, SelectAsksTheRestInterfaceWithTheAnonymousKey) {
  std::unique_ptr<QNetworkAccessManager> http(ResilientHttp::createPackageHttpClient());
  BackendClient client({server.url() + "/", "anon-key"}, http.get());
  server.body = R"([{"chapter":2}])";

  auto rows = client.selectRows("geeta_verses", "chapter", 1, 5000);
  ASSERT_TRUE(waitFor(rows));
  EXPECT_EQ(rows.result(), nlohmann::ordered_json::parse(R"([{"chapter":2}])"));
  ASSERT_EQ(server.requests.size(), 1u);
  const QByteArray request = server.requests[0];
  EXPECT_TRUE(request.startsWith("GET /rest/v1/geeta_verses?select=chapter&limit=1 HTTP/1.1\r\n")) << request.data();
  EXPECT_TRUE(request.contains("apikey: anon-key\r\n"));
  EXPECT_TRUE(request.contains("Authorization: Bearer anon-key\r\n"));
}

TEST_F(NetworkTest, SelectFailures) {
  std::unique_ptr<QNetworkAccessManager> http(ResilientHttp::createPackageHttpClient());
  struct Case {
    const char* name;
    QByteArray status;
    QByteArray body;
    int httpStatus;
    const char* text;
  } cases[] = {
      {"error answer", "401 Unauthorized", R"({"message":"Invalid API key"})", 401, "Backend error 401: Invalid API key"},
      {"not rows", "200 OK", R"({"chapter":2})", 200, "The backend's answer is not a list of rows"},
      {"not json", "200 OK", "<html>", 200, "The backend's answer is not a list of rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.status = c.status;
    server.body = c.body;
    BackendClient client({server.url(), "k"}, http.get());
    auto rows = client.selectRows("t", "c", 1, 5000);
    ASSERT_TRUE(waitFor(rows));
    try {
      rows.result();
      ADD_FAILURE() << "no error";
    } catch (const BackendError& e) {
      EXPECT_EQ(e.httpStatus(), c.httpStatus);
      EXPECT_STREQ(e.what(), c.text);
    }
  }
}

TEST_F(NetworkTest, TableAndColumnsCannotLeaveTheirPlaceInTheAddress) {
  std::unique_ptr<QNetworkAccessManager> http(ResilientHttp::createPackageHttpClient());
  BackendClient client({server.url(), "k"}, http.get());
  auto rows = client.selectRows("../auth/v1/admin?x=1", "a&limit=99", 1, 5000);
  ASSERT_TRUE(waitFor(rows));
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_TRUE(server.requests[0].startsWith(
      "GET /rest/v1/..%2Fauth%2Fv1%2Fadmin%3Fx%3D1?select=a%26limit%3D99&limit=1 HTTP/1.1"))
      << server.requests[0].data();
}

TEST_F(NetworkTest, ProbeOfAReachableBackendLeavesABreadcrumb) {
  std::unique_ptr<QNetworkAccessManager> http(ResilientHttp::createPackageHttpClient());
  BackendClient client({server.url(), "k"}, http.get());
  auto probe = BackendHealthCheck::run(&client);
  ASSERT_TRUE(waitFor(probe));
  ASSERT_EQ(server.requests.size(), 1u);
  EXPECT_TRUE(server.requests[0].startsWith("GET /rest/v1/geeta_verses?select=chapter&limit=1 "));
  const auto crumbs = sink->startingWith("Backend reachable");
  ASSERT_EQ(crumbs.size(), 1u);
  EXPECT_EQ(crumbs[0].tag, "backend.health");
  EXPECT_EQ(crumbs[0].data["platform"], "linux");
  EXPECT_TRUE(crumbs[0].data["duration_ms"].is_number_integer());
  EXPECT_TRUE(sink->startingWith("Backend start-up connectivity probe failed").empty());
}

TEST_F(NetworkTest, ProbeFailuresAreCapturedNeverPassedOn) {
  std::unique_ptr<QNetworkAccessManager> http(ResilientHttp::createPackageHttpClient());
  QTcpServer closed;
  closed.listen(QHostAddress::LocalHost, 0);
  const QString closedUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
  closed.close();

  struct Case {
    const char* name;
    QString url;
    bool silent;
    int timeoutMs;
  } cases[] = {
      {"server error", server.url(), false, 5000},
      {"refused", closedUrl, false, 5000},
      {"never answers", server.url(), true, 300},
  };
  server.status = "500 Internal Server Error";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sink->records.clear();
    server.silent = c.silent;
    // A password in the address never reaches the report.
    QString withPassword = c.url;
    withPassword.replace("http://", "http://probe:secret@");
    BackendClient client({withPassword, "k"}, http.get());
    auto probe = BackendHealthCheck::run(&client, c.timeoutMs);
    ASSERT_TRUE(waitFor(probe));
    EXPECT_NO_THROW(probe.waitForFinished());
    const auto failures = sink->startingWith("Backend start-up connectivity probe failed: ");
    ASSERT_EQ(failures.size(), 1u);
    const auto& extra = failures[0].data;
    EXPECT_EQ(extra["platform"], "linux");
    EXPECT_EQ(extra["is_desktop"], true);
    EXPECT_EQ(extra["probe_table"], "geeta_verses");
    EXPECT_EQ(extra["backend_url"], QString(c.url).replace("http://", "http://probe:[REDACTED]@").toStdString());
    if (c.silent) {
      EXPECT_GE(extra["duration_ms"].get<int>(), c.timeoutMs);
      EXPECT_NE(failures[0].message.find("did not answer within 300 ms"), std::string::npos);
    }
  }
}

TEST_F(NetworkTest, ProbeWithoutABackendReportsNotConfiguredAndAsksNothing) {
  BackendClient client({"", ""}, nullptr);
  auto probe = BackendHealthCheck::run(&client);
  EXPECT_TRUE(probe.isFinished());
  const auto lines = sink->startingWith("Backend health probe: not configured");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].data["status"], "not configured");
  EXPECT_TRUE(server.requests.empty());

  auto rows = client.selectRows("t", "c", 1, 1000);
  ASSERT_TRUE(waitFor(rows));
  EXPECT_THROW(rows.result(), BackendError);
}

TEST_F(NetworkTest, TheProcessClientIsInitialisedOnce) {
  BackendClient::resetForTesting();
  EXPECT_EQ(BackendClient::instance(), nullptr);
  BackendClient& first = BackendClient::initialize({"", ""}, nullptr);
  EXPECT_EQ(BackendClient::instance(), &first);
  EXPECT_THROW(BackendClient::initialize({"", ""}, nullptr), std::logic_error);
  BackendClient::resetForTesting();
}

}  // namespace
}  // namespace tarvano::network
