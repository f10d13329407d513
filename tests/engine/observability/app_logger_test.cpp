/*
 * Checks what a log call leaves behind in its several outputs: the console line and structured
 * record handed to the sinks, the breadcrumbs held by the crash reporter, and the events and logs
 * written to the spool. The current user and screen are shared state that later records pick up,
 * so the order of calls decides what a line contains. Setting the user, clearing it or changing
 * the screen through Telemetry also writes a record, which the counts below include. Privacy rules
 * are checked across the outputs, since they do not all carry the same user data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <thread>

#include "observability/app_logger.h"
#include "observability/logged_user.h"
#include "observability_fixture.h"
#include "text/ids.h"

using namespace tarvano::observability;
using namespace tarvano::observability::test;
using nlohmann::ordered_json;

namespace {

using AppLoggerTest = LoggerTest;

}  // namespace

// Data follows the message as JSON, and the error and stack go on lines of their own. An empty
// stack adds no line, and a stack passed without an error is dropped. The last argument of
// exception turns ERROR into FATAL.
TEST_F(AppLoggerTest, ConsoleLineFormat) {
  AppLogger::i("Started", "boot");
  AppLogger::i("Opened", "navigation", {{"id", 7}, {"name", "Pune chart"}, {"ratio", 1.0}});
  AppLogger::exception(LoggedError("std::runtime_error", "boom"), "#0 main\n#1 start", "Uncaught zone error: boom",
                       "zone.error", true);
  AppLogger::exception(std::runtime_error("no stack"), "", "Failed", "platform.error");
  AppLogger::log("Shown", nullptr, LogLevel::warn, "ui", std::nullopt, "stack without error is not printed");

  ASSERT_EQ(sink->records.size(), 5u);
  EXPECT_EQ(sink->records[0].consoleText, "[INFO] [boot] Started");
  EXPECT_EQ(sink->records[1].consoleText, R"([INFO] [navigation] Opened | {"id":7,"name":"Pune chart","ratio":1.0})");
  EXPECT_EQ(sink->records[2].consoleText,
            "[FATAL] [zone.error] Uncaught zone error: boom\n  error: boom\n  stack: #0 main\n#1 start");
  EXPECT_EQ(sink->records[3].consoleText, "[ERROR] [platform.error] Failed\n  error: no stack");
  EXPECT_EQ(sink->records[4].consoleText, "[WARN] [ui] Shown");
}

TEST_F(AppLoggerTest, ConsoleLineCarriesUserAndScreenOnceKnown) {
  AppLogger::setUser({"u-1", "  Asha  ", "asha@example.com"});
  Telemetry::setCurrentScreen("/home");
  AppLogger::w("Slow", "perf", {{"email", "asha@example.com"}, {"ms", 1600}});

  const auto lines = consoleLines();
  // Three lines come from one direct log call, because identifying the user and changing the
  // screen each log one.
  ASSERT_EQ(lines.size(), 3u);
  // The user by pseudonym only: a log line names nobody.
  const std::string who = LoggedUser{"u-1", "", ""}.pseudonym();
  EXPECT_EQ(who, "user-" + tarvano::text::sha256Hex("u-1").substr(0, 16));
  // The user is stored before this record is written, so the line already carries the pseudonym;
  // the next line shows the same for the screen.
  EXPECT_EQ(lines[0], "[INFO] [auth] [" + who + "] User identified: " + who);
  EXPECT_EQ(lines[1], "[INFO] [navigation] [" + who + "] [/home] Navigated to /home");
  EXPECT_EQ(lines[2], "[WARN] [perf] [" + who + R"(] [/home] Slow | {"email":"[REDACTED]","ms":1600})");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Asha"), std::string::npos) << line;
    EXPECT_EQ(line.find("u-1"), std::string::npos) << line;
  }
}

// JSON has no NaN, and text that is not valid UTF-8 can't be dumped, so one such value switches
// the whole data part to plain text. The raw bytes then appear in the line unchanged.
TEST_F(AppLoggerTest, DataWithoutJsonFormFallsBackToPlainText) {
  AppLogger::i("Measured", "perf",
               {{"value", std::nan("")}, {"list", {1, 2.5, "a"}}, {"map", {{"k", "v"}}}, {"none", nullptr}});
  AppLogger::i("Bytes", "io", {{"raw", std::string("\xff\xfe")}, {"n", 3.0}});
  const auto lines = consoleLines();
  EXPECT_EQ(lines[0], "[INFO] [perf] Measured | {value: NaN, list: [1, 2.5, a], map: {k: v}, none: null}");
  EXPECT_EQ(lines[1], "[INFO] [io] Bytes | {raw: \xff\xfe, n: 3.0}");
  // The structured record types what it can and writes the rest as text.
  const auto& attributes = sink->records[0].structured.attributes;
  EXPECT_EQ(attributes["data.list"], "[1, 2.5, a]");
  EXPECT_EQ(attributes["data.map"], "{k: v}");
  // A null value gets no attribute at all, although the console line prints it.
  EXPECT_FALSE(attributes.contains("data.none"));
}

// Debug and trace records are dropped before they reach a sink, the spool or the breadcrumbs. A
// breadcrumb added directly at debug level is dropped too.
TEST_F(AppLoggerTest, RecordsBelowInfoLeaveNoTrace) {
  AppLogger::d("debug", "x", {{"a", 1}});
  AppLogger::log("trace", nullptr, LogLevel::trace, "x");
  Telemetry::addBreadcrumb("dropped", "state", nullptr, ServiceLevel::debug);
  EXPECT_TRUE(sink->records.empty());
  EXPECT_TRUE(spool->events.empty());
  EXPECT_TRUE(spool->logs.empty());
  EXPECT_TRUE(reporter->breadcrumbs().empty());
}

TEST_F(AppLoggerTest, InfoWithoutDataHasNoDataPartAndNoBreadcrumbData) {
  // An empty object counts as no data: no trailing "| {}" on the line and a null in the
  // breadcrumb.
  AppLogger::i("Plain", "boot", ordered_json::object());
  ASSERT_EQ(sink->records.size(), 1u);
  EXPECT_EQ(sink->records[0].consoleText, "[INFO] [boot] Plain");
  const auto crumbs = reporter->breadcrumbs();
  ASSERT_EQ(crumbs.size(), 1u);
  EXPECT_TRUE(crumbs[0].data.is_null());
  EXPECT_EQ(crumbs[0].category, "boot");
  EXPECT_EQ(crumbs[0].level, ServiceLevel::info);
  // The breadcrumb takes its time from the injected clock, converted to UTC.
  EXPECT_EQ(crumbs[0].timestamp, clock->now().toUtc());
  EXPECT_TRUE(spool->events.empty()) << "info records capture no event";
}

// Redaction goes by the key and has to happen before the data branches out, as the structured
// record, the breadcrumb, the spool and the console line each hold a copy.
TEST_F(AppLoggerTest, SensitiveDataIsRedactedInEveryForm) {
  AppLogger::i("Signed up", "auth", {{"email", "asha@example.com"}, {"plan", "free"}});
  const LogRecord& r = sink->records.at(0);
  EXPECT_EQ(r.structured.attributes["data.email"], "[REDACTED]");
  EXPECT_EQ(reporter->breadcrumbs().at(0).data["email"], "[REDACTED]");
  EXPECT_EQ(spool->everything().find("asha@example.com"), std::string::npos);
  EXPECT_NE(r.consoleText.find(R"("email":"[REDACTED]")"), std::string::npos);
}

TEST_F(AppLoggerTest, StructuredRecordAttributes) {
  AppLogger::i("Opened", "navigation", {{"s", "x"}, {"b", true}, {"n", 3}, {"r", 2.5}, {"l", {1, 2}}});
  const auto& s = sink->records.at(0).structured;
  EXPECT_EQ(s.body, "Opened");
  // The dump is compared as text, so the order of the attributes is part of the check. Numbers and
  // booleans keep their type, while the list is written as a string.
  EXPECT_EQ(s.attributes.dump(),
            R"({"tag":"navigation","environment":"production","build_mode":"release","user.id":"anonymous",)"
            R"("data.s":"x","data.b":true,"data.n":3,"data.r":2.5,"data.l":"[1, 2]"})");

  AppLogger::setUser({"u-1", "Asha", "asha@example.com"});
  Telemetry::setCurrentScreen("/kundali");
  AppLogger::i("Saved", "kundali");
  // The user and screen changes wrote records of their own, so the one wanted is the last.
  const auto& withUser = sink->records.back().structured;
  EXPECT_EQ(withUser.body, "Saved");
  const std::string who = LoggedUser{"u-1", "", ""}.pseudonym();
  // The structured record names the user by pseudonym but does carry the email, unlike the console
  // line.
  EXPECT_EQ(withUser.attributes.dump(),
            R"({"tag":"kundali","environment":"production","build_mode":"release","user.id":")" + who +
                R"(","user.email":"asha@example.com","screen":"/kundali"})");
  ASSERT_FALSE(spool->logs.empty());
  const auto spooled = ordered_json::parse(spool->logs.back());
  EXPECT_EQ(spooled["level"], "info");
  // In the spool each attribute is an object with its type beside it, not a bare value.
  EXPECT_EQ(spooled["attributes"]["user.id"]["type"], "string");
}

// A warning without an error object becomes a message event. The log context lists what is known
// at that moment, so it has a screen but no user fields here.
TEST_F(AppLoggerTest, WarnCapturesMessageEventWithLogContext) {
  Telemetry::setCurrentScreen("/home");
  reporter->configureScope([](Scope&) {});  // nothing else on the scope
  const std::size_t before = spool->events.size();
  AppLogger::w("Disk nearly full", "storage", {{"free_mb", 12}});
  const auto events = spool->eventJson();
  ASSERT_EQ(events.size(), before + 1);
  const auto& e = events.back();
  EXPECT_EQ(e["level"], "warning");
  EXPECT_EQ(e["message"]["formatted"], "Disk nearly full");
  EXPECT_FALSE(e.contains("exception"));
  EXPECT_EQ(e["tags"]["log_tag"], "storage");
  EXPECT_EQ(e["tags"]["screen"], "/home");
  EXPECT_EQ(e["contexts"]["log"].dump(),
            R"({"message":"Disk nearly full","tag":"storage","screen":"/home","data":{"free_mb":12}})");
  EXPECT_EQ(e["environment"], "production");
  EXPECT_EQ(e["release"], "com.orvelle.tarvano_astrology@1.2.3+45");
  // The breadcrumb of the record itself travels with the event.
  EXPECT_EQ(e["breadcrumbs"]["values"].back()["message"], "Disk nearly full");
}

// With an error object the event holds an exception and no message; the log text is left to the
// context.
TEST_F(AppLoggerTest, ErrorWithErrorObjectCapturesExceptionEvent) {
  AppLogger::setUser({"u-9", "Ravi", ""});
  const std::size_t before = spool->events.size();
  try {
    throw std::out_of_range("index 7");
  } catch (const std::exception& e) {
    AppLogger::exception(e, "#0 f", "Lookup failed", "chart");
  }
  const auto events = spool->eventJson();
  ASSERT_EQ(events.size(), before + 1);
  const auto& e = events.back();
  EXPECT_EQ(e["level"], "error");
  EXPECT_FALSE(e.contains("message"));
  // The error is caught as std::exception, yet the event names the thrown type, so the name must
  // come from the object at run time.
  EXPECT_EQ(e["exception"]["values"][0]["type"], "std::out_of_range");
  EXPECT_EQ(e["exception"]["values"][0]["value"], "index 7");
  EXPECT_EQ(e["exception"]["values"][0]["stacktrace_text"], "#0 f");
  // The event context holds the plain id and name, where the console line would show the
  // pseudonym.
  EXPECT_EQ(e["contexts"]["log"]["user_id"], "u-9");
  EXPECT_EQ(e["contexts"]["log"]["user_name"], "Ravi");
  // The empty email is left out of the user object altogether.
  EXPECT_EQ(e["user"].dump(), R"({"id":"u-9","username":"Ravi","data":{"user_id_hashed":")" +
                                  AppLogger::hashId("u-9") + R"("}})");
}

// Names are trimmed, and one made of blanks counts as missing. The email never stands in for a
// missing name or id.
TEST_F(AppLoggerTest, UserLabels) {
  const std::pair<LoggedUser, const char*> cases[] = {
      {{"u-1", "  Asha  ", ""}, "Asha<u-1>"},
      {{"", " \t ", ""}, "anonymous<no-id>"},
      {{"u-2", "", "x@y.z"}, "anonymous<u-2>"},
      {{"", "Ravi", ""}, "Ravi<no-id>"},
  };
  for (const auto& [user, label] : cases) EXPECT_EQ(user.label(), label);
}

TEST_F(AppLoggerTest, SetAndClearUser) {
  AppLogger::clearUser();
  AppLogger::setUser({"", "", ""});
  // This is a copy of the reporter's scope, so it has to be read again after each change below.
  Scope scope = reporter->scope();
  ASSERT_TRUE(scope.user);
  // An empty id or name stays unset on the scope user, while the tags and the hash say "unknown"
  // instead.
  EXPECT_FALSE(scope.user->id);
  EXPECT_FALSE(scope.user->username);
  EXPECT_EQ(scope.user->data["user_id_hashed"], "unknown");
  EXPECT_EQ(scope.tags["user_id"], "unknown");
  EXPECT_EQ(scope.tags["user_name"], "unknown");

  AppLogger::setUser({"u-1", "Asha", "asha@example.com"});  // replaces without clearing
  scope = reporter->scope();
  EXPECT_EQ(*scope.user->id, "u-1");
  EXPECT_EQ(*scope.user->email, "asha@example.com");
  EXPECT_EQ(scope.tags["user_name"], "Asha");

  AppLogger::clearUser();
  AppLogger::i("After", "auth");
  const auto lines = consoleLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "[INFO] [auth] User cleared: none");
  EXPECT_EQ(lines[1], "[INFO] [auth] [user-unknown] User identified: user-unknown");
  const std::string who = LoggedUser{"u-1", "", ""}.pseudonym();
  // The clearing record is written while the user is still set, so it carries the pseudonym; the
  // record after it has none. Clearing with no user set logs "none".
  EXPECT_EQ(lines[3], "[INFO] [auth] [" + who + "] User cleared: " + who);
  EXPECT_EQ(lines[4], "[INFO] [auth] After");
  scope = reporter->scope();
  EXPECT_FALSE(scope.user);
  EXPECT_FALSE(scope.tags.contains("user_id"));
  EXPECT_FALSE(scope.tags.contains("user_name"));
  EXPECT_FALSE(AppLogger::currentUser());
}

// The hash is the first 16 hex digits of SHA-256, in lower case, and it is taken over the bytes,
// so an id outside ASCII works as well. An empty id is not hashed but becomes "unknown".
TEST_F(AppLoggerTest, HashId) {
  EXPECT_EQ(AppLogger::hashId(""), "unknown");
  EXPECT_EQ(AppLogger::hashId("abc"), "ba7816bf8f01cfea");  // SHA-256("abc"), FIPS 180-2 example
  const std::string h = AppLogger::hashId("3f2a-\xe0\xa4\x85");
  ASSERT_EQ(h.size(), 16u);
  EXPECT_EQ(h.find_first_not_of("0123456789abcdef"), std::string::npos);
}

// With the setting off, the email must be absent from the scope, the structured records, the
// console lines and the spool. The upper-case "FALSE" has to count as off.
TEST_F(AppLoggerTest, NoEmailLeavesTheProcessWhenSendingEmailsIsOff) {
  settings.sendUserEmail = "FALSE";
  // A changed setting takes effect once the logger is wired up again.
  rewire();
  const std::string email = "asha@example.com";
  Telemetry::setUser("u-1", "Asha", email);
  AppLogger::w("Low battery", "device");
  AppLogger::exception(std::runtime_error("boom"), "", "Crashed", "zone.error", true);
  Telemetry::captureException(std::runtime_error("x"), "", "sync");

  EXPECT_FALSE(reporter->scope().user->email);
  for (const auto& r : sink->records) {
    EXPECT_FALSE(r.structured.attributes.contains("user.email"));
    EXPECT_EQ(r.consoleText.find(email), std::string::npos);
  }
  // The warning, the fatal error and the direct capture each add an event. Without these checks an
  // empty spool would pass the searches below.
  ASSERT_GE(spool->events.size(), 3u);
  ASSERT_FALSE(spool->logs.empty());
  EXPECT_EQ(spool->everything().find(email), std::string::npos);
  // Searching for the key as well rules out a field that is present but redacted or empty.
  EXPECT_EQ(spool->everything().find("\"email\""), std::string::npos);

  // The same calls with the flag on do carry it, so the check above bites.
  settings.sendUserEmail = "true";
  rewire();
  Telemetry::setUser("u-1", "Asha", email);
  AppLogger::w("Low battery", "device");
  EXPECT_NE(spool->everything().find(email), std::string::npos);
  EXPECT_EQ(sink->records.back().structured.attributes["user.email"], email);
}

// A failing output must not reach the caller. The throwing sink stands first, so the two records
// in the second sink show that delivery carries on past it.
TEST_F(AppLoggerTest, NeverThrowsWhenASinkOrTheSpoolFails) {
  struct ThrowingSink : LogSink {
    void write(const LogRecord&) override { throw std::runtime_error("sink down"); }
  };
  struct ThrowingSpool : SpoolWriter {
    void write(SpoolKind, const std::string&) override { throw std::runtime_error("disk full"); }
  };
  AppLogger::setSinks({std::make_shared<ThrowingSink>(), sink});
  // The spool behind this reporter fails on each write, which puts the event path under the same
  // rule as the sinks.
  AppLogger::setReporter(std::make_shared<CrashReporter>(CrashReporterOptions{}, clock, std::make_shared<ThrowingSpool>()));
  EXPECT_NO_THROW(AppLogger::w("still logged", "x"));
  EXPECT_NO_THROW(AppLogger::exception(std::runtime_error("e"), "", "m", "t"));
  EXPECT_EQ(sink->records.size(), 2u);
}

// Four threads write 100 records each while the screen changes underneath them. The count must
// come to exactly 400; the order between threads is not checked.
TEST_F(AppLoggerTest, ConcurrentRecordsAreAllDelivered) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) {
        AppLogger::i("tick", "thread", {{"t", t}, {"i", i}});
        // Setting the screen on AppLogger directly writes no record, unlike
        // Telemetry::setCurrentScreen, so the total stays at 400.
        if (i % 10 == 0) AppLogger::setCurrentScreen("/s" + std::to_string(t));
      }
    });
  }
  // The threads must have finished before the shared records are read, or the counts would race
  // with the writers.
  for (auto& th : threads) th.join();
  EXPECT_EQ(sink->records.size(), 400u);
  EXPECT_EQ(reporter->breadcrumbs().size(), 100u) << "the reporter keeps the last 100 breadcrumbs";
}
