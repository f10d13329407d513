/*
 * Keeps a published list of places beside the box that stores them. Loading replaces the list with
 * the box's contents, while adding writes to the box and then extends the list.
 */
#include "providers/custom_place_provider.h"

#include <QDebug>

#include <stdexcept>

#include "models/chart_record_adapters.h"
#include "core/state/provider_container.h"
#include "storage/box.h"
#include "storage/memory_box.h"
#include "storage/type_registry.h"

namespace tarvano::kundali {

const providers::Provider<std::shared_ptr<storage::Box>> customPlacesBoxProvider(
    "customPlacesBoxProvider", [](providers::Ref&) {
      auto registry = std::make_shared<storage::TypeRegistry>();
      // The box is typed for CustomPlace records, so its adapter is registered before the box is
      // made.
      models::registerChartRecordAdapters(*registry);
      return storage::makeMemoryBox(kCustomPlacesBoxName, storage::BoxKind::record(models::CustomPlaceAdapter::kTypeId),
                                    registry);
    });

const providers::NotifierProvider<CustomPlacesNotifier> customPlacesProvider("customPlacesProvider");

namespace {

storage::Box& boxOf(providers::Ref& ref) {
  const std::shared_ptr<storage::Box>& box = ref.read(customPlacesBoxProvider);
  if (!box) throw std::logic_error("the custom_places box is not open");
  return *box;
}

}  // namespace

void CustomPlacesNotifier::loadCustomPlacesFromHive() {
  // Filled aside, so a record that fails halfway leaves no partial list published.
  CustomPlaces places;
  try {
    for (const storage::Value& value : boxOf(ref()).values()) places.push_back(value.record<models::CustomPlace>());
  } catch (const std::exception& e) {
    // The list stays as it is; the form that asked goes on without it.
    qDebug().noquote() << "loadCustomPlacesFromHive failed:" << e.what();
    return;
  }
  setState(std::move(places));
}

void CustomPlacesNotifier::addCustomPlace(const models::CustomPlacePtr& place) {
  boxOf(ref()).add(storage::Value(place));
  // Extends the published list without rereading the box: with three places stored but not yet
  // loaded, the list holds one after this call.
  CustomPlaces places = state();
  places.push_back(place);
  setState(std::move(places));
}

}  // namespace tarvano::kundali
