/*
 * Keeps the user's saved chart as one shared state and derives smaller values from it. The
 * notifier reads the box when it is built; saving and clearing then replace the state with what
 * the box operation returned or threw, so the state follows the box without a second read. The
 * derived providers watch that state through one helper and give an empty result when no chart is
 * held. The box, log, clock and reminder hook are providers too, so a container can put others in
 * their place.
 */
#include "providers/kundali_providers/user_kundali_providers.h"

#include <QDebug>
#include <QString>
#include <exception>

#include "models/chart_record_adapters.h"
#include "providers/create_kundali_providers/create_kundali_providers.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"
#include "time/clock.h"

namespace tarvano::user_kundali {

namespace {

using State = providers::AsyncValue<models::UserKundaliPtr>;

// The user's chart when the state holds one, else null.
models::UserKundaliPtr heldChart(const State& state) {
  // Loading and error are ruled out before the value is asked for, so a chart that such a state
  // might still carry never reaches the derived values.
  const models::UserKundaliPtr* held = state.isLoading() || state.isError() ? nullptr : state.valueOrNull();
  return held ? *held : nullptr;
}

}  // namespace

const providers::Provider<std::shared_ptr<storage::Box>> userKundaliBoxProvider(
    "userKundaliBoxProvider", [](providers::Ref&) {
      auto registry = std::make_shared<storage::TypeRegistry>();
      // The adapters go into the registry before the box receives it, because the box is declared
      // to hold records of kTypeId.
      models::registerChartRecordAdapters(*registry);
      return storage::makeMemoryBox(kUserKundaliBoxName, storage::BoxKind::record(models::UserKundaliAdapter::kTypeId),
                                    registry);
    });

const providers::Provider<DevLog> userKundaliDevLogProvider("userKundaliDevLogProvider", [](providers::Ref&) {
  return DevLog([](const std::string& line) { qDebug().noquote() << QString::fromStdString(line); });
});

const providers::Provider<std::function<void()>> armChartUnexploredProvider(
    "armChartUnexploredProvider", [](providers::Ref&) { return std::function<void()>([] {}); });

const providers::NotifierProvider<UserKundaliNotifier> userKundaliProvider("userKundaliProvider");

State UserKundaliNotifier::build() {
  const std::shared_ptr<storage::Box> box = ref().read(userKundaliBoxProvider);
  if (!box) throw std::runtime_error("the user_kundali box is not open");
  return State::data(readUserKundali(*box));
}

void UserKundaliNotifier::save(const models::KundaliDetailModelPtr& birthData, const models::KundaliModelPtr& chart) {
  // The box work below runs within this call, so the final state follows loading before save()
  // returns.
  setState(State::loading());
  setState(State::guard([&] {
    const std::shared_ptr<storage::Box> box = ref().read(userKundaliBoxProvider);
    if (!box) throw std::runtime_error("the user_kundali box is not open");
    // Whatever throws inside the guard, a null box included, becomes the error state. On success
    // the record returned here is the new state.
    return saveUserKundali(*box, birthData, chart, ref().read(kundali::clockProvider)->now().toLocal());
  }));
  // Reached after a failed save too, since the guard has already absorbed the exception. The check
  // matters because calling an empty std::function throws.
  const std::function<void()>& arm = ref().read(armChartUnexploredProvider);
  if (arm) arm();
}

void UserKundaliNotifier::clear() {
  setState(State::loading());
  setState(State::guard([&] {
    const std::shared_ptr<storage::Box> box = ref().read(userKundaliBoxProvider);
    if (!box) throw std::runtime_error("the user_kundali box is not open");
    clearUserKundali(*box);
    // A null chart is ordinary data meaning "none". If the delete throws, this line is not reached
    // and the state is an error instead.
    return models::UserKundaliPtr();
  }));
}

const providers::Provider<models::KundaliModelPtr> primaryUserKundaliModelProvider(
    "primaryUserKundaliModelProvider", [](providers::Ref& ref) -> models::KundaliModelPtr {
      const models::UserKundaliPtr user = heldChart(ref.watch(userKundaliProvider));
      return user ? user->kundaliModel : nullptr;
    });

const providers::Provider<models::PlanetsPtr> userAscendantPlanetProvider(
    "userAscendantPlanetProvider",
    [](providers::Ref& ref) { return ascendantPlanetOf(heldChart(ref.watch(userKundaliProvider))); });
const providers::Provider<models::PlanetsPtr> userSunPlanetProvider(
    "userSunPlanetProvider", [](providers::Ref& ref) { return sunPlanetOf(heldChart(ref.watch(userKundaliProvider))); });
const providers::Provider<models::PlanetsPtr> userMoonPlanetProvider(
    "userMoonPlanetProvider",
    [](providers::Ref& ref) { return moonPlanetOf(heldChart(ref.watch(userKundaliProvider))); });
const providers::Provider<PlanetsByName> userNatalPlanetsByNameProvider(
    "userNatalPlanetsByNameProvider",
    [](providers::Ref& ref) { return planetsByNameOf(heldChart(ref.watch(userKundaliProvider))); });

const providers::Provider<std::optional<CurrentDasha>> currentMahadashaProvider(
    "currentMahadashaProvider", [](providers::Ref& ref) -> std::optional<CurrentDasha> {
      const models::UserKundaliPtr user = heldChart(ref.watch(userKundaliProvider));
      // Watched before the null check, so the dependency on the Moon record is registered even on
      // a run that finds no chart.
      const models::PlanetsPtr moon = ref.watch(userMoonPlanetProvider);
      if (!user) return std::nullopt;
      try {
        return currentMahadasha(user, moon, *ref.read(kundali::clockProvider));
      } catch (const std::exception& e) {
        // The exception ends here: readers get the same empty result as with no chart, and only
        // the log tells the two apart. The log may be overridden with an empty function, hence the
        // check.
        const DevLog& log = ref.read(userKundaliDevLogProvider);
        if (log) log(std::string("currentMahadashaProvider compute failed: ") + e.what());
        return std::nullopt;
      }
    });

}  // namespace tarvano::user_kundali
