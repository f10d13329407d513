// Today's home record and today's planets, computed on holders of their own.

#include <gtest/gtest.h>

#include "chart/chart_settings.h"
#include "features/home/home_data.h"
#include "failing_ephemeris.h"
#include "home_test_support.h"

namespace tarvano::home::test {
namespace {

// An error ends the wait just as a value does, so a true result does not promise that value() can
// be read; the failing-ephemeris test therefore checks hasValue() before it does so.
bool loaded(providers::ProviderContainer& c) {
  return waitUntil([&] {
    const auto& v = c.read(homeDataProvider);
    return !v.isLoading() && (v.hasValue() || v.isError());
  });
}

TEST(HomeDataTest, WithoutAChartTheDayIsPunesAndTheScoresFallBack) {
  HomeRun run(nullptr, DateTime(2025, 6, 2, 9, 30));  // a Monday
  ASSERT_TRUE(loaded(run.container));
  const HomeData& d = run.container.read(homeDataProvider).value();
  EXPECT_EQ(d.firstName, "there");
  EXPECT_FALSE(d.userMoonSign);
  EXPECT_FALSE(d.userLagnaSign);
  // The ASSERT checks in this test come before the dereferences that depend on them, so an absent
  // optional or chart stops the test here instead of crashing it further down.
  ASSERT_TRUE(d.dayChart);
  EXPECT_EQ(d.dayChart->data->city, "Pune");
  EXPECT_EQ(d.dayChart->data->tob, "06:00 AM");
  ASSERT_TRUE(d.moonSign);
  EXPECT_EQ(d.personalization, localization::LocalizedText("home_personalization_moon_in", {{"sign", *d.moonSign}}));
  EXPECT_EQ(d.dayLord, "Moon");
  EXPECT_EQ(d.remedy.planet, "moon");
  ASSERT_TRUE(d.sunrise && d.sunset);
  ASSERT_TRUE(d.rahuKaal);
  // The windows are those of the day's own sunrise and sunset.
  const DayWindows w = dayWindows(parseTimeToMinutes(*d.sunrise), parseTimeToMinutes(*d.sunset), 1);
  EXPECT_EQ(d.abhijitMuhurat, w.abhijitMuhurat);
  EXPECT_EQ(d.rahuKaal, w.rahuKaal);
  // The tithi stays optional on its way into energyScorePercent, so the expected scores follow the
  // same inputs as the record even on a chart whose panchang has none.
  std::optional<int> tithi;
  if (d.dayChart->panchang->tithi) tithi = int(*d.dayChart->panchang->tithi);
  // The last argument is the weekday: 1 for this Monday, as in dayWindows above, and 2 for the
  // Tuesday of the failing-ephemeris test.
  EXPECT_EQ(d.scores, lifeScoresFor(energyScorePercent(*d.moonPhase, *d.paksha, tithi), 1));
  EXPECT_FALSE(d.nudgeKey.empty());
}

TEST(HomeDataTest, TheOwnChartPersonalisesTheDayAndLeavesTheSharedChartAlone) {
  HomeRun run(nullptr, DateTime(2025, 6, 2, 9, 30));
  const models::KundaliModelPtr own = run.saveOwnChart();
  // What the chart screens compute next and show: the engine's input and
  // holders must not be touched by the day chart.
  const auto input = run.container.read(kundali::createKundaliProvider);
  // Both snapshots are taken after the own chart is saved and before homeDataProvider is first
  // read. Taken any later, they could already hold a change made by the day chart, and the
  // comparisons below would prove nothing.
  const models::KundaliDetailModelPtr before = input->state().kundaliDetailModel();
  const auto holders = run.container.read(kundali::chartStateHoldersProvider);
  const models::HouseListsPtr heldBefore = holders->ascedantHousesProvider.state();

  ASSERT_TRUE(loaded(run.container));
  const HomeData& d = run.container.read(homeDataProvider).value();
  // Positions in the planets list carry meaning: 0 is the ascendant, which gives the lagna sign,
  // and 2 is the Moon. The checks on the gochar list below confirm 0 and 1 by name.
  EXPECT_EQ(d.userMoonSign, own->ascendantPlanets->at(2)->zodiacSign);
  EXPECT_EQ(d.userLagnaSign, own->ascendantPlanets->at(0)->zodiacSign);
  // With an own chart saved, the day is computed for its city, not for the Pune of the chartless
  // case.
  EXPECT_EQ(d.dayChart->data->city, "New Delhi");
  EXPECT_EQ(d.personalization.key(), "home_natal_line_moon_and_dasha");
  EXPECT_EQ(input->state().kundaliDetailModel(), before);
  EXPECT_EQ(holders->ascedantHousesProvider.state(), heldBefore);

  const models::PlanetsList planets = run.container.read(gocharPlanetsProvider);
  ASSERT_GE(planets.size(), 10u);
  EXPECT_EQ(planets[0]->name, "Ascendant");
  EXPECT_EQ(planets[1]->name, "Sun");
  // Checked again because reading gocharPlanetsProvider is a second computation that must also
  // leave the input alone.
  EXPECT_EQ(input->state().kundaliDetailModel(), before);
}

TEST(HomeDataTest, RefreshShowsLoadingThenTheDayAgain) {
  HomeRun run(nullptr, DateTime(2025, 6, 2, 9, 30));
  ASSERT_TRUE(loaded(run.container));
  run.container.notifier(homeDataProvider).refresh();
  // No events are processed between refresh() and these reads, so they see the state that
  // refresh() leaves at once: loading, with the old value gone.
  EXPECT_TRUE(run.container.read(homeDataProvider).isLoading());
  EXPECT_FALSE(run.container.read(homeDataProvider).hasValue());
  ASSERT_TRUE(loaded(run.container));
  EXPECT_TRUE(run.container.read(homeDataProvider).hasValue());
}

TEST(HomeDataTest, AFailingDayChartKeepsTheRecordWithoutPanchang) {
  HomeRun run(nullptr, DateTime(2025, 6, 3, 9, 30));  // a Tuesday
  // The ephemeris loses its data files.
  auto failing = std::make_shared<tarvano::test::FailingEphemeris>();
  // The exception comes out of every call that consults beforeCall, so the day chart fails inside
  // the engine. The override is in place before homeDataProvider is first read, and so its first
  // load already meets the failure.
  failing->beforeCall = [] { throw std::runtime_error("SwissEph file 'sepl_18.se1' not found"); };
  run.container.overrideWith(kundali::ephemerisProvider,
                             providers::Provider<std::shared_ptr<ephemeris::Ephemeris>>(
                                 "ephemerisProvider", [failing](providers::Ref&) -> std::shared_ptr<ephemeris::Ephemeris> {
                                   return failing;
                                 }));
  ASSERT_TRUE(loaded(run.container));
  const auto& value = run.container.read(homeDataProvider);
  ASSERT_TRUE(value.hasValue()) << value.errorMessage();
  const HomeData& d = value.value();
  EXPECT_FALSE(d.dayChart);
  EXPECT_FALSE(d.sunrise);
  EXPECT_FALSE(d.rahuKaal);
  // Without a day chart there is no moon phase or paksha to derive an energy from, so 65 takes the
  // place of the computed percentage; 2 is Tuesday.
  EXPECT_EQ(d.scores, lifeScoresFor(65, 2));
  EXPECT_EQ(d.personalization, localization::LocalizedText("home_personalization_no_sign"));
}

}  // namespace
}  // namespace tarvano::home::test
