/*
 * Checks how a report for one chart and type reaches its readers. A stored report is served on the
 * first read. Otherwise a worker generates one and stores it, and the outcome disarms or arms a
 * reminder. The fixture wires the providers and the tests to the same memory box, fixed clock and
 * trigger recorder, so a test can seed or inspect what the providers work on. Worker results
 * arrive through the Qt event loop, so tests pump it while they wait and hold a subscription so
 * that the holder lives that long. The last tests cover deleting stored rows whose chart no longer
 * exists.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "computed_chart.h"
#include "report_test_container.h"
#include "features/reports/generated_report_store.h"
#include "features/reports/report_service.h"
#include "models/user_kundali.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/engagement/engagement_hooks.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "core/state/provider_container.h"
#include "providers/report_providers/report_providers.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "models/personal_kundali_hive_model.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "time/clock.h"

namespace tarvano::reports {
namespace {

using engagement::LifecycleTrigger;

// Keeps arm and disarm calls in one list, so a test compares their order and number together: a
// lone {false, reportUnfinished} means one disarm and no arm.
struct RecordingTriggers : engagement::LifecycleTriggers {
  std::vector<std::pair<bool, LifecycleTrigger>> calls;  // (armed, trigger)
  void arm(LifecycleTrigger t) override { calls.emplace_back(true, t); }
  void disarm(LifecycleTrigger t) override { calls.emplace_back(false, t); }
};

const models::KundaliModelPtr& realChart() {
  // Computed on the first call and shared by all the tests here. The fixed id "chart-a" is what
  // the store lookups below search for.
  static const models::KundaliModelPtr chart =
      tarvano::test::chartWithId(tarvano::test::computeChart(tarvano::test::delhiBirth()), "chart-a");
  return chart;
}

class ReportProvidersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container = std::make_unique<providers::ProviderContainer>();
    // The transits of a key, recorded (asked from the worker).
    tarvano::test::useReportSources(*container, clock, box, [this](const transits::TransitTimelineKey& key) {
      std::lock_guard<std::mutex> lock(mutex);
      asked.push_back(key);
      // A null timeline does not stop a report: the career test below gets this null and still
      // expects an ok result.
      return transits::TransitTimelinePtr();
    });
    container->overrideWith(engagement::lifecycleTriggersProvider,
                            providers::Provider<std::shared_ptr<engagement::LifecycleTriggers>>(
                                "lifecycleTriggersProvider", [this](providers::Ref&) { return triggers; }));
  }
  // Queued events are delivered while the container still exists; only then is it destroyed,
  // before the members its overrides use.
  void TearDown() override {
    settle();
    container.reset();
  }

  // Handling one event may post another, hence several rounds. processEvents() does not deliver
  // deferred deletes outside a running event loop, so they are sent explicitly.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  const ReportValue& valueOf(const ReportKey& key) { return container->read(reportProvider(key)); }
  // Waits until the key's holder has a result.
  const ReportResult* waitFor(const ReportKey& key) {
    // An error ends the wait as well, so a failed generation does not use up the 30 seconds.
    // Callers assert the returned pointer before they use it.
    EXPECT_TRUE(QTest::qWaitFor([&] { settle(); return valueOf(key).hasValue() || valueOf(key).isError(); }, 30000));
    return valueOf(key).valueOrNull();
  }
  // Works on the providers' own box and clock, so a report generated here is one the holder then
  // finds as stored.
  ReportService service() const { return ReportService(std::make_shared<GeneratedReportStore>(box), clock); }

  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::utc(2026, 3, 2, 9, 0));
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kGeneratedReportsBoxName);
  std::shared_ptr<RecordingTriggers> triggers = std::make_shared<RecordingTriggers>();
  std::mutex mutex;
  std::vector<transits::TransitTimelineKey> asked;
  std::unique_ptr<providers::ProviderContainer> container;
};

TEST_F(ReportProvidersTest, AStoredReportIsShownAtOnceWithoutGenerationOrNote) {
  const ReportResult stored = service().generate(realChart(), ReportType::career, nullptr);
  ASSERT_TRUE(stored.ok());
  const ReportKey key{realChart(), ReportType::career};
  auto subscription = container->listen(reportProvider(key), [](const ReportValue&) {});
  // Checked before any event is processed: a stored report has to be there on the first read,
  // without passing through loading.
  ASSERT_TRUE(valueOf(key).hasValue());
  EXPECT_EQ(valueOf(key).valueOrNull()->report()->id, stored.report()->id);
  // Gives a generation started by mistake the chance to show itself before the two lists are
  // checked for being empty.
  settle();
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(triggers->calls.empty());
}

TEST_F(ReportProvidersTest, WithoutAStoredReportOneIsGeneratedOnAWorkerStoredAndNoted) {
  const ReportKey key{realChart(), ReportType::career};
  // The subscription keeps the holder alive while the event loop runs; without a listener it is
  // disposed, as the wealth test below shows.
  auto subscription = container->listen(reportProvider(key), [](const ReportValue&) {});
  EXPECT_TRUE(valueOf(key).isLoading());
  const ReportResult* result = waitFor(key);
  ASSERT_TRUE(result && result->ok());
  EXPECT_EQ(GeneratedReportStore(box).find("chart-a", ReportType::career)->id, result->report()->id);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].dayKey, "2026-03-02");
  EXPECT_EQ(asked[0].siderealModeValue, 1);  // Lahiri, the ayanamsa at start
  EXPECT_EQ(triggers->calls, (std::vector<std::pair<bool, LifecycleTrigger>>{{false, LifecycleTrigger::reportUnfinished}}));
}

TEST_F(ReportProvidersTest, AReportThatCannotBeMadeArmsTheReminder) {
  const models::KundaliModelPtr empty = models::KundaliModel::empty(*clock);
  // Two ways to fail: a type without an engine on a good chart, and a good type on an empty chart.
  // Both arrive as a result carrying a failure, not as an error state, so waitFor() returns a
  // pointer.
  for (const ReportKey& key : {ReportKey{realChart(), ReportType::general}, ReportKey{empty, ReportType::career}}) {
    auto subscription = container->listen(reportProvider(key), [](const ReportValue&) {});
    const ReportResult* result = waitFor(key);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->failure(), key.type == ReportType::general ? ReportFailure::noEngine
                                                                 : ReportFailure::chartUnreadable);
  }
  EXPECT_EQ(triggers->calls, (std::vector<std::pair<bool, LifecycleTrigger>>{
                                 {true, LifecycleTrigger::reportUnfinished}, {true, LifecycleTrigger::reportUnfinished}}));
  // A failed result leaves no row, so a later read cannot mistake it for a stored report.
  EXPECT_EQ(box->length(), 0u);
}

// Days later the stored report still shows as it was made, with nothing
// generated or noted.
TEST_F(ReportProvidersTest, AnOlderStoredReportIsShownUnchanged) {
  const ReportResult stored = service().generate(realChart(), ReportType::career, nullptr);
  clock->advance(Duration::days(3));
  const ReportKey key{realChart(), ReportType::career};
  auto subscription = container->listen(reportProvider(key), [](const ReportValue&) {});
  ASSERT_TRUE(valueOf(key).hasValue());
  EXPECT_EQ(valueOf(key).valueOrNull()->report()->id, stored.report()->id);
  settle();
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(triggers->calls.empty());
}

TEST_F(ReportProvidersTest, RegenerationStoresANewReportAndTheHolderReloadsIt) {
  const ReportKey key{realChart(), ReportType::trading};
  std::vector<std::string> seen;
  auto subscription = container->listen(reportProvider(key), [&](const ReportValue& v) {
    // Loading states and failures carry no report and are skipped, so the list holds only the ids
    // that were shown.
    if (const ReportResult* r = v.valueOrNull(); r && r->report()) seen.push_back(r->report()->id);
  });
  const ReportResult* first = waitFor(key);
  ASSERT_TRUE(first && first->ok());
  // Copied out, because the reload replaces the value that `first` was read from.
  const std::string firstId = first->report()->id;

  QFuture<ReportResult> regenerated = regenerateReport(*container, realChart(), ReportType::trading);
  // While the worker runs, the holder keeps the report it has.
  EXPECT_EQ(valueOf(key).valueOrNull()->report()->id, firstId);
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return regenerated.isFinished(); }, 30000));
  ASSERT_TRUE(regenerated.result().ok());
  const std::string newId = regenerated.result().report()->id;
  EXPECT_NE(newId, firstId);
  settle();
  EXPECT_EQ(valueOf(key).valueOrNull()->report()->id, newId);
  EXPECT_EQ(seen.back(), newId);
  // One note for the first generation and one for the regeneration.
  EXPECT_EQ(triggers->calls.size(), 2u);
}

TEST_F(ReportProvidersTest, AGenerationStillStoresItsReportWhenThePageHasGone) {
  const ReportKey key{realChart(), ReportType::wealth};
  {
    // Dropped at once: the generation has started, but nobody listens any more.
    auto subscription = container->listen(reportProvider(key), [](const ReportValue&) {});
  }
  // Waits on the box and not on valueOf(), because reading the provider would bring the holder
  // back and spoil the check below.
  ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return box->length() == 1; }, 30000));
  EXPECT_FALSE(container->exists(reportProvider(key)));
  EXPECT_TRUE(GeneratedReportStore(box).find("chart-a", ReportType::wealth));
}

TEST_F(ReportProvidersTest, PruningKeepsTheRowsOfChartsThatStillExist) {
  // The part before the bar is the chart id, and it alone decides here: the "{}" bodies hold no
  // report, yet the "held" row stays.
  for (const char* key : {"held|career", "other|career", "older|health"}) {
    box->put(storage::BoxKey(key), storage::Value(std::string("{}")));
  }
  // The chart is only the current one and is not in the saved list; that is enough to keep its
  // row.
  container->notifier(kundali::personalKundaliProvider).setState(tarvano::test::chartWithId(realChart(), "held"));
  EXPECT_EQ(pruneGeneratedReports(*container), 2u);
  EXPECT_EQ(box->keys(), std::vector<storage::BoxKey>{storage::BoxKey("held|career")});
}

// One saved entry that is no chart leaves the saved list incomplete: no
// stored report counts as orphaned then, since its chart may be the entry
// that could not be read.
TEST_F(ReportProvidersTest, PruningWaitsForASavedListReadInFull) {
  for (const char* key : {"held|career", "other|career"}) {
    box->put(storage::BoxKey(key), storage::Value(std::string("{}")));
  }
  const auto saved = container->read(saved_kundalis::personalKundaliBoxProvider);
  saved->put("held", storage::Value(models::PersonalKundaliHiveModel::create(
                         {.createdAt = clock->now(),
                          .kundaliDetailModel = models::KundaliDetailModel::create(tarvano::test::delhiBirth()),
                          .id = "held"})));
  saved->put("damaged", storage::Value(std::string("not a chart")));
  // Even "other|career", which matches no readable chart, stays while the damaged entry is there.
  EXPECT_EQ(pruneGeneratedReports(*container), 0u);
  EXPECT_EQ(box->length(), 2u);

  saved->deleteKey("damaged");
  // The list was already read by the first pruning. Invalidating it makes the next one read the
  // box again, now without the damaged entry.
  container->invalidate(saved_kundalis::savedPersonalKundaliProvider);
  EXPECT_EQ(pruneGeneratedReports(*container), 1u);
  EXPECT_EQ(box->keys(), std::vector<storage::BoxKey>{storage::BoxKey("held|career")});
}

}  // namespace
}  // namespace tarvano::reports
