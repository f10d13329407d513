/*
 * Checks the settings behind a chart: the ayanamsa table and its current choice, the holder of the
 * birth data, the stored chart style, and the rotation of the houses. The holders begin with a
 * default and are then updated and read back through state(). The chart style is also written to a
 * storage box, so its test keeps one box across several notifiers to stand for restarts and
 * failures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chart/chart_settings.h"
#include "storage/box.h"
#include "storage/memory_box.h"

namespace tarvano::chart {
namespace {

TEST(Ayanamsa, TableRunsThroughTheLibrarysModesInOrder) {
  std::set<std::string_view> names;
  for (std::size_t i = 0; i < ayanamsaTable.size(); ++i) {
    // The row's index is also its sidereal mode number, so a row inserted or moved out of order
    // would pair names with the wrong modes.
    EXPECT_EQ(ayanamsaTable[i].siderealMode, static_cast<int>(i));
    names.insert(ayanamsaTable[i].name);
  }
  // A set drops duplicates, so this count also shows that no two modes share a name.
  EXPECT_EQ(names.size(), 47u);
  EXPECT_EQ(ayanamsaTable[0].name, "Fagan Bradley");
  EXPECT_EQ(ayanamsaTable[46].name, "Lahiri Icrc");
}

TEST(Ayanamsa, LahiriUntilAnotherIsChosen) {
  AyanmasMode mode;
  EXPECT_EQ(mode.state().name(), "Lahiri");
  EXPECT_EQ(mode.state().siderealMode(), 1);
  mode.update(27);
  EXPECT_EQ(mode.state().name(), "True Citra");
  EXPECT_EQ(mode.state().siderealMode(), 27);
  mode.update(5);
  EXPECT_EQ(mode.state().name(), "Krishnamurti");
  EXPECT_THROW(mode.update(47), std::invalid_argument);
  EXPECT_THROW(mode.update(-1), std::invalid_argument);
  // The custom mode is never offered: the chart scans refuse it.
  EXPECT_THROW(mode.update(255), std::invalid_argument);
  EXPECT_EQ(mode.state().name(), "Krishnamurti");  // unchanged
}

TEST(BirthDataHolder, StartsEmptyAndIsReplacedWhole) {
  CreateKundaliProvider provider;
  const auto& initial = provider.state();
  EXPECT_FALSE(initial.isLoading());
  EXPECT_FALSE(initial.hasError());
  EXPECT_EQ(initial.message(), "");
  ASSERT_TRUE(initial.kundaliDetailModel());
  // The starting record exists but its fields are unset, so readers can follow the pointer without
  // a null check.
  EXPECT_FALSE(initial.kundaliDetailModel()->year || initial.kundaliDetailModel()->latitude ||
               initial.kundaliDetailModel()->name);

  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.year = 1990;
  const auto data = models::KundaliDetailModel::create(f);
  provider.updateKundaliDetailModel(data);
  EXPECT_EQ(provider.state().kundaliDetailModel(), data);  // the record itself, not a copy
  EXPECT_FALSE(provider.state().isLoading() || provider.state().hasError());
  EXPECT_EQ(provider.state().message(), "");
}

TEST(ChartStyle, DefaultStoredAndErrors) {
  using Status = ChartTypeNotifier::Status;
  // The box outlives the notifiers built on it below, which is what lets a later one find the
  // earlier choice.
  auto box = storage::makeMemoryBox(std::string(chartTypeBoxName));
  {
    ChartTypeNotifier notifier(*box);
    EXPECT_EQ(notifier.build(), "assets/images/kundali_one.png");
    std::vector<Status> seen;
    // The listener is attached after build(), so it records just the update's two steps: loading,
    // then data.
    notifier.setListener([&](const ChartTypeNotifier::State& s) { seen.push_back(s.status); });
    notifier.updateChartType("assets/images/kundali_two.png");
    EXPECT_EQ(seen, (std::vector<Status>{Status::loading, Status::data}));
    EXPECT_EQ(notifier.state().value, "assets/images/kundali_two.png");
  }
  {
    ChartTypeNotifier restarted(*box);  // a later run reads what was chosen
    EXPECT_EQ(restarted.build(), "assets/images/kundali_two.png");
    EXPECT_EQ(restarted.state().status, Status::data);
  }
  // An integer now sits under the key where a path is expected. build() passes the failure on to
  // its caller and also leaves the state at error.
  box->put(storage::BoxKey(currentChartTypeKey), storage::Value(std::int64_t{3}));
  {
    ChartTypeNotifier notifier(*box);
    EXPECT_ANY_THROW(notifier.build());
    EXPECT_EQ(notifier.state().status, Status::error);
  }
  // With the box closed the write cannot succeed. Unlike build(), updateChartType reports this
  // through the state and its error text, without throwing.
  box->close();
  {
    ChartTypeNotifier notifier(*box);
    notifier.updateChartType("assets/images/kundali_three.png");  // the write fails
    EXPECT_EQ(notifier.state().status, Status::error);
    EXPECT_NE(notifier.state().error, "");
  }
}

// The shift counts modulo the number of houses, so 15 acts as 3 and -1 as 11. A shift that comes
// to nothing returns the same pointer, without a new list.
TEST(RotateChart, ReRootsTheHouses) {
  auto houses = std::make_shared<const std::vector<int>>(std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_EQ(rotateChart(houses, 0), houses);  // the very same list
  EXPECT_EQ(rotateChart(houses, 12), houses);
  EXPECT_EQ(rotateChart(houses, -24), houses);
  EXPECT_EQ(*rotateChart(houses, 1), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1}));
  EXPECT_EQ(*rotateChart(houses, -1), (std::vector<int>{12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(*rotateChart(houses, 15), *rotateChart(houses, 3));
  auto empty = std::make_shared<const std::vector<int>>();
  // An empty list has to be handled before any modulo by its size, which would divide by zero.
  EXPECT_EQ(rotateChart(empty, 5), empty);
}

}  // namespace
}  // namespace tarvano::chart
