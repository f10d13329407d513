// The user's own chart holder over a real box file in the sandboxed profile,
// and the values derived from it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/chart_record_adapters.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "providers/kundali_providers/user_kundali_providers.h"
#include "core/state/provider_container.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/store.h"
#include "time/clock.h"

namespace tarvano::user_kundali {
namespace {

using models::Planets;
using models::PlanetsFields;
using models::PlanetsPtr;

// Lord and travelled share are optional because only the Moon needs them here: the running period
// is worked out from these two values.
PlanetsPtr planet(const std::string& name, std::optional<std::string> lord = {},
                  std::optional<std::string> travelled = {}) {
  PlanetsFields f;
  f.name = name;
  f.nakshtraLord = std::move(lord);
  f.percentageTravelledInNakshatra = std::move(travelled);
  return Planets::create(f);
}

models::KundaliDetailModelPtr birthData(const std::string& dob) {
  models::KundaliDetailModelFields f;
  f.name = "Asha";
  f.dob = dob;
  f.tob = "05:30";
  return models::KundaliDetailModel::create(f);
}

models::KundaliModelPtr chartWith(std::vector<PlanetsPtr> planets) {
  const FixedClock clock(DateTime(2026, 3, 2));
  // Starts from all the fields of an empty chart and replaces only the planets, so the tests
  // depend on nothing else in it.
  models::KundaliModelFields f = *models::KundaliModel::empty(clock);
  f.ascendantPlanets = std::make_shared<const models::PlanetsList>(std::move(planets));
  return models::KundaliModel::create(std::move(f));
}

// One folder per test, named after the running test and emptied first, so a box file left by an
// earlier run cannot pass for saved data. Call it once per test: a second call would delete what
// the first run wrote.
std::string freshFolder() {
  const std::string path =
      test::sandboxDir() + "/user_kundali_providers/" + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

// One application run: the store, its "user_kundali" box and a container
// wired to it, with a clock standing 1.75 years after 01/01/2000.
struct AppRun {
  explicit AppRun(const std::string& folder) {
    store.init(folder);
    // Must come before openBox(): the box holds records of this type id, and the store needs the
    // adapter to read and write them.
    models::registerChartRecordAdapters(store);
    box = store.openBox(kUserKundaliBoxName, storage::BoxKind::record(models::UserKundaliAdapter::kTypeId));
    auto opened = box;
    container.overrideWith(userKundaliBoxProvider, providers::Provider<std::shared_ptr<storage::Box>>(
                                                       [opened](providers::Ref&) { return opened; }));
    // This override and the ones below capture `this`, so an AppRun has to stay where it was built
    // and must not be copied or moved.
    container.overrideWith(userKundaliDevLogProvider, providers::Provider<DevLog>([this](providers::Ref&) {
                             return DevLog([this](const std::string& line) { log.push_back(line); });
                           }));
    container.overrideWith(armChartUnexploredProvider, providers::Provider<std::function<void()>>([this](providers::Ref&) {
                             return std::function<void()>([this] { ++armed; });
                           }));
    container.overrideWith(kundali::clockProvider,
                           providers::Provider<std::shared_ptr<const Clock>>([this](providers::Ref&) { return clock; }));
  }
  // Null stands for loading, for an error and for a settled state without a chart. Tests that must
  // tell these apart also check hasValue() or isError().
  models::UserKundaliPtr held() {
    const auto& state = container.read(userKundaliProvider);
    return state.hasValue() && !state.isLoading() ? state.value() : nullptr;
  }
  // The whole set of derived values in their empty form, used wherever no chart is held: before a
  // save, after clear() and after a failed save.
  void expectNoDerivedValues() {
    EXPECT_EQ(container.read(userAscendantPlanetProvider), nullptr);
    EXPECT_EQ(container.read(userSunPlanetProvider), nullptr);
    EXPECT_EQ(container.read(userMoonPlanetProvider), nullptr);
    EXPECT_TRUE(container.read(userNatalPlanetsByNameProvider).empty());
    EXPECT_FALSE(container.read(currentMahadashaProvider));
  }

  // 1.75 * 365.2425 is 639.174375 days, which puts the clock at 1 October 2001, 04:11:06. In
  // microseconds that is about 5.5e13, too large for 32 bits, hence the 64-bit cast.
  std::shared_ptr<const Clock> clock = std::make_shared<FixedClock>(
      DateTime(2000, 1, 1).add(Duration::microseconds(std::int64_t(1.75 * 365.2425 * 86400e6))));
  storage::Store store;
  std::shared_ptr<storage::Box> box;
  providers::ProviderContainer container;
  std::vector<std::string> log;
  int armed = 0;
};

TEST(UserKundaliProviders, SaveDerivesTheValuesKeepsThemAcrossARestartAndClearRemovesThem) {
  const std::string folder = freshFolder();
  const auto moon = planet("Moon", "Ketu", "50.0");
  {
    // The block ends this run before the same folder is opened again, so the second run can know
    // the chart only from the file.
    AppRun run(folder);
    EXPECT_EQ(run.held(), nullptr);
    run.expectNoDerivedValues();

    std::vector<providers::AsyncValueBase::Kind> kinds;
    auto sub = run.container.listen(userKundaliProvider, [&](const providers::AsyncValue<models::UserKundaliPtr>& v) {
      kinds.push_back(v.kind());
    });
    run.container.notifier(userKundaliProvider).save(birthData("01/01/2000"), chartWith({planet("Ascendant"), planet("Sun"), moon}));
    // save() finishes before it returns: both states have been seen without any event loop. The
    // state held before the save is not reported to the listener.
    EXPECT_EQ(kinds, (std::vector{providers::AsyncValueBase::Kind::loading, providers::AsyncValueBase::Kind::data}));
    EXPECT_EQ(run.armed, 1);
    // The derived values follow the new state.
    ASSERT_NE(run.container.read(userMoonPlanetProvider), nullptr);
    EXPECT_EQ(run.container.read(userMoonPlanetProvider)->nakshtraLord, "Ketu");
    EXPECT_EQ(run.container.read(userNatalPlanetsByNameProvider).size(), 3u);
    const std::optional<CurrentDasha> dasha = run.container.read(currentMahadashaProvider);
    ASSERT_TRUE(dasha);
    EXPECT_EQ(dasha->lord, "Ketu");
    // Ketu's period lasts 7 years. With the Moon halfway through the nakshatra, 3.5 years had
    // passed at birth; 1.75 more make 5.25, and 5.25 / 7 is 75 %. The tolerance is tight enough to
    // fix the year at 365.2425 days, since 365.25 would give about 74.9995. It also shows that the
    // time counts from midnight: the 05:30 birth time would shift the result by about 0.009.
    EXPECT_NEAR(dasha->progressPercent, 75.0, 1e-4);
    EXPECT_EQ(run.held()->createdAt, run.clock->now());
  }
  {
    AppRun restarted(folder);
    ASSERT_NE(restarted.held(), nullptr);
    EXPECT_EQ(restarted.held()->kundaliDetailModel->dob, "01/01/2000");
    EXPECT_EQ(restarted.container.read(userSunPlanetProvider)->name, "Sun");
    restarted.container.notifier(userKundaliProvider).clear();
    EXPECT_EQ(restarted.held(), nullptr);
    // Clearing ends in a settled state holding no chart, not in loading or an error.
    EXPECT_TRUE(restarted.container.read(userKundaliProvider).hasValue());
    restarted.expectNoDerivedValues();
  }
  // A third run on the folder shows that clear() also emptied the file and not just the state in
  // memory.
  AppRun again(folder);
  EXPECT_EQ(again.held(), nullptr);
  EXPECT_TRUE(again.container.read(userKundaliProvider).hasValue());
}

TEST(UserKundaliProviders, AFailedSavePublishesTheErrorAndStillArmsTheReminder) {
  AppRun run(freshFolder());
  // Reads the provider while the box is still open, so that the failure comes from the write in
  // save() and not from the first load.
  run.container.read(userKundaliProvider);
  run.box->close();
  run.container.notifier(userKundaliProvider).save(birthData("01/01/2000"), chartWith({planet("Ascendant")}));
  EXPECT_TRUE(run.container.read(userKundaliProvider).isError());
  EXPECT_EQ(run.armed, 1);
  run.expectNoDerivedValues();
}

TEST(UserKundaliProviders, AFailedMahadashaIsLoggedAndGivesNone) {
  AppRun run(freshFolder());
  // Same planets as in the successful case; only the date differs from the 01/01/2000 form, so the
  // date is what makes the computation fail.
  run.container.notifier(userKundaliProvider)
      .save(birthData("1 Jan 2000"), chartWith({planet("Ascendant"), planet("Sun"), planet("Moon", "Ketu", "50.0")}));
  EXPECT_FALSE(run.container.read(currentMahadashaProvider));
  ASSERT_EQ(run.log.size(), 1u);
  // rfind with position 0 matches only at the start, so this tests the prefix and leaves the rest
  // of the message free.
  EXPECT_EQ(run.log[0].rfind("currentMahadashaProvider compute failed", 0), 0u);
  // A birth date stored as "---" is no failure: simply none.
  run.container.notifier(userKundaliProvider)
      .save(birthData("---"), chartWith({planet("Ascendant"), planet("Sun"), planet("Moon", "Ketu", "50.0")}));
  EXPECT_FALSE(run.container.read(currentMahadashaProvider));
  // Still the one line from the first save: the "---" date added none.
  EXPECT_EQ(run.log.size(), 1u);
}

}  // namespace
}  // namespace tarvano::user_kundali
