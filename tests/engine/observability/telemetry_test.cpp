#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "observability/http_telemetry.h"
#include "observability/logged_error.h"
#include "observability/telemetry.h"
#include "observability_fixture.h"

using namespace tarvano::observability;
using namespace tarvano::observability::test;
using nlohmann::ordered_json;
using tarvano::Duration;

namespace {

class TelemetryTest : public LoggerTest {
 protected:
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& r : sink->records) out.push_back(std::string(consoleLabel(r.level)) + " " + r.message);
    return out;
  }
};

}  // namespace

TEST_F(TelemetryTest, TrackBlockingWarnsFromTheThreshold) {
  const std::pair<int, bool> cases[] = {{1600, true}, {1500, true}, {1499, false}};
  for (const auto& [ms, warns] : cases) {
    SCOPED_TRACE(ms);
    rewire();
    const int result = Telemetry::trackBlocking(
        "kundali.kernel",
        [&, ms = ms] {
          clock->advance(Duration::milliseconds(ms));
          return 42;
        },
        {{"is_current", true}});
    EXPECT_EQ(result, 42);
    ASSERT_EQ(sink->records.size(), warns ? 3u : 2u);
    EXPECT_EQ(sink->records[0].message, "kundali.kernel started");
    EXPECT_EQ(sink->records[0].tag, "perf");
    EXPECT_EQ(sink->records[0].data.dump(), R"({"is_current":true})");
    EXPECT_EQ(sink->records[1].message, "kundali.kernel finished");
    EXPECT_EQ(sink->records[1].data.dump(), R"({"is_current":true,"duration_ms":)" + std::to_string(ms) + "}");
    EXPECT_EQ(spool->events.size(), warns ? 1u : 0u);
    if (warns) {
      EXPECT_EQ(sink->records[2].level, LogLevel::warn);
      EXPECT_EQ(sink->records[2].tag, "warning");
      EXPECT_EQ(sink->records[2].message, "Slow main-thread op: kundali.kernel took " + std::to_string(ms) + "ms");
      EXPECT_EQ(sink->records[2].data, sink->records[1].data);
    }
  }
}

TEST_F(TelemetryTest, TrackBlockingHonoursACustomThresholdAndVoidOperations) {
  Telemetry::trackBlocking("pdf.print", [&] { clock->advance(Duration::seconds(59)); }, {{"site", "kundali"}}, 60000);
  EXPECT_EQ(sink->records.size(), 2u);
  EXPECT_TRUE(spool->events.empty());
}

TEST_F(TelemetryTest, TrackBlockingRethrowsTheSameErrorAfterRecordingIt) {
  std::exception_ptr thrown;
  try {
    Telemetry::trackBlocking("pdf.save", [&]() -> int {
      clock->advance(Duration::milliseconds(300));
      thrown = std::make_exception_ptr(std::runtime_error("disk full"));
      std::rethrow_exception(thrown);
    });
    FAIL() << "no exception";
  } catch (const std::runtime_error&) {
    EXPECT_EQ(std::current_exception(), thrown);
  }
  ASSERT_EQ(sink->records.size(), 2u);
  EXPECT_EQ(sink->records[0].message, "pdf.save started");
  EXPECT_EQ(sink->records[1].message, "pdf.save failed after 300ms");
  EXPECT_EQ(sink->records[1].level, LogLevel::error);
  EXPECT_TRUE(sink->records[1].data.empty());
}

TEST_F(TelemetryTest, BreadcrumbLevelsMapToRecordLevels) {
  Telemetry::addBreadcrumb("a", "c", nullptr, ServiceLevel::debug);
  Telemetry::addBreadcrumb("b", "c");
  Telemetry::addBreadcrumb("c", "c", nullptr, ServiceLevel::info);
  Telemetry::addBreadcrumb("d", "c", nullptr, ServiceLevel::warning);
  Telemetry::addBreadcrumb("e", "c", nullptr, ServiceLevel::error);
  Telemetry::addBreadcrumb("f", "c", nullptr, ServiceLevel::fatal);
  EXPECT_EQ(messages(), (std::vector<std::string>{"INFO b", "INFO c", "WARN d", "ERROR e", "FATAL f"}));
}

TEST_F(TelemetryTest, CaptureExceptionRecordsAndCapturesWithScrubbedDetails) {
  Telemetry::captureException(std::invalid_argument("bad chart"), "#0 compute", "kundali",
                              {{"chart_id", 3}, {"token", "t0k3n"}}, ServiceLevel::fatal);
  ASSERT_EQ(sink->records.size(), 1u);
  EXPECT_EQ(sink->records[0].level, LogLevel::fatal);
  EXPECT_EQ(sink->records[0].tag, "exception");
  EXPECT_EQ(sink->records[0].message, "kundali: bad chart");
  const auto events = spool->eventJson();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].contains("message"));
  const auto& e = events[1];
  EXPECT_EQ(e["level"], "fatal");
  EXPECT_EQ(e["exception"]["values"][0]["value"], "bad chart");
  EXPECT_EQ(e["tags"]["hint"], "kundali");
  EXPECT_EQ(e["contexts"]["details"].dump(), R"({"chart_id":3,"token":"[REDACTED]"})");
  EXPECT_EQ(spool->everything().find("t0k3n"), std::string::npos);

  Telemetry::captureException(LoggedError("E", "plain"), "", "no extra");
  const auto last = spool->eventJson().back();
  EXPECT_EQ(last["level"], "error");
  EXPECT_FALSE(last.contains("contexts") && last["contexts"].contains("details"));
}

TEST_F(TelemetryTest, ContextScreenAndStartRecord) {
  Telemetry::init();
  Telemetry::setContext({{"app_name", "Tarvano Astrology"},
                         {"build_number", 118},
                         {"ratio", 1.0},
                         {"debug", false},
                         {"locales", {"en", "hi"}}});
  Telemetry::setCurrentScreen("/panchang");
  Scope scope = reporter->scope();
  EXPECT_EQ(scope.tags.dump(),
            R"({"app_name":"Tarvano Astrology","build_number":"118","ratio":"1.0","debug":"false",)"
            R"("current_screen":"/panchang"})");
  EXPECT_EQ(scope.contexts.dump(), R"({"locales":["en","hi"]})");
  EXPECT_EQ(AppLogger::currentScreen(), "/panchang");
  EXPECT_EQ(messages(), (std::vector<std::string>{"INFO Telemetry initialized", "INFO Navigated to /panchang"}));
  EXPECT_EQ(sink->records[0].data.dump(),
            R"({"crash_reporting_enabled":true,"logs_enabled":true,"environment":"production","build_mode":"release"})");
}

TEST(ExceptionExtension, ShortMessage) {
  const std::pair<const char*, const char*> cases[] = {
      {"Exception: boom", "boom"}, {"no colon here", "no colon here"}, {"ends with:", "ends with:"},
      {"a: b: c", "b: c"},         {"x:   ", ""},                    {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ExceptionExtension::message(text), expected) << text;
  EXPECT_EQ(ExceptionExtension::message(std::runtime_error("FormatException: bad date ")), "bad date");
}

// ---- HTTP interceptor ----

namespace {

HttpRequestInfo request(std::string method, std::string url, ordered_json body = nullptr) {
  HttpRequestInfo r;
  r.method = std::move(method);
  r.url = std::move(url);
  r.headers = {{"Accept", "application/json"}, {"Authorization", "Bearer abc.def"}};
  r.body = std::move(body);
  return r;
}

}  // namespace

TEST_F(TelemetryTest, HttpRequestAndResponseBreadcrumbs) {
  const auto req = request("POST", "https://api.example.com/v1/cart?access_token=abc&page=2",
                           {{"password", "hunter2"}, {"qty", 2}});
  HttpTelemetryInterceptor::onRequest(req);
  HttpTelemetryInterceptor::onResponse(req, 200);
  ASSERT_EQ(sink->records.size(), 2u);
  EXPECT_EQ(sink->records[0].message, "HTTP Request: POST https://api.example.com/v1/cart?access_token=[REDACTED]&page=2");
  EXPECT_EQ(sink->records[0].tag, "http");
  EXPECT_EQ(sink->records[0].data.dump(),
            R"({"method":"POST","url":"https://api.example.com/v1/cart?access_token=[REDACTED]&page=2",)"
            R"("headers":{"Accept":"application/json","Authorization":"[REDACTED]"},)"
            R"("data":{"password":"[REDACTED]","qty":2}})");
  EXPECT_EQ(sink->records[1].message, "HTTP Response: 200 https://api.example.com/v1/cart?access_token=[REDACTED]&page=2");
  EXPECT_EQ(sink->records[1].data.dump(),
            R"({"status_code":200,"url":"https://api.example.com/v1/cart?access_token=[REDACTED]&page=2","method":"POST"})");
  EXPECT_EQ(spool->everything().find("hunter2"), std::string::npos);
  EXPECT_EQ(spool->everything().find("abc.def"), std::string::npos);
  EXPECT_TRUE(spool->events.empty());
}

TEST_F(TelemetryTest, HttpBodySanitising) {
  const std::string harmless250(250, 'a');
  const std::string harmless600(600, 'b');
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeRequestData(harmless250), std::string(200, 'a') + "...");
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeRequestData(std::string(200, 'a')), std::string(200, 'a'));
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeResponseData(harmless600), std::string(500, 'b') + "... [truncated]");
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeRequestData("grant=refresh&TOKEN=x"),
            "[REDACTED - contains sensitive data]");
  // The content test comes before the cut: a match beyond the limit still redacts.
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeResponseData(harmless600 + " email"),
            "[REDACTED - contains sensitive data]");
  EXPECT_TRUE(HttpTelemetryInterceptor::sanitizeRequestData(nullptr).is_null());
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeRequestData(42), "42");
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeRequestData(ordered_json::array({{{"password", "p"}}})),
            "[REDACTED - contains sensitive data]");
  // Lengths count UTF-16 units, and the cut never splits a character.
  const std::string devanagari = std::string(199, 'a') + "\xe0\xa4\x85\xe0\xa4\x86";  // 201 units
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeRequestData(devanagari), std::string(199, 'a') + "\xe0\xa4\x85...");

  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeHeaders({{"X-Api-Key", "k"}, {"Content-Type", "json"}}).dump(),
            R"({"X-Api-Key":"[REDACTED]","Content-Type":"json"})");
}

TEST_F(TelemetryTest, HttpClientErrorGivesTwoErrorRecordsAndAWarningException) {
  const auto req = request("GET", "https://api.example.com/v1/orders/9");
  HttpTelemetryInterceptor::onError(req, HttpResponseInfo{404, R"({"msg":"not found"})"}, "badResponse",
                                    LoggedError("HttpError", "status 404"));
  ASSERT_EQ(sink->records.size(), 2u);
  EXPECT_EQ(sink->records[0].message, "HTTP Error: 404 https://api.example.com/v1/orders/9");
  EXPECT_EQ(sink->records[0].tag, "http.error");
  EXPECT_EQ(sink->records[0].level, LogLevel::error);
  EXPECT_EQ(sink->records[1].message, "HTTP 404 error: status 404");
  EXPECT_EQ(sink->records[1].level, LogLevel::error);

  const auto events = spool->eventJson();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["level"], "error");
  EXPECT_TRUE(events[0].contains("message"));
  EXPECT_EQ(events[1]["level"], "error");
  EXPECT_TRUE(events[1].contains("message"));
  EXPECT_EQ(events[2]["level"], "warning");
  EXPECT_TRUE(events[2].contains("exception"));
  EXPECT_EQ(events[2]["tags"]["hint"], "HTTP 404 error");
  EXPECT_EQ(events[2]["contexts"]["details"].dump(),
            R"({"method":"GET","url":"https://api.example.com/v1/orders/9","status_code":404,)"
            R"("headers":{"Accept":"application/json","Authorization":"[REDACTED]"},)"
            R"("response_data":"{\"msg\":\"not found\"}","error_type":"badResponse"})");
}

TEST_F(TelemetryTest, HttpServerErrorAndTimeout) {
  HttpTelemetryInterceptor::onError(request("GET", "https://h.io/a"), HttpResponseInfo{503, nullptr}, "badResponse",
                                    LoggedError("HttpError", "unavailable"));
  EXPECT_EQ(spool->eventJson().back()["level"], "error");
  EXPECT_EQ(spool->eventJson().back()["tags"]["hint"], "HTTP 503 error");

  rewire();
  HttpTelemetryInterceptor::onError(request("GET", "https://h.io/b?token=zzz"), std::nullopt, "connectionTimeout",
                                    LoggedError("HttpError", "timed out"));
  EXPECT_EQ(sink->records[0].message, "HTTP Error: N/A https://h.io/b?token=[REDACTED]");
  EXPECT_EQ(sink->records[1].message, "Network error: connectionTimeout: timed out");
  const auto e = spool->eventJson().back();
  EXPECT_EQ(e["level"], "error");
  EXPECT_EQ(e["tags"]["hint"], "Network error: connectionTimeout");
  EXPECT_TRUE(e["contexts"]["details"]["status_code"].is_null());
  EXPECT_EQ(spool->everything().find("zzz"), std::string::npos);
}
