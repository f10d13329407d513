/*
 * Follows the chosen chart style from the storage box through chartTypeProvider to a chart widget.
 * Each test puts a memory box in place of the real one, reads the notifier's state, and binds a
 * widget to the same container. An update has to reach both the widget and the box.
 */
#include <gtest/gtest.h>

#include "chart/chart_settings.h"
#include "providers/chart_type/chart_type_provider.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "common_widgets/charts/kundali_chart_widget.h"

using namespace tarvano;

namespace {

// The container is declared after the box, so it is destroyed first. The override has to be in
// place before anything reads the box provider.
struct Fixture {
  std::shared_ptr<storage::Box> box = storage::makeMemoryBox("chartTypeBox");
  providers::ProviderContainer container;
  Fixture() {
    container.overrideWith(charts::chartTypeBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                             "chartTypeBoxProvider", [b = box](providers::Ref&) { return b; }));
  }
};

TEST(ChartTypeProvider, DefaultsToTheFirstStyleThenFollowsTheStoredChoice) {
  Fixture f;
  auto& notifier = f.container.notifier(charts::chartTypeProvider);
  ASSERT_TRUE(notifier.state().hasValue());
  EXPECT_EQ(notifier.state().value(), "assets/images/kundali_one.png");

  charts::KundaliChartWidget chart({});
  // Bound once; the later update must reach the widget without another call.
  charts::bindChartStyle(&chart, f.container);
  EXPECT_EQ(chart.chartStyle(), QString("assets/images/kundali_one.png"));

  notifier.updateChartType("assets/images/kundali_three.png");
  EXPECT_EQ(chart.chartStyle(), QString("assets/images/kundali_three.png"));
  EXPECT_EQ(f.box->get(storage::BoxKey(std::string(chart::currentChartTypeKey))).as<std::string>(),
            "assets/images/kundali_three.png");

  // A fresh container over the same box reads the stored choice back.
  providers::ProviderContainer reread;
  // The two containers share no state, so the choice can arrive only through the box.
  reread.overrideWith(charts::chartTypeBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                        "chartTypeBoxProvider", [b = f.box](providers::Ref&) { return b; }));
  EXPECT_EQ(reread.notifier(charts::chartTypeProvider).state().value(), "assets/images/kundali_three.png");
}

TEST(ChartTypeProvider, AStoredValueOfAnotherKindIsAnErrorAndShowsAnEmptyBox) {
  Fixture f;
  // The integer goes in before the notifier is first asked for, so its first build meets a value
  // that is not text.
  f.box->put(storage::BoxKey(std::string(chart::currentChartTypeKey)), storage::Value(std::int64_t{7}));
  auto& notifier = f.container.notifier(charts::chartTypeProvider);
  EXPECT_TRUE(notifier.state().isError());
  charts::KundaliChartWidget chart({});
  charts::bindChartStyle(&chart, f.container);
  EXPECT_FALSE(chart.chartStyle().has_value());
}

}  // namespace
