/*
 * Checks what ProviderTelemetryObserver sends to logs and event spool while a ProviderContainer
 * runs real providers. Each test hands the fixture's observer to a local container, then reads
 * providers or sets their state through notifiers. The outcome is read back from sink and spool,
 * which come from the shared test base. Ordinary updates leave both empty, updates into an error
 * state become warnings, and a provider that throws becomes a captured exception.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/observability/provider_telemetry_observer.h"
#include "observability_support.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"
#include "core/state/provider_container.h"

using namespace tarvano::observability;
using namespace tarvano::observability::test;
using namespace tarvano::providers;
using nlohmann::ordered_json;

namespace {

class PlainNotifier : public Notifier<int> {
 public:
  int build() override { return 0; }
};

class LoadNotifier : public Notifier<AsyncValue<int>> {
 public:
  AsyncValue<int> build() override { return AsyncValue<int>::data(1); }
};

const NotifierProvider<PlainNotifier> authProvider("authProvider");
const NotifierProvider<PlainNotifier> counterProvider("counterProvider");
const NotifierProvider<LoadNotifier> chartLoaderProvider("chartLoaderProvider");
// Throws on its first read, so no value is ever produced; the text "no data" reappears in the log
// message checked below.
const Provider<int> brokenProvider("brokenProvider", [](Ref&) -> int { throw std::runtime_error("no data"); });

// The observer is a fixture member, so it outlives the containers, which are locals of the test
// bodies and hold a pointer to it.
class ProviderTelemetryObserverTest : public ObservabilityTest {
 protected:
  ProviderTelemetryObserver observer;
};

}  // namespace

TEST_F(ProviderTelemetryObserverTest, TrackedNames) {
  // Matching ignores case and accepts text around the match, as "userAuthProviderFamily" shows.
  for (const char* name : {"authProvider", "AUTHPROVIDER", "userAuthProviderFamily", "kundaliStateProvider",
                           "paymentProvider"}) {
    EXPECT_TRUE(ProviderTelemetryObserver::shouldTrackProvider(name)) << name;
  }
  // Part of a tracked name is not enough: "auth" alone is refused, and so is the empty name.
  for (const char* name : {"auth", "kundaliProvider", "counterProvider", ""}) {
    EXPECT_FALSE(ProviderTelemetryObserver::shouldTrackProvider(name)) << name;
  }
}

TEST_F(ProviderTelemetryObserverTest, UpdatesWithoutErrorStayBelowTheThreshold) {
  ProviderContainer c({&observer});
  c.read(authProvider);
  // authProvider has a tracked name, yet a plain value change on it must still leave no record.
  c.notifier(authProvider).setState(1);
  c.notifier(counterProvider).setState(2);
  c.read(chartLoaderProvider);
  c.notifier(chartLoaderProvider).setState(AsyncValue<int>::data(2));
  EXPECT_TRUE(sink->records.empty());
  EXPECT_TRUE(spool->events.empty());
}

TEST_F(ProviderTelemetryObserverTest, AnyUpdateIntoAnErrorStateIsAWarning) {
  ProviderContainer c({&observer});
  c.read(chartLoaderProvider);
  // The first of the two warnings: data(1) is replaced by an error.
  c.notifier(chartLoaderProvider).setState(AsyncValue<int>::errorOf(std::invalid_argument("bad chart")));
  // A loading value that keeps the earlier error still counts.
  c.notifier(chartLoaderProvider)
      .setState(AsyncValue<int>::loading().copyWithPrevious(c.read(chartLoaderProvider)));

  // ASSERT stops the test here on a wrong count, since the loop below would pass on an empty list.
  ASSERT_EQ(sink->records.size(), 2u);
  for (const auto& r : sink->records) {
    EXPECT_EQ(r.level, LogLevel::warn);
    EXPECT_EQ(r.tag, "state");
    EXPECT_EQ(r.message, "Provider updated: chartLoaderProvider");
    // Comparing the dumped text also fixes the order of the keys. Both updates must name the same
    // error type, so the loading value reports the error it carried over.
    EXPECT_EQ(r.data.dump(),
              R"({"provider":"chartLoaderProvider","has_error":true,"error_type":"std::invalid_argument"})");
  }
  EXPECT_EQ(spool->events.size(), 2u);
}

TEST_F(ProviderTelemetryObserverTest, FailingProviderIsCaptured) {
  ProviderContainer c({&observer});
  // The observer only watches: the exception still reaches the caller of read().
  EXPECT_THROW(c.read(brokenProvider), std::runtime_error);
  ASSERT_EQ(sink->records.size(), 1u);
  EXPECT_EQ(sink->records[0].level, LogLevel::error);
  EXPECT_EQ(sink->records[0].tag, "exception");
  // The log line is the hint plus ": " and the exception's text; the hint tag checked below stops
  // at the provider name.
  EXPECT_EQ(sink->records[0].message, "Reactive provider failure: brokenProvider: no data");
  ASSERT_EQ(spool->events.size(), 2u);
  // One failure leaves one log record but two spooled events, and the exception details are in the
  // second.
  const auto e = ordered_json::parse(spool->events[1]);
  EXPECT_EQ(e["exception"]["values"][0]["type"], "std::runtime_error");
  EXPECT_EQ(e["tags"]["hint"], "Reactive provider failure: brokenProvider");
  EXPECT_EQ(e["contexts"]["details"]["provider"], "brokenProvider");
  EXPECT_EQ(e["contexts"]["details"]["provider_type"], brokenProvider.typeName());
}
