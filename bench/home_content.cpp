// The home page's day: a year of daily rotations (every list the day
// turns), and the day record's work for one chart (the day chart at the
// user's place, the transit scores and the muhurat windows). Run by hand.

#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "chart/chart_settings.h"
#include "chart/chart_state_holders.h"
#include "chart/create_kundli_repo.h"
#include "ephemeris/swiss_ephemeris.h"
#include "features/daily_rotation/daily_rotation.h"
#include "features/home/home_content.h"
#include "time/clock.h"

namespace tarvano {
namespace {

void BM_YearOfDailyRotations(benchmark::State& state) {
  for (auto _ : state) {
    int sum = 0;
    for (int d = 0; d < 365; ++d) {
      const DateTime day = DateTime::utc(2026, 1, 1 + d, 9);
      sum += daily_rotation::rotationIndex(day, daily_rotation::kDailyNudgeSalt, 300);
      sum += daily_rotation::rotationIndex(day, daily_rotation::kRelationshipAdviceSalt, 300);
      sum += home::practicalNudgeFor(day, home::LifeScores{50, 52, 70, 80}).key.size();
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_YearOfDailyRotations)->Unit(benchmark::kMillisecond);

void BM_HomeDayForOneChart(benchmark::State& state) {
  ephemeris::SwissEphemeris::setDataPath(bench::ephemerisDir());
  ephemeris::SwissEphemeris swiss;
  FixedClock clock(DateTime::utc(2026, 3, 2, 9));
  const models::KundaliDetailModelPtr birth = bench::birthData(4.5);
  for (auto _ : state) {
    chart::ChartStateHolders holders;
    chart::CreateKundaliProvider input;
    chart::AyanmasMode ayanamsa;
    chart::CreateKundliRepo repo(swiss, clock, holders, input, ayanamsa);
    input.updateKundaliDetailModel(
        models::KundaliDetailModel::create(home::dayChartInput(home::resolveCity(birth.get()), clock.now())));
    const models::KundaliModelPtr day = repo.getPersonalKundali();
    const auto& planets = *day->ascendantPlanets;
    const auto scores = home::computeGocharScores(11, 4, 9, planets);
    const auto windows = home::dayWindows(home::parseTimeToMinutes(*planets[1]->risingTime),
                                          home::parseTimeToMinutes(*planets[1]->setingTime), 1);
    benchmark::DoNotOptimize(scores);
    benchmark::DoNotOptimize(windows);
  }
}
BENCHMARK(BM_HomeDayForOneChart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvano
