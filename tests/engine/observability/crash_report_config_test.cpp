#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <regex>

#include "observability/crash_report_config.h"
#include "observability/crash_report_envelope.h"
#include "observability/http_telemetry.h"

using namespace tarvano::observability;
using nlohmann::ordered_json;

namespace {

class SettingsOverride {
 public:
  explicit SettingsOverride(CrashReportBuildSettings s) : settings_(std::move(s)) {
    CrashReportConfig::overrideSettingsForTesting(&settings_);
  }
  ~SettingsOverride() { CrashReportConfig::overrideSettingsForTesting(nullptr); }

 private:
  CrashReportBuildSettings settings_;
};

}  // namespace

TEST(CrashReportConfig, StandardBuildReportsProductionWithLogsAndEmail) {
  const auto& compiled = CrashReportConfig::compiledSettings();
  EXPECT_EQ(compiled.environment, "");
  EXPECT_EQ(compiled.dsn, "");
  EXPECT_EQ(CrashReportConfig::environmentName(), "production");
  EXPECT_EQ(CrashReportConfig::environment(), AppEnvironment::production);
  EXPECT_TRUE(CrashReportConfig::enableLogs());
  EXPECT_TRUE(CrashReportConfig::sendUserEmail());
}

TEST(CrashReportConfig, EnvironmentResolutionAndSampleRates) {
  struct Case {
    const char* preferred;
    const char* fallback;
    const char* name;
    AppEnvironment environment;
    double traces;
    double profiles;
  };
  const Case cases[] = {
      {"", "", "production", AppEnvironment::production, 0.2, 0.1},
      {"  Staging  ", "", "staging", AppEnvironment::staging, 0.5, 0.3},
      {"prod", "", "prod", AppEnvironment::production, 0.2, 0.1},
      {" \t", "staging", "staging", AppEnvironment::staging, 0.5, 0.3},
      {"", " QA-Stage ", "qa-stage", AppEnvironment::development, 1.0, 1.0},
      {"Development", "production", "development", AppEnvironment::development, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("preferred '") + c.preferred + "' fallback '" + c.fallback + "'");
    CrashReportBuildSettings s;
    s.environment = c.preferred;
    s.environmentFallback = c.fallback;
    SettingsOverride scoped(s);
    EXPECT_EQ(CrashReportConfig::environmentName(), c.name);
    EXPECT_EQ(CrashReportConfig::environment(), c.environment);
    EXPECT_DOUBLE_EQ(CrashReportConfig::tracesSampleRate(), c.traces);
    EXPECT_DOUBLE_EQ(CrashReportConfig::profilesSampleRate(), c.profiles);
    EXPECT_EQ(CrashReportConfig::reporterOptions("1", "2").environment, c.name);
  }
  EXPECT_EQ(CrashReportConfig::resolvedEnvironment(), "production");
  EXPECT_EQ(CrashReportConfig::resolveEnvironment(" Staging ", ""), "Staging");
}

TEST(CrashReportConfig, OnlyTheTextFalseTurnsAFlagOff) {
  for (const char* off : {"false", "FALSE", "False"}) EXPECT_FALSE(CrashReportConfig::flagEnabled(off)) << off;
  for (const char* on : {"", "true", "no", "0", " false"}) EXPECT_TRUE(CrashReportConfig::flagEnabled(on)) << on;
  CrashReportBuildSettings s;
  s.enableLogs = "FALSE";
  s.sendUserEmail = "False";
  SettingsOverride scoped(s);
  EXPECT_FALSE(CrashReportConfig::enableLogs());
  EXPECT_FALSE(CrashReportConfig::sendUserEmail());
  EXPECT_FALSE(CrashReportConfig::reporterOptions("1", "2").enableLogs);
}

TEST(CrashReportConfig, ReporterOptions) {
  const CrashReporterOptions o = CrashReportConfig::reporterOptions("2.4.0", "118");
  EXPECT_EQ(o.release, "com.orvelle.tarvano_astrology@2.4.0+118");
  EXPECT_EQ(o.dist, "118");
  EXPECT_DOUBLE_EQ(o.tracesSampleRate, 0.2);
  EXPECT_DOUBLE_EQ(o.profilesSampleRate, 0.1);
  EXPECT_EQ(o.maxBreadcrumbs, 100);
  EXPECT_EQ(o.maxCacheItems, 100);
  EXPECT_EQ(o.connectTimeoutMs, 10000);
  EXPECT_EQ(o.readTimeoutMs, 10000);
  EXPECT_FALSE(o.attachScreenshot);
  EXPECT_FALSE(o.attachViewHierarchy);
  EXPECT_FALSE(o.sendDefaultPii);
}

TEST(CrashReportConfig, SensitiveKeys) {
  EXPECT_EQ(CrashReportConfig::sensitiveFieldPatterns().size(), 19u);
  const char* redacted[] = {
      "email", "userEmail", "EMAIL_ADDRESS", "Authorization", "apikey", "api_key", "api-key", "X-API-KEY",
      "zipcode", "zip_code", "dateOfBirth", "date-of-birth", "dob", "phoneNumber", "mobile", "password",
      "refresh_token", "Bearer", "client_secret", "street", "postalCode", "creditCard", "cvv", "ssn",
      // Not anchored: these hold "city" and "address".
      "capacity", "ip_address",
  };
  for (const char* key : redacted) EXPECT_TRUE(CrashReportConfig::isSensitiveField(key)) << key;
  const char* kept[] = {"api key", "name", "user_id", "status_code", "provider", "zip", "date", "birth",
                        "card", "postal", "key", "headers", "url", "message", "duration_ms", "e-mail"};
  for (const char* key : kept) EXPECT_FALSE(CrashReportConfig::isSensitiveField(key)) << key;
}

// Accounts carry cookies, sessions and one-time codes: those names are
// redacted too, the short words otp and pin only as whole words.
TEST(CrashReportConfig, SignInKeysAreSensitive) {
  const char* redacted[] = {"Cookie", "Set-Cookie", "cookies", "session", "sessionId", "refresh_session", "pwd",
                            "newPwd", "otp", "otpCode", "smsOTP", "OTPCode", "otp-code", "pin", "userPin", "PIN",
                            "pin_code", "login.pin", "pin2"};
  for (const char* key : redacted) EXPECT_TRUE(CrashReportConfig::isSensitiveField(key)) << key;
  const char* kept[] = {"spinner", "mapping", "shipping", "opinion", "pinned", "hotpath", "footprint", "topic",
                        "Pinyin", "options"};
  for (const char* key : kept) EXPECT_FALSE(CrashReportConfig::isSensitiveField(key)) << key;
  EXPECT_EQ(HttpTelemetryInterceptor::sanitizeHeaders(ordered_json::parse(
                R"({"Cookie":"sid=1","Set-Cookie":"sid=2; HttpOnly","Accept":"application/json"})")),
            ordered_json::parse(R"({"Cookie":"[REDACTED]","Set-Cookie":"[REDACTED]","Accept":"application/json"})"));
}

// The one-pass matcher finds exactly what the 19 case-insensitive regular
// expressions find, on keys built around every pattern and on seeded random
// keys over the letters the patterns use.
TEST(CrashReportConfig, KeyMatchingAgreesWithTheListedRegularExpressions) {
  std::vector<std::regex> regexes;
  for (const auto& p : CrashReportConfig::sensitiveFieldPatterns()) regexes.emplace_back(p, std::regex::icase);
  const auto reference = [&](const std::string& key) {
    return std::any_of(regexes.begin(), regexes.end(), [&](const std::regex& re) { return std::regex_search(key, re); });
  };
  std::vector<std::string> keys;
  for (const std::string word : {"email", "api_key", "api-key", "apikey", "api key", "api__key", "date_of-birth",
                                 "dateofbirth", "date__of_birth", "postal-code", "zip_code", "credit-card", "cvv",
                                 "ssn", "bearer", "authorization", "dob", "city", "ADDRESS", "Street", "ToKeN"}) {
    for (const std::string around : {"", "x", "_", "user", "\xc3\xa9"}) {
      keys.push_back(around + word);
      keys.push_back(word + around);
      keys.push_back(word.substr(0, word.size() - 1) + around);
    }
  }
  std::mt19937 random(20260302);
  const std::string letters = "apikeyd_-obrthcsvnmlzAPIKEYDOB \xff";
  for (int i = 0; i < 20000; ++i) {
    std::string key(1 + random() % 14, ' ');
    for (char& c : key) c = letters[random() % letters.size()];
    keys.push_back(key);
  }
  const std::regex signInWords("cookie|session|pwd|otp|pin", std::regex::icase);
  for (const std::string& key : keys) {
    if (std::regex_search(key, signInWords)) continue;
    EXPECT_EQ(CrashReportConfig::isSensitiveField(key), reference(key)) << key;
  }
}

TEST(CrashReportConfig, ScrubsNestedMapsAndMapsInLists) {
  const ordered_json input = ordered_json::parse(R"({
    "name": "Asha",
    "email": "asha@example.com",
    "profile": {"phone": "98200", "age": 31, "inner": {"token": "t", "ok": true}},
    "items": [{"password": "p", "id": 1}, 5, "s", [{"email": "nested list stays"}], null],
    "address": {"line": "whole map replaced"},
    "count": 2.5
  })");
  const ordered_json before = input;
  const ordered_json scrubbed = CrashReportConfig::scrubSensitiveData(input);
  EXPECT_EQ(scrubbed.dump(),
            R"({"name":"Asha","email":"[REDACTED]","profile":{"phone":"[REDACTED]","age":31,)"
            R"("inner":{"token":"[REDACTED]","ok":true}},"items":[{"password":"[REDACTED]","id":1},5,"s",)"
            R"([{"email":"nested list stays"}],null],"address":"[REDACTED]","count":2.5})");
  EXPECT_EQ(input, before);
  EXPECT_EQ(CrashReportConfig::scrubSensitiveData(nullptr), ordered_json::object());
}

TEST(CrashReportConfig, ScrubsSensitiveQueryValuesInUrls) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://api.example.com/v1/users?email=a%40b.c&page=2", "https://api.example.com/v1/users?email=[REDACTED]&page=2"},
      {"https://h.io/p?access_token=abc&Api-Key=1&city=Pune#top",
       "https://h.io/p?access_token=[REDACTED]&Api-Key=[REDACTED]&city=[REDACTED]#top"},
      {"https://h.io/p?api%5Fkey=1&q=token", "https://h.io/p?api%5Fkey=[REDACTED]&q=token"},
      {"https://h.io/p?api+key=1", "https://h.io/p?api+key=1"},
      {"https://h.io/p?password&flag", "https://h.io/p?password&flag"},
      {"https://h.io/p?page=1&&sort=", "https://h.io/p?page=1&&sort="},
      {"https://h.io/v1/token/refresh", "https://h.io/v1/token/refresh"},
      {"https://user:hunter2@h.io/p?x=1", "https://user:[REDACTED]@h.io/p?x=1"},
      {"https://user@h.io/p", "https://user@h.io/p"},
      {"https://h.io/p#secret=1", "https://h.io/p#secret=[REDACTED]"},
      {"https://app.io/callback#access_token=abc.def&token_type=bearer&expires_in=3600",
       "https://app.io/callback#access_token=[REDACTED]&token_type=[REDACTED]&expires_in=3600"},
      {"https://h.io/p?page=2#section", "https://h.io/p?page=2#section"},
      {"https://h.io/p?page=2#id_token=x", "https://h.io/p?page=2#id_token=[REDACTED]"},
      {"https://h.io/p#/route?otp=123456", "https://h.io/p#/route?otp=[REDACTED]"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(CrashReportConfig::scrubUrl(url), expected) << url;
}

TEST(CrashReportEnvelope, ParsesProjectKeys) {
  const auto dsn = parseDsn("https://0123456789abcdef0123456789abcdef@o1.ingest.example.io/42");
  ASSERT_TRUE(dsn);
  EXPECT_EQ(dsn->publicKey, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(envelopeEndpoint(*dsn), "https://o1.ingest.example.io/api/42/envelope/");
  EXPECT_EQ(envelopeAuthHeader(*dsn, "tarvano/1"),
            "Sentry sentry_version=7, sentry_key=0123456789abcdef0123456789abcdef, sentry_client=tarvano/1");

  const auto local = parseDsn("http://abc@127.0.0.1:9000/sub/7");
  ASSERT_TRUE(local);
  EXPECT_EQ(envelopeEndpoint(*local), "http://127.0.0.1:9000/sub/api/7/envelope/");

  for (const char* bad : {"", "not a key", "https://o1.example.io/42", "https://k@o1.example.io/abc",
                          "ftp://k@o1.example.io/1", "https://k@:90/1", "https://k@h:port/1"}) {
    EXPECT_FALSE(parseDsn(bad)) << bad;
  }
}

TEST(CrashReportEnvelope, EventEnvelopeCarriesIdAndLength) {
  const std::string item = R"({"event_id":"abc","level":"error"})";
  const std::string envelope = buildEnvelope(SpoolKind::event, item, tarvano::DateTime::utc(2026, 3, 2, 10));
  EXPECT_EQ(envelope, std::string(R"({"event_id":"abc","sent_at":"2026-03-02T10:00:00.000Z"})") + "\n" +
                          R"({"type":"event","length":)" + std::to_string(item.size()) + "}\n" + item + "\n");
}
