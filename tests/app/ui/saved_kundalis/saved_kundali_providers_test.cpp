// The saved-chart holders over real box files in the sandboxed profile.

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/async/box_read_apart.h"
#include "models/chart_record_adapters.h"
#include "core/state/provider_container.h"
#include "providers/kundali_providers/current_kundali_providers.h"
#include "providers/saved_kundali_providers/saved_kundali_providers.h"
#include "sandbox.h"
#include "storage/box.h"
#include "storage/store.h"
#include "time/clock.h"
#include "ui/kundali_details/kundali_details_actions.h"

namespace tarvano::saved_kundalis {
namespace {

using providers::AsyncValue;
using providers::AsyncValueBase;
using providers::ProviderContainer;

models::KundaliDetailModelPtr birth(const std::string& name, int day) {
  models::KundaliDetailModelFields f;
  f.name = name;
  f.dob = std::to_string(day) + "/01/1990";
  f.tob = "05:30";
  f.city = "Pune";
  f.country = "India";
  f.latitude = 18.52;
  f.longitude = 73.86;
  f.timezone = "Asia/Kolkata";
  f.time = 5.5;
  f.day = day;
  f.month = 1;
  f.year = 1990;
  f.hour = 5;
  f.minute = 30;
  return models::KundaliDetailModel::create(f);
}

models::PersonalKundaliHiveModelPtr entry(const std::string& name, int day, const std::string& id) {
  return models::PersonalKundaliHiveModel::create(
      {.createdAt = DateTime(2026, 3, 2, 10, day, 0, 0), .kundaliDetailModel = birth(name, day), .id = id});
}

std::vector<std::string> names(const AsyncValue<PersonalKundalis>& state) {
  std::vector<std::string> out;
  if (!state.hasValue()) return out;
  for (const auto& e : state.value()) out.push_back(*e->kundaliDetailModel->name);
  return out;
}

// One application run: the store and a container wired to its boxes.
struct AppRun {
  explicit AppRun(const std::string& folder) {
    store.init(folder);
    models::registerChartRecordAdapters(store);
    auto personal = store.openBox(kPersonalKundaliBoxName);
    auto pairs = store.openBox(kMatchMakingKundaliBoxName);
    container.overrideWith(personalKundaliBoxProvider,
                           providers::Provider<std::shared_ptr<storage::Box>>([personal](providers::Ref&) { return personal; }));
    container.overrideWith(matchMakingKundaliBoxProvider,
                           providers::Provider<std::shared_ptr<storage::Box>>([pairs](providers::Ref&) { return pairs; }));
    container.overrideWith(savedKundaliDevLogProvider, providers::Provider<DevLog>([this](providers::Ref&) {
                             return DevLog([this](const std::string& line) { log.push_back(line); });
                           }));
  }
  storage::Store store;
  ProviderContainer container;
  std::vector<std::string> log;
};

std::string freshFolder() {
  const std::string path =
      test::sandboxDir() + "/saved_providers/" + testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  return path;
}

TEST(SavedKundaliProviders, AddSearchDeleteAndRestart) {
  const std::string folder = freshFolder();
  {
    AppRun run(folder);
    auto& holder = run.container.notifier(savedPersonalKundaliProvider);
    EXPECT_TRUE(names(run.container.read(savedPersonalKundaliProvider)).empty());
    std::vector<AsyncValueBase::Kind> kinds;
    auto sub = run.container.listen(savedPersonalKundaliProvider,
                                    [&](const AsyncValue<PersonalKundalis>& v) { kinds.push_back(v.kind()); });
    holder.addKundali(entry("Asha", 1, "a"));
    holder.addKundali(entry("Ravi", 2, "b"));
    EXPECT_EQ(kinds, (std::vector<AsyncValueBase::Kind>{AsyncValueBase::Kind::loading, AsyncValueBase::Kind::data,
                                                        AsyncValueBase::Kind::loading, AsyncValueBase::Kind::data}));

    holder.searchKundalis("RAV");
    EXPECT_EQ(names(run.container.read(savedPersonalKundaliProvider)), (std::vector<std::string>{"Ravi"}));
    // The presence test looks at every saved chart, not the matches.
    EXPECT_TRUE(holder.isKundaliPresent(*entry("Asha", 1, "fresh")));
    // An add drops the search.
    holder.addKundali(entry("Meena", 3, "c"));
    EXPECT_EQ(names(run.container.read(savedPersonalKundaliProvider)),
              (std::vector<std::string>{"Asha", "Ravi", "Meena"}));
    holder.searchKundalis("meen");
    holder.deleteKundali(entry("Meena", 3, "c"));
    EXPECT_EQ(names(run.container.read(savedPersonalKundaliProvider)), (std::vector<std::string>{"Asha", "Ravi"}));
  }
  AppRun restarted(folder);
  EXPECT_EQ(names(restarted.container.read(savedPersonalKundaliProvider)), (std::vector<std::string>{"Asha", "Ravi"}));
}

TEST(SavedKundaliProviders, PairsSearchAtOnceByTheFemaleNameAndLogTheAdd) {
  AppRun run(freshFolder());
  auto& holder = run.container.notifier(savedMatchMakingKundaliProvider);
  holder.addKundali(models::MatchMakingKundaliHiveModel::create(
      {.maleKundaliDetails = birth("Arjun", 1), .femaleKundaliDetails = birth("Sita", 2), .id = "p"}));
  EXPECT_EQ(run.log, (std::vector<std::string>{"Kundali Added"}));
  holder.search("sit");
  const auto& state = run.container.read(savedMatchMakingKundaliProvider);
  ASSERT_TRUE(state.hasValue());
  EXPECT_EQ(state.value().size(), 1u);
  holder.search("nobody");
  EXPECT_TRUE(run.container.read(savedMatchMakingKundaliProvider).value().empty());
}

// A failed save or delete is the caller's to show; the list stays as it was.
TEST(SavedKundaliProviders, AFailedSaveIsReturnedAndKeepsTheList) {
  AppRun run(freshFolder());
  auto& holder = run.container.notifier(savedPersonalKundaliProvider);
  EXPECT_FALSE(holder.addKundali(entry("Asha", 1, "a")));
  run.store.box(kPersonalKundaliBoxName)->close();
  EXPECT_TRUE(holder.addKundali(entry("Ravi", 2, "b")));
  const auto& state = run.container.read(savedPersonalKundaliProvider);
  ASSERT_TRUE(state.hasValue());
  ASSERT_EQ(state.value().size(), 1u);
  const auto kept = state.value().front();
  EXPECT_TRUE(holder.deleteKundali(kept));
  const auto& after = run.container.read(savedPersonalKundaliProvider);
  ASSERT_TRUE(after.hasValue());
  EXPECT_EQ(after.value().size(), 1u);
}

}  // namespace
}  // namespace tarvano::saved_kundalis

namespace tarvano::saved_kundalis {
namespace {

// Start-up reads the saved charts' box on a worker: meanwhile the holder is
// loading and answers no presence; once the read is taken in on the window's
// thread it publishes the charts. A read that failed publishes the empty
// list with the failure logged, as a box that cannot be opened does.
TEST(SavedChartsReadApart, TheHolderLoadsUntilTheReadIsTakenInThenPublishesTheCharts) {
  const std::string folder = freshFolder();
  {
    AppRun first(folder);
    ASSERT_FALSE(first.container.notifier(savedPersonalKundaliProvider).addKundali(entry("Asha", 5, "a")));
  }
  storage::Store store;
  store.init(folder);
  models::registerChartRecordAdapters(store);
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  auto reader = store.boxReader(kPersonalKundaliBoxName);
  auto read = std::make_shared<async::BoxReadApart>(
      [reader, open] {
        open.wait();
        return reader();
      },
      [&store](std::shared_ptr<storage::Box> box) { return store.adoptBox(std::move(box)); });
  ProviderContainer container;
  container.overrideWith(personalKundaliBoxReadProvider,
                         providers::Provider<std::shared_ptr<async::BoxReadApart>>([read](providers::Ref&) { return read; }));
  container.overrideWith(savedKundaliDevLogProvider,
                         providers::Provider<DevLog>([](providers::Ref&) { return DevLog([](const std::string&) {}); }));
  EXPECT_TRUE(container.read(savedPersonalKundaliProvider).isLoading());
  EXPECT_FALSE(container.notifier(savedPersonalKundaliProvider).isKundaliPresent(*entry("Asha", 5, "x")));
  gate.set_value();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !container.read(savedPersonalKundaliProvider).isLoading(); }, 10000));
  EXPECT_EQ(names(container.read(savedPersonalKundaliProvider)), std::vector<std::string>{"Asha"});
  EXPECT_TRUE(container.notifier(savedPersonalKundaliProvider).isKundaliPresent(*entry("Asha", 5, "x")));
  EXPECT_TRUE(store.isBoxOpen(kPersonalKundaliBoxName));

  // A read that fails: the lock of the box is held by the store above.
  std::vector<std::string> log;
  auto failing = std::make_shared<async::BoxReadApart>(
      store.boxReader(kPersonalKundaliBoxName), [](std::shared_ptr<storage::Box> box) { return box; });
  ProviderContainer second;
  second.overrideWith(personalKundaliBoxReadProvider, providers::Provider<std::shared_ptr<async::BoxReadApart>>(
                                                          [failing](providers::Ref&) { return failing; }));
  second.overrideWith(savedKundaliDevLogProvider, providers::Provider<DevLog>([&log](providers::Ref&) {
                        return DevLog([&log](const std::string& line) { log.push_back(line); });
                      }));
  second.read(savedPersonalKundaliProvider);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !second.read(savedPersonalKundaliProvider).isLoading(); }, 10000));
  EXPECT_TRUE(names(second.read(savedPersonalKundaliProvider)).empty());
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("Error: ", 0), 0u) << log[0];
}


// A start-up whose saved charts' boxes are read on a worker that waits at a
// gate, as a large profile's read does, over boxes that already hold charts.
struct GatedStartup {
  explicit GatedStartup(const std::string& folder) {
    store.init(folder);
    models::registerChartRecordAdapters(store);
    const auto gated = [this](const char* name) {
      auto reader = store.boxReader(name);
      return std::make_shared<async::BoxReadApart>(
          [reader, open = open] {
            open.wait();
            return reader();
          },
          [this](std::shared_ptr<storage::Box> box) { return store.adoptBox(std::move(box)); });
    };
    personal = gated(kPersonalKundaliBoxName);
    pairs = gated(kMatchMakingKundaliBoxName);
    container.overrideWith(personalKundaliBoxReadProvider, providers::Provider<std::shared_ptr<async::BoxReadApart>>(
                                                               [read = personal](providers::Ref&) { return read; }));
    container.overrideWith(matchMakingKundaliBoxReadProvider, providers::Provider<std::shared_ptr<async::BoxReadApart>>(
                                                                  [read = pairs](providers::Ref&) { return read; }));
    container.overrideWith(savedKundaliDevLogProvider,
                           providers::Provider<DevLog>([](providers::Ref&) { return DevLog([](const std::string&) {}); }));
  }
  ~GatedStartup() {
    // The reads finish before the store they adopt into goes.
    if (!opened) gate.set_value();
  }
  void release() {
    opened = true;
    gate.set_value();
  }
  bool loading() {
    return container.read(savedPersonalKundaliProvider).isLoading() ||
           container.read(savedMatchMakingKundaliProvider).isLoading();
  }

  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  bool opened = false;
  storage::Store store;
  std::shared_ptr<async::BoxReadApart> personal;
  std::shared_ptr<async::BoxReadApart> pairs;
  ProviderContainer container;
};

models::MatchMakingKundaliHiveModelPtr pairOf(const std::string& male, const std::string& female, int day,
                                              const std::string& id) {
  return models::MatchMakingKundaliHiveModel::create(
      {.maleKundaliDetails = birth(male, day), .femaleKundaliDetails = birth(female, day + 1), .id = id});
}

// The names held, in any order (the box keeps its own).
std::set<std::string> held(const AsyncValue<PersonalKundalis>& state) {
  const std::vector<std::string> all = names(state);
  return {all.begin(), all.end()};
}

std::set<std::string> men(const MatchMakingKundalis& pairs) {
  std::set<std::string> out;
  for (const auto& pair : pairs) out.insert(*pair->maleKundaliDetails->name);
  return out;
}

void showChart(ProviderContainer& container, const std::string& name, int day, kundali::KundaliType type) {
  const FixedClock clock(DateTime(2026, 3, 2, 10, 0, 0, 0));
  models::KundaliModelFields chart = *models::KundaliModel::empty(clock);
  chart.data = birth(name, day);
  chart.id = name;
  container.notifier(kundali::personalKundaliProvider).setState(models::KundaliModel::create(chart));
  models::KundaliModelFields female = *models::KundaliModel::empty(clock);
  female.data = birth(name + " Devi", day + 1);
  container.notifier(kundali::feMaleKundaliProvider).setState(models::KundaliModel::create(female));
  container.notifier(kundali::kundaliTypeProvider).setState(type);
}

// A save made while start-up is still reading the saved charts waits for the
// read and lands in the box it read, beside the charts already there: the
// chart page's save (both kinds) queues behind the read without blocking the
// window, a direct write waits for it, and a chart already saved is not
// saved twice though the read was not done when it was asked.
TEST(SavedChartsReadApart, ASaveDuringTheStartUpReadWaitsForItAndIsKept) {
  const std::string folder = freshFolder();
  {
    AppRun first(folder);
    ASSERT_FALSE(first.container.notifier(savedPersonalKundaliProvider).addKundali(entry("Asha", 5, "a")));
    ASSERT_FALSE(first.container.notifier(savedMatchMakingKundaliProvider).addKundali(pairOf("Arjun", "Sita", 3, "p")));
  }
  {
    GatedStartup run(folder);
    ASSERT_TRUE(run.loading());
    auto& personal = run.container.notifier(savedPersonalKundaliProvider);
    auto& pairs = run.container.notifier(savedMatchMakingKundaliProvider);
    QWidget page;
    showChart(run.container, "Ravi", 7, kundali::KundaliType::personal);
    kundali_details::saveKundali(run.container, &page);
    kundali_details::saveKundali(run.container, &page);  // a second press while the first waits
    showChart(run.container, "Asha", 5, kundali::KundaliType::personal);
    kundali_details::saveKundali(run.container, &page);  // saved in an earlier run
    showChart(run.container, "Kiran", 9, kundali::KundaliType::matchMaking);
    kundali_details::saveKundali(run.container, &page);
    // Nothing was written yet and nothing failed: the holders still load.
    EXPECT_TRUE(run.loading());

    run.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !run.loading(); }, 30000));
    EXPECT_EQ(held(run.container.read(savedPersonalKundaliProvider)), (std::set<std::string>{"Asha", "Ravi"}));
    EXPECT_EQ(men(pairs.kundalis()), (std::set<std::string>{"Arjun", "Kiran"}));
    EXPECT_TRUE(personal.isComplete());
  }
  {
    // A direct write made after the worker finished but before the window's
    // thread took the box in waits for it rather than failing.
    GatedStartup run(folder);
    auto& personal = run.container.notifier(savedPersonalKundaliProvider);
    ASSERT_TRUE(run.loading());
    run.release();
    EXPECT_FALSE(personal.addKundali(entry("Meena", 11, "m")));
    EXPECT_FALSE(run.container.notifier(savedMatchMakingKundaliProvider).deleteKundali(pairOf("Arjun", "Sita", 3, "p")));
    EXPECT_EQ(held(run.container.read(savedPersonalKundaliProvider)),
              (std::set<std::string>{"Asha", "Ravi", "Meena"}));
  }
  AppRun restarted(folder);
  EXPECT_EQ(held(restarted.container.read(savedPersonalKundaliProvider)),
            (std::set<std::string>{"Asha", "Ravi", "Meena"}));
  EXPECT_EQ(men(restarted.container.notifier(savedMatchMakingKundaliProvider).kundalis()),
            std::set<std::string>{"Kiran"});
}

}  // namespace
}  // namespace tarvano::saved_kundalis
