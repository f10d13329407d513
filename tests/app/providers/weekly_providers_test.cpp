#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "computed_chart.h"
#include "features/weekly/weekly_forecast_store.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/one_shot_timer.h"
#include "core/state/provider_container.h"
#include "providers/weekly_providers/weekly_providers.h"
#include "report_test_container.h"
#include "weekly_test_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::weekly {
namespace {

using namespace std::chrono_literals;

// A timer request caught instead of started: tests compare the delay and call the callback
// themselves, early, on time or late.
struct PendingTimer {
  std::chrono::milliseconds delay;
  std::function<void()> fire;
};

// A forecast of the chart and week that is easy to tell apart.
WeeklyForecast forecastFor(const std::string& chartId, const WeekWindow& week, int score = 60) {
  WeeklyForecast f;
  f.chartId = chartId;
  f.week = week;
  f.generatedAt = week.start;
  // Every domain gets the same score, so one category is enough to tell a seeded forecast from a
  // computed one, which has the default 60.
  for (const reports::ReportDomain d : kWeeklyDomains) f.categories.push_back(WeeklyCategory{d, score});
  f.overallKey = "weekly_overall_moderate";
  return f;
}

class WeeklyProvidersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device zone applies to the whole process and one test changes it, so it is remembered
    // here and put back in TearDown().
    zoneBefore = DateTime::deviceZoneName();
    container = makeContainer();
  }
  void TearDown() override {
    settle();
    container.reset();
    // Destroying the container can itself post deferred deletes; this second round delivers them.
    settle();
    DateTime::setDeviceZone(zoneBefore);
  }

  // Reads fakeCompute when called, so a test that wants the real engine must clear the flag first
  // and then build a new container. Each container made here shares the fixture's clock, box and
  // list of timers.
  std::unique_ptr<providers::ProviderContainer> makeContainer() {
    auto c = std::make_unique<providers::ProviderContainer>();
    tarvano::test::WeeklySources sources{clock, box};
    sources.timer = [this](QObject*, std::chrono::milliseconds delay, std::function<void()> callback) {
      timers.push_back({delay, std::move(callback)});
    };
    if (fakeCompute) {
      sources.compute = [this](const models::KundaliModelPtr& kundali, const WeekWindow& week,
                               int mode) -> std::optional<WeeklyForecast> {
        // Counts the call before it may throw, so failed attempts are included in `computed`.
        ++computed;
        modeSeen = mode;
        // The number of coming calls that shall throw: with 1, the first computation fails and the
        // second succeeds.
        if (failures > 0) {
          --failures;
          throw std::runtime_error("the sky could not be scanned");
        }
        return forecastFor(kundali->id.value_or(""), week);
      };
    }
    tarvano::test::useWeeklySources(*c, std::move(sources));
    return c;
  }

  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // The same computed chart under another id. An empty id counts as having no own chart.
  void useChart(const std::string& id) {
    container->notifier(tarvano::test::ownWeeklyChart).setState(tarvano::test::chartWithId(chart(), id));
  }
  static const models::KundaliModelPtr& chart() {
    static const models::KundaliModelPtr c = tarvano::test::computeChart(tarvano::test::delhiBirth());
    return c;
  }

  const WeeklyForecastValue& value() { return container->read(weeklyForecastProvider); }
  // Waits until the forecast has settled.
  const WeeklyForecastValue& settled() {
    // Waits for a value or an error, whichever comes; the caller checks which one it got. Reading
    // the value here does not restart a failed computation, unlike readWeeklyForecast().
    EXPECT_TRUE(QTest::qWaitFor([&] { settle(); return !value().isLoading(); }, 60000));
    return value();
  }

  // Noon keeps the day well away from the midnight at which weeks change.
  WeekWindow week(int year, int month, int day) const { return WeekWindow::containing(DateTime(year, month, day, 12)); }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const storage::BoxKey& k : box->keys()) out.push_back(k.text());
    return out;
  }

  std::string zoneBefore;
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime(2026, 3, 4, 10, 0));
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kWeeklyForecastBoxName);
  std::vector<PendingTimer> timers;
  bool fakeCompute = true;
  // Atomic, because the computation changes these counters on a worker while the test reads them
  // on its own thread.
  std::atomic<int> computed{0};
  std::atomic<int> failures{0};
  std::atomic<int> modeSeen{0};
  std::unique_ptr<providers::ProviderContainer> container;
};

// The week turns over at local Monday midnight, also in a week whose clocks
// go forward: the timer waits exactly until then, rounded up.
TEST_F(WeeklyProvidersTest, TheCurrentWeekIsArmedForTheNextLocalMondayMidnight) {
  struct Case {
    const char* zone;
    int month, day, hour, minute, second, millisecond, microsecond;  // 2026, local wall time in the zone
    std::string key;
    std::chrono::milliseconds delay;
  };
  // 4 March 2026 is a Wednesday: from 10:00 there are 14 hours left of that day and four whole
  // days until Monday 9 March. 1 January is a Thursday, four days before Monday 5 January, less
  // the 8 hours already gone.
  const std::vector<Case> cases = {
      {"UTC", 3, 4, 10, 0, 0, 0, 0, "2026-W10", 4 * 24h + 14h},
      {"UTC", 3, 8, 23, 59, 59, 999, 1, "2026-W10", 1ms},  // 999 us rounded up
      {"UTC", 3, 9, 0, 0, 0, 0, 0, "2026-W11", 7 * 24h},
      // Berlin moves to summer time on Sunday 29 March: that week is an hour short.
      {"Europe/Berlin", 3, 23, 0, 0, 0, 0, 0, "2026-W13", 7 * 24h - 1h},
      {"Asia/Kolkata", 1, 1, 8, 0, 0, 0, 0, "2026-W01", 4 * 24h - 8h},
  };
  for (const Case& c : cases) {
    // Has to come before the DateTime below is built, since its fields are local time in the
    // device zone.
    DateTime::setDeviceZone(c.zone);
    timers.clear();
    clock->set(DateTime(2026, c.month, c.day, c.hour, c.minute, c.second, c.millisecond, c.microsecond));
    // A new container per case, so that the week is worked out anew and arms its own timer; the
    // list was cleared, so exactly one entry is expected.
    auto local = makeContainer();
    EXPECT_EQ(local->read(currentWeekProvider).isoKey(), c.key) << c.zone;
    ASSERT_EQ(timers.size(), 1u) << c.zone;
    EXPECT_EQ(timers[0].delay, c.delay) << c.zone << " " << c.key;
  }
}

TEST_F(WeeklyProvidersTest, AtTheBoundaryTheWeekMovesOnAndAnEarlyTimerWaitsAgain) {
  std::vector<std::string> seen;
  auto subscription = container->listen(currentWeekProvider, [&](const WeekWindow& w) { seen.push_back(w.isoKey()); });
  EXPECT_EQ(container->read(currentWeekProvider).isoKey(), "2026-W10");
  ASSERT_EQ(timers.size(), 1u);

  // Early (a clock that drifted): the same week, armed again for the rest.
  clock->set(DateTime(2026, 3, 8, 23, 59, 59));
  timers.back().fire();
  EXPECT_EQ(container->read(currentWeekProvider).isoKey(), "2026-W10");
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers.back().delay, 1000ms);

  // One millisecond into Monday, which is why the next delay is seven days less 1 ms.
  clock->set(DateTime(2026, 3, 9, 0, 0, 0, 1));
  timers.back().fire();
  EXPECT_EQ(container->read(currentWeekProvider).isoKey(), "2026-W11");
  // Neither the first read nor the early firing reached the listener: it hears only of a week that
  // really changed.
  EXPECT_EQ(seen, std::vector<std::string>{"2026-W11"});
  ASSERT_EQ(timers.size(), 3u);
  EXPECT_EQ(timers.back().delay, 7 * 24h - 1ms);
  // A timer of an earlier arming does nothing.
  clock->set(DateTime(2026, 3, 16, 1, 0));
  timers[0].fire();
  EXPECT_EQ(container->read(currentWeekProvider).isoKey(), "2026-W11");
}

TEST_F(WeeklyProvidersTest, WithoutAnOwnChartWithAnIdThereIsNoForecastAndNothingIsComputed) {
  EXPECT_TRUE(value().hasValue());
  // Two layers: the outer value is settled, and the optional inside it is empty. Having no
  // forecast is an ordinary result, not an error.
  EXPECT_FALSE(value().valueOrNull()->has_value());
  useChart("");
  EXPECT_FALSE(value().isLoading());
  EXPECT_FALSE(value().valueOrNull()->has_value());
  settle();
  EXPECT_EQ(computed, 0);
}

// Computed on a worker, stored under the chart's week, and the store pruned
// to this week and the one before (for every chart).
TEST_F(WeeklyProvidersTest, AForecastIsComputedStoredAndTheStorePruned) {
  const WeeklyForecastStore store(box);
  store.save(forecastFor("abc", week(2026, 2, 23)));  // W09: kept
  store.save(forecastFor("abc", week(2026, 2, 16)));  // W08: deleted
  // A chart that is never selected here; its old row has to go as well.
  store.save(forecastFor("other", week(2026, 2, 16)));
  auto subscription = container->listen(weeklyForecastProvider, [](const WeeklyForecastValue&) {});
  useChart("abc");
  EXPECT_TRUE(value().isLoading());
  const WeeklyForecastValue& done = settled();
  ASSERT_TRUE(done.hasValue() && done.valueOrNull()->has_value());
  EXPECT_EQ((*done.valueOrNull())->week.isoKey(), "2026-W10");
  EXPECT_EQ(computed, 1);
  EXPECT_EQ(modeSeen, 1);  // Lahiri, the mode at start
  std::vector<std::string> stored = keys();
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, (std::vector<std::string>{"abc|2026-W09", "abc|2026-W10"}));
  // What was shown and what was stored must be equal, so that a later start shows the same
  // forecast.
  EXPECT_EQ(store.find("abc", week(2026, 3, 2)), *done.valueOrNull());
}

// A second start in the same week reads the stored forecast at once.
TEST_F(WeeklyProvidersTest, AStoredForecastOfTheWeekIsServedWithoutComputing) {
  // A score of 77 instead of the default 60 shows that the value came from the box and not from a
  // computation.
  WeeklyForecastStore(box).save(forecastFor("abc", week(2026, 3, 2), 77));
  useChart("abc");
  // No waiting in between: a stored forecast is there on the first read.
  ASSERT_TRUE(value().hasValue());
  ASSERT_TRUE(value().valueOrNull()->has_value());
  EXPECT_EQ((*value().valueOrNull())->categories[0].score, 77);
  settle();
  EXPECT_EQ(computed, 0);
}

// A failure is shown as the error but not kept: the next reader computes again.
TEST_F(WeeklyProvidersTest, AFailedComputationIsRetriedByTheNextReader) {
  failures = 1;
  auto subscription = container->listen(weeklyForecastProvider, [](const WeeklyForecastValue&) {});
  useChart("abc");
  EXPECT_TRUE(settled().isError());
  EXPECT_EQ(box->length(), 0u);
  // Goes through readWeeklyForecast(), which starts a new attempt when it finds an error. The
  // plain read in settled() had just returned the error unchanged.
  EXPECT_TRUE(readWeeklyForecast(*container).isLoading());
  const WeeklyForecastValue& done = settled();
  ASSERT_TRUE(done.hasValue() && done.valueOrNull()->has_value());
  EXPECT_EQ(computed, 2);
  EXPECT_EQ(box->length(), 1u);
  // A value is kept: reading again computes nothing.
  EXPECT_TRUE(readWeeklyForecast(*container).hasValue());
  settle();
  EXPECT_EQ(computed, 2);
}

// A session running past Monday midnight computes the new week's forecast.
TEST_F(WeeklyProvidersTest, TheNewWeekBringsANewForecastAndPrunesTheWeekBeforeLast) {
  WeeklyForecastStore(box).save(forecastFor("abc", week(2026, 2, 23)));  // W09
  auto subscription = container->listen(weeklyForecastProvider, [](const WeeklyForecastValue&) {});
  useChart("abc");
  ASSERT_TRUE(settled().hasValue());
  EXPECT_EQ(box->length(), 2u);

  // Moving the clock changes nothing by itself; the week moves on when the timer's callback runs
  // and looks at the clock.
  clock->set(DateTime(2026, 3, 9, 0, 0, 1));
  ASSERT_FALSE(timers.empty());
  timers.front().fire();
  EXPECT_TRUE(value().isLoading());
  const WeeklyForecastValue& done = settled();
  ASSERT_TRUE(done.hasValue() && done.valueOrNull()->has_value());
  EXPECT_EQ((*done.valueOrNull())->week.isoKey(), "2026-W11");
  std::vector<std::string> stored = keys();
  std::sort(stored.begin(), stored.end());
  // With W11 current, W10 is the week before and stays, while W09, kept until now, is deleted.
  EXPECT_EQ(stored, (std::vector<std::string>{"abc|2026-W10", "abc|2026-W11"}));
}

// A computation overtaken by a change of chart is dropped: it neither shows
// nor stores.
TEST_F(WeeklyProvidersTest, AComputationOvertakenByAnotherChartIsDropped) {
  auto subscription = container->listen(weeklyForecastProvider, [](const WeeklyForecastValue&) {});
  useChart("abc");
  // Follows at once, with no event processed in between, so the loop cannot have delivered a
  // result for "abc" before "def" takes over.
  useChart("def");
  const WeeklyForecastValue& done = settled();
  ASSERT_TRUE(done.hasValue() && done.valueOrNull()->has_value());
  EXPECT_EQ((*done.valueOrNull())->chartId, "def");
  // Another round of events, so that a late result for "abc" would have its chance to appear in
  // the box before the keys are compared.
  settle();
  EXPECT_EQ(keys(), std::vector<std::string>{"def|2026-W10"});
}

// Through the real engine: the chart's own forecast; a chart whose context
// cannot be built has none and stores nothing.
TEST_F(WeeklyProvidersTest, TheEngineMakesTheForecastOfARealChart) {
  fakeCompute = false;
  container = makeContainer();
  // The engine also needs the report sources. They get a box of their own, so the weekly box holds
  // nothing but forecasts and its length can be checked.
  tarvano::test::useReportSources(*container, clock, storage::makeMemoryBox("generated_reports"));
  auto subscription = container->listen(weeklyForecastProvider, [](const WeeklyForecastValue&) {});
  // The chart has an id, so it is not turned away for lacking one; the empty result comes from the
  // engine itself.
  container->notifier(tarvano::test::ownWeeklyChart).setState(tarvano::test::chartWithId(models::KundaliModel::empty(*clock), "blank"));
  const WeeklyForecastValue& none = settled();
  ASSERT_TRUE(none.hasValue());
  EXPECT_FALSE(none.valueOrNull()->has_value());
  EXPECT_EQ(box->length(), 0u);

  useChart("asha");
  const WeeklyForecastValue& done = settled();
  ASSERT_TRUE(done.hasValue() && done.valueOrNull()->has_value()) << (done.isError() ? "error" : "none");
  const WeeklyForecast& f = **done.valueOrNull();
  EXPECT_EQ(f.chartId, "asha");
  EXPECT_EQ(f.week.isoKey(), "2026-W10");
  ASSERT_EQ(f.categories.size(), 4u);
  // Checks only bounds and shape: scores within 5 to 95 and two paragraphs each. The exact scores
  // are left open.
  for (const WeeklyCategory& c : f.categories) {
    EXPECT_GE(c.score, 5);
    EXPECT_LE(c.score, 95);
    EXPECT_EQ(c.paragraphs.size(), 2u);
  }
  // Only "asha" has a row, so the "blank" chart has stored nothing up to the end either.
  EXPECT_EQ(keys(), std::vector<std::string>{"asha|2026-W10"});
}

}  // namespace
}  // namespace tarvano::weekly
