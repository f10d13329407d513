/*
 * Drives the report service over an in-memory box and a clock that the tests move by hand. A
 * generated report is saved under its chart id and type. From then on saved looks that row up,
 * getOrGenerate returns it or makes a new one, and generate replaces it while taking over its
 * stored text variants. Other tests cover how a transit key is built from a chart's planet rows
 * and the clock, and how pruning picks rows by the chart id in their key. Stored rows do not pass
 * from one test to another; only the computed chart is shared.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "computed_chart.h"
#include "features/reports/generated_report_store.h"
#include "features/reports/report_service.h"
#include "report_fixture.h"
#include "storage/box.h"
#include "storage/memory_box.h"

namespace report_test {
namespace {

using transits::TransitTimelineKey;

// Copies the fields into a new model, so the shared chart passed in keeps its own id. The chart
// must not be null, as it is dereferenced at once.
models::KundaliModelPtr withId(const models::KundaliModelPtr& chart, std::string id) {
  models::KundaliModelFields fields = *chart;
  fields.id = std::move(id);
  return models::KundaliModel::create(std::move(fields));
}

// A computed chart (real positions, so every kind has content) under a
// fixed id.
const models::KundaliModelPtr& delhiChart() {
  // Computed on the first call and then reused, so the tests that use it see the same id and
  // positions.
  static const models::KundaliModelPtr chart = withId(tarvano::test::computeChart(tarvano::test::delhiBirth()),
                                                      "chart-1");
  return chart;
}

// Member order matters: service is built last, from box and clock, and its callbacks reach log and
// asked through this. The fixture must stay where it was built, since a copy's callbacks would
// still write to the original.
struct ServiceFixture {
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox(kGeneratedReportsBoxName);
  std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(kNow);
  std::vector<std::string> log;
  std::vector<TransitTimelineKey> asked;
  ReportService service{std::make_shared<GeneratedReportStore>(box),
                        clock,
                        [this](const TransitTimelineKey& key) {
                          // Keeping each key lets a test prove that the source was not asked as
                          // well as that it was.
                          asked.push_back(key);
                          return transitsOf({{transits::TransitBody::jupiter, 4}});
                        },
                        [this](const std::string& line) { log.push_back(line); }};
};

TEST(ReportService, GenerateStoresTheReportAndARegenerationKeepsItsVariants) {
  ServiceFixture f;
  const ReportResult first = f.service.generate(delhiChart(), ReportType::career, nullptr);
  ASSERT_TRUE(first.ok());
  ASSERT_FALSE(first.report()->variants.empty());
  EXPECT_TRUE(f.box->containsKey(storage::BoxKey("chart-1|career")));
  const auto saved = f.service.saved(*delhiChart(), ReportType::career);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->id, first.report()->id);

  // Tamper with the stored choices: the new report must take them over.
  GeneratedReport edited = *saved;
  // Variants are numbered from 1, so 1 is a valid choice whatever number of texts a rule has.
  for (auto& [rule, variant] : edited.variants) variant = 1;
  // A second store over the same box changes the row behind the service's back, so the next
  // generate has to read the choices from the box.
  GeneratedReportStore(f.box).save(edited);
  const ReportResult second = f.service.generate(delhiChart(), ReportType::career, nullptr);
  ASSERT_TRUE(second.ok());
  EXPECT_NE(second.report()->id, first.report()->id);
  for (const auto& [rule, variant] : edited.variants) EXPECT_EQ(second.report()->variants.at(rule), 1) << rule;
  EXPECT_EQ(f.service.saved(*delhiChart(), ReportType::career)->id, second.report()->id);
}

TEST(ReportService, FailuresStoreNothingAndKeepTheStoredReport) {
  ServiceFixture f;
  ASSERT_TRUE(f.service.generate(delhiChart(), ReportType::career, nullptr).ok());
  const std::string storedId = f.service.saved(*delhiChart(), ReportType::career)->id;

  EXPECT_EQ(f.service.generate(delhiChart(), ReportType::general, nullptr).failure(), ReportFailure::noEngine);
  // It carries the stored report's id, so a save made in spite of the failure would land on the
  // existing career row.
  const auto unreadable = withId(models::KundaliModel::empty(FixedClock{kNow}), "chart-1");
  EXPECT_EQ(f.service.generate(unreadable, ReportType::career, nullptr).failure(), ReportFailure::chartUnreadable);
  EXPECT_EQ(f.service.generate(nullptr, ReportType::career, nullptr).failure(), ReportFailure::chartUnreadable);
  // A row saved for the general type would raise the length to 2. An overwritten career row would
  // leave it at 1, which is why the id is compared as well.
  EXPECT_EQ(f.box->length(), 1u);
  EXPECT_EQ(f.service.saved(*delhiChart(), ReportType::career)->id, storedId);
}

TEST(ReportService, AChartWithoutAnIdNeverFindsAStoredReport) {
  ServiceFixture f;
  const auto anonymous = withId(delhiChart(), "");
  ASSERT_TRUE(f.service.generate(anonymous, ReportType::career, nullptr).ok());
  EXPECT_FALSE(f.service.saved(*anonymous, ReportType::career));
  // No stored row can be found for this chart, so getOrGenerate has to generate again, and the
  // result still cannot be looked up afterwards.
  const ReportResult again = f.service.getOrGenerate(anonymous, ReportType::career);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(f.service.saved(*anonymous, ReportType::career));
}

// A stored report is shown as it was made, days and horizons later too;
// only generate replaces it.
TEST(ReportService, AStoredReportIsReusedUnchangedUntilRegenerated) {
  ServiceFixture f;
  const ReportResult made = f.service.generate(delhiChart(), ReportType::foreignSettlement, nullptr);
  ASSERT_TRUE(made.ok());
  for (const Duration later : {Duration::hours(5), Duration::days(1), Duration::days(4 * 366)}) {
    // The steps add up, as the clock is not reset: 5 hours, then 29 hours, then another 1464 days.
    f.clock->advance(later);
    const ReportResult again = f.service.getOrGenerate(delhiChart(), ReportType::foreignSettlement);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.report()->id, made.report()->id);
    EXPECT_EQ(again.report()->generatedAt, made.report()->generatedAt);
  }
  EXPECT_EQ(f.box->length(), 1u);

  const ReportResult fresh = f.service.generate(delhiChart(), ReportType::foreignSettlement, nullptr);
  ASSERT_TRUE(fresh.ok());
  EXPECT_NE(fresh.report()->id, made.report()->id);
  for (const auto& [rule, variant] : made.report()->variants) EXPECT_EQ(fresh.report()->variants.at(rule), variant);
  EXPECT_EQ(f.service.getOrGenerate(delhiChart(), ReportType::foreignSettlement).report()->id, fresh.report()->id);
}

TEST(ReportService, TransitKeyOfAChart) {
  // Half an hour before midnight, the key must still carry the clock's own date, 2026-03-05.
  const FixedClock clock{DateTime(2026, 3, 5, 23, 30)};
  // Keeps the given order and any repeated names, which the last case below depends on.
  const auto rows = [](std::vector<std::pair<std::string, int>> named) {
    models::KundaliModelFields f = *models::KundaliModel::empty(FixedClock{kNow});
    models::PlanetsList list;
    for (const auto& [name, sign] : named) {
      models::PlanetsFields p;
      p.name = name;
      p.zodiacNumber = sign;
      list.push_back(models::Planets::create(std::move(p)));
    }
    f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(list));
    return models::KundaliModel::create(std::move(f));
  };
  EXPECT_FALSE(transitKeyFor(*models::KundaliModel::empty(FixedClock{kNow}), 1, clock));
  // An ascendant without a Moon row is not enough for a key.
  EXPECT_FALSE(transitKeyFor(*rows({{"Ascendant", 4}, {"Sun", 2}}), 1, clock));
  // Of the two Moon rows the later one counts, so the key holds 11 and not 9. The Sun row has no
  // part in it, and 27 passes through unchanged.
  const auto key = transitKeyFor(*rows({{"Ascendant", 4}, {"Moon", 9}, {"Sun", 2}, {"Moon", 11}}), 27, clock);
  ASSERT_TRUE(key);
  EXPECT_EQ(*key, (TransitTimelineKey{"2026-03-05", 4, 11, 27}));
}

TEST(ReportService, TransitsComeFromTheSourceByTheChartsKey) {
  ServiceFixture f;
  const auto timeline = f.service.transitsFor(*delhiChart(), 1);
  ASSERT_EQ(f.asked.size(), 1u);
  EXPECT_EQ(f.asked[0].siderealModeValue, 1);
  EXPECT_FALSE(timeline->isEmpty());
  // A chart that gives no key yields an empty timeline without a call to the source, so asked
  // stays at one entry.
  EXPECT_TRUE(f.service.transitsFor(*models::KundaliModel::empty(FixedClock{kNow}), 1)->isEmpty());
  EXPECT_EQ(f.asked.size(), 1u);
}

TEST(ReportService, PruneDropsTheRowsOfChartsThatAreGone) {
  ServiceFixture f;
  // The value is no real report, so pruning has to decide by the key alone.
  const storage::Value row(std::string("{}"));
  for (const char* key : {"own|career", "own|health", "gone|career", "gone|next_12_months", "|career", "stray"}) {
    f.box->put(storage::BoxKey(key), row);
  }
  // Dropped are the two "gone" rows and "|career", whose id part is empty. "stray" has no
  // separator, so it names no chart and stays.
  EXPECT_EQ(f.service.pruneExcept({"own"}), 3u);
  std::set<std::string> left;
  for (const auto& key : f.box->keys()) left.insert(key.text());
  EXPECT_EQ(left, (std::set<std::string>{"own|career", "own|health", "stray"}));
}

}  // namespace
}  // namespace report_test
